/*
 * Describes each statistics menu entry as data: the menu it sits under, the prompts it asks, the
 * tables it reads, the columns it lists, the conditions it selects by and its caption pattern.
 * runEntry asks an entry's prompts in order and stops on a cancelled or empty answer or a date of
 * the wrong shape. buildQuery then turns the answers into a select over the entry's source, and
 * buildCaption fills the title. Answers are matched to prompts by position, so an entry's prompts
 * and the answers vector line up index by index. The prompt and source tables are found by a
 * linear search.
 */
#include "statistics/statistics_catalogue.h"

#include <QLocale>
#include <QStringList>

#include "core/database/codes.h"
#include "core/database/dates.h"
#include "core/database/numbers.h"
#include "core/database/schema.h"
#include "core/subsystem_hooks.h"
#include "core/session/session_settings.h"
#include "platform/clock.h"
#include "platform/db/select_query.h"
#include "platform/prompts.h"

namespace qf::catalogue {

namespace {

using P = Prompt;
using S = Source;
using C = Condition;
using L = EngineerLabel;

// Column names shared by many entries; each passes through column(), so its spelling only has to
// match the schema ignoring letter case.
constexpr const char* kRef = field::FaultReferenceNo;
constexpr const char* kCustomerName = "CUSTOMER NAME";
constexpr const char* kDateLogged = field::DateLogged;
constexpr const char* kProblem = field::FaultProblem;
constexpr const char* kEngineer = field::Engineer;

// Caption patterns: buildCaption replaces %1 and %2 with the non-engineer answers in prompt order.
// For example, kBetween with the answers 01/02/03 and 04/05/06 reads "All faults opened between
// dates 01/02/03 - 04/05/06".
constexpr const char* kBetween = "All faults opened between dates %1 - %2";
constexpr const char* kSinceBeginning = "All faults opened since beginning";
constexpr const char* kSinceDate = "All faults opened since %1";
constexpr const char* kAwaiting = "Awaiting-Patch faults";
constexpr const char* kCompleted = "Completed faults";
constexpr const char* kOutstanding = "Currently outstanding faults";

// Each entry gives its menu item, the menu place it sits under (one of submenus), its label, its
// prompts in asking order, whether it needs the current engineer's initial, its source, the listed
// columns, the conditions, the caption pattern, its kind of row, its engineer label and, for
// searches, the fields that Contains and ContainsSecond look in. Current Engineer entries ask no
// Engineer prompt, so their Engineer condition takes the current user's initial. Select Engineer
// entries ask for it first.
const std::vector<Entry> kEntries = {
    // All Engineers
    {"mnuFaultsViewAllBetween", "mnuFaultsViewAllAll", "Bet&ween dates ...", {P::BeginDate, P::StopDate}, false, S::CustomerFault,
     {kRef, kCustomerName, kDateLogged, kProblem}, {C::Between}, kBetween, kFaultRows, L::All},
    {"mnuFaultsViewAllAllBegin", "mnuFaultsViewAllAll", "Since &beginning", {}, false, S::CustomerFault,
     {kRef, kCustomerName, kEngineer, kProblem}, {}, kSinceBeginning, kFaultRows, L::All},
    {"mnuFaultsViewAllDate", "mnuFaultsViewAllAll", "Since &date ...", {P::BeginDate}, false, S::CustomerFault,
     {kRef, kCustomerName, kDateLogged, kEngineer}, {C::Since}, kSinceDate, kFaultRows, L::All},
    {"mnuFaultsViewAllAwaiting", "mnuFaultsViewAll", "Awaiting-&Patch logs", {}, false, S::CustomerFault,
     {kRef, kCustomerName, kProblem, kEngineer}, {C::StatusAwaiting}, kAwaiting, kFaultRows, L::All},
    {"mnuFaultsViewAllCompleted", "mnuFaultsViewAll", "&Completed logs", {}, false, S::CustomerFault,
     {kRef, kCustomerName, kProblem, kEngineer}, {C::StatusCompleted}, kCompleted, kFaultRows, L::All},
    {"mnuFaultsViewAllOutstanding", "mnuFaultsViewAll", "&Outstanding logs", {}, false, S::CustomerFault,
     {kRef, kCustomerName, kProblem, kEngineer}, {C::StatusOutstanding}, kOutstanding, kFaultRows, L::All},

    // Current Engineer
    {"mnuFaultsViewEngineerAllDates", "mnuFaultsViewEngineerAll", "Bet&ween dates ...", {P::BeginDate, P::StopDate}, true, S::CustomerFault,
     {kRef, kCustomerName, kDateLogged, kProblem}, {C::Engineer, C::Between}, kBetween, kFaultRows, L::Current},
    {"mnuFaultsViewEngineerAllBegin", "mnuFaultsViewEngineerAll", "Since &beginning", {}, true, S::CustomerFault,
     {kRef, kCustomerName, kProblem}, {C::Engineer}, kSinceBeginning, kFaultRows, L::Current},
    {"mnuFaultsViewEngineerAllDate", "mnuFaultsViewEngineerAll", "Since &date ...", {P::BeginDate}, true, S::CustomerFault,
     {kRef, kCustomerName, kDateLogged, kProblem}, {C::Engineer, C::Since}, kSinceDate, kFaultRows, L::Current},
    {"mnuFaultsViewEngineerAwaiting", "mnuFaultsViewEngineer", "Awaiting-&Patch logs", {}, true, S::CustomerFault,
     {kRef, kCustomerName, kProblem}, {C::Engineer, C::StatusAwaiting}, kAwaiting, kFaultRows, L::Current},
    {"mnuFaultsViewEngineerCompleted", "mnuFaultsViewEngineer", "&Completed logs", {}, true, S::CustomerFault,
     {kRef, kCustomerName, kProblem}, {C::Engineer, C::StatusCompleted}, kCompleted, kFaultRows, L::Current},
    {"mnuFaultsViewEngineerOutstanding", "mnuFaultsViewEngineer", "&Outstanding logs", {}, true, S::CustomerFault,
     {kRef, kCustomerName, kProblem}, {C::Engineer, C::StatusOutstanding}, kOutstanding, kFaultRows, L::Current},

    // Select Engineer
    {"mnuFaultsViewSelectAllBetween", "mnuFaultsViewSelectAll", "Bet&ween dates ...", {P::Engineer, P::BeginDate, P::StopDate}, false, S::CustomerFault,
     {kRef, kCustomerName, kDateLogged, kProblem}, {C::Engineer, C::Between}, kBetween, kFaultRows, L::Typed},
    {"mnuFaultsViewSelectAllBegin", "mnuFaultsViewSelectAll", "Since &beginning", {P::Engineer}, false, S::CustomerFault,
     {kRef, kCustomerName, kDateLogged}, {C::Engineer}, kSinceBeginning, kFaultRows, L::Typed},
    {"mnuFaultsViewSelectAllDate", "mnuFaultsViewSelectAll", "Since &date ...", {P::Engineer, P::BeginDate}, false, S::CustomerFault,
     {kRef, kCustomerName, kDateLogged, kProblem}, {C::Engineer, C::Since}, kSinceDate, kFaultRows, L::Typed},
    {"mnuFaultsViewSelectAwaiting", "mnuFaultsViewSelect", "Awaiting-&Patch logs", {P::Engineer}, false, S::CustomerFault,
     {kRef, kCustomerName, kProblem}, {C::Engineer, C::StatusAwaiting}, kAwaiting, kFaultRows, L::Typed},
    {"mnuFaultsViewSelectCompleted", "mnuFaultsViewSelect", "&Completed logs", {P::Engineer}, false, S::CustomerFault,
     {kRef, kCustomerName, kProblem}, {C::Engineer, C::StatusCompleted}, kCompleted, kFaultRows, L::Typed},
    {"mnuFaultsViewSelectOutstanding", "mnuFaultsViewSelect", "&Outstanding logs", {P::Engineer}, false, S::CustomerFault,
     {kRef, kCustomerName, kProblem}, {C::Engineer, C::StatusOutstanding}, kOutstanding, kFaultRows, L::Typed},

    // Reports
    {"mnuFaultsViewOtherContractAll", "mnuFaultsViewOtherContract", "&All", {}, false, S::CustomerTable,
     {kCustomerName, field::NoCalls, field::RenewalDate}, {C::Contract}, "Contract Customers - All",
     kCustomerRows, L::NotApplicable},
    {"mnuFaultsViewOtherContractExpired", "mnuFaultsViewOtherContract", "&Expired only", {}, false, S::CustomerTable,
     {kCustomerName, field::NoCalls, field::RenewalDate}, {C::Contract, C::Expired},
     "Contract Customers - Expired", kCustomerRows, L::NotApplicable},
    {"mnuFaultsViewOtherContractValid", "mnuFaultsViewOtherContract", "&Valid only", {}, false, S::CustomerTable,
     {kCustomerName, field::NoCalls, field::RenewalDate}, {C::Contract, C::Valid},
     "Contract Customers - Valid", kCustomerRows, L::NotApplicable},
    {"mnuFaultsViewOtherEmail", "mnuFaultsViewOther", "Contacts with &email", {}, false, S::CustomerContact, {kCustomerName, "CONTACT NAME", "EMAIL"},
     {C::Email}, "Contacts with email addresses", kCustomerRows, L::NotApplicable},
    {"mnuFaultsViewOtherFrequent", "mnuFaultsViewOther", "&Frequent customers", {P::Calls}, false, S::CustomerTable, {kCustomerName, field::NoCalls},
     {C::Calls}, "Frequent Customers - Calls > %1", kCustomerRows, L::NotApplicable},

    // Search by ...
    {"mnuFaultsViewSearchCustomer", "mnuFaultsViewSearch", "Cus&tomer name", {P::CustomerName}, false, S::CustomerFault,
     {kRef, kCustomerName, kProblem}, {C::Contains}, "Search by Customer name - %1", kFaultRows,
     L::NotApplicable, {field::CustomerName}},
    {"mnuFaultsViewSearchContact", "mnuFaultsViewSearch", "&Contact name", {P::ContactName}, false, S::ContactFault,
     {kRef, "CONTACT NAME", kProblem}, {C::Contains}, "Search by Contact name - %1", kFaultRows,
     L::NotApplicable, {field::ContactName}},
    {"mnuFaultsViewSearchHardware", "mnuFaultsViewSearch", "&Hardware name", {P::HardwareName}, false, S::HardwareFault,
     {kRef, "HW DESCRIPTION", kProblem}, {C::Contains}, "Search by Hardware name - %1", kFaultRows,
     L::NotApplicable, {field::HwDescription}},
    {"mnuFaultsViewSearchOs", "mnuFaultsViewSearch", "&Operating system", {P::OperatingSystem}, false, S::SystemFault,
     {kRef, "OS DESCRIPTION", kProblem}, {C::Contains}, "Search by O/S - %1", kFaultRows,
     L::NotApplicable, {field::OsDescription}},
    {"mnuFaultsViewSearchProblem", "mnuFaultsViewSearch", "&Problem detail", {P::ProblemDetail}, false, S::CustomerFault,
     {kRef, kCustomerName, kProblem}, {C::Contains}, "Search by Problem detail - %1", kFaultRows,
     L::NotApplicable, {field::FaultProblem}},
    {"mnuFaultsViewSearchProduct", "mnuFaultsViewSearch", "Product &name", {P::ProductName}, false, S::ProductFault,
     {kRef, "PRODUCT DESCRIPTION", kProblem}, {C::Contains}, "Search by Product name - %1", kFaultRows,
     L::NotApplicable, {field::ProductDescription}},
    {"mnuFaultsViewSearchProdprob", "mnuFaultsViewSearch", "Product &and Problem", {P::ProductName, P::ProblemBrief}, false, S::ProductFault,
     {kRef, "PRODUCT DESCRIPTION", kProblem}, {C::Contains, C::ContainsSecond},
     "Search by Product - %1, Problem - %2", kFaultRows, L::NotApplicable,
     {field::ProductDescription, field::FaultProblem}},
};

// Pairs a prompt with the text and title of its input box.
struct PromptRow {
    Prompt prompt;
    PromptText text;
};

// Read by promptText; a prompt missing here would get an empty text and title.
const PromptRow kPrompts[] = {
    {P::BeginDate, {"Enter the date to begin searching from (00/00/00)", "Criteria Query"}},
    {P::StopDate, {"Enter the date to stop searching at (00/00/00)", "Criteria Query"}},
    {P::Engineer, {"Enter the initial of the engineer to use for the criteria", "Engineer Query"}},
    {P::Calls, {"Enter the number of calls to be used as the criteria for this check", "Criteria query"}},
    {P::CustomerName, {"Enter the name of the customer to search for", "Customer Search"}},
    {P::ContactName, {"Enter the name of the contact to search for", "Customer Search"}},
    {P::HardwareName, {"Enter the hardware name to search for", "Hardware Search"}},
    {P::OperatingSystem, {"Enter the operating system to search for", "O/S Search"}},
    {P::ProblemDetail, {"Enter the problem detail to search for", "Problem Search"}},
    {P::ProductName, {"Enter the product name to search for", "Product Search"}},
    {P::ProblemBrief, {"Enter the problem brief to search for", "Problem Search"}},
};

// The tables of a source; the second is empty for one table alone.
struct SourceRow {
    Source source;
    // buildQuery selects from left and, when right is set, inner-joins right, passing leftKey and
    // rightKey as the join fields.
    const char* left;
    const char* leftKey;
    const char* right;
    const char* rightKey;
};

// CustomerTable reads Customer alone. Every other source joins two tables, for example Customer to
// Faults through the fields named CustomerId and FaultCustomerId.
const SourceRow kSources[] = {
    {S::CustomerFault, table::Customer, field::CustomerId, table::Faults, field::FaultCustomerId},
    {S::ContactFault, table::Contact, field::ContactId, table::Faults, field::FaultContactId},
    {S::HardwareFault, table::Hardware, field::HwId, table::Faults, field::HardwareId},
    {S::SystemFault, table::OperatingSystem, field::OsId, table::Faults, field::OsIdOfFault},
    {S::ProductFault, table::Software, field::SwId, table::Faults, field::SoftwareId},
    {S::CustomerContact, table::Customer, field::CustomerId, table::Contact, field::CustomerId},
    {S::CustomerTable, table::Customer, nullptr, nullptr, nullptr},
};

// A source not listed falls back to the first row, CustomerFault. Every Source the entries use is
// listed.
const SourceRow& sourceRow(Source source)
{
    for (const SourceRow& row : kSources)
        if (row.source == source) return row;
    return kSources[0];
}

QString nameOf(const char* name) { return QString::fromUtf8(name); }

// A field of the source's tables by a name that matches the stored one
// ignoring letter case; the first table that has it wins.
db::ColumnName column(const SourceRow& source, const char* name)
{
    // Tries left, then right, and skips a null right table or a table the schema lacks. It returns
    // the table's name with the field's stored spelling, so a catalogue name written in another
    // case still lands on the stored column.
    for (const char* tableName : {source.left, source.right}) {
        if (!tableName) continue;
        const TableDef* def = findTable(nameOf(tableName));
        if (!def) continue;
        if (const FieldDef* f = def->findField(nameOf(name))) return {nameOf(tableName), nameOf(f->name)};
    }
    // Every catalogue column is in the schema (the tests run each entry);
    // an unknown name is left for the engine to refuse.
    return {{}, nameOf(name)};
}

// Search prompts are the ones whose answers feed the Contains conditions: every prompt except the
// two dates, Engineer and Calls. searchAnswer counts only these.
bool isSearchPrompt(Prompt p)
{
    switch (p) {
    case P::BeginDate:
    case P::StopDate:
    case P::Engineer:
    case P::Calls: return false;
    default: return true;
    }
}

bool isDatePrompt(Prompt p) { return p == P::BeginDate || p == P::StopDate; }

// Answers line up with entry.prompts by index. The first prompt equal to p gives its answer. The
// result is nullopt when the entry never asks p or the answers ran short.
std::optional<QString> answerOf(const Entry& entry, const std::vector<QString>& answers, Prompt p)
{
    for (std::size_t i = 0; i < entry.prompts.size() && i < answers.size(); ++i)
        if (entry.prompts[i] == p) return answers[i];
    return std::nullopt;
}

// The n-th answer to a search prompt (0-based).
QString searchAnswer(const Entry& entry, const std::vector<QString>& answers, int n)
{
    // n counts down at each search prompt met. For Product and Problem (ProductName, then
    // ProblemBrief), n = 0 gives the product answer and n = 1 the problem answer. Past the last
    // search prompt the result is empty text.
    for (std::size_t i = 0; i < entry.prompts.size() && i < answers.size(); ++i)
        if (isSearchPrompt(entry.prompts[i]) && n-- == 0) return answers[i];
    return {};
}

QString dateFormat()
{
    // The session's date format wins. When it is empty, the format for the regional setting is
    // used.
    const QString format = appState().DateFormat;
    return format.isEmpty() ? dateFormatForRegion(settings().RegionalSetting) : format;
}

// The start of the typed day as stored dates compare; Null when the text
// names no day.
QVariant startOfDay(const QString& typed)
{
    // The day is read in the same format the user was shown. The result is midnight UTC of that
    // day in ISO form, which the date conditions compare against.
    const std::optional<QDate> day = readDateText(typed, dateFormat());
    if (!day) return {};
    return isoDateTime(QDateTime(*day, QTime(0, 0), Qt::UTC));
}

// A number of calls; Null when the text is no number.
QVariant callsNumber(const QString& typed)
{
    // Read with the C locale after trimming, so the decimal point is always '.'; for example " 12
    // " gives 12, and "1,5" gives no number.
    bool ok = false;
    const double value = QLocale::c().toDouble(typed.trimmed(), &ok);
    // 1e300, nan or inf is no number of calls: it selects nothing.
    if (!ok || !isNumberFieldValue(value)) return {};
    return storedNumber(value);
}

QString engineerOf(const Entry& entry, const std::vector<QString>& answers)
{
    // Uses the typed initial when the entry asks for one. Otherwise it uses the current user's
    // initial, which runEntry has already checked is set for entries that need it.
    if (const auto typed = answerOf(entry, answers, P::Engineer)) return *typed;
    return settings().CurrentUserInitial;
}

} // namespace

const std::vector<Entry>& entries() { return kEntries; }

const std::vector<MenuPlace>& submenus()
{
    // The menus the entries sit under, each with its parent: the statistics menu or an earlier
    // place in this list, so each parent comes before its children.
    static const std::vector<MenuPlace> places = {
        {"mnuFaultsViewAll", kStatisticsMenu, "&All Engineers"},
        {"mnuFaultsViewAllAll", "mnuFaultsViewAll", "&All logs opened"},
        {"mnuFaultsViewEngineer", kStatisticsMenu, "&Current Engineer"},
        {"mnuFaultsViewEngineerAll", "mnuFaultsViewEngineer", "&All logs opened"},
        {"mnuFaultsViewSelect", kStatisticsMenu, "Select &Engineer"},
        {"mnuFaultsViewSelectAll", "mnuFaultsViewSelect", "All logs opened"},
        {"mnuFaultsViewBar1", kStatisticsMenu, "-"},
        {"mnuFaultsViewOther", kStatisticsMenu, "&Reports"},
        {"mnuFaultsViewOtherContract", "mnuFaultsViewOther", "&Contract customers"},
        {"mnuFaultsViewSearch", kStatisticsMenu, "&Search by ..."},
    };
    return places;
}

const Entry* findEntry(const QString& menuItem)
{
    // Matches the menu item name exactly, letter case included; returns nullptr for an unknown
    // item.
    for (const Entry& entry : kEntries)
        if (menuItem == QLatin1String(entry.menuItem)) return &entry;
    return nullptr;
}

PromptText promptText(Prompt prompt)
{
    for (const PromptRow& row : kPrompts)
        if (row.prompt == prompt) return row.text;
    return {"", ""};
}

// A date answer passes on its typed shape alone. startOfDay reads it again later in the date
// format and gives Null if no day results.
bool passesDateCheck(const QString& answer) { return hasTypedDateShape(answer); }

StatisticsQuery buildQuery(const Entry& entry, const std::vector<QString>& answers)
{
    using Cmp = db::Comparison;
    // Columns are listed in the entry's order. Each is found in the source's tables by column()
    // and is also passed under its catalogue name.
    const SourceRow& source = sourceRow(entry.source);
    db::Select select(nameOf(source.left));
    if (source.right) select.innerJoin(nameOf(source.right), nameOf(source.leftKey), nameOf(source.rightKey));
    for (const char* name : entry.columns) select.column(column(source, name), nameOf(name));

    // Resolved for every entry, but used only by the conditions that need them.
    const db::ColumnName dateLogged = column(source, field::DateLogged);
    const db::ColumnName renewal = column(source, field::RenewalDate);
    const db::ColumnName status = column(source, field::Status);
    // contains(n) pairs the n-th search field with the n-th search answer. A missing field name
    // becomes empty text and is passed on as it is.
    const auto contains = [&](int n) {
        const char* name = n < int(entry.searchFields.size()) ? entry.searchFields[std::size_t(n)] : "";
        select.whereContains(column(source, name), searchAnswer(entry, answers, n));
    };
    // A date prompt the entry never asked gives empty text, which startOfDay turns into Null.
    const auto dateAnswer = [&](Prompt p) { return startOfDay(answerOf(entry, answers, p).value_or(QString())); };

    // Conditions are added in the entry's order. For example, Select Engineer Between adds the
    // engineer test, then DateLogged after the begin day's start, then DateLogged before the stop
    // day's start.
    for (Condition condition : entry.selection) {
        switch (condition) {
        case C::Since: select.where(dateLogged, Cmp::Greater, dateAnswer(P::BeginDate)); break;
        // Both bounds are the start of the typed days, and both comparisons are strict.
        case C::Between:
            select.where(dateLogged, Cmp::Greater, dateAnswer(P::BeginDate));
            select.where(dateLogged, Cmp::Less, dateAnswer(P::StopDate));
            break;
        case C::StatusAwaiting: select.whereCode(status, Cmp::Equal, FaultStatus::AwaitingPatch); break;
        case C::StatusCompleted: select.whereCode(status, Cmp::Equal, FaultStatus::Completed); break;
        case C::StatusOutstanding: select.whereCode(status, Cmp::Equal, FaultStatus::Outstanding); break;
        case C::Engineer:
            // The column's collation ignores letter case.
            select.where(column(source, field::Engineer), Cmp::Equal, engineerOf(entry, answers));
            break;
        case C::Contract:
            select.whereCode(column(source, field::Contract), Cmp::Equal, ContractFlag::OnContract);
            break;
        // Expired means a renewal before today's date and Valid means today or later, so a
        // contract renewing today counts as valid.
        case C::Expired: select.where(renewal, Cmp::Less, isoDate(now().date())); break;
        case C::Valid: select.where(renewal, Cmp::GreaterOrEqual, isoDate(now().date())); break;
        // Any address at all: neither Null nor empty.
        case C::Email: select.whereCode(column(source, field::Email), Cmp::Greater, ""); break;
        // Frequent customers have more calls than the number typed. For example, the answer 5
        // lists customers whose count is above 5; an answer that is no number gives Null.
        case C::Calls:
            select.where(column(source, field::NoCalls), Cmp::Greater,
                         callsNumber(answerOf(entry, answers, P::Calls).value_or(QString())));
            break;
        case C::Contains: contains(0); break;
        case C::ContainsSecond: contains(1); break;
        }
    }

    // A list's row is the row of the joined table with its partner: every
    // join finds at most one row of the first table by its unique identifier.
    return {select.sql(), select.values(), select.keyed()};
}

// Engineer answers never appear in the caption, so the numbered placeholders count only the other
// answers. For example, Select Engineer Between answered JB, 01/02/03, 04/05/06 gives shown =
// [01/02/03, 04/05/06].
QString buildCaption(const Entry& entry, const std::vector<QString>& answers)
{
    QStringList shown;
    for (std::size_t i = 0; i < entry.prompts.size() && i < answers.size(); ++i)
        if (entry.prompts[i] != P::Engineer) shown << answers[i];
    // One pass, so an answer holding "%2" stays as typed.
    const QString pattern = QString::fromUtf8(entry.caption);
    QString caption;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // A percent sign followed by a digit is a placeholder, and both characters are consumed.
        // %0, or a number beyond the shown answers, adds nothing. A percent sign not followed by a
        // digit is copied as written.
        if (pattern.at(i) == QLatin1Char('%') && i + 1 < pattern.size() && pattern.at(i + 1).isDigit()) {
            const int n = pattern.at(i + 1).digitValue() - 1;
            if (n >= 0 && n < shown.size()) caption += shown.at(n);
            ++i;
        } else {
            caption += pattern.at(i);
        }
    }
    return caption;
}

std::optional<StatisticsRequest> runEntry(const Entry& entry)
{
    // Only entries flagged as needing the current engineer stop here; the others run without an
    // initial.
    if (entry.needsCurrentEngineer && settings().CurrentUserInitial.isEmpty()) {
        messageBox(QStringLiteral("You must first select your engineer initial"), BoxIcon::Information,
                   programTitle());
        // The tab that holds the engineer's initials; the query does not
        // resume afterwards, whatever was chosen there.
        ShowOptionsDialog(2);
        return std::nullopt;
    }

    std::vector<QString> answers;
    // Prompts are asked one at a time. The first cancelled or empty answer ends the run with no
    // window and no message.
    for (Prompt p : entry.prompts) {
        const PromptText text = promptText(p);
        // The Calls prompt starts filled with the configured call-checking number; every other
        // prompt starts empty.
        const QString initial = p == P::Calls ? settings().CallCheckingNumber : QString();
        const std::optional<QString> answer =
            prompts().inputBox(QString::fromUtf8(text.text), QString::fromUtf8(text.title), initial);
        if (!answer || answer->isEmpty()) return std::nullopt;
        // Only date prompts are checked here. A date that fails shows a message and ends the run,
        // discarding the answers already given.
        if (isDatePrompt(p) && !passesDateCheck(*answer)) {
            messageBox(QStringLiteral("Invalid date format, can't perform search"), BoxIcon::Exclamation,
                       QStringLiteral("Search Failure"));
            return std::nullopt;
        }
        answers.push_back(*answer);
    }

    StatisticsRequest request;
    request.fields = buildQuery(entry, answers);
    request.caption = buildCaption(entry, answers);
    request.temp = entry.temp;
    // The engineer text shown after "Engineer : " in the window's status bar: "All", the current
    // initial, the typed initial, or "N/A".
    switch (entry.engineer) {
    case L::All: request.engineer = QStringLiteral("All"); break;
    case L::Current: request.engineer = settings().CurrentUserInitial; break;
    case L::Typed: request.engineer = answerOf(entry, answers, P::Engineer).value_or(QString()); break;
    case L::NotApplicable: request.engineer = QStringLiteral("N/A"); break;
    }
    return request;
}

// A cancelled box gives nullopt, which is read as empty text, so cancelling also shows the
// invalid-date message.
void runCustomersByPeriod()
{
    const PromptText text = promptText(P::BeginDate);
    const std::optional<QString> answer =
        prompts().inputBox(QString::fromUtf8(text.text), QString::fromUtf8(text.title), QString());
    // Unlike the listed entries, an empty answer fails the check too.
    if (!passesDateCheck(answer.value_or(QString())))
        messageBox(QStringLiteral("Invalid date format, can't perform search"), BoxIcon::Exclamation,
                   QStringLiteral("Search Failure"));
}

} // namespace qf::catalogue
