#pragma once
// A program folder with a fresh fault database of the current design, a fake
// main window, scripted prompts and the status lines captured through the
// debug log.

#include <QStringList>
#include <QVariant>
#include <SQLiteCpp/Database.h>
#include <memory>
#include <optional>
#include <vector>

#include "fake_main_window.h"
#include "scripted_prompts.h"
#include "test_environment.h"

namespace qf::test {

class ConnectionTest : public ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one statement on the fixture database with bound values.
    void exec(const QString& sql, const std::vector<QVariant>& values = {});
    // Every row of a query, each as its values in column order (Null as an invalid QVariant).
    std::vector<std::vector<QVariant>> rows(const QString& sql);

    void addEngineer(const QVariant& initials);
    void addFault(const QVariant& number, const QString& engineer = QString(),
                  const QString& description = QString());
    void addTransfer(const QString& number, const QString& to, const QString& from);
    void addMessage(const QString& to, const QString& from, const QString& text);

    // The status lines written so far, without their "Status : hh:mm:ss - " head.
    QStringList statusLines() const;
    // Whether the lines appear in this order (others may come between).
    static bool inOrder(const QStringList& lines, const QStringList& wanted);

    QString m_database;
    std::unique_ptr<FakeMainWindow> m_window;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::vector<int> m_optionsTabs;  // tabs the options dialog was opened on
};

} // namespace qf::test
