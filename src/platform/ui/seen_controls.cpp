#include "platform/ui/seen_controls.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegion>
#include <QScrollBar>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace qf {

namespace {

// The focus the panel took from, given back when the panel hides.
const char* const kGivesFocusBack = "qfGivesFocusBack";

// Whether w hides what lies under it: a panel with a colour of its own. A
// frame or a container that paints nothing leaves what is under it seen.
bool paintsOver(const QWidget& w)
{
    return w.autoFillBackground() || w.testAttribute(Qt::WA_OpaquePaintEvent);
}

bool takesTab(const QWidget& w)
{
    return (w.focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w.isEnabled() && w.isVisible() && !w.focusProxy();
}

// Whether panel stands over w: over w itself or over a widget w lies in,
// later than it among the children of one parent, their rectangles meeting.
bool liesOver(const QWidget& panel, const QWidget& w)
{
    const QWidget* parent = panel.parentWidget();
    if (!parent) return false;
    const QWidget* under = &w;
    while (under->parentWidget() != parent) {
        if (under->isWindow() || !under->parentWidget()) return false;
        under = under->parentWidget();
    }
    const QObjectList& children = parent->children();
    if (children.indexOf(const_cast<QWidget*>(under)) > children.indexOf(const_cast<QWidget*>(&panel)))
        return false;
    return QRect(w.mapTo(parent, QPoint(0, 0)), w.size()).intersects(panel.geometry());
}

// How far to scroll one way so that the span [from, to) shows in [0, size):
// its start first where it is longer than the view.
int scrollToShow(int from, int to, int size)
{
    if (from < 0) return from;
    if (to > size) return std::min(to - size, from);
    return 0;
}

// The focus come to a control of an MDI child that lies partly outside the
// area (the child larger than the area, or moved off it) scrolls the area
// till the control shows, as a person would scroll to it.
void scrollIntoView(const QWidget& w)
{
    const auto* child = qobject_cast<const QMdiSubWindow*>(&frameOf(w));
    QMdiArea* area = child ? child->mdiArea() : nullptr;
    if (!area || &w == child) return;
    const QWidget* view = area->viewport();
    const QRect rect(w.mapTo(view, QPoint(0, 0)), w.size());
    if (view->rect().contains(rect)) return;
    const int dx = scrollToShow(rect.left(), rect.right() + 1, view->width());
    const int dy = scrollToShow(rect.top(), rect.bottom() + 1, view->height());
    if (dx) area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->value() + dx);
    if (dy) area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + dy);
}

class SeenFocus final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // A key for a control out of sight goes nowhere, but Tab and
            // Shift+Tab still move the focus on to what is seen.
            return w == QApplication::focusWidget() && !isSeen(*w)
                   && !movesFocus(*static_cast<QKeyEvent*>(event));
        case QEvent::FocusIn: return focusIn(*w, static_cast<QFocusEvent&>(*event));
        case QEvent::FocusOut:
            // The control passed over never had the focus for its handlers.
            return w == m_passedOver;
        case QEvent::Show:
            if (!event->spontaneous()) shown(*w);
            return false;
        case QEvent::Hide:
            if (!event->spontaneous()) hidden(*w);
            return false;
        case QEvent::Move: moved(*w); return false;
        default: return false;
        }
    }

private:
    static bool movesFocus(const QKeyEvent& key)
    {
        return (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab)
               && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    }

    // The focus come to a control out of sight (by Tab, by the code, by the
    // window becoming active) goes on to the next control that is seen.
    bool focusIn(QWidget& w, const QFocusEvent& event)
    {
        const Qt::FocusReason reason = event.reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason) return false;
        if (w.isWindow()) return false;
        if (isSeen(w)) {
            scrollIntoView(w);
            return false;
        }
        QWidget* next = nextSeenControl(w, reason != Qt::BacktabFocusReason);
        if (!next) return false;
        m_passedOver = &w;
        next->setFocus(reason);
        m_passedOver = nullptr;
        return true;
    }

    // A panel shown over the control that has the focus takes the focus.
    static void shown(QWidget& panel)
    {
        if (panel.isWindow()) return;
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus == &panel || panel.isAncestorOf(focus) || &frameOf(*focus) != &frameOf(panel)) return;
        if (isSeen(*focus) || !liesOver(panel, *focus)) return;
        QWidget* first = firstSeenControlIn(panel);
        if (!first) return;
        panel.setProperty(kGivesFocusBack, QVariant::fromValue(QPointer<QWidget>(focus)));
        first->setFocus(Qt::OtherFocusReason);
    }

    // A panel that took the focus gives it back as it hides, unless the
    // focus has gone on to another control in sight meanwhile.
    static void hidden(QWidget& panel)
    {
        const QVariant back = panel.property(kGivesFocusBack);
        if (!back.isValid()) return;
        panel.setProperty(kGivesFocusBack, QVariant());
        QWidget* before = back.value<QPointer<QWidget>>();
        if (!before) return;
        QWidget* focus = QApplication::focusWidget();
        const bool inPanel = focus && (focus == &panel || panel.isAncestorOf(focus));
        if (focus && !inPanel && isSeen(*focus)) return;
        if (takesTab(*before) && isSeen(*before)) before->setFocus(Qt::OtherFocusReason);
    }

    // A page or screen moved out of view with the focus in it: the code
    // that moves it usually puts the focus on the page moved in next, so
    // the focus moves on only where it is still out of sight afterwards.
    // Till then it takes no key.
    void moved(QWidget& w)
    {
        if (w.isWindow() || !w.isVisible()) return;
        QWidget* focus = QApplication::focusWidget();
        if (!focus || (focus != &w && !w.isAncestorOf(focus))) return;
        QMetaObject::invokeMethod(
            this,
            [focus = QPointer<QWidget>(focus)] {
                if (!focus || focus != QApplication::focusWidget() || isSeen(*focus)) return;
                if (QWidget* next = nextSeenControl(*focus, true)) next->setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
    }

    QWidget* m_passedOver = nullptr;
};

} // namespace

const QWidget& frameOf(const QWidget& w)
{
    for (const QWidget* p = &w; p; p = p->parentWidget())
        if (p->isWindow() || qobject_cast<const QMdiSubWindow*>(p)) return *p;
    return *w.window();
}

bool isSeen(const QWidget& w)
{
    if (!w.isVisible()) return false;
    const QWidget* top = &frameOf(w);
    if (&w == top) return true;
    QRegion seen(QRect(w.mapTo(top, QPoint(0, 0)), w.size()));
    for (const QWidget* child = &w; child != top; child = child->parentWidget()) {
        const QWidget* parent = child->parentWidget();
        const QPoint origin = parent->mapTo(top, QPoint(0, 0));
        seen &= QRect(origin, parent->size());
        // Children later in the list stand over the earlier ones.
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(child)) + 1; i < siblings.size(); ++i) {
            const auto* sibling = qobject_cast<const QWidget*>(siblings.at(i));
            if (!sibling || sibling->isWindow() || !sibling->isVisible() || !paintsOver(*sibling)) continue;
            seen -= QRect(origin + sibling->pos(), sibling->size());
        }
        if (seen.isEmpty()) return false;
    }
    return true;
}

QWidget* nextSeenControl(const QWidget& from, bool forward)
{
    const QWidget* top = &frameOf(from);
    const auto step = [forward](const QWidget& w) { return forward ? w.nextInFocusChain() : w.previousInFocusChain(); };
    for (QWidget* w = step(from); w && w != &from; w = step(*w)) {
        if (w == top || !top->isAncestorOf(w)) continue;
        if (takesTab(*w) && isSeen(*w)) return w;
    }
    return nullptr;
}

QWidget* firstSeenControlIn(const QWidget& container)
{
    for (QWidget* w = container.nextInFocusChain(); w && w != &container; w = w->nextInFocusChain())
        if (container.isAncestorOf(w) && takesTab(*w) && isSeen(*w)) return w;
    return nullptr;
}

void keepFocusOnSeenControls()
{
    static QPointer<SeenFocus> filter;
    if (!qApp || filter) return;
    filter = new SeenFocus;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

} // namespace qf
