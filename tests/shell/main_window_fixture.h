#pragma once
// A program folder with prompts scripted, for tests of the main window and
// of start-up; writes session files by hand.

#include <QMap>
#include <QPointer>
#include <memory>

#include "shell/main_form.h"
#include "scripted_prompts.h"
#include "test_environment.h"

namespace qf::test {

// Whether the session file reader and writer are built in yet; the tests that
// start from a hand-written session file or look at a saved one wait for them.

class MainWindowTest : public ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A session file holding every display key: everything shown, offline,
    // debugging off, no splash and no wizard; overrides replace or add keys.
    static QByteArray sessionText(const QMap<QString, QString>& overrides = {});
    void writeSession(const QString& name, const QMap<QString, QString>& overrides = {});

    // The main window start-up made, or one made here.
    MainForm* startedForm() const;
    MainForm& newForm();
    void closeForms();

    // The lines of the debug log in the program folder.
    QStringList debugLines() const;

    std::unique_ptr<ScriptedPrompts> m_prompts;
    QStringList m_opened; // files the desktop was asked to open
    bool m_openerWorks = true;
};

} // namespace qf::test
