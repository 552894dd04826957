#include <algorithm>
#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "shell/start_up.h"
#include "platform/ui/capslock.h"
#include "platform/ui/qt_prompts.h"
#include "platform/ui/window_keys.h"
#include "subsystems.h"

namespace {

// The advice given whenever the program finds no display to show its windows
// on: none named, or the one DISPLAY names not there.
void sayNoDisplay()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    const QString what = display.isEmpty() ? QStringLiteral("no display to show its windows on")
                                           : QStringLiteral("cannot open the display \"%1\"").arg(display);
    const QByteArray line = "Quillfern: " + what.toLocal8Bit()
                            + "; set DISPLAY to a running X display (for example DISPLAY=:0), or run it "
                              "without one with QT_QPA_PLATFORM=offscreen\n";
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
}

// The window-system platform the toolkit will be asked for: -platform on
// the command line, else QT_QPA_PLATFORM, else "" for its default.
QString requestedPlatform(int argc, char* argv[])
{
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    return qEnvironmentVariable("QT_QPA_PLATFORM");
}

// Whether every platform asked for (a list tried in turn, separated by
// ";", each with its options after ":") needs a display server; the
// default does.
bool needsDisplayServer(const QString& platform)
{
    const QStringList entries = platform.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return std::all_of(entries.begin(), entries.end(), [](const QString& entry) {
        const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
        return name.isEmpty() || name == QLatin1String("xcb") || name.startsWith(QLatin1String("wayland"));
    });
}

// While the toolkit starts, its messages are held back: a start that fails
// (a display named but not there) ends with the one line of advice and
// status 1 instead of the toolkit's abort; a start that succeeds passes
// them on as they came.
QStringList g_heldMessages;

void holdStartMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        sayNoDisplay();
        std::_Exit(1);
    }
    g_heldMessages << qFormatLogMessage(type, context, message);
}

} // namespace

int main(int argc, char* argv[])
{
    if (needsDisplayServer(requestedPlatform(argc, argv)) && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        sayNoDisplay();
        return 1;
    }

    const QtMessageHandler previous = qInstallMessageHandler(holdStartMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    for (const QString& message : std::as_const(g_heldMessages))
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    g_heldMessages.clear();

    QApplication::setOrganizationName(QStringLiteral("Quillfern"));
    QApplication::setApplicationName(QStringLiteral("Quillfern"));

    // The rules ask the user and switch Caps Lock through these.
    qf::installQtPrompts();
    qf::installKeyboardCapsLock();
    // The keys the windows share: closing a child, turning pages, menu letters.
    qf::installWindowKeys();

    // The subsystems put the services the layers below them call in the core's hooks
    // before anything can call them.
    qf::installAllSubsystems();

    qf::Main(QApplication::arguments().mid(1));

    // A start-up that failed before any window was shown leaves nothing to
    // close the program with: end it rather than run on unseen.
    const QWidgetList windows = QApplication::topLevelWidgets();
    const bool anyShown = std::any_of(windows.begin(), windows.end(),
                                      [](const QWidget* w) { return w->isVisible(); });
    if (!anyShown) return 1;
    return app.exec();
}
