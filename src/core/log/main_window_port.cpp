/*
 * Holds the one main-window pointer that mainWindow returns and setMainWindow replaces; null until
 * set.
 */
#include "core/log/main_window_port.h"

namespace qf {

namespace {
MainWindowPort* g_mainWindow = nullptr;
}

MainWindowPort* mainWindow() { return g_mainWindow; }
void setMainWindow(MainWindowPort* window) { g_mainWindow = window; }

} // namespace qf
