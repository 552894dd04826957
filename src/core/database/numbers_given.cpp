#include "core/database/numbers_given.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include <QStringList>

#include "core/database/identifiers.h"
#include "core/database/schema.h"
#include "core/database/table_rekeying.h"
#include "platform/db/connection.h"
#include "platform/db/data_source.h"
#include "platform/db/text_rules.h"

namespace qf {

namespace {

std::string quoted(const char* name) { return db::quoteIdentifier(QString::fromLatin1(name)).toStdString(); }

// How a stored value of a generated field reads as its generator's counter.
enum class CounterForm {
    LogNumber,  // the prefix, then the counter in decimal
    Whole,      // the counter itself
    Identifier, // a type prefix, then the zero-padded counter
};

struct GeneratedField {
    const char* table;
    const char* field;
    CounterForm form;
    IdentifierForm identifier;
};

// The names of the reading's counts.
constexpr const char* kRowsColumn = "ROWS";
constexpr const char* kUntoldColumn = "UNTOLD";
constexpr const char* kHighestColumn = "HIGHEST";

const GeneratedField kGeneratedFields[] = {
    {table::Faults, field::FaultReferenceNo, CounterForm::LogNumber, {"", 0}},
    {table::Faults, field::FaultId, CounterForm::Whole, {"", 0}},
    {table::Customer, field::CustomerId, CounterForm::Identifier, kCustomerIdForm},
    {table::Contact, field::ContactId, CounterForm::Identifier, kContactIdForm},
    {table::Hardware, field::HwId, CounterForm::Identifier, kHardwareIdForm},
    {table::OperatingSystem, field::OsId, CounterForm::Identifier, kOperatingSystemIdForm},
    {table::Software, field::SwId, CounterForm::Identifier, kSoftwareIdForm},
    {table::Engineers, field::EngineersReferenceNo, CounterForm::Identifier, kEngineerReferenceForm},
};

// The counter a stored value was given with; empty for a value of another form.
std::optional<int> storedCounter(const GeneratedField& generated, const SQLite::Column& value)
{
    if (value.isNull()) return std::nullopt;
    switch (generated.form) {
    case CounterForm::Whole:
        if (value.getType() != SQLITE_INTEGER) return std::nullopt;
        if (value.getInt64() < 0 || value.getInt64() > kLargestCounter) return std::nullopt;
        return int(value.getInt64());
    case CounterForm::LogNumber: {
        const QString number = QString::fromStdString(value.getString());
        qsizetype head = 0;
        while (head < number.size() && (number.at(head) < QLatin1Char('0') || number.at(head) > QLatin1Char('9'))) ++head;
        if (head == number.size()) return std::nullopt;
        const std::optional<std::int16_t> counter = leadingCounter(QStringView(number).mid(head));
        if (!counter) return std::nullopt;
        return int(*counter);
    }
    case CounterForm::Identifier: {
        const std::optional<std::int16_t> counter =
            identifierCounter(generated.identifier, QString::fromStdString(value.getString()));
        if (!counter) return std::nullopt;
        return int(*counter);
    }
    }
    return std::nullopt;
}

bool hasTable(SQLite::Database& db, const char* name)
{
    // The engine matches table names ignoring ASCII case.
    SQLite::Statement query(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE");
    query.bind(1, name);
    return query.executeStep();
}

// The highest counter among the field's stored values; 0 when none has the form.
int highestStored(SQLite::Database& db, const GeneratedField& generated)
{
    if (!hasTable(db, generated.table)) return 0;
    SQLite::Statement values(db, "SELECT " + quoted(generated.field) + " FROM " + quoted(generated.table));
    int highest = 0;
    while (values.executeStep())
        if (const std::optional<int> counter = storedCounter(generated, values.getColumn(0)))
            highest = std::max(highest, *counter);
    return highest;
}

// The one reading of the record, for the connection's check, the generators
// and the mends alike (a generator's write raises the rows it counts, found
// by the same comparison of names): a row for each generator, in the order of
// kGeneratedFields, with the record's rows that name it (letter case aside,
// as the table's unique index compares them), how many of those tell no
// count, and the highest count told. A counter tells a count when it is a
// whole number from 0 to the largest counter a generator gives; Null (which
// the table's definition lets in), a negative number, a fraction, a text (all
// a text column holds), and a number past the limit, which no generator
// gave, tell nothing. Rows that name no generator are never read. The
// columns are named with their table: the engine takes an unknown name in
// double quotes standing alone for a text, so a table that lacks a column
// would read as a record of nothing given.
const QString& recordSql()
{
    static const QString sql = [] {
        const QString table = db::quoteIdentifier(QString::fromLatin1(table::NumbersGiven));
        const QString name = QStringLiteral("n.") + db::quoteIdentifier(QString::fromLatin1(field::NumberedField));
        const QString counter = QStringLiteral("n.") + db::quoteIdentifier(QString::fromLatin1(field::HighestGiven));
        QStringList generators;
        for (std::size_t i = 0; i < std::size(kGeneratedFields); ++i) {
            QString field = QString::fromLatin1(kGeneratedFields[i].field);
            field.replace(QLatin1Char('\''), QStringLiteral("''"));
            generators << QStringLiteral("SELECT %1 AS i, '%2' AS field").arg(i).arg(field);
        }
        const QString tells = QStringLiteral("typeof(%1) = 'integer' AND %1 BETWEEN 0 AND %2").arg(counter).arg(kLargestCounter);
        return QStringLiteral("SELECT g.field AS %1, count(%2) AS %3, count(%2) - count(CASE WHEN %4 THEN 1 END) AS %5, "
                              "max(CASE WHEN %4 THEN %6 END) AS %7 FROM (%8) AS g LEFT JOIN %9 AS n "
                              "ON %2 = g.field COLLATE %10 GROUP BY g.i ORDER BY g.i")
            .arg(db::quoteIdentifier(QString::fromLatin1(field::NumberedField)), name,
                 QString::fromLatin1(kRowsColumn), tells, QString::fromLatin1(kUntoldColumn), counter,
                 QString::fromLatin1(kHighestColumn), generators.join(QStringLiteral(" UNION ALL ")), table,
                 QString::fromLatin1(db::kNoCaseCollation));
    }();
    return sql;
}

// What the record holds for one generator.
struct GeneratorRecord {
    qint64 rows = 0;   // the rows that name it
    qint64 untold = 0; // of those, the rows whose counter tells no count
    int highest = 0;   // the highest count told; 0 when none is

    // One row, telling its count: what a record whole holds.
    bool whole() const { return rows == 1 && untold == 0; }
};

GeneratorRecord generatorRecord(qint64 rows, qint64 untold, const std::optional<qint64>& highest)
{
    return {rows, untold, int(highest.value_or(0))};
}

std::vector<GeneratorRecord> readRecord(SQLite::Database& db)
{
    SQLite::Statement query(db, recordSql().toStdString());
    std::vector<GeneratorRecord> record;
    while (query.executeStep()) {
        const SQLite::Column highest = query.getColumn(3);
        record.push_back(generatorRecord(query.getColumn(1).getInt64(), query.getColumn(2).getInt64(),
                                         highest.isNull() ? std::nullopt : std::optional<qint64>(highest.getInt64())));
    }
    return record;
}

// The engine's affinity of a declared column type: a column of text or real
// affinity stores every whole number written to it as a text or a real.
bool keepsWholeNumbers(const QString& declaredType)
{
    const QString type = declaredType.toUpper();
    if (type.contains(QLatin1String("INT"))) return true;
    for (const char* text : {"CHAR", "CLOB", "TEXT"})
        if (type.contains(QLatin1String(text))) return false;
    if (type.contains(QLatin1String("BLOB")) || type.isEmpty()) return true;
    for (const char* real : {"REAL", "FLOA", "DOUB"})
        if (type.contains(QLatin1String(real))) return false;
    return true;
}

// Whether the record's counter column can hold a counter at all: a table
// made again by another tool with a text counter column turns every counter
// written to it into a text, which tells no count.
bool counterColumnKeepsCounters(SQLite::Database& db)
{
    SQLite::Statement query(db, "SELECT type FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE");
    query.bind(1, table::NumbersGiven);
    query.bind(2, field::HighestGiven);
    return !query.executeStep() || keepsWholeNumbers(QString::fromStdString(query.getColumn(0).getString()));
}

// What a file's first use finds of the record.
enum class RecordState {
    Complete,
    NoTable,
    ToMend,     // a generator has no row, one without a count, or several (a hand-made or damaged table)
    Unreadable, // a column is missing: each generator fails until it is mended
};

RecordState recordState(SQLite::Database& db)
{
    if (!hasTable(db, table::NumbersGiven)) return RecordState::NoTable;
    std::vector<GeneratorRecord> record;
    try {
        record = readRecord(db);
    } catch (const SQLite::Exception& e) {
        // Only a missing column makes the record unreadable; a file still
        // locked or failing to read fails the first use like any write.
        if (db::engineError(e.getExtendedErrorCode(), QString::fromUtf8(e.what())).code() == db::ErrorCode::NoSuchField)
            return RecordState::Unreadable;
        throw;
    }
    if (!counterColumnKeepsCounters(db)) return RecordState::ToMend;
    for (const GeneratorRecord& generator : record)
        if (!generator.whole()) return RecordState::ToMend;
    return RecordState::Complete;
}

} // namespace

NumbersGiven::NumbersGiven(db::DataSource& source) : m_source(source)
{
    m_source.setRecordSource(recordSql());
    try {
        db::Recordset& rows = m_source.Refresh();
        for (; !rows.eof(); rows.MoveNext()) {
            const QVariant highest = rows.field(kHighestColumn);
            const GeneratorRecord generator =
                generatorRecord(rows.field(kRowsColumn).toLongLong(), rows.field(kUntoldColumn).toLongLong(),
                                highest.isValid() ? std::optional<qint64>(highest.toLongLong()) : std::nullopt);
            // A counter that tells no count, taken as none, could let the
            // generator give a number again.
            if (generator.untold > 0)
                throw db::DbError(db::ErrorCode::Other, QStringLiteral("The record of numbers given cannot be read"));
            m_highest.insert(rows.text(field::NumberedField).toLower(), generator.highest);
        }
        m_kept = true;
    } catch (const db::DbError& e) {
        if (e.code() != db::ErrorCode::NoSuchTable) throw;
    }
}

int NumbersGiven::highest(const char* field) const { return m_highest.value(QString::fromLatin1(field).toLower(), 0); }

void NumbersGiven::record(const char* field, int counter)
{
    if (!m_kept) return;
    // Every row that names the generator, as the reading above found them:
    // a row left lower would be as good as the only one to another reader.
    const db::Criteria generator{{field::NumberedField, QString::fromLatin1(field)}};
    m_source.setRecordSource(table::NumbersGiven);
    db::Recordset& rows = m_source.Refresh(generator);
    if (rows.NoMatch()) {
        rows.AddNew();
        rows.setField(field::NumberedField, QString::fromLatin1(field));
        rows.setField(field::HighestGiven, counter);
        rows.Update();
    } else {
        for (; !rows.NoMatch(); rows.FindNext(generator)) {
            rows.Edit();
            rows.setField(field::HighestGiven, counter);
            rows.Update();
        }
    }
    m_highest.insert(QString::fromLatin1(field).toLower(), counter);
}

bool fillNumbersGiven(SQLite::Database& db)
{
    const std::string numbers = quoted(table::NumbersGiven);
    const std::string name = quoted(field::NumberedField);
    const std::string counter = quoted(field::HighestGiven);
    const std::string key = quoted(db::kRowOrderColumn);
    const std::string generator = name + " = ? COLLATE " + db::kNoCaseCollation;
    if (!counterColumnKeepsCounters(db)) {
        const FieldDef& definition = *findTable(QString::fromLatin1(table::NumbersGiven))
                                          ->findField(QString::fromLatin1(field::HighestGiven));
        maintenance_detail::takeColumnDefinition(db, QString::fromLatin1(table::NumbersGiven),
                                                 QString::fromLatin1(field::HighestGiven),
                                                 QString::fromStdString(columnSql(definition)));
    }
    SQLite::Statement insert(db, "INSERT INTO " + numbers + " (" + name + ", " + counter + ") VALUES (?, ?)");
    SQLite::Statement update(db, "UPDATE " + numbers + " SET " + counter + " = ? WHERE " + key +
                                     " = (SELECT min(" + key + ") FROM " + numbers + " WHERE " + generator + ")");
    SQLite::Statement merge(db, "DELETE FROM " + numbers + " WHERE " + generator + " AND " + key + " > (SELECT min(" +
                                    key + ") FROM " + numbers + " WHERE " + generator + ")");
    const std::vector<GeneratorRecord> record = readRecord(db);
    for (std::size_t i = 0; i < record.size(); ++i) {
        const GeneratedField& generated = kGeneratedFields[i];
        const GeneratorRecord& given = record[i];
        if (given.whole()) continue;
        if (given.rows == 0) {
            insert.bind(1, generated.field);
            insert.bind(2, highestStored(db, generated));
            insert.exec();
            insert.reset();
            continue;
        }
        // Rows that differ only in letter case become the first of them,
        // with the highest count any told: the others go, so the table's
        // unique index can be made again.
        const int highest = given.untold > 0 ? std::max(given.highest, highestStored(db, generated)) : given.highest;
        update.bind(1, highest);
        update.bind(2, generated.field);
        update.exec();
        update.reset();
        merge.bind(1, generated.field);
        merge.bind(2, generated.field);
        merge.exec();
        merge.reset();
    }
    // What the generators will read: a table whose own rules turn the
    // counters away is no record.
    const std::vector<GeneratorRecord> mended = readRecord(db);
    return counterColumnKeepsCounters(db) &&
           std::all_of(mended.begin(), mended.end(), [](const GeneratorRecord& g) { return g.whole(); });
}

bool KeepNumbersGiven(const QString& path)
{
    const auto toMend = [](RecordState state) { return state == RecordState::NoTable || state == RecordState::ToMend; };
    try {
        RecordState state = RecordState::Complete;
        db::readThroughIdleConnection(path, [&](SQLite::Database& db) { state = recordState(db); });
        if (!toMend(state)) return true;
        auto db = db::openDatabase(path, db::OpenMode::ReadWrite);
        SQLite::Transaction transaction(*db, SQLite::TransactionBehavior::IMMEDIATE);
        // Another workstation may have mended it while this one waited.
        state = recordState(*db);
        if (state == RecordState::NoTable) {
            const TableDef& numbers = *findTable(QString::fromLatin1(table::NumbersGiven));
            db->exec(createTableSql(numbers));
            for (const IndexDef& index : numbers.indexes) db->exec(createIndexSql(numbers, index));
        }
        // A record that cannot be made whole is left as it was.
        if (toMend(state) && !fillNumbersGiven(*db)) return false;
        transaction.commit();
        return true;
    } catch (const SQLite::Exception& e) {
        throw db::engineError(e.getExtendedErrorCode(), QString::fromUtf8(e.what()));
    }
}

} // namespace qf
