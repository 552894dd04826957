#pragma once
// The fault database's design: every table and field the program reads or
// writes, with its kind, width, default and indexes. This is the one place
// that defines them; the template QFERN.DBS, test fixtures and the design
// synchronisation are all made from it.

#include <QString>
#include <string>
#include <vector>

#include "platform/db/data_source.h" // kRowOrderColumn, the hidden table-order key of every table

namespace SQLite {
class Database;
}

namespace qf {

// Table names.
namespace table {
inline constexpr const char* Faults = "Faults";
inline constexpr const char* Customer = "Customer";
inline constexpr const char* Contact = "Contact";
inline constexpr const char* Contracts = "Contracts";
inline constexpr const char* Hardware = "Hardware";
inline constexpr const char* OperatingSystem = "OperatingSystem";
inline constexpr const char* Software = "Software";
inline constexpr const char* Engineers = "Engineers";
inline constexpr const char* Messages = "Messages";
inline constexpr const char* Transfers = "Transfers";
inline constexpr const char* DatabaseInfo = "Database Info";
// The highest counter each number or identifier generator has given in the
// file, so that none is given again once its row is deleted. Not a table of
// the engineers': no grid, list or report shows it.
inline constexpr const char* NumbersGiven = "Numbers Given";
} // namespace table

// Field names, spelled exactly as stored. Lookups by name ignore letter case,
// so "CUSTOMER NAME" reaches CustomerName.
namespace field {
// Faults
inline constexpr const char* FaultId = "FAULT ID";
inline constexpr const char* FaultReferenceNo = "FAULT REFERENCE NO";
inline constexpr const char* Engineer = "ENGINEER";
inline constexpr const char* DateLogged = "DATE LOGGED";
inline constexpr const char* TimeLogged = "TIME LOGGED";
inline constexpr const char* DateClosed = "DATE CLOSED";
inline constexpr const char* TimeClosed = "TIME CLOSED";
inline constexpr const char* Status = "STATUS";
inline constexpr const char* FaultCustomerId = "CUSTOMER ID";
inline constexpr const char* FaultContactId = "CONTACT ID";
inline constexpr const char* SoftwareId = "SOFTWARE ID";
inline constexpr const char* SoftwareVersion = "SOFTWARE VERSION";
inline constexpr const char* OsIdOfFault = "O/S ID";
inline constexpr const char* OsVersion = "OS VERSION";
inline constexpr const char* HardwareId = "HARDWARE ID";
inline constexpr const char* HardwareVersion = "HARDWARE VERSION";
inline constexpr const char* OnsiteNumber = "ONSITE NUMBER";
inline constexpr const char* FaultProblem = "FAULT PROBLEM";
inline constexpr const char* FaultDescription = "FAULT DESCRIPTION";
// Customer (CustomerId also names the customer of a Contact row)
inline constexpr const char* CustomerId = "Customer id";
inline constexpr const char* CustomerName = "Customer Name";
inline constexpr const char* TelNo = "Tel No";
inline constexpr const char* FaxNo = "Fax No";
inline constexpr const char* Notes = "Notes";
inline constexpr const char* NoCalls = "NO CALLS";
inline constexpr const char* Contract = "CONTRACT";
inline constexpr const char* ContractLevel = "CONTRACT LEVEL";
inline constexpr const char* ContractNum = "CONTRACT NUM";
inline constexpr const char* RenewalDate = "RENEWAL DATE";
inline constexpr const char* NumSiteVisits = "NUM SITE VISITS";
// Contact
inline constexpr const char* ContactId = "Contact id";
inline constexpr const char* ContactName = "Contact Name";
inline constexpr const char* ContactTelNum = "Contact Tel Num";
inline constexpr const char* ContactFaxNum = "Contact Fax Num";
inline constexpr const char* Extension = "Extension";
inline constexpr const char* Email = "Email";
// Contracts
inline constexpr const char* ContractLevelCode = "CONTRACTLEVEL";
inline constexpr const char* NumCalls = "NUMCALLS";
inline constexpr const char* NumSiteVisitsAllowed = "NUMSITEVISITS";
// Hardware, OperatingSystem, Software
inline constexpr const char* HwId = "HW Id";
inline constexpr const char* HwDescription = "HW Description";
inline constexpr const char* OsId = "OS Id";
inline constexpr const char* OsDescription = "OS Description";
inline constexpr const char* SwId = "SW Id";
inline constexpr const char* ProductDescription = "Product Description";
// Engineers
inline constexpr const char* EngineersReferenceNo = "ENGINEERS REFERENCE NO";
inline constexpr const char* EngineersInitials = "ENGINEERS INITIALS";
// Messages
inline constexpr const char* MessageTo = "MESSAGE TO";
inline constexpr const char* MessageFrom = "MESSAGE FROM";
inline constexpr const char* MessageText = "MESSAGE TEXT";
// Transfers (FaultReferenceNo is its key)
inline constexpr const char* EngineerTo = "ENGINEER TO";
inline constexpr const char* EngineerFrom = "ENGINEER FROM";
// Database Info
inline constexpr const char* Version = "Version";
// Numbers Given: one row per generated field, named as the field is
// ("FAULT REFERENCE NO", "FAULT ID", "Customer id", ...).
inline constexpr const char* NumberedField = "NUMBERED FIELD";
inline constexpr const char* HighestGiven = "HIGHEST GIVEN";
} // namespace field

// The schema version this design is, and the template holds.
inline constexpr double kSchemaVersion = 1.1;

enum class FieldKind {
    Text,      // character string, at most `width` characters (0: no limit)
    Memo,      // long text, no limit
    Number,    // a count: whole or fractional number
    Integer16, // signed 16-bit whole number
    DateTime,  // "YYYY-MM-DD HH:MM:SS"
    Date,      // "YYYY-MM-DD"
    Double,    // double-precision number
};

struct FieldDef {
    const char* name;
    FieldKind kind;
    int width = 0;        // longest text accepted; 0 for no limit
    bool noCase = false;  // compared ignoring letter case (QF_NOCASE)
    const char* defaultSql = nullptr; // SQL default for rows that leave it unwritten; null: Null
};

struct IndexDef {
    const char* name;
    std::vector<const char*> columns;
    bool unique;
};

struct TableDef {
    const char* name;
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;

    const FieldDef* findField(const QString& fieldName) const; // ignoring case
};

// Every table of the design, in the order they are created.
const std::vector<TableDef>& schemaTables();
// The table of that name (ignoring case), or null.
const TableDef* findTable(const QString& tableName);

// The SQL that defines one column (also usable after ALTER TABLE ... ADD COLUMN).
std::string columnSql(const FieldDef& field);
std::string createTableSql(const TableDef& table);
std::string createIndexSql(const TableDef& table, const IndexDef& index);

// Creates every table and index on an empty database and stores the schema
// version in "Database Info", in one transaction. The connection must have
// the QF_NOCASE collation registered. Throws SQLite::Exception.
void createSchema(SQLite::Database& db);

} // namespace qf
