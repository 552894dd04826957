#include "statistics/statistics_catalogue.h"

#include <QLocale>
#include <QStringList>

#include "core/database/codes.h"
#include "core/database/dates.h"
#include "core/database/numbers.h"
#include "core/database/schema.h"
#include "core/log/services.h"
#include "core/session/session_settings.h"
#include "platform/clock.h"
#include "platform/db/connection.h"
#include "platform/prompts.h"

namespace qf::catalogue {

namespace {

using P = Prompt;
using S = Source;
using C = Condition;
using L = EngineerLabel;

constexpr const char* kRef = field::FaultReferenceNo;
constexpr const char* kCustomerName = "CUSTOMER NAME";
constexpr const char* kDateLogged = field::DateLogged;
constexpr const char* kProblem = field::FaultProblem;
constexpr const char* kEngineer = field::Engineer;

constexpr const char* kBetween = "All faults opened between dates %1 - %2";
constexpr const char* kSinceBeginning = "All faults opened since beginning";
constexpr const char* kSinceDate = "All faults opened since %1";
constexpr const char* kAwaiting = "Awaiting-Patch faults";
constexpr const char* kCompleted = "Completed faults";
constexpr const char* kOutstanding = "Currently outstanding faults";

const std::vector<Entry> kEntries = {
    // All Engineers
    {"mnuFaultsViewAllBetween", {P::BeginDate, P::StopDate}, false, S::CustomerFault,
     {kRef, kCustomerName, kDateLogged, kProblem}, {C::Between}, kBetween, kFaultRows, L::All},
    {"mnuFaultsViewAllAllBegin", {}, false, S::CustomerFault,
     {kRef, kCustomerName, kEngineer, kProblem}, {}, kSinceBeginning, kFaultRows, L::All},
    {"mnuFaultsViewAllDate", {P::BeginDate}, false, S::CustomerFault,
     {kRef, kCustomerName, kDateLogged, kEngineer}, {C::Since}, kSinceDate, kFaultRows, L::All},
    {"mnuFaultsViewAllAwaiting", {}, false, S::CustomerFault,
     {kRef, kCustomerName, kProblem, kEngineer}, {C::StatusAwaiting}, kAwaiting, kFaultRows, L::All},
    {"mnuFaultsViewAllCompleted", {}, false, S::CustomerFault,
     {kRef, kCustomerName, kProblem, kEngineer}, {C::StatusCompleted}, kCompleted, kFaultRows, L::All},
    {"mnuFaultsViewAllOutstanding", {}, false, S::CustomerFault,
     {kRef, kCustomerName, kProblem, kEngineer}, {C::StatusOutstanding}, kOutstanding, kFaultRows, L::All},

    // Current Engineer
    {"mnuFaultsViewEngineerAllDates", {P::BeginDate, P::StopDate}, true, S::CustomerFault,
     {kRef, kCustomerName, kDateLogged, kProblem}, {C::Engineer, C::Between}, kBetween, kFaultRows, L::Current},
    {"mnuFaultsViewEngineerAllBegin", {}, true, S::CustomerFault,
     {kRef, kCustomerName, kProblem}, {C::Engineer}, kSinceBeginning, kFaultRows, L::Current},
    {"mnuFaultsViewEngineerAllDate", {P::BeginDate}, true, S::CustomerFault,
     {kRef, kCustomerName, kDateLogged, kProblem}, {C::Engineer, C::Since}, kSinceDate, kFaultRows, L::Current},
    {"mnuFaultsViewEngineerAwaiting", {}, true, S::CustomerFault,
     {kRef, kCustomerName, kProblem}, {C::Engineer, C::StatusAwaiting}, kAwaiting, kFaultRows, L::Current},
    {"mnuFaultsViewEngineerCompleted", {}, true, S::CustomerFault,
     {kRef, kCustomerName, kProblem}, {C::Engineer, C::StatusCompleted}, kCompleted, kFaultRows, L::Current},
    {"mnuFaultsViewEngineerOutstanding", {}, true, S::CustomerFault,
     {kRef, kCustomerName, kProblem}, {C::Engineer, C::StatusOutstanding}, kOutstanding, kFaultRows, L::Current},

    // Select Engineer
    {"mnuFaultsViewSelectAllBetween", {P::Engineer, P::BeginDate, P::StopDate}, false, S::CustomerFault,
     {kRef, kCustomerName, kDateLogged, kProblem}, {C::Engineer, C::Between}, kBetween, kFaultRows, L::Typed},
    {"mnuFaultsViewSelectAllBegin", {P::Engineer}, false, S::CustomerFault,
     {kRef, kCustomerName, kDateLogged}, {C::Engineer}, kSinceBeginning, kFaultRows, L::Typed},
    {"mnuFaultsViewSelectAllDate", {P::Engineer, P::BeginDate}, false, S::CustomerFault,
     {kRef, kCustomerName, kDateLogged, kProblem}, {C::Engineer, C::Since}, kSinceDate, kFaultRows, L::Typed},
    {"mnuFaultsViewSelectAwaiting", {P::Engineer}, false, S::CustomerFault,
     {kRef, kCustomerName, kProblem}, {C::Engineer, C::StatusAwaiting}, kAwaiting, kFaultRows, L::Typed},
    {"mnuFaultsViewSelectCompleted", {P::Engineer}, false, S::CustomerFault,
     {kRef, kCustomerName, kProblem}, {C::Engineer, C::StatusCompleted}, kCompleted, kFaultRows, L::Typed},
    {"mnuFaultsViewSelectOutstanding", {P::Engineer}, false, S::CustomerFault,
     {kRef, kCustomerName, kProblem}, {C::Engineer, C::StatusOutstanding}, kOutstanding, kFaultRows, L::Typed},

    // Reports
    {"mnuFaultsViewOtherContractAll", {}, false, S::CustomerTable,
     {kCustomerName, field::NoCalls, field::RenewalDate}, {C::Contract}, "Contract Customers - All",
     kCustomerRows, L::NotApplicable},
    {"mnuFaultsViewOtherContractExpired", {}, false, S::CustomerTable,
     {kCustomerName, field::NoCalls, field::RenewalDate}, {C::Contract, C::Expired},
     "Contract Customers - Expired", kCustomerRows, L::NotApplicable},
    {"mnuFaultsViewOtherContractValid", {}, false, S::CustomerTable,
     {kCustomerName, field::NoCalls, field::RenewalDate}, {C::Contract, C::Valid},
     "Contract Customers - Valid", kCustomerRows, L::NotApplicable},
    {"mnuFaultsViewOtherEmail", {}, false, S::CustomerContact, {kCustomerName, "CONTACT NAME", "EMAIL"},
     {C::Email}, "Contacts with email addresses", kCustomerRows, L::NotApplicable},
    {"mnuFaultsViewOtherFrequent", {P::Calls}, false, S::CustomerTable, {kCustomerName, field::NoCalls},
     {C::Calls}, "Frequent Customers - Calls > %1", kCustomerRows, L::NotApplicable},

    // Search by ...
    {"mnuFaultsViewSearchCustomer", {P::CustomerName}, false, S::CustomerFault,
     {kRef, kCustomerName, kProblem}, {C::Contains}, "Search by Customer name - %1", kFaultRows,
     L::NotApplicable, {field::CustomerName}},
    {"mnuFaultsViewSearchContact", {P::ContactName}, false, S::ContactFault,
     {kRef, "CONTACT NAME", kProblem}, {C::Contains}, "Search by Contact name - %1", kFaultRows,
     L::NotApplicable, {field::ContactName}},
    {"mnuFaultsViewSearchHardware", {P::HardwareName}, false, S::HardwareFault,
     {kRef, "HW DESCRIPTION", kProblem}, {C::Contains}, "Search by Hardware name - %1", kFaultRows,
     L::NotApplicable, {field::HwDescription}},
    {"mnuFaultsViewSearchOs", {P::OperatingSystem}, false, S::SystemFault,
     {kRef, "OS DESCRIPTION", kProblem}, {C::Contains}, "Search by O/S - %1", kFaultRows,
     L::NotApplicable, {field::OsDescription}},
    {"mnuFaultsViewSearchProblem", {P::ProblemDetail}, false, S::CustomerFault,
     {kRef, kCustomerName, kProblem}, {C::Contains}, "Search by Problem detail - %1", kFaultRows,
     L::NotApplicable, {field::FaultProblem}},
    {"mnuFaultsViewSearchProduct", {P::ProductName}, false, S::ProductFault,
     {kRef, "PRODUCT DESCRIPTION", kProblem}, {C::Contains}, "Search by Product name - %1", kFaultRows,
     L::NotApplicable, {field::ProductDescription}},
    {"mnuFaultsViewSearchProdprob", {P::ProductName, P::ProblemBrief}, false, S::ProductFault,
     {kRef, "PRODUCT DESCRIPTION", kProblem}, {C::Contains, C::ContainsSecond},
     "Search by Product - %1, Problem - %2", kFaultRows, L::NotApplicable,
     {field::ProductDescription, field::FaultProblem}},
};

struct PromptRow {
    Prompt prompt;
    PromptText text;
};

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
    const char* left;
    const char* leftKey;
    const char* right;
    const char* rightKey;
};

const SourceRow kSources[] = {
    {S::CustomerFault, table::Customer, field::CustomerId, table::Faults, field::FaultCustomerId},
    {S::ContactFault, table::Contact, field::ContactId, table::Faults, field::FaultContactId},
    {S::HardwareFault, table::Hardware, field::HwId, table::Faults, field::HardwareId},
    {S::SystemFault, table::OperatingSystem, field::OsId, table::Faults, field::OsIdOfFault},
    {S::ProductFault, table::Software, field::SwId, table::Faults, field::SoftwareId},
    {S::CustomerContact, table::Customer, field::CustomerId, table::Contact, field::CustomerId},
    {S::CustomerTable, table::Customer, nullptr, nullptr, nullptr},
};

const SourceRow& sourceRow(Source source)
{
    for (const SourceRow& row : kSources)
        if (row.source == source) return row;
    return kSources[0];
}

QString quoted(const char* name) { return db::quoteIdentifier(QString::fromUtf8(name)); }

// A field of the source's tables as SQL ("Customer"."Customer Name"), by a
// name that matches the stored one ignoring letter case; the first table
// that has it wins.
QString column(const SourceRow& source, const char* name)
{
    for (const char* tableName : {source.left, source.right}) {
        if (!tableName) continue;
        const TableDef* def = findTable(QString::fromUtf8(tableName));
        if (!def) continue;
        if (const FieldDef* f = def->findField(QString::fromUtf8(name)))
            return quoted(tableName) + QLatin1Char('.') + quoted(f->name);
    }
    // Every catalogue column is in the schema (the tests run each entry);
    // an unknown name is left for the engine to refuse.
    return quoted(name);
}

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

std::optional<QString> answerOf(const Entry& entry, const std::vector<QString>& answers, Prompt p)
{
    for (std::size_t i = 0; i < entry.prompts.size() && i < answers.size(); ++i)
        if (entry.prompts[i] == p) return answers[i];
    return std::nullopt;
}

// The n-th answer to a search prompt (0-based).
QString searchAnswer(const Entry& entry, const std::vector<QString>& answers, int n)
{
    for (std::size_t i = 0; i < entry.prompts.size() && i < answers.size(); ++i)
        if (isSearchPrompt(entry.prompts[i]) && n-- == 0) return answers[i];
    return {};
}

QString dateFormat()
{
    const QString format = appState().DateFormat;
    return format.isEmpty() ? dateFormatForRegion(settings().RegionalSetting) : format;
}

// The start of the typed day as stored dates compare; Null when the text
// names no day.
QVariant startOfDay(const QString& typed)
{
    const std::optional<QDate> day = readDateText(typed, dateFormat());
    if (!day) return {};
    return isoDateTime(QDateTime(*day, QTime(0, 0), Qt::UTC));
}

// A number of calls; Null when the text is no number.
QVariant callsNumber(const QString& typed)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(typed.trimmed(), &ok);
    // 1e300, nan or inf is no number of calls: it selects nothing.
    if (!ok || !isNumberFieldValue(value)) return {};
    return storedNumber(value);
}

QString engineerOf(const Entry& entry, const std::vector<QString>& answers)
{
    if (const auto typed = answerOf(entry, answers, P::Engineer)) return *typed;
    return settings().CurrentUserInitial;
}

QString codeLiteral(const char* code) { return QLatin1Char('\'') + QLatin1String(code) + QLatin1Char('\''); }

} // namespace

const std::vector<Entry>& entries() { return kEntries; }

const Entry* findEntry(const QString& menuItem)
{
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

bool passesDateCheck(const QString& answer)
{
    return answer.size() == 8 && answer.at(2) == QLatin1Char('/') && answer.at(5) == QLatin1Char('/');
}

StatisticsQuery buildQuery(const Entry& entry, const std::vector<QString>& answers)
{
    const SourceRow& source = sourceRow(entry.source);
    StatisticsQuery query;
    const auto bind = [&query](const QVariant& value) {
        query.values.append(value);
        return QStringLiteral("?%1").arg(query.values.size());
    };

    QStringList select;
    for (const char* name : entry.columns)
        select << column(source, name) + QStringLiteral(" AS ") + quoted(name);

    QString from = quoted(source.left);
    if (source.right) {
        from += QStringLiteral(" INNER JOIN ") + quoted(source.right) + QStringLiteral(" ON ") +
                quoted(source.left) + QLatin1Char('.') + quoted(source.leftKey) + QStringLiteral(" = ") +
                quoted(source.right) + QLatin1Char('.') + quoted(source.rightKey);
    }

    const QString dateLogged = column(source, field::DateLogged);
    const QString renewal = column(source, field::RenewalDate);
    const auto contains = [&](int n) {
        const char* name = n < int(entry.searchFields.size()) ? entry.searchFields[std::size_t(n)] : "";
        const QString pattern = QChar(db::kAnyCharacters) + searchAnswer(entry, answers, n) + QChar(db::kAnyCharacters);
        return QLatin1String(db::kLikeFunction) + QLatin1Char('(') + column(source, name) + QStringLiteral(", ") +
               bind(pattern) + QLatin1Char(')');
    };
    const auto dateAnswer = [&](Prompt p) { return startOfDay(answerOf(entry, answers, p).value_or(QString())); };

    QStringList where;
    for (Condition condition : entry.selection) {
        switch (condition) {
        case C::Since:
            where << dateLogged + QStringLiteral(" > ") + bind(dateAnswer(P::BeginDate));
            break;
        case C::Between:
            where << dateLogged + QStringLiteral(" > ") + bind(dateAnswer(P::BeginDate));
            where << dateLogged + QStringLiteral(" < ") + bind(dateAnswer(P::StopDate));
            break;
        case C::StatusAwaiting:
            where << column(source, field::Status) + QStringLiteral(" = ") + codeLiteral(FaultStatus::AwaitingPatch);
            break;
        case C::StatusCompleted:
            where << column(source, field::Status) + QStringLiteral(" = ") + codeLiteral(FaultStatus::Completed);
            break;
        case C::StatusOutstanding:
            where << column(source, field::Status) + QStringLiteral(" = ") + codeLiteral(FaultStatus::Outstanding);
            break;
        case C::Engineer:
            // The column's collation ignores letter case.
            where << column(source, field::Engineer) + QStringLiteral(" = ") + bind(engineerOf(entry, answers));
            break;
        case C::Contract:
            where << column(source, field::Contract) + QStringLiteral(" = ") + codeLiteral(ContractFlag::OnContract);
            break;
        case C::Expired:
            where << renewal + QStringLiteral(" < ") + bind(isoDate(now().date()));
            break;
        case C::Valid:
            where << renewal + QStringLiteral(" >= ") + bind(isoDate(now().date()));
            break;
        case C::Email:
            where << column(source, field::Email) + QStringLiteral(" > ''");
            break;
        case C::Calls:
            where << column(source, field::NoCalls) + QStringLiteral(" > ") +
                         bind(callsNumber(answerOf(entry, answers, P::Calls).value_or(QString())));
            break;
        case C::Contains: where << contains(0); break;
        case C::ContainsSecond: where << contains(1); break;
        }
    }

    // A joined row is the row of the second table with its partner: every
    // join finds at most one row of the first table by its unique identifier.
    const QString rowKey = quoted(source.right ? source.right : source.left) + QStringLiteral(".rowid");
    const QString columns = select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from;
    const QString selection = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    query.sql = QStringLiteral("SELECT ") + columns + selection;
    query.keyedSql = QStringLiteral("SELECT ") + rowKey + QStringLiteral(" AS qf_key, ") + columns + selection;
    query.pageSql = QStringLiteral("SELECT ") + rowKey + QStringLiteral(", ") + columns + QStringLiteral(" WHERE ") +
                    rowKey + QStringLiteral(" IN");
    return query;
}

QString buildCaption(const Entry& entry, const std::vector<QString>& answers)
{
    QStringList shown;
    for (std::size_t i = 0; i < entry.prompts.size() && i < answers.size(); ++i)
        if (entry.prompts[i] != P::Engineer) shown << answers[i];
    // One pass, so an answer holding "%2" stays as typed.
    const QString pattern = QString::fromUtf8(entry.caption);
    QString caption;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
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
    if (entry.needsCurrentEngineer && settings().CurrentUserInitial.isEmpty()) {
        messageBox(QStringLiteral("You must first select your engineer initial"), BoxIcon::Information,
                   programTitle());
        // The tab that holds the engineer's initials; the query does not
        // resume afterwards, whatever was chosen there.
        ShowOptionsDialog(2);
        return std::nullopt;
    }

    std::vector<QString> answers;
    for (Prompt p : entry.prompts) {
        const PromptText text = promptText(p);
        const QString initial = p == P::Calls ? settings().CallCheckingNumber : QString();
        const std::optional<QString> answer =
            prompts().inputBox(QString::fromUtf8(text.text), QString::fromUtf8(text.title), initial);
        if (!answer || answer->isEmpty()) return std::nullopt;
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
    switch (entry.engineer) {
    case L::All: request.engineer = QStringLiteral("All"); break;
    case L::Current: request.engineer = settings().CurrentUserInitial; break;
    case L::Typed: request.engineer = answerOf(entry, answers, P::Engineer).value_or(QString()); break;
    case L::NotApplicable: request.engineer = QStringLiteral("N/A"); break;
    }
    return request;
}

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
