/*
 * Keeps the main-window pointer and gives checked access to it: mainData1 throws when there is no
 * window, and setMainBusyPointer does nothing then.
 */
#include "core/main_window_port.h"

#include <stdexcept>

namespace qf {

namespace {
MainWindowPort* g_mainWindow = nullptr;
}

MainWindowPort* mainWindow() { return g_mainWindow; }
void setMainWindow(MainWindowPort* window) { g_mainWindow = window; }

db::DataSource& mainData1()
{
    if (!g_mainWindow) throw std::runtime_error("no main window");
    return g_mainWindow->Data1();
}

void setMainBusyPointer(bool busy)
{
    if (g_mainWindow) g_mainWindow->setBusyPointer(busy);
}

} // namespace qf
