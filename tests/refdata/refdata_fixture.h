#pragma once
// A program folder with a fresh fault database of the current design and
// scripted prompts; helpers to put rows in and read them back.

#include <QStringList>
#include <QVariant>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "scripted_prompts.h"
#include "test_environment.h"

// Shows a stored value in test failures: its text, or (null).
inline void PrintTo(const QVariant& value, std::ostream* os)
{
    *os << (value.isValid() ? '"' + value.toString().toStdString() + '"' : std::string("(null)"));
}

namespace qf::test {

class RefDataTest : public ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one statement on the fixture database with bound values.
    void exec(const QString& sql, const std::vector<QVariant>& values = {});
    // Every row of a query, each as its values in column order (Null as an invalid QVariant).
    std::vector<std::vector<QVariant>> rows(const QString& sql);
    // The first column of every row of a query, as texts.
    QStringList column(const QString& sql);
    // Inserts one row into table with the fields given as name, value pairs.
    void insert(const QString& table, const std::vector<std::pair<QString, QVariant>>& fields);

    // The status lines written so far, without their "Status : hh:mm:ss - " head.
    QStringList statusLines() const;

    QString m_database;
    std::unique_ptr<ScriptedPrompts> m_prompts;
};

} // namespace qf::test
