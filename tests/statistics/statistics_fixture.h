#pragma once
// A program folder with a fresh fault database, a main window with the
// statistics commands installed, scripted prompts, recording hooks for the
// windows a list opens records in, and the status lines kept in the debug
// log.

#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "scripted_prompts.h"
#include "test_environment.h"

#include <ostream>

// Texts in failure messages as texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace qf {
class MainForm;
class frmStatistics;
} // namespace qf

namespace qf::test {

class StatisticsTest : public ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void exec(const QString& sql, const std::vector<QVariant>& values = {});

    // Rows of the reference tables and fault logs; empty texts for the
    // parts a test does not care about.
    void addCustomer(const QString& id, const QString& name, int calls = 0, const QString& contract = "N",
                     const QVariant& renewal = {});
    void addContact(const QString& id, const QString& customerId, const QString& name, const QVariant& email = {});
    void addFault(const QString& number, const QString& customerId, const QString& engineer,
                  const QString& logged, const QString& status = "O", const QString& problem = {},
                  const QString& contactId = {}, const QString& hardwareId = {}, const QString& osId = {},
                  const QString& softwareId = {});

    // Four customers (one on contract renewed until today, one until
    // yesterday, one without a renewal date, one not on contract), their
    // contacts, the reference rows and six fault logs QF10000-QF10005
    // around 01/12/26-10/12/26; QF10004's customer is missing.
    void addSampleRows();

    // Chooses a Statistics menu item of the main window.
    void runCommand(const QString& menuItem);
    // The statistics windows open in the main window, oldest first.
    std::vector<frmStatistics*> windows() const;
    frmStatistics* newestWindow() const;
    QStringList statusLines() const;

    QString m_database;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    MainForm* m_form = nullptr;
    // What the recording hooks were asked to open.
    QStringList m_openedFaults;
    QStringList m_openedCustomers;
    std::vector<int> m_quickFindWhileOpening;
    std::vector<int> m_optionsTabs;
};

// The cells of every row of a window, each row joined by "|", sorted: the
// lists come in the order the engine returns them, which no test relies on.
QStringList sortedRows(const frmStatistics& window);

} // namespace qf::test
