/*
 * Builds each reference-data test on a program folder that holds a fresh fault database at
 * faults.mdb, with debug logging to QFERN.DBG and scripted prompts. Tests use thin wrappers that
 * run SQL on that one database and read rows back. The window fixture builds on this: it installs
 * the reference-data subsystem and loads a main form, and it tears these down in reverse order.
 */
#include "refdata_fixture.h"

#include <SQLiteCpp/Database.h>

#include <QLineEdit>
#include <QTextEdit>

#include "core/database/database_template.h"
#include "core/session/session_settings.h"
#include "database_rows.h"
#include "platform/capslock.h"
#include "platform/db/connection.h"
#include "refdata/install.h"

namespace qf::test {

void RefDataTest::SetUp()
{
    ProgramFolderTest::SetUp();
    appState().LatestDatabaseVersion = 1.1;
    appState().DateFormat = QStringLiteral("dd/mm/yy");
    settings().DebugOn = kTrue;
    settings().DebugFileName = QStringLiteral("QFERN.DBG");
    m_database = path(QStringLiteral("faults.mdb"));
    // The code under test finds the database through the settings, so the settings point at the
    // same file the schema is written to.
    settings().DatabaseLocation = m_database;
    createSchemaDatabase(m_database);
    m_prompts = std::make_unique<ScriptedPrompts>();
}

void RefDataTest::TearDown()
{
    // Released in the reverse order of SetUp, before the program folder goes.
    m_prompts.reset();
    ProgramFolderTest::TearDown();
}

void RefDataTest::exec(const QString& sql, const std::vector<QVariant>& values)
{
    execOn(m_database, sql, values);
}

std::vector<std::vector<QVariant>> RefDataTest::rows(const QString& sql) { return rowsOf(m_database, sql); }

QStringList RefDataTest::column(const QString& sql)
{
    QStringList values;
    // Only the first value of each row is kept, and a Null value becomes an empty text.
    for (const auto& row : rows(sql)) values << row.at(0).toString();
    return values;
}

void RefDataTest::insert(const QString& table, const std::vector<std::pair<QString, QVariant>>& fields)
{
    QStringList names, marks;
    std::vector<QVariant> values;
    // Names are quoted and values are bound through ? marks, so names with blanks such as
    // "Customer id" and values holding quotes go in as given. For example, {{a,1},{b,2}} on table
    // t gives INSERT INTO t(a,b) VALUES (?,?), with the names quoted and 1 and 2 bound in that
    // order.
    for (const auto& [name, value] : fields) {
        names << db::quoteIdentifier(name);
        marks << QStringLiteral("?");
        values.push_back(value);
    }
    exec(QStringLiteral("INSERT INTO %1(%2) VALUES (%3)")
             .arg(db::quoteIdentifier(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
         values);
}

QStringList RefDataTest::statusLines() const
{
    // Reads the same debug log that SetUp names in the settings.
    return debugLogStatusTexts(path(QStringLiteral("QFERN.DBG")));
}

void RefDataWindowTest::SetUp()
{
    RefDataTest::SetUp();
    installRefDataSubsystem();
    m_form = new MainForm;
    m_form->Form_Load();
}

void RefDataWindowTest::TearDown()
{
    // m_form is a QPointer, so data() is null if the form was already deleted, and deleting null
    // does nothing.
    delete m_form.data();
    // Puts the caps-lock backend back to empty so a test that set one does not leave it for the
    // next.
    setCapsLockBackend({}, {});
    RefDataTest::TearDown();
}

void RefDataWindowTest::type(QWidget* dialog, const char* name, const QString& text)
{
    QWidget* w = dialog->findChild<QWidget*>(QString::fromLatin1(name));
    // A failed ASSERT here returns only from type, not from the calling test.
    ASSERT_NE(w, nullptr) << name;
    // Only line and text boxes take the text, and a widget of another kind with that name is left
    // as it is.
    if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setText(text);
    if (auto* box = qobject_cast<QTextEdit*>(w)) box->setPlainText(text);
}

void RefDataWindowTest::addCustomer(const QString& id, const QString& name,
                                    std::vector<std::pair<QString, QVariant>> more)
{
    // The id and name go first in the column list, ahead of any further fields.
    more.insert(more.begin(), {{QStringLiteral("Customer id"), id}, {QStringLiteral("Customer Name"), name}});
    insert(QStringLiteral("Customer"), more);
}

} // namespace qf::test
