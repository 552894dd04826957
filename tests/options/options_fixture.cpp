/*
 * Sets up the options fixture. SetUp prepares a main window over the test's program folder, with
 * default settings and the options subsystem installed. openDialog builds and loads a new dialog
 * that the fixture owns, and the lookups find its controls by object name. The status helpers
 * compare the status panel with a marker line written before the dialog acts.
 */
#include "options_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "core/log/status_log.h"
#include "core/session/session_file.h"
#include "core/session/session_settings.h"
#include "options/install.h"

namespace qf::test {

namespace {
const QString kMarker = QStringLiteral("before the dialog");
}

void OptionsTest::SetUp()
{
    MainWindowTest::SetUp();
    appState().StartupDirectory = m_dir.path();
    DefaultSettings();
    settings().TitleDescription = QStringLiteral("Help desk");
    installOptionsSubsystem();
    m_form = &newForm();
}

void OptionsTest::TearDown()
{
    // The dialog is destroyed before the base teardown runs, because its parent is the main window
    // the base fixture holds.
    m_dialog.reset();
    MainWindowTest::TearDown();
}

frmOptions& OptionsTest::openDialog()
{
    // Each call deletes any earlier dialog and replaces it.
    m_dialog = std::make_unique<frmOptions>(m_form);
    m_dialog->Form_Load();
    return *m_dialog;
}

QCheckBox* OptionsTest::check(const char* name) const
{
    auto* w = m_dialog->findChild<QCheckBox*>(QLatin1String(name));
    // A missing name is recorded as a test failure, but the null pointer is still returned to the
    // caller.
    EXPECT_TRUE(w) << name;
    return w;
}

QLineEdit* OptionsTest::text(const char* name) const
{
    auto* w = m_dialog->findChild<QLineEdit*>(QLatin1String(name));
    EXPECT_TRUE(w) << name;
    return w;
}

QComboBox* OptionsTest::list(const char* name) const
{
    auto* w = m_dialog->findChild<QComboBox*>(QLatin1String(name));
    EXPECT_TRUE(w) << name;
    return w;
}

bool OptionsTest::usable(const QWidget* control)
{
    const QWidget* panel = control;
    while (panel && panel->objectName() != QLatin1String("picOptions")) panel = panel->parentWidget();
    // Walks up to the enclosing picOptions panel and asks whether the control is enabled relative
    // to it, so a panel greyed only because its tab is not selected is ignored. A control outside
    // every panel is never usable.
    return panel && control->isEnabledTo(panel);
}

void OptionsTest::markStatus() { LogStatus(kMarker); }

// Keeps everything after the first " - ", so a panel reading "a - b - c" gives "b - c".
QString OptionsTest::statusText() const { return m_form->panelText(QStringLiteral("Status")).section(QStringLiteral(" - "), 1); }

bool OptionsTest::statusMoved() const { return statusText() != kMarker; }

} // namespace qf::test
