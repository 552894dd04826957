/*
 * Builds the fault database's design once as a list of table definitions, and turns each field,
 * table and index definition into the SQL text that creates it. The small field helpers set the
 * kind, width, case rule and default of a field, and buildTables uses them to fill schemaTables'
 * list. columnSql, createTableSql and createIndexSql only build text. createSchema runs that text
 * on a connection in one transaction and then stores kSchemaVersion. The table and field lookups
 * return pointers into the list, which lives until the program ends.
 */
#include "core/database/schema.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include "platform/db/connection.h"

namespace qf {

namespace {

using K = FieldKind;

// Takes a UTF-8 name, passes it through db::quoteIdentifier, and returns the result as std::string
// so it can be joined into the SQL text built here.
std::string quoteIdentifier(const char* name)
{
    return db::quoteIdentifier(QString::fromUtf8(name)).toStdString();
}

// Identifier columns hold the longest form a 16-bit counter can give:
// "CU32767" and "A32767" are one character longer than the four-digit forms.
constexpr int kLogNumberWidth = 7;
constexpr int kCustomerIdWidth = 7;
constexpr int kFiveDigitIdWidth = 7;
constexpr int kEngineerRefWidth = 6;
constexpr int kInitialsWidth = 3;
constexpr int kNameWidth = 30;

// Case-sensitive text with a length limit of width (0 gives no CHECK), defaulting to the SQL
// literal given, or '' when none is given.
FieldDef text(const char* name, int width, const char* defaultSql = "''")
{
    return {name, K::Text, width, false, defaultSql};
}
// Compared ignoring letter case: identifiers, names and codes.
FieldDef key(const char* name, int width, const char* defaultSql = "''")
{
    return {name, K::Text, width, true, defaultSql};
}
// Identifier and unique-name columns have no default, so two rows that both
// leave them unwritten (Null) do not collide in their unique index.
FieldDef uniqueKey(const char* name, int width) { return {name, K::Text, width, true, nullptr}; }
// No width and no CHECK, since checkSql returns nothing for Memo.
FieldDef memo(const char* name) { return {name, K::Memo, 0, false, "''"}; }
FieldDef number(const char* name) { return {name, K::Number, 0, false, "0"}; }

// The order of push_back here is the order createSchema creates the tables, and the order
// schemaTables gives them.
std::vector<TableDef> buildTables()
{
    using namespace field;
    std::vector<TableDef> tables;

    // FAULT ID, DATE LOGGED and DATE CLOSED have no default, so an unwritten row holds Null there;
    // Null passes their CHECKs.
    tables.push_back({table::Faults,
                      {
                          {FaultId, K::Integer16, 0, false, nullptr},
                          uniqueKey(FaultReferenceNo, kLogNumberWidth),
                          key(Engineer, kInitialsWidth),
                          {DateLogged, K::DateTime, 0, false, nullptr},
                          text(TimeLogged, 5),
                          {DateClosed, K::DateTime, 0, false, nullptr},
                          text(TimeClosed, 5),
                          key(Status, 1, "'O'"),
                          key(FaultCustomerId, kCustomerIdWidth),
                          key(FaultContactId, kFiveDigitIdWidth),
                          key(SoftwareId, kFiveDigitIdWidth),
                          text(SoftwareVersion, 0),
                          key(OsIdOfFault, kFiveDigitIdWidth),
                          text(OsVersion, 0),
                          key(HardwareId, kFiveDigitIdWidth),
                          text(HardwareVersion, 0),
                          text(OnsiteNumber, 20),
                          text(FaultProblem, 50),
                          memo(FaultDescription),
                      },
                      {
                          {"Faults by FAULT REFERENCE NO", {FaultReferenceNo}, true},
                          {"Faults by FAULT ID", {FaultId}, true},
                      }});

    tables.push_back({table::Customer,
                      {
                          uniqueKey(CustomerId, kCustomerIdWidth),
                          uniqueKey(CustomerName, kNameWidth),
                          // 22 in the Add dialog, 30 in the Edit dialog: the wider one.
                          text(TelNo, 30),
                          text(FaxNo, 30),
                          memo(Notes),
                          number(NoCalls),
                          key(Contract, 1, "'N'"),
                          key(ContractLevel, 3),
                          text(ContractNum, 9),
                          {RenewalDate, K::Date, 0, false, nullptr},
                          number(NumSiteVisits),
                      },
                      {
                          {"Customer by Customer id", {CustomerId}, true},
                          {"Customer by Customer Name", {CustomerName}, true},
                      }});

    // Contact by Customer id is the only index in the design that is not unique, so one customer
    // id may appear on many contact rows.
    tables.push_back({table::Contact,
                      {
                          uniqueKey(ContactId, kFiveDigitIdWidth),
                          key(CustomerId, kCustomerIdWidth),
                          key(ContactName, kNameWidth),
                          text(ContactTelNum, 20),
                          text(ContactFaxNum, 20),
                          text(Extension, 5),
                          key(Email, 40),
                      },
                      {
                          {"Contact by Contact id", {ContactId}, true},
                          // A customer's contacts are found one by one by its id.
                          {"Contact by Customer id", {CustomerId}, false},
                      }});

    tables.push_back({table::Contracts,
                      {
                          uniqueKey(ContractLevelCode, 3),
                          number(NumCalls),
                          number(NumSiteVisitsAllowed),
                      },
                      {
                          {"Contracts by CONTRACTLEVEL", {ContractLevelCode}, true},
                      }});

    tables.push_back({table::Hardware,
                      {uniqueKey(HwId, kFiveDigitIdWidth), uniqueKey(HwDescription, kNameWidth)},
                      {
                          {"Hardware by HW Id", {HwId}, true},
                          {"Hardware by HW Description", {HwDescription}, true},
                      }});

    tables.push_back({table::OperatingSystem,
                      {uniqueKey(OsId, kFiveDigitIdWidth), uniqueKey(OsDescription, kNameWidth)},
                      {
                          {"OperatingSystem by OS Id", {OsId}, true},
                          {"OperatingSystem by OS Description", {OsDescription}, true},
                      }});

    tables.push_back({table::Software,
                      {uniqueKey(SwId, kFiveDigitIdWidth), uniqueKey(ProductDescription, kNameWidth)},
                      {
                          {"Software by SW Id", {SwId}, true},
                          {"Software by Product Description", {ProductDescription}, true},
                      }});

    tables.push_back({table::Engineers,
                      {uniqueKey(EngineersReferenceNo, kEngineerRefWidth),
                       uniqueKey(EngineersInitials, kInitialsWidth)},
                      {
                          {"Engineers by ENGINEERS REFERENCE NO", {EngineersReferenceNo}, true},
                          {"Engineers by ENGINEERS INITIALS", {EngineersInitials}, true},
                      }});

    // No index at all, so nothing here is unique and duplicate messages are stored as they are.
    tables.push_back({table::Messages,
                      {
                          key(MessageTo, kInitialsWidth),
                          key(MessageFrom, 8), // initials, or "customer"
                          text(MessageText, 0),
                      },
                      {}});

    // The unique index allows at most one Transfers row for each non-Null fault reference number.
    tables.push_back({table::Transfers,
                      {
                          uniqueKey(FaultReferenceNo, kLogNumberWidth),
                          key(EngineerTo, kInitialsWidth),
                          key(EngineerFrom, kInitialsWidth),
                      },
                      {
                          {"Transfers by FAULT REFERENCE NO", {FaultReferenceNo}, true},
                      }});

    // Holds one row, inserted by createSchema with kSchemaVersion.
    tables.push_back({table::DatabaseInfo, {{Version, K::Double, 0, false, nullptr}}, {}});

    // Integer16 bounds HIGHEST GIVEN to -32768..32767 through its CHECK, and a new row starts at
    // 0.
    tables.push_back({table::NumbersGiven,
                      {uniqueKey(NumberedField, kNameWidth), {HighestGiven, K::Integer16, 0, false, "0"}},
                      {
                          {"Numbers Given by NUMBERED FIELD", {NumberedField}, true},
                      }});

    return tables;
}

// Number, Integer16 and Double get NUMERIC, INTEGER and REAL; every other kind, dates included, is
// stored as TEXT.
const char* sqlType(FieldKind kind)
{
    switch (kind) {
    case K::Number: return "NUMERIC";
    case K::Integer16: return "INTEGER";
    case K::Double: return "REAL";
    case K::Text:
    case K::Memo:
    case K::DateTime:
    case K::Date: break;
    }
    return "TEXT";
}

// The engine refuses a value longer than its column or of the wrong kind.
std::string checkSql(const FieldDef& f)
{
    const std::string c = quoteIdentifier(f.name);
    switch (f.kind) {
    case K::Text:
        // Width 7 accepts "CU32767" and refuses an 8-character value. A Null value makes length()
        // Null, and a CHECK that yields Null passes, so Null is allowed.
        if (f.width > 0) return "length(" + c + ") <= " + std::to_string(f.width);
        return {};
    case K::Memo: return {};
    case K::Number:
    case K::Double: return "typeof(" + c + ") IN ('integer', 'real', 'null')";
    case K::Integer16:
        // For 40000 the BETWEEN is false and the row is refused. For Null the typeof test is true
        // and the BETWEEN yields Null, so the CHECK is Null and passes.
        return "typeof(" + c + ") IN ('integer', 'null') AND " + c + " BETWEEN -32768 AND 32767";
    // A well-formed date that is a real day: the engine's own date arithmetic
    // gives back exactly the same text ("2026-02-31" comes back as March).
    case K::DateTime: return c + " IS NULL OR datetime(" + c + ", '+0 days') IS " + c;
    // IS, not =, so a value date() cannot read (it returns Null) compares false rather than Null
    // and is refused.
    case K::Date: return c + " IS NULL OR date(" + c + ", '+0 days') IS " + c;
    }
    return {};
}

} // namespace

// A linear scan in declared order that returns the first name equal while ignoring case. The
// pointer stays valid as long as this TableDef does.
const FieldDef* TableDef::findField(const QString& fieldName) const
{
    for (const FieldDef& f : fields)
        if (fieldName.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

const std::vector<TableDef>& schemaTables()
{
    // Built on the first call only; a function-local static is initialised once even if several
    // threads call at the same time.
    static const std::vector<TableDef> tables = buildTables();
    return tables;
}

// A linear scan over the dozen tables; returns null when no name matches.
const TableDef* findTable(const QString& tableName)
{
    for (const TableDef& t : schemaTables())
        if (tableName.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

std::string columnSql(const FieldDef& f)
{
    // For key(Status, 1, "'O'") this gives the quoted STATUS, TEXT, COLLATE with the no-case
    // collation, DEFAULT 'O', and CHECK (length(...) <= 1).
    std::string sql = quoteIdentifier(f.name) + ' ' + sqlType(f.kind);
    if (f.noCase) sql += std::string(" COLLATE ") + db::kNoCaseCollation;
    // A null defaultSql leaves out DEFAULT, so an unwritten value is Null.
    if (f.defaultSql) sql += std::string(" DEFAULT ") + f.defaultSql;
    const std::string check = checkSql(f);
    if (!check.empty()) sql += " CHECK (" + check + ')';
    return sql;
}

std::string createTableSql(const TableDef& t)
{
    // AUTOINCREMENT: a key once given is never given to another row, not even
    // after the row holding the largest key is deleted, so a key a window
    // holds names one row for ever.
    std::string sql = "CREATE TABLE " + quoteIdentifier(t.name) + " (" +
                      quoteIdentifier(db::kRowOrderColumn) + " INTEGER PRIMARY KEY AUTOINCREMENT";
    // The row-order key comes first and the fields follow in declared order, so SELECT * returns
    // columns in that order.
    for (const FieldDef& f : t.fields) sql += ", " + columnSql(f);
    return sql + ')';
}

std::string createIndexSql(const TableDef& t, const IndexDef& index)
{
    std::string sql = index.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
    sql += quoteIdentifier(index.name) + " ON " + quoteIdentifier(t.name) + " (";
    // Columns appear in the listed order and are separated by commas; the index sorts on them in
    // that order.
    for (std::size_t i = 0; i < index.columns.size(); ++i) {
        if (i) sql += ", ";
        sql += quoteIdentifier(index.columns[i]);
    }
    return sql + ')';
}

void createSchema(SQLite::Database& db)
{
    // If any exec throws, the Transaction is destroyed without commit and rolls everything back,
    // leaving the database empty.
    SQLite::Transaction transaction(db);
    for (const TableDef& t : schemaTables()) {
        db.exec(createTableSql(t));
        for (const IndexDef& index : t.indexes) db.exec(createIndexSql(t, index));
    }
    // Only Version is named, so the row-order key takes its AUTOINCREMENT value.
    SQLite::Statement version(db, "INSERT INTO " + quoteIdentifier(table::DatabaseInfo) + " (" +
                                      quoteIdentifier(field::Version) + ") VALUES (?)");
    version.bind(1, kSchemaVersion);
    version.exec();
    transaction.commit();
}

} // namespace qf
