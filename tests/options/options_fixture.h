#pragma once
// A main window in its design state over a program folder, with scripted
// prompts, for driving the options dialog and the session wizard.

#include <QString>
#include <QVariant>
#include <memory>

#include "main_window_fixture.h"
#include "options/frm_options.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace qf::test {

class OptionsTest : public MainWindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A loaded dialog over the main window, not yet shown.
    frmOptions& openDialog();
    QCheckBox* check(const char* name) const;
    QLineEdit* text(const char* name) const;
    QComboBox* list(const char* name) const;
    // Whether a control can be used once its tab is showing (the panels of
    // the other tabs are disabled as a whole).
    static bool usable(const QWidget* control);
    // Writes a status line to tell later lines (or their absence) apart.
    void markStatus();
    QString statusText() const;
    bool statusMoved() const;

    MainForm* m_form = nullptr;
    std::unique_ptr<frmOptions> m_dialog;
};

} // namespace qf::test
