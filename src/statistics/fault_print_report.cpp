#include "statistics/fault_print_report.h"

#include <QHash>
#include <QRegularExpression>
#include <QVariant>
#include <optional>
#include <utility>

#include "core/database/codes.h"
#include "core/database/dates.h"
#include "core/database/fault_record.h"
#include "core/database/schema.h"
#include "faults/fault_notification.h"
#include "platform/db/data_source.h"

namespace qf {

namespace {

// The rows a report can show beside the fault log, each found by the
// identifier the log holds.
struct RelatedTable {
    const char* table;
    const char* keyField;             // the identifier in the related table
    QString FaultRecord::*faultField; // the same identifier in the fault log
};
constexpr RelatedTable kRelatedTables[] = {
    {table::Customer, field::CustomerId, &FaultRecord::customerId},
    {table::Contact, field::ContactId, &FaultRecord::contactId},
    {table::Software, field::SwId, &FaultRecord::softwareId},
    {table::OperatingSystem, field::OsId, &FaultRecord::osId},
    {table::Hardware, field::HwId, &FaultRecord::hardwareId},
};

bool isReportTable(const TableDef& def)
{
    if (qstrcmp(def.name, table::Faults) == 0) return true;
    for (const RelatedTable& r : kRelatedTables)
        if (qstrcmp(def.name, r.table) == 0) return true;
    return false;
}

using RowValues = QHash<QString, QVariant>; // by field name in lower case

// The first row of table whose keyField equals value, as read turns it into
// what the report needs; none when there is none. The value is bound, so
// whatever it holds it selects nothing else.
template <class Read>
auto findRow(const QString& databasePath, const QString& tableName, const QString& keyField, const QString& value,
             Read read) -> std::optional<decltype(read(std::declval<db::Recordset&>()))>
{
    db::DataSource source;
    source.setDatabaseName(databasePath);
    source.setRecordSource(tableName);
    source.setReadOnly(true);
    db::Recordset& rows = source.Refresh();
    rows.FindFirst({{keyField, value}});
    std::optional<decltype(read(rows))> found;
    if (!rows.NoMatch()) found = read(rows);
    source.close();
    return found;
}

// The fault log whose FAULT REFERENCE NO equals logNumber.
std::optional<FaultRecord> findFaultLog(const QString& databasePath, const QString& logNumber)
{
    return findRow(databasePath, QString::fromLatin1(table::Faults), QString::fromLatin1(field::FaultReferenceNo),
                   logNumber, [](db::Recordset& rows) { return readFaultRecord(rows); });
}

// Every field of the first row of table whose keyField equals value.
std::optional<RowValues> findRow(const QString& databasePath, const QString& tableName,
                                 const QString& keyField, const QString& value)
{
    return findRow(databasePath, tableName, keyField, value, [](db::Recordset& rows) {
        RowValues values;
        for (const QString& name : rows.fieldNames()) values.insert(name.toLower(), rows.field(name));
        return values;
    });
}

// The codes print as words: the status as the fault notification names it,
// the contract flag as on contract or not. A status of no known kind prints
// as stored.
QString codeWord(const TableDef& def, const FieldDef& f, const QString& code)
{
    if (code.isEmpty()) return code;
    if (qstrcmp(def.name, table::Faults) == 0 && qstrcmp(f.name, field::Status) == 0) {
        const QString word = notificationStatusWord(code);
        return word.isEmpty() ? code : word;
    }
    if (qstrcmp(def.name, table::Customer) == 0 && qstrcmp(f.name, field::Contract) == 0)
        return isOnContract(code) ? QStringLiteral("On contract") : QStringLiteral("Not on contract");
    return code;
}

QString shownValue(const QVariant& value, const TableDef& def, const FieldDef& f, const QString& dateFormat)
{
    if (!value.isValid()) return {};
    if (f.kind == FieldKind::Date || f.kind == FieldKind::DateTime) return showStoredDate(value, dateFormat, false);
    return codeWord(def, f, value.toString());
}

// Text as it reads in the page: markup escaped, every line break kept
// (the history joins its rows with LF then CR).
QString pageText(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\n\r|\r\n|\n|\r"));
    return text.toHtmlEscaped().replace(lineBreak, QStringLiteral("<br/>"));
}

} // namespace

QString FaultReportPage(const QString& reportTemplate, const QString& databasePath,
                        const QString& logNumber, const QString& dateFormat)
{
    const std::optional<FaultRecord> fault = findFaultLog(databasePath, logNumber);
    if (!fault) throw ReportError("no fault log " + logNumber.toStdString());

    QHash<QString, std::optional<RowValues>> related; // by table name in lower case, read once
    auto rowOf = [&](const TableDef& def) -> const std::optional<RowValues>& {
        const QString key = QString::fromLatin1(def.name).toLower();
        auto found = related.find(key);
        if (found != related.end()) return *found;
        std::optional<RowValues> row;
        for (const RelatedTable& r : kRelatedTables) {
            if (QString::fromLatin1(r.table).toLower() != key) continue;
            const QString& id = *fault.*r.faultField;
            if (!id.isEmpty())
                row = findRow(databasePath, QString::fromLatin1(r.table), QString::fromLatin1(r.keyField), id);
        }
        return *related.insert(key, row);
    };

    static const QRegularExpression placeholder(QStringLiteral(R"(\{\{\s*([^{}.]+?)\s*\.\s*([^{}]+?)\s*\}\})"));
    QString page;
    qsizetype done = 0;
    for (auto it = placeholder.globalMatch(reportTemplate); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString tableName = match.captured(1);
        const QString fieldName = match.captured(2);
        const TableDef* def = findTable(tableName);
        if (!def || !isReportTable(*def)) throw ReportError("the report names an unknown table: " + tableName.toStdString());
        const FieldDef* fieldDef = def->findField(fieldName);
        if (!fieldDef)
            throw db::DbError(db::ErrorCode::NoSuchField, QStringLiteral("the report names an unknown field: ") + fieldName);

        QVariant stored;
        if (qstrcmp(def->name, table::Faults) == 0) {
            if (const FaultRecordField* f = findFaultRecordField(QString::fromLatin1(fieldDef->name)))
                stored = *fault.*f->member;
        } else if (const std::optional<RowValues>& row = rowOf(*def)) {
            stored = row->value(QString::fromLatin1(fieldDef->name).toLower());
        }
        const QString value = shownValue(stored, *def, *fieldDef, dateFormat);
        page += reportTemplate.mid(done, match.capturedStart() - done);
        page += pageText(value);
        done = match.capturedEnd();
    }
    page += reportTemplate.mid(done);
    return page;
}

} // namespace qf
