/*
 * Drives MainForm's Create New Database menu command: it takes a file name from a save dialog,
 * builds the file from the template QFERN.DBS found in the startup folder, and reports the result
 * in a message box. The fixture points StartupDirectory at the test folder, writes the template
 * there, and creates the form and the scripted prompts. Answers are consumed in the order they
 * were queued. TearDown drops the prompts and the form before the folder goes.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/database/database_template.h"
#include "shell/main_form.h"
#include "core/session/session_settings.h"
#include "scripted_prompts.h"
#include "test_environment.h"

using namespace qf;
using namespace qf::test;

namespace {

class CreateCommandTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        appState().StartupDirectory = m_dir.path();
        writeDatabaseTemplate(path(QStringLiteral("QFERN.DBS")));
        m_form = std::make_unique<MainForm>();
        m_prompts = std::make_unique<ScriptedPrompts>();
    }
    void TearDown() override
    {
        m_prompts.reset();
        m_form.reset();
        ProgramFolderTest::TearDown();
    }
    std::unique_ptr<MainForm> m_form;
    std::unique_ptr<ScriptedPrompts> m_prompts;
};

// The dialog may leave another folder current; the template is still found
// in the program folder, and the new file lands where it was chosen.
TEST_F(CreateCommandTest, ChosenFileIsCreatedFromTheProgramFolderAndCancelDoesNothing)
{
    QTemporaryDir elsewhere;
    const QString chosen = elsewhere.filePath(QStringLiteral("branch office.mdb"));
    // Leaves another folder current, as a file dialog may.
    QDir::setCurrent(elsewhere.path());
    m_prompts->answerSaveFile(chosen);
    m_prompts->answerBox(BoxAnswer::Ok);
    m_form->mnuDatabaseCreateNew_Click();
    EXPECT_EQ(m_prompts->boxTexts(), std::vector<QString>{QStringLiteral("Database created successfully")});
    EXPECT_TRUE(QFile::exists(chosen));
    // After the command the current folder is the startup folder again.
    EXPECT_EQ(QDir::current(), QDir(m_dir.path()));

    m_prompts->clear();
    // A cancelled dialog: no file is made and no box is shown.
    m_prompts->answerSaveFile(std::nullopt);
    m_form->mnuDatabaseCreateNew_Click();
    EXPECT_TRUE(m_prompts->boxes().empty());
}

} // namespace
