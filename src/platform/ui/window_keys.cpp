#include "platform/ui/window_keys.h"

#include "platform/ui/seen_controls.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTabBar>

namespace qf {

namespace {

const char* const kTurnsPages = "qfTurnsPagesByKeys";
const char* const kPageArea = "qfPageArea";
const char* const kPressedByEsc = "qfPressedByEsc";

// The letter an item's caption underlines ("&File" gives F), or a null
// character; "&&" stands for an ampersand.
QChar mnemonicOf(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return caption[i + 1].toUpper();
    }
    return {};
}

// The items of a menu or menu bar that letter reaches, in menu order.
QList<QAction*> itemsWithLetter(const QWidget& menu, QChar letter)
{
    QList<QAction*> found;
    for (QAction* item : menu.actions())
        if (item->isVisible() && item->isEnabled() && !item->isSeparator() && mnemonicOf(item->text()) == letter)
            found << item;
    return found;
}

// The item after current among items, round to the first.
QAction* nextOf(const QList<QAction*>& items, QAction* current)
{
    const qsizetype at = items.indexOf(current);
    return items[at < 0 ? 0 : (at + 1) % items.size()];
}

void sendKey(QWidget* to, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &press);
}

// Highlights item in an open menu without opening its submenu, as the
// arrow keys do.
void highlightInMenu(QMenu& menu, QAction* item)
{
    const qsizetype steps = 2 * menu.actions().size() + 1;
    for (qsizetype i = 0; i < steps && menu.activeAction() != item; ++i) sendKey(&menu, Qt::Key_Down);
}

// Shows the highlighted item of a menu bar whose menu is closed as if it
// were open; some styles draw a highlight only while the menu is open,
// which would leave the letters' moves unseen.
class HighlightedBarItemStyle final : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_MenuBarItem && (option->state & State_Selected)) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                QStyleOptionMenuItem shown(*item);
                shown.state |= State_Sunken;
                QProxyStyle::drawControl(element, &shown, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// Highlights item on a menu bar without opening its menu: the bar is left
// in its keyboard state, where Enter or Down opens the highlighted menu.
void highlightOnBar(QMenuBar& bar, QAction* item)
{
    if (!bar.property("qfHighlightStyle").toBool()) {
        auto* style = new HighlightedBarItemStyle;
        style->setParent(&bar);
        bar.setStyle(style);
        bar.setProperty("qfHighlightStyle", true);
    }
    bar.setActiveAction(item);
    if (QMenu* menu = item->menu(); menu && menu->isVisible()) sendKey(menu, Qt::Key_Escape);
}

// Opens the one menu a letter reaches, its first item highlighted.
void openFromBar(QMenuBar& bar, QAction* item)
{
    QMenu* menu = item->menu();
    if (!menu) {
        item->trigger();
        return;
    }
    bar.setActiveAction(item);
    if (menu->isVisible() && !menu->activeAction()) sendKey(menu, Qt::Key_Down);
}

// A window's own menu bar, when it has one.
QMenuBar* ownMenuBar(QWidget* window)
{
    auto* main = qobject_cast<QMainWindow*>(window);
    if (!main) return nullptr;
    return qobject_cast<QMenuBar*>(main->menuWidget());
}

// The MDI child that from lies in, or else the active child of the MDI
// area of from's window; null outside a window with children.
QMdiSubWindow* activeChildFor(QWidget* from)
{
    for (QWidget* w = from; w; w = w->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub;
        if (w->isWindow()) break;
    }
    return activeMdiChild(from->window());
}

// Where a window key pressed in from acts: the MDI child from lies in, or
// the active child when from lies outside every child of a window that has
// them, or else from's window.
QWidget* keyScopeFor(QWidget* from)
{
    for (QWidget* w = from; w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<QMdiSubWindow*>(w)) return w;
    if (QMdiSubWindow* active = activeMdiChild(from->window())) return active;
    return from->window();
}

// What the page keys turn: the registered tabs of the MDI child, or of the
// window, that the key acts in.
QTabBar* pageTabsFor(QWidget* from)
{
    QWidget* scope = keyScopeFor(from);
    const auto bars = scope->findChildren<QTabBar*>();
    for (QTabBar* tabs : bars)
        if (tabs->property(kTurnsPages).toBool() && tabs->isVisible() && tabs->isEnabled() && tabs->count() > 0)
            return tabs;
    return nullptr;
}

// The first control after start in the tab order that lies in scope, takes
// the focus by Tab, is seen, and stands with its centre in the given part
// of the screen; skip is passed over.
QWidget* firstControlIn(QWidget& start, const QWidget& scope, const QRect& onScreen, const QWidget* skip = nullptr)
{
    for (QWidget* w = start.nextInFocusChain(); w && w != &start; w = w->nextInFocusChain()) {
        if (w == skip || !scope.isAncestorOf(w) || !w->isEnabled() || !w->isVisible()) continue;
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || w->focusProxy() || !isSeen(*w)) continue;
        if (onScreen.contains(w->mapToGlobal(w->rect().center()))) return w;
    }
    return nullptr;
}

// Turns tabs by step (1 or -1), round from the last to the first, past
// disabled tabs; then gives the page shown the focus.
void turnPages(QTabBar& tabs, int step)
{
    const int count = tabs.count();
    const int before = tabs.currentIndex();
    int at = before;
    for (int i = 0; i < count; ++i) {
        at = ((at + step) % count + count) % count;
        if (tabs.isTabEnabled(at)) break;
    }
    // A strip with no other tab to turn to leaves the focus where it is.
    if (at == before) return;
    tabs.setCurrentIndex(at);

    auto* area = qvariant_cast<QWidget*>(tabs.property(kPageArea));
    if (!area) {
        tabs.setFocus(Qt::TabFocusReason);
        return;
    }
    // The page lies over the area below the tabs.
    const QRect pageRect(area->mapToGlobal(QPoint(0, tabs.geometry().bottom() + 1)),
                         QSize(area->width(), area->height() - tabs.geometry().bottom() - 1));
    if (QWidget* first = firstControlIn(*area, frameOf(*area), pageRect, &tabs)) {
        first->setFocus(Qt::TabFocusReason);
        return;
    }
    tabs.setFocus(Qt::TabFocusReason);
}

bool isPageKey(const QKeyEvent& key, int* step)
{
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    const bool shift = mods & Qt::ShiftModifier;
    if (!(mods & Qt::ControlModifier) || (mods & (Qt::AltModifier | Qt::MetaModifier))) return false;
    switch (key.key()) {
    case Qt::Key_Tab: *step = shift ? -1 : 1; return true;
    case Qt::Key_Backtab: *step = -1; return true;
    case Qt::Key_PageDown: *step = 1; return !shift;
    case Qt::Key_PageUp: *step = -1; return !shift;
    default: return false;
    }
}

bool isCancelKey(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Escape && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The button Esc presses in the window or child a key acts in: one marked
// so, in sight and enabled.
QAbstractButton* cancelButtonFor(QWidget* from)
{
    const auto buttons = keyScopeFor(from)->findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons)
        if (button->property(kPressedByEsc).toBool() && button->isEnabled() && isSeen(*button)) return button;
    return nullptr;
}

bool isCloseChildKey(const QKeyEvent& key)
{
    return key.key() == Qt::Key_F4 && (key.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// Ctrl+F6 goes on to the next child window, Ctrl+Shift+F6 back to the one
// before; back tells which.
bool isNextChildKey(const QKeyEvent& key, bool* back)
{
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    if (key.key() != Qt::Key_F6 || !(mods & Qt::ControlModifier) || (mods & ~(Qt::ControlModifier | Qt::ShiftModifier)))
        return false;
    *back = mods & Qt::ShiftModifier;
    return true;
}

// The letter of a key that may reach a menu item: one letter or digit
// typed with no modifier but Alt or Shift.
QChar menuLetter(const QKeyEvent& key, Qt::KeyboardModifiers allowed)
{
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    if (mods & ~allowed) return {};
    // With Alt held the text may be empty; the key code still names the letter.
    QChar c;
    if (key.text().size() == 1) c = key.text().at(0).toUpper();
    if (!c.isLetterOrNumber() && key.key() >= Qt::Key_0 && key.key() <= Qt::Key_Z) c = QChar(key.key());
    return c.isLetterOrNumber() ? c : QChar();
}

class WindowKeys final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !watched->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        auto* target = static_cast<QWidget*>(watched);
        const bool press = type == QEvent::KeyPress;

        if (auto* menu = qobject_cast<QMenu*>(target)) return press && menuKey(*menu, *key);
        if (QApplication::activePopupWidget()) return false;

        if (isCloseChildKey(*key)) {
            QPointer<QMdiSubWindow> child = activeChildFor(target);
            if (!child) return false;
            event->accept();
            // The child's own close question decides, as the close box's would.
            if (press) child->close();
            return true;
        }
        if (bool back = false; isNextChildKey(*key, &back)) {
            QMdiSubWindow* child = activeChildFor(target);
            QMdiArea* area = child ? child->mdiArea() : nullptr;
            if (!area) return false;
            event->accept();
            if (press) back ? area->activatePreviousSubWindow() : area->activateNextSubWindow();
            return true;
        }
        if (isCancelKey(*key)) {
            QAbstractButton* cancel = cancelButtonFor(target);
            if (!cancel) return false;
            event->accept();
            if (press) cancel->click();
            return true;
        }
        int step = 0;
        if (isPageKey(*key, &step)) {
            QTabBar* tabs = pageTabsFor(target);
            if (!tabs) return false;
            event->accept();
            if (press) turnPages(*tabs, step);
            return true;
        }
        if (auto* bar = qobject_cast<QMenuBar*>(target); bar && bar->activeAction()) {
            // The bar in its keyboard state takes the letters without Alt too.
            const QChar letter = menuLetter(*key, Qt::AltModifier | Qt::ShiftModifier);
            if (letter.isNull()) return false;
            return barLetter(*bar, letter, press, *event);
        }
        const QChar letter = menuLetter(*key, Qt::AltModifier);
        if (letter.isNull() || !(key->modifiers() & Qt::AltModifier)) return false;
        QMenuBar* bar = nullptr;
        if (QMdiSubWindow* child = activeChildFor(target))
            if (QMenuBar* own = ownMenuBar(child->widget()); own && !itemsWithLetter(*own, letter).isEmpty())
                bar = own;
        if (!bar) bar = ownMenuBar(target->window());
        if (!bar || itemsWithLetter(*bar, letter).isEmpty()) return false;
        return barLetter(*bar, letter, press, *event);
    }

private:
    // A letter in an open menu: where several items share it, each press
    // highlights the next; the one item that has it is chosen (its submenu
    // opened). Disabled items are passed over.
    static bool menuKey(QMenu& menu, const QKeyEvent& key)
    {
        const QChar letter = menuLetter(key, Qt::AltModifier | Qt::ShiftModifier);
        if (letter.isNull()) return false;
        const QList<QAction*> items = itemsWithLetter(menu, letter);
        if (items.isEmpty()) return false;
        QAction* next = nextOf(items, menu.activeAction());
        highlightInMenu(menu, next);
        if (items.size() == 1 && menu.activeAction() == next) sendKey(&menu, Qt::Key_Return);
        return true;
    }

    static bool barLetter(QMenuBar& bar, QChar letter, bool press, QEvent& event)
    {
        const QList<QAction*> items = itemsWithLetter(bar, letter);
        if (items.isEmpty()) return false;
        event.accept();
        if (!press) return true;
        if (items.size() == 1)
            openFromBar(bar, items.first());
        else
            highlightOnBar(bar, nextOf(items, bar.activeAction()));
        return true;
    }
};

// Opens a closed list for the keys that would otherwise choose in it.
class OpenListOnKeys final : public QObject {
public:
    explicit OpenListOnKeys(QComboBox* list) : QObject(list), m_list(list) { list->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_list || event->type() != QEvent::KeyPress || m_list->view()->isVisible()) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) return false;
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            m_list->showPopup();
            return true;
        default:
            break;
        }
        if (key->text().isEmpty() || !key->text().at(0).isPrint()) return false;
        // A typed letter finds its entry in the open list, still unchosen.
        m_list->showPopup();
        QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
        QCoreApplication::sendEvent(m_list->view(), &again);
        return true;
    }

private:
    QComboBox* m_list;
};

} // namespace

QMdiSubWindow* activeMdiChild(QWidget* window)
{
    const auto areas = window->findChildren<QMdiArea*>();
    for (QMdiArea* area : areas)
        if (area->window() == window && area->activeSubWindow()) return area->activeSubWindow();
    return nullptr;
}

void chooseOnlyByClickOrEnter(QComboBox* list) { new OpenListOnKeys(list); }

void pressedByEsc(QAbstractButton* button) { button->setProperty(kPressedByEsc, true); }

void focusFirstControl(QWidget* window)
{
    if (!window) return;
    if (QWidget* focus = window->focusWidget(); focus && window->isAncestorOf(focus) && focus->isEnabled()
                                                 && focus->isVisible())
        return;
    const QRect inView(window->mapToGlobal(QPoint(0, 0)), window->size());
    if (QWidget* first = firstControlIn(*window, *window, inView)) first->setFocus(Qt::TabFocusReason);
}

void installWindowKeys()
{
    static QPointer<WindowKeys> keys;
    if (!qApp) return;
    // What cannot be seen takes no key: the window keys come before it.
    keepFocusOnSeenControls();
    if (!keys) {
        keys = new WindowKeys;
        keys->setParent(qApp);
    }
    // The filter installed last sees the keys first: ahead of an MDI area's
    // own, which would take Ctrl+Tab to step between the children.
    qApp->removeEventFilter(keys);
    qApp->installEventFilter(keys);
}

void turnPagesByKeys(QTabBar* tabs, QWidget* pageArea)
{
    tabs->setProperty(kTurnsPages, true);
    tabs->setProperty(kPageArea, QVariant::fromValue(pageArea));
}

} // namespace qf
