// Preloaded (LD_PRELOAD) into a program the start-up benchmark starts, so
// that the program itself carries no hook: once the program's own event loop
// runs and its main window has painted, the program quits. Start-up work done
// before the loop (connecting to the database included) is therefore over;
// the nested event processing start-up does along the way does not count as
// the loop.
//
// With QF_STARTUP_DUMP set to a folder, the main window's menu tree and
// toolbar are written there first (menus.txt: the window's size, then one
// line an entry; the toolbar's icons as PNG files, and which of the style's
// standard icons each is), for the bare window to
// build the same.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <cstdlib>

namespace {

QMainWindow* shownMainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<QMainWindow*>(widget); window && window->isVisible()) return window;
    return nullptr;
}

class PaintWatch final : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<QMainWindow*>(watched)) painted = true;
        return false;
    }
};

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// One line an entry, depth first: kind, depth, visible, enabled, caption,
// shortcut (tab-separated).
void dumpMenu(QTextStream& out, const QList<QAction*>& actions, int depth)
{
    for (QAction* action : actions) {
        const QString kind = action->menu() ? QStringLiteral("M") : action->isSeparator() ? QStringLiteral("S")
                                                                                            : QStringLiteral("A");
        out << kind << '\t' << depth << '\t' << flag(action->isVisible()) << '\t' << flag(action->isEnabled())
            << '\t' << action->text() << '\t' << action->shortcut().toString() << '\n';
        if (QMenu* menu = action->menu()) dumpMenu(out, menu->actions(), depth + 1);
    }
}

void dumpWindow(const QMainWindow& window, const QString& folder)
{
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(QStringLiteral("menus.txt")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    QTextStream out(&file);
    out << "W\t" << window.width() << '\t' << window.height() << '\n';
    dumpMenu(out, window.menuBar()->actions(), 0);
    // The first toolbar is the main one; the others hold no buttons.
    const QToolBar* toolBar = window.findChild<QToolBar*>();
    if (!toolBar) return;
    // A button whose icon is one of the style's standard icons names it, so
    // that the bare window makes its icons the same way; others are saved.
    const QSize size = toolBar->iconSize();
    QList<QImage> standard;
    for (int sp = 0; sp <= int(QStyle::SP_LineEditClearButton); ++sp)
        standard << window.style()->standardIcon(QStyle::StandardPixmap(sp)).pixmap(size).toImage();
    int n = 0;
    for (QAction* button : toolBar->actions()) {
        if (button->isSeparator()) {
            out << "T-\n";
            continue;
        }
        const QImage image = button->icon().pixmap(size).toImage();
        const QString icon = QStringLiteral("button%1.png").arg(n++);
        image.save(QDir(folder).filePath(icon));
        out << "T\t" << flag(button->isEnabled()) << '\t' << button->text() << '\t' << icon << '\t'
            << standard.indexOf(image) << '\n';
    }
}

void quitOnceStarted(PaintWatch* watch)
{
    if (QThread::currentThread()->loopLevel() >= 1 && watch->painted) {
        if (QMainWindow* window = shownMainWindow(); window && qEnvironmentVariableIsSet("QF_STARTUP_DUMP"))
            dumpWindow(*window, qEnvironmentVariable("QF_STARTUP_DUMP"));
        QCoreApplication::quit();
        return;
    }
    QTimer::singleShot(1, qApp, [watch] { quitOnceStarted(watch); });
}

void armExitOnceStarted()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    auto* watch = new PaintWatch;
    watch->setParent(qApp);
    qApp->installEventFilter(watch);
    QTimer::singleShot(0, qApp, [watch] { quitOnceStarted(watch); });
    // A start-up that never gets there (a box waiting for an answer) fails
    // the run rather than hang it.
    QTimer::singleShot(60000, qApp, [] { std::_Exit(4); });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(armExitOnceStarted)
