#include <algorithm>
#include <QApplication>
#include <QWidget>

#include "core/mainwindow/start_up.h"
#include "platform/ui/capslock.h"
#include "platform/ui/qt_prompts.h"
#include "subsystems.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quillfern"));
    QApplication::setApplicationName(QStringLiteral("Quillfern"));

    // The rules ask the user and switch Caps Lock through these.
    qf::installQtPrompts();
    qf::installKeyboardCapsLock();

    // The subsystems put their commands and services in the core's hooks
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
