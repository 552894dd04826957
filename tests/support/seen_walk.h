#pragma once
// What a person sees of a window, judged at a control's centre, and walks
// of the focus by Tab and Shift+Tab through the real widgets.

#include <QApplication>
#include <QMdiSubWindow>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

namespace qf::test {

// Whether a person sees the centre of w: w is shown; the point lies inside
// every widget w stands in, up to its window or the frame of its MDI
// child; and no sibling shown later there (of w or of a widget it stands
// in) that paints its own background covers the point.
inline bool seenByEye(const QWidget& w)
{
    if (!w.isVisible()) return false;
    const QWidget* child = &w;
    QPoint at = w.rect().center();  // in child's coordinates
    while (!child->isWindow() && !qobject_cast<const QMdiSubWindow*>(child)) {
        const QWidget* parent = child->parentWidget();
        at = child->mapToParent(at);
        if (!parent->rect().contains(at)) return false;
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(child)) + 1; i < siblings.size(); ++i) {
            const auto* later = qobject_cast<const QWidget*>(siblings.at(i));
            if (!later || later->isWindow() || !later->isVisible()) continue;
            if (!later->autoFillBackground() && !later->testAttribute(Qt::WA_OpaquePaintEvent)) continue;
            if (later->geometry().contains(at)) return false;
        }
        child = parent;
    }
    return true;
}

// The controls the focus lands on, one for each of presses presses of key
// (Qt::Key_Tab or Qt::Key_Backtab), each sent to the control then focused.
inline std::vector<QWidget*> walkFocus(int key, int presses)
{
    std::vector<QWidget*> landed;
    const Qt::KeyboardModifiers mods = key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
    for (int i = 0; i < presses; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus) break;
        QTest::keyClick(focus, Qt::Key(key), mods);
        landed.push_back(QApplication::focusWidget());
    }
    return landed;
}

// The names of the controls among landed that a person cannot see.
inline QStringList unseenNamesAmong(const std::vector<QWidget*>& landed)
{
    QStringList names;
    for (const QWidget* w : landed)
        if (!w || !seenByEye(*w)) names << (w ? w->objectName() + QLatin1Char('(') + w->metaObject()->className() + QLatin1Char(')') : QStringLiteral("(none)"));
    return names;
}

// Walks of Tab and then Shift+Tab from where the focus is, presses each:
// the controls not seen that either touched, as "name(class)" joined by
// commas; empty when every control touched is seen.
inline std::string unseenOnWalks(int presses)
{
    QStringList names = unseenNamesAmong(walkFocus(Qt::Key_Tab, presses));
    names << unseenNamesAmong(walkFocus(Qt::Key_Backtab, presses));
    return names.join(QStringLiteral(", ")).toStdString();
}

} // namespace qf::test
