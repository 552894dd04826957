/*
 * Gives the fake window its own data source and registers it as the program's main window for its
 * lifetime.
 */
#include "fake_main_window.h"

#include "platform/db/data_source.h"

namespace qf::test {

FakeMainWindow::FakeMainWindow() : m_data1(std::make_unique<db::DataSource>())
{
    setMainWindow(this);
}

FakeMainWindow::~FakeMainWindow()
{
    // Clears the registration only if it still points here, so a window registered later stays in
    // place.
    if (mainWindow() == this) setMainWindow(nullptr);
}

db::DataSource& FakeMainWindow::Data1() { return *m_data1; }

} // namespace qf::test
