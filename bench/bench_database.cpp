/*
 * Builds the benchmarks' full-size fault database and reports where it lives. ensureBenchDatabase
 * first checks an existing file by its row counts. Only when those are off does it create the
 * schema under a temporary name, fill it through fill and rename it into place. fill writes
 * engineers, software, operating systems, hardware, contract levels, customers, contacts and
 * faults with prepared statements inside one transaction. Its random choices come from a generator
 * with a fixed seed, so each build yields the same rows. It ends with the Numbers Given rows
 * holding the highest counter handed out per field.
 */
#include "bench_database.h"

#include <QFile>
#include <QFileInfo>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "core/database/database_template.h"
#include "core/database/dates.h"
#include "core/database/identifiers.h"
#include "core/database/schema.h"
#include "platform/db/connection.h"

namespace qf::bench {

namespace {

// Quotes a schema name by the same rule the database layer uses, returned as a std::string so it
// can be joined into SQLiteCpp statement text.
std::string quoteIdentifier(const char* name)
{
    return db::quoteIdentifier(QString::fromUtf8(name)).toStdString();
}

// These counts size the rest of the data, and the Numbers Given rows written at the end of fill
// record them as the highest values given.
constexpr int kEngineerCount = 12;
constexpr int kReferenceItems = 200; // products, operating systems, hardware each
// Must equal the number of pairs in fill's highest table, since isComplete checks the Numbers
// Given row count against it.
constexpr int kGeneratedFields = 8;  // the rows of "Numbers Given"

// True only when the file opens read-only and faults, customers, contacts and Numbers Given hold
// exactly the expected row counts. Contents are not compared, so a file with the right counts is
// kept as it is.
bool isComplete(const QString& path)
{
    if (!QFileInfo::exists(path)) return false;
    // A file that cannot be opened, or lacks one of the tables, throws inside this block; that
    // counts as incomplete, so the caller rebuilds it.
    try {
        auto db = db::openDatabase(path, db::OpenMode::ReadOnly);
        const auto count = [&](const char* table) {
            return db->execAndGet("SELECT count(*) FROM " + quoteIdentifier(table)).getInt();
        };
        return count(table::Faults) == kFaultCount && count(table::Customer) == kCustomerCount &&
               count(table::Contact) == kContactCount && count(table::NumbersGiven) == kGeneratedFields;
    } catch (const std::exception&) {
        return false;
    }
}

// Converts for SQLiteCpp's bind, which takes std::string rather than QString.
std::string u(const QString& s) { return s.toStdString(); }

// INSERT INTO table (fields...) VALUES (?...)
std::string insertSql(const char* table, std::initializer_list<const char*> fields)
{
    // Builds the column list and one placeholder per field in step. For table T and fields A and B
    // it yields INSERT INTO T (A, B) VALUES (?, ?), with each name quoted.
    std::string columns, marks;
    for (const char* f : fields) {
        columns += (columns.empty() ? "" : ", ") + quoteIdentifier(f);
        marks += marks.empty() ? "?" : ", ?";
    }
    return "INSERT INTO " + quoteIdentifier(table) + " (" + columns + ") VALUES (" + marks + ")";
}

QString initials(int i)
{
    // Three letters taken from i. For example, i = 0 gives "AAZ", and i = 27 gives 'A'+1, 'A'+(1 %
    // 26), 'Z'-1, which is "BBY".
    return QString(QChar('A' + i % 26)) + QChar('A' + (i / 26) % 26) + QChar('Z' - i % 26);
}

// Fills a freshly made schema database. Everything happens in one transaction that is committed
// only at the end, so a throw part way rolls every row back.
void fill(SQLite::Database& db)
{
    using namespace field;
    // A fixed seed makes pick return the same sequence on every build, so two builds hold
    // identical data.
    std::mt19937 random(20261215);
    // A number from 0 to n-1 by modulo; for example, pick(12) gives 0 to 11.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const QString dateFormat = QLatin1String(kDayFirstDateFormat);

    SQLite::Transaction transaction(db);

    SQLite::Statement engineer(db, insertSql(table::Engineers, {EngineersReferenceNo, EngineersInitials}));
    for (int i = 0; i < kEngineerCount; ++i) {
        engineer.bind(1, u(formatIdentifier(kEngineerReferenceForm, i + 1)));
        engineer.bind(2, u(initials(i)));
        engineer.exec();
        // Resetting lets the prepared statement be bound again for the next row. Every insert loop
        // below follows the same bind, exec and reset pattern.
        engineer.reset();
    }

    // Each reference table gets kReferenceItems rows. Their identifiers are formatted from the
    // item's form and a 1-based counter, and their descriptions read like "PRODUCT 1".
    const struct {
        const char* table;
        const char* id;
        const char* name;
        IdentifierForm form;
        const char* word;
    } items[] = {
        {table::Software, SwId, ProductDescription, kSoftwareIdForm, "PRODUCT"},
        {table::OperatingSystem, OsId, OsDescription, kOperatingSystemIdForm, "SYSTEM"},
        {table::Hardware, HwId, HwDescription, kHardwareIdForm, "MACHINE"},
    };
    for (const auto& item : items) {
        SQLite::Statement insert(db, insertSql(item.table, {item.id, item.name}));
        for (int i = 0; i < kReferenceItems; ++i) {
            insert.bind(1, u(formatIdentifier(item.form, i + 1)));
            insert.bind(2, u(QStringLiteral("%1 %2").arg(QLatin1String(item.word)).arg(i + 1)));
            insert.exec();
            insert.reset();
        }
    }

    SQLite::Statement contract(db, insertSql(table::Contracts, {ContractLevelCode, NumCalls, NumSiteVisitsAllowed}));
    // Three contract levels, each allowed 20 to 99 calls and 0 to 11 site visits.
    for (const char* level : {"BRZ", "SLV", "GLD"}) {
        contract.bind(1, level);
        contract.bind(2, 20 + pick(80));
        contract.bind(3, pick(12));
        contract.exec();
        contract.reset();
    }

    SQLite::Statement customer(db, insertSql(table::Customer, {CustomerId, CustomerName, TelNo, FaxNo, Notes,
                                                              NoCalls, Contract, ContractLevel, ContractNum,
                                                              RenewalDate, NumSiteVisits}));
    for (int i = 0; i < kCustomerCount; ++i) {
        // Every third customer (i = 0, 3, 6, …) is on a "GLD" contract, with a contract number, a
        // renewal date within 730 days of 2026-01-01 and 0 to 4 site visits. The others get "N",
        // an empty level and number, a NULL renewal date and 0 visits.
        const bool onContract = i % 3 == 0;
        customer.bind(1, u(formatIdentifier(kCustomerIdForm, i + 1)));
        customer.bind(2, u(QStringLiteral("CUSTOMER %1 LIMITED").arg(i + 1)));
        customer.bind(3, u(QStringLiteral("01632 %1").arg(100000 + i)));
        customer.bind(4, u(QStringLiteral("01632 %1").arg(600000 + i)));
        customer.bind(5, "SUPPORTED SINCE THE FIRST INSTALLATION");
        customer.bind(6, pick(30));
        customer.bind(7, onContract ? "C" : "N");
        customer.bind(8, onContract ? "GLD" : "");
        // The contract number is K followed by i padded with zeros to six digits; for example, i =
        // 42 gives "K000042".
        customer.bind(9, onContract ? u(QStringLiteral("K%1").arg(i, 6, 10, QLatin1Char('0'))) : std::string());
        // Calling bind with only an index stores NULL in that column.
        if (onContract)
            customer.bind(10, u(isoDate(QDate(2026, 1, 1).addDays(pick(730)))));
        else
            customer.bind(10);
        customer.bind(11, onContract ? pick(5) : 0);
        customer.exec();
        customer.reset();
    }

    SQLite::Statement contact(db, insertSql(table::Contact, {ContactId, CustomerId, ContactName, ContactTelNum,
                                                            ContactFaxNum, Extension, Email}));
    for (int i = 0; i < kContactCount; ++i) {
        contact.bind(1, u(formatIdentifier(kContactIdForm, i + 1)));
        // Contact i belongs to customer i % kCustomerCount + 1, so the 15,000 contacts go round
        // the 5,000 customers three times. For example, i = 5000 belongs to customer 1.
        contact.bind(2, u(formatIdentifier(kCustomerIdForm, i % kCustomerCount + 1)));
        contact.bind(3, u(QStringLiteral("CONTACT PERSON %1").arg(i + 1)));
        contact.bind(4, u(QStringLiteral("01632 %1").arg(200000 + i)));
        contact.bind(5, "");
        contact.bind(6, u(QString::number(100 + i % 900)));
        contact.bind(7, u(QStringLiteral("PERSON%1@EXAMPLE.COM").arg(i + 1)));
        contact.exec();
        contact.reset();
    }

    SQLite::Statement fault(db, insertSql(table::Faults, {FaultId, FaultReferenceNo, Engineer, DateLogged,
                                                         TimeLogged, DateClosed, TimeClosed, Status,
                                                         FaultCustomerId, FaultContactId, SoftwareId,
                                                         SoftwareVersion, OsIdOfFault, OsVersion, HardwareId,
                                                         HardwareVersion, OnsiteNumber, FaultProblem,
                                                         FaultDescription}));
    // Faults are logged three hours apart, starting at 09:00 UTC on 2019-01-01. For example, i = 8
    // falls at 09:00 the next day.
    const QDateTime start(QDate(2019, 1, 1), QTime(9, 0), Qt::UTC);
    for (int i = 0; i < kFaultCount; ++i) {
        const QDateTime logged = start.addSecs(i * 3600LL * 3);
        const int contactIndex = pick(kContactCount);
        // Every tenth fault (i % 10 == 0) is "O". Of the rest, multiples of 17 are "A" and all
        // others "C". So i = 170 is "O", because that test comes first, and i = 17 is "A".
        const char* status = i % 10 == 0 ? "O" : (i % 17 == 0 ? "A" : "C");
        const QString who = initials(pick(kEngineerCount));
        QString history;
        QDateTime at = logged;
        for (int row = 0; row < kHistoryRows; ++row) {
            // History rows are separated by "\n\r", and the first row records who opened the
            // fault.
            if (row) history += QStringLiteral("\n\r");
            history += dateText(at.date(), dateFormat) + QStringLiteral("   ") +
                       at.time().toString(QStringLiteral("hh:mm")) + QStringLiteral("    ") +
                       (row == 0 ? QStringLiteral("Opened by ") + who
                                 : QStringLiteral("Called the customer back about step %1 of the fix").arg(row));
            // Each row falls 5 to 124 minutes after the one before. After the last row, at has
            // moved on once more, and closed faults use that later moment as their closing date
            // and time.
            at = at.addSecs(60 * (5 + pick(120)));
        }
        // Positions are counted with n, so each bind must stay in the same order as the field list
        // passed to insertSql.
        int n = 1;
        fault.bind(n++, i + 1);
        fault.bind(n++, u(benchLogNumber(i)));
        fault.bind(n++, u(who));
        fault.bind(n++, u(isoDateTime(logged)));
        fault.bind(n++, u(logged.time().toString(QStringLiteral("hh:mm"))));
        if (status[0] == 'C') {
            fault.bind(n++, u(isoDateTime(at)));
            fault.bind(n++, u(at.time().toString(QStringLiteral("hh:mm"))));
        } else {
            // Faults that are not "C" get a NULL closing date and an empty closing time.
            fault.bind(n++);
            fault.bind(n++, "");
        }
        fault.bind(n++, status);
        // The customer is derived from the chosen contact with the same modulo the contacts table
        // used. Each fault's customer therefore owns its contact.
        fault.bind(n++, u(formatIdentifier(kCustomerIdForm, contactIndex % kCustomerCount + 1)));
        fault.bind(n++, u(formatIdentifier(kContactIdForm, contactIndex + 1)));
        fault.bind(n++, u(formatIdentifier(kSoftwareIdForm, pick(kReferenceItems) + 1)));
        fault.bind(n++, "4.2");
        fault.bind(n++, u(formatIdentifier(kOperatingSystemIdForm, pick(kReferenceItems) + 1)));
        fault.bind(n++, "11");
        fault.bind(n++, u(formatIdentifier(kHardwareIdForm, pick(kReferenceItems) + 1)));
        fault.bind(n++, "REV B");
        fault.bind(n++, "01632 960000");
        fault.bind(n++, u(QStringLiteral("PRINTER QUEUE STOPS AFTER UPDATE %1").arg(i % 97)));
        fault.bind(n++, u(history));
        fault.exec();
        fault.reset();
    }

    // The record the program keeps of what it gave: every row above.
    SQLite::Statement given(db, insertSql(table::NumbersGiven, {NumberedField, HighestGiven}));
    // The log-number counter recorded is that of the last fault, benchLogNumber(kFaultCount - 1).
    // Every other field's highest value equals the number of rows written for it above.
    const std::pair<const char*, int> highest[kGeneratedFields] = {
        {FaultReferenceNo, kFirstLogCounter + kFaultCount - 1},
        {FaultId, kFaultCount},
        {CustomerId, kCustomerCount},
        {ContactId, kContactCount},
        {HwId, kReferenceItems},
        {OsId, kReferenceItems},
        {SwId, kReferenceItems},
        {EngineersReferenceNo, kEngineerCount},
    };
    for (const auto& [field, counter] : highest) {
        given.bind(1, field);
        given.bind(2, counter);
        given.exec();
        given.reset();
    }
    // Nothing is visible in the file until this commit.
    transaction.commit();
}

} // namespace

QString benchDatabasePath()
{
    // When the environment variable is empty or unset, the path falls back to the
    // QF_BENCH_DATABASE macro fixed at build time.
    const QString overridden = qEnvironmentVariable("QF_BENCH_DATABASE");
    return overridden.isEmpty() ? QStringLiteral(QF_BENCH_DATABASE) : overridden;
}

QString benchLogNumber(int index)
{
    // The fault at index i gets the counter kFirstLogCounter + i, formatted after the "QF" prefix.
    return formatLogNumber(QLatin1String(kLogPrefix), kFirstLogCounter + index);
}

void ensureBenchDatabase(const QString& path)
{
    // A complete cached file is reused as it stands, which keeps repeated benchmark runs from
    // rebuilding it.
    if (isComplete(path)) return;
    const QString temporary = path + QStringLiteral(".new");
    // Removes a temporary file left by an interrupted run, so the schema is created in a new file.
    QFile::remove(temporary);
    createSchemaDatabase(temporary);
    {
        auto db = db::openDatabase(temporary, db::OpenMode::ReadWrite);
        fill(*db);
    }
    // The old, incomplete file is removed first. The rename uses encodeName to get the file
    // system's own bytes for each name, and throws if it fails.
    QFile::remove(path);
    std::filesystem::rename(QFile::encodeName(temporary).toStdString(),
                            QFile::encodeName(path).toStdString());
}

} // namespace qf::bench
