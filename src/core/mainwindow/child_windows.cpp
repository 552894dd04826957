/*
 * Opens child windows inside the MainForm's MDI area, or as free-standing windows when the main
 * window is not a MainForm, and cascades them by the shared OpenWindowCount. Every placement
 * raises the count, and releaseChildWindow lowers it, so each open needs a matching release to
 * keep later offsets right. SetFaultCommands switches the fault-log menu items and toolbar buttons
 * together.
 */
#include "core/mainwindow/child_windows.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include "core/log/main_window_port.h"
#include "core/mainwindow/main_form.h"
#include "core/session/session_settings.h"
#include "platform/ui/twips.h"

namespace qf {

MainForm* mainForm()
{
    MainWindowPort* port = mainWindow();
    // Null both when there is no main window and when the main window is another MainWindowPort,
    // such as a test fake.
    return port ? dynamic_cast<MainForm*>(port) : nullptr;
}

void placeChildWindow(QWidget& window)
{
    AppState& state = appState();
    // The offset grows by 100 twips for each open window: with two windows open, the new one goes
    // 300 twips in from the top-left corner.
    const int place = twipsToPixels(100 * state.OpenWindowCount + 100);
    QWidget* shown = &window;
    // Inside the MDI area the sub-window frame is moved, not the widget it wraps.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window.parentWidget())) shown = sub;
    shown->move(place, place);
    state.OpenWindowCount += 1;
}

QMdiSubWindow* openChildWindow(QWidget& window, QSize size, std::function<void()> onActivate)
{
    QMdiSubWindow* sub = nullptr;
    if (MainForm* main = mainForm()) {
        QMdiArea* area = main->mdiArea();
        sub = area->addSubWindow(&window);
        // The window is the connection's context, so the connection ends when the window is
        // destroyed. onActivate runs only when this sub-window becomes the active one, not when
        // activation is cleared.
        QObject::connect(area, &QMdiArea::subWindowActivated, &window,
                         [sub, onActivate = std::move(onActivate)](QMdiSubWindow* active) {
                             if (active && active == sub) onActivate();
                         });
        sub->resize(size);
    } else {
        // A free-standing window deletes itself when it is closed; no sub-window is returned for
        // it.
        window.setAttribute(Qt::WA_DeleteOnClose);
        window.resize(size);
    }
    placeChildWindow(window);
    return sub;
}

void releaseChildWindow() { appState().OpenWindowCount -= 1; }

void SetFaultCommands(bool enabled)
{
    MainWindowPort* main = mainWindow();
    if (!main) return;
    for (const char* name :
         {"mnuFilePrint", "mnuFilePrintPreview", "mnuFaultsSave", "mnuFaultsEmail", "mnuFaultsTransfer"})
        main->setMenuEnabled(QString::fromLatin1(name), enabled);
    main->setButtonEnabled(QStringLiteral("Print"), enabled);
    main->setButtonEnabled(QStringLiteral("Save"), enabled);
}

} // namespace qf
