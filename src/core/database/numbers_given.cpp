#include "core/database/numbers_given.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <algorithm>
#include <optional>

#include <QStringList>

#include "core/database/identifiers.h"
#include "core/database/schema.h"
#include "platform/db/connection.h"
#include "platform/db/data_source.h"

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

// Whether a stored counter tells what was given: a whole number, not
// negative. Null (which the table's definition lets in), a negative number,
// a fraction or a text tells nothing.
bool isCounter(const SQLite::Column& value) { return value.getType() == SQLITE_INTEGER && value.getInt64() >= 0; }

// What the record holds for a generator.
enum class CounterState { Missing, NoCounter, Recorded };

CounterState counterState(SQLite::Database& db, const char* field)
{
    SQLite::Statement query(db, "SELECT " + quoted(field::HighestGiven) + " FROM " + quoted(table::NumbersGiven) +
                                    " WHERE " + quoted(field::NumberedField) + " = ?");
    query.bind(1, field);
    if (!query.executeStep()) return CounterState::Missing;
    return isCounter(query.getColumn(0)) ? CounterState::Recorded : CounterState::NoCounter;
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

// The record's two columns, named with their table: the engine takes an
// unknown name in double quotes standing alone for a text, so a table that
// lacks a column would read as a record of nothing given.
const QString& recordSql()
{
    static const QString sql = [] {
        const QString table = db::quoteIdentifier(QString::fromLatin1(table::NumbersGiven));
        QStringList columns;
        for (const char* name : {field::NumberedField, field::HighestGiven}) {
            const QString column = db::quoteIdentifier(QString::fromLatin1(name));
            columns << table + QLatin1Char('.') + column + QStringLiteral(" AS ") + column;
        }
        return QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), table);
    }();
    return sql;
}

// What a file's first use finds of the record.
enum class RecordState {
    Complete,
    NoTable,
    RowsMissing, // a generator has no row, or one without a counter (a hand-made or damaged table)
    Unreadable,  // a column is missing: each generator fails until it is mended
};

RecordState recordState(SQLite::Database& db)
{
    if (!hasTable(db, table::NumbersGiven)) return RecordState::NoTable;
    try {
        SQLite::Statement(db, recordSql().toStdString());
    } catch (const SQLite::Exception& e) {
        // Only a missing column makes the record unreadable; a file still
        // locked or failing to read fails the first use like any write.
        if (db::engineError(e.getExtendedErrorCode(), QString::fromUtf8(e.what())).code() == db::ErrorCode::NoSuchField)
            return RecordState::Unreadable;
        throw;
    }
    for (const GeneratedField& generated : kGeneratedFields)
        if (counterState(db, generated.field) != CounterState::Recorded) return RecordState::RowsMissing;
    return RecordState::Complete;
}

} // namespace

NumbersGiven::NumbersGiven(db::DataSource& source) : m_source(source)
{
    m_source.setRecordSource(recordSql());
    try {
        db::Recordset& rows = m_source.Refresh();
        for (; !rows.eof(); rows.MoveNext()) {
            // A counter that is no whole number, or a negative one, tells
            // nothing of what was given: taken as none, the generator could
            // give a number again.
            const QVariant highest = rows.field(field::HighestGiven);
            if (highest.metaType().id() != QMetaType::LongLong || highest.toLongLong() < 0)
                throw db::DbError(db::ErrorCode::Other, QStringLiteral("The record of numbers given cannot be read"));
            m_highest.insert(rows.text(field::NumberedField).toLower(), int(highest.toLongLong()));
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
    m_source.setRecordSource(table::NumbersGiven);
    db::Recordset& rows = m_source.Refresh({{field::NumberedField, QString::fromLatin1(field)}});
    if (rows.NoMatch()) {
        rows.AddNew();
        rows.setField(field::NumberedField, QString::fromLatin1(field));
    } else {
        rows.Edit();
    }
    rows.setField(field::HighestGiven, counter);
    rows.Update();
    m_highest.insert(QString::fromLatin1(field).toLower(), counter);
}

void fillNumbersGiven(SQLite::Database& db)
{
    SQLite::Statement insert(db, "INSERT INTO " + quoted(table::NumbersGiven) + " (" + quoted(field::NumberedField) +
                                     ", " + quoted(field::HighestGiven) + ") VALUES (?, ?)");
    SQLite::Statement update(db, "UPDATE " + quoted(table::NumbersGiven) + " SET " + quoted(field::HighestGiven) +
                                     " = ? WHERE " + quoted(field::NumberedField) + " = ?");
    for (const GeneratedField& generated : kGeneratedFields) {
        const CounterState state = counterState(db, generated.field);
        if (state == CounterState::Recorded) continue;
        const int highest = highestStored(db, generated);
        if (state == CounterState::Missing) {
            insert.bind(1, generated.field);
            insert.bind(2, highest);
            insert.exec();
            insert.reset();
        } else {
            update.bind(1, highest);
            update.bind(2, generated.field);
            update.exec();
            update.reset();
        }
    }
}

void KeepNumbersGiven(const QString& path)
{
    const auto toMend = [](RecordState state) {
        return state == RecordState::NoTable || state == RecordState::RowsMissing;
    };
    try {
        RecordState state = RecordState::Complete;
        db::readThroughIdleConnection(path, [&](SQLite::Database& db) { state = recordState(db); });
        if (!toMend(state)) return;
        auto db = db::openDatabase(path, db::OpenMode::ReadWrite);
        SQLite::Transaction transaction(*db, SQLite::TransactionBehavior::IMMEDIATE);
        // Another workstation may have mended it while this one waited.
        state = recordState(*db);
        if (state == RecordState::NoTable) {
            const TableDef& numbers = *findTable(QString::fromLatin1(table::NumbersGiven));
            db->exec(createTableSql(numbers));
            for (const IndexDef& index : numbers.indexes) db->exec(createIndexSql(numbers, index));
        }
        if (toMend(state)) fillNumbersGiven(*db);
        transaction.commit();
    } catch (const SQLite::Exception& e) {
        throw db::engineError(e.getExtendedErrorCode(), QString::fromUtf8(e.what()));
    }
}

} // namespace qf
