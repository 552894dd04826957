#pragma once
// The Statistics menu's catalogue of ready-made queries over the fault logs
// and the customers: what each entry asks for, the query it builds from the
// answers and what it hands to the statistics window. Plain rule code: the
// prompts go through platform/prompts.h, the window is opened by the caller.

#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>
#include <vector>

#include "platform/db/keyed_query.h"

namespace qf {

// One query of the catalogue: SQL for the engine with numbered parameters
// (?1, ?2, ...) and the values bound to them in that order. The text of a
// query never holds an answer.
// A list reads the same rows as a dynaset (keyed): the keys of each row's
// own table (the fault log, the contact, the customer) and of its partner,
// and pages of the query's columns read by those keys without the
// selection: a row the list holds shows as it is stored now.
struct StatisticsQuery {
    QString sql;
    QVector<QVariant> values;
    db::KeyedQuery keyed;
};

// What one row of a list is.
inline constexpr int kFaultRows = -1;
inline constexpr int kCustomerRows = 0;

// What an entry that got past its prompts hands to the statistics window's
// SetFilter.
struct StatisticsRequest {
    StatisticsQuery fields;
    QString caption;
    int temp = kFaultRows;
    QString engineer;
};

namespace catalogue {

enum class Prompt {
    BeginDate,
    StopDate,
    Engineer,
    Calls,
    CustomerName,
    ContactName,
    HardwareName,
    OperatingSystem,
    ProblemDetail,
    ProductName,
    ProblemBrief,
};

// The tables a query reads: one, or an inner join of two.
enum class Source {
    CustomerFault,
    ContactFault,
    HardwareFault,
    SystemFault,
    ProductFault,
    CustomerContact,
    CustomerTable,
};

// One condition of a selection; every condition of an entry must hold.
enum class Condition {
    Since,            // DATE LOGGED after the begin date
    Between,          // ... and before the stop date
    StatusAwaiting,
    StatusCompleted,
    StatusOutstanding,
    Engineer,         // ENGINEER equals the current or the typed initials
    Contract,
    Expired,
    Valid,
    Email,
    Calls,            // NO CALLS above the typed number
    Contains,         // the entry's first search field holds the first search answer
    ContainsSecond,   // the second search field holds the second answer
};

enum class EngineerLabel { All, Current, Typed, NotApplicable };

struct Entry {
    // The entry's item on the Statistics menu: its name, the submenu that
    // holds it and its caption, & before the access key.
    const char* menuItem;
    const char* parentMenu;
    const char* menuCaption;
    std::vector<Prompt> prompts;       // in the order they are asked
    bool needsCurrentEngineer;
    Source source;
    std::vector<const char*> columns;  // names as the list heads them
    std::vector<Condition> selection;
    // The list's title: %1, %2 stand for the answers other than the
    // engineer's, in the order they were given.
    const char* caption;
    int temp;
    EngineerLabel engineer;
    // The fields the contains conditions search, as the schema spells them.
    std::vector<const char*> searchFields = {};
};

// The thirty visible entries in menu order.
const std::vector<Entry>& entries();
// The entry of a menu item, or null.
const Entry* findEntry(const QString& menuItem);

// A submenu, separator or item of the Statistics menu: its name, the menu
// that holds it and its caption, & before the access key ("-" for a
// separator).
struct MenuPlace {
    const char* name;
    const char* parent;
    const char* caption;
};
// The Statistics menu itself, on the menu bar.
inline constexpr const char* kStatisticsMenu = "mnuFaultsView";
// Its submenus and separator in menu order, each after the menu that holds
// it. Within a menu its submenus come first, then its entries in catalogue
// order, then the hidden entry.
const std::vector<MenuPlace>& submenus();

// The hidden entry at the end of Reports.
inline constexpr MenuPlace kCustomersByPeriod = {"mnuFaultsViewOtherCustPeriod", "mnuFaultsViewOther",
                                                 "Customers by &period"};

struct PromptText {
    const char* text;
    const char* title;
};
PromptText promptText(Prompt prompt);

// The answer passes as a date: exactly 8 characters with "/" 3rd and 6th.
bool passesDateCheck(const QString& answer);

// The query of an entry for its answers (one per prompt, in prompt order).
// Dates are read by the session's DateFormat and bound as the start of that
// day; one that names no day binds Null, which selects nothing.
StatisticsQuery buildQuery(const Entry& entry, const std::vector<QString>& answers);

// The caption with the answers put in.
QString buildCaption(const Entry& entry, const std::vector<QString>& answers);

// One run of an entry: the current-engineer check, the prompts and the date
// check. Empty when the run ends before a window is to open.
std::optional<StatisticsRequest> runEntry(const Entry& entry);

// The hidden entry: asks for a begin date and checks it; never opens a list.
void runCustomersByPeriod();

} // namespace catalogue

} // namespace qf
