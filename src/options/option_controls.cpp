/*
 * Holds one static table of the option controls, tab by tab, and the small conversions between
 * stored session settings and what those controls show. Each row names a control, the tab index
 * and group box it sits in, its kind and label, the member of SessionSettings it edits, the rule
 * for turning a stored flag into a tick, and its tooltip. Lookups walk that table by control name.
 * The free functions turn stored flags, ports and region numbers into shown values and back, and
 * check typed text before it is stored.
 */
#include "options/option_controls.h"

#include "core/database/dates.h"
#include "core/session/session_file.h"
#include "refdata/leading_number.h"

namespace qf::options {

namespace {

using S = SessionSettings;
using K = ControlKind;
// The short aliases only keep the table rows readable; NZ and T choose how a stored flag ticks its
// box on load.
constexpr LoadRule NZ = LoadRule::NonZero;
constexpr LoadRule T = LoadRule::ExactlyTrue;

// Rows run in tab order, with tab indexes 0 to 5; a null group places the control outside any
// group box. The last two numbers are 50, 4 or 3 on some text and port rows and 0 elsewhere; the
// port rows carry 25 and 110 in the second, the values their tooltips call usual. Rows marked T
// tick only for the exact true value, so a stored nonzero that differs from kTrue loads unticked.
const OptionControl kControls[] = {
    // Tab 1 "Display"
    {0, "Title Bar", "DisplayTitleDesc", K::Text, "Description", &S::TitleDescription, NZ,
     "The description of the configured session appearing on the titlebar", 50, 0},
    {0, "Screen Facilities", "ToolBarCheck", K::Check, "Tool Bar", &S::DisplayToolbar, NZ,
     "Switch the tool bar / icon facilities at the top of the application screen on/off", 0, 0},
    {0, "Screen Facilities", "StatusBarCheck", K::Check, "Status Bar", &S::DisplayStatusbar, NZ,
     "Switch the status bar facility at the bottom of the application screen on/off", 0, 0},
    {0, "Screen Facilities", "ProgressBarCheck", K::Check, "Progress Bar", &S::DisplayProgressbar, NZ,
     "Display the progress bar when creating and opening faults", 0, 0},
    {0, "Status Bar Advanced", "DisplayStatusbarMessages", K::Check, "Messages", &S::StatusbarDebug, NZ, "", 0, 0},
    {0, "Status Bar Advanced", "DisplayStatusbarConnection", K::Check, "Connection State",
     &S::StatusbarConnectionStatus, NZ, "", 0, 0},
    {0, "Status Bar Advanced", "DisplayStatusbarEngineer", K::Check, "Current Engineer", &S::StatusbarEngineer, NZ,
     "", 0, 0},
    {0, "Status Bar Advanced", "DisplayStatusbarAdmin", K::Check, "Admin Mode", &S::StatusbarAdminMode, NZ, "", 0, 0},
    {0, "Status Bar Advanced", "DisplayStatusbarContract", K::Check, "Contract Alert", &S::StatusbarContract, NZ,
     "", 0, 0},
    {0, "Status Bar Advanced", "DisplayStatusbarDate", K::Check, "Date", &S::StatusbarDate, NZ, "", 0, 0},
    {0, "Status Bar Advanced", "DisplayStatusbarTime", K::Check, "Time", &S::StatusbarTime, NZ, "", 0, 0},
    {0, "Menu Bar", "DisplayMenuFileCheck", K::Check, "File", &S::MenubarFile, NZ, "", 0, 0},
    {0, "Menu Bar", "DisplayMenuEditCheck", K::Check, "Edit", &S::MenubarEdit, NZ, "", 0, 0},
    {0, "Menu Bar", "DisplayMenuDatabaseCheck", K::Check, "Database", &S::MenubarDatabase, NZ, "", 0, 0},
    {0, "Menu Bar", "DisplayMenuFaultsCheck", K::Check, "Faults", &S::MenubarFaults, NZ, "", 0, 0},
    {0, "Menu Bar", "DisplayMenuResponderCheck", K::Check, "Responder", &S::MenubarResponder, NZ, "", 0, 0},
    {0, "Menu Bar", "DisplayMenuStatisticsCheck", K::Check, "Statistics", &S::MenubarStatistics, NZ, "", 0, 0},
    {0, "Menu Bar", "DisplayMenuHelpCheck", K::Check, "Help", &S::MenubarHelp, NZ, "", 0, 0},

    // Tab 2 "Database"
    {1, "Location", "DatabaseFilePath", K::Text, "File Path", &S::DatabaseLocation, NZ,
     "The file-path / location of the Microsoft Access database (.mdb file)", 0, 0},
    {1, "Connection Time", "DatabaseAutoTransferCheck", K::Check, "Auto Fault-Transfer Checker",
     &S::DatabaseAutoTransfer, NZ, "Check for requested fault transfers at connection-time", 0, 0},
    {1, "Connection Time", "DatabaseAutoResponderCheck", K::Check, "Auto Email Responder", &S::DatabaseAutoResponder,
     NZ, "Check the POP server for email requests at connection-time", 0, 0},
    {1, "Connection Time", "DatabaseAutoMessagesCheck", K::Check, "Auto Message Checker", &S::DatabaseAutoMessages,
     NZ, "Check for new messages at connection-time", 0, 0},
    {1, "Login Using", "UserList", K::User, "User's Initials", &S::CurrentUserInitial, NZ,
     "Select the user for which you will log into the facilities with", 0, 0},

    // Tab 3 "Preferences"
    {2, "On Startup", "IntroScreenCheck", K::Check, "Display Intro Screen", &S::DisplayIntroScreen, T,
     "Whether to display the splash screen before the main program interface opens", 0, 0},
    {2, "On Startup", "AutoConnectCheck", K::Check, "Auto Connect to Database", &S::DatabaseAutoConnect, NZ,
     "Automatically connect to the database detailed above upon application startup", 0, 0},
    {2, "On Exit", "SaveCheck", K::Check, "Save Configuration", &S::AutoSaveConfig, T,
     "Save the configuration automatically upon program shutdown", 0, 0},
    {2, "Region", "PrefRegionList", K::Region, "", &S::RegionalSetting, NZ,
     "Select the appropriate region, this will effect date and time settings", 0, 0},
    {2, "Debug", "PrefRecordCheck", K::Check, "Record Enabled", &S::DebugOn, T, "Record debugging information", 0, 0},
    {2, "Debug", "PrefQuickviewCheck", K::Check, "Quick View", &S::DebugShortcut, T,
     "View the current debug information by double-clicking on the Status of the StatusBar", 0, 0},

    // Tab 4 "Detail Nanny"
    {3, nullptr, "NannyEnabledCheck", K::Check, "Nanny Enabled", &S::NewFaultDetailChecking, T,
     "Insures that users enter a minimum of detail into a new fault", 0, 0},
    {3, "Restrictions", "NannyCustomerCheck", K::Check, "Customer", &S::NannyCustomer, T,
     "Users must enter the customer name", 0, 0},
    {3, "Restrictions", "NannyContactCheck", K::Check, "Contact", &S::NannyContact, T,
     "Users must enter the contact name", 0, 0},
    {3, "Restrictions", "NannyContactTelCheck", K::Check, "Contact Tel. No.", &S::NannyContactTelno, T,
     "Users must enter the contact telephone number", 0, 0},
    {3, "Restrictions", "NannyProblemCheck", K::Check, "Problem Brief", &S::NannyProblemBrief, T,
     "Users must enter the problem brief", 0, 0},
    {3, "Restrictions", "NannyProductCheck", K::Check, "Product", &S::NannyProduct, T,
     "Users must enter the product name", 0, 0},
    {3, "Restrictions", "NannyOsCheck", K::Check, "Operating System", &S::NannyOs, T,
     "Users must enter the operating system name", 0, 0},
    {3, "Restrictions", "NannyHardwareCheck", K::Check, "Hardware", &S::NannyHardware, T,
     "Users must enter the hardware name", 0, 0},

    // Tab 5 "Email"
    {4, nullptr, "EmailEnabledCheck", K::Check, "Connectivity Enabled", &S::ResponderEnabled, T,
     "Email connectivity allows the user to access the email responder and email notification features", 0, 0},
    {4, "SMTP Server", "EmailSmtpHostname", K::Text, "Hostname", &S::ResponderSmtpHostname, NZ,
     "The ip-address or hostname of your SMTP server", 0, 0},
    {4, "SMTP Server", "EmailSmtpPort", K::Port, "TCP Port", &S::ResponderSmtpPort, NZ,
     "The TCP/IP port of your SMTP server, usually 25", 4, 25},
    {4, "SMTP Server", "EmailSmtpAddress", K::Text, "Return Address", &S::ResponderSmtpReturnAddress, NZ,
     "The address to which customers will return messages to", 0, 0},
    {4, "POP Server", "EmailPopHostname", K::Text, "Hostname", &S::ResponderPopHostname, NZ,
     "The ip-address or hostname of your POP server", 0, 0},
    {4, "POP Server", "EmailPopPort", K::Port, "TCP Port", &S::ResponderPopPort, NZ,
     "The TCP/IP port of your POP server, usually 110", 4, 110},
    {4, "POP Server", "EmailPopUsername", K::Text, "Username", &S::ResponderPopUsername, NZ,
     "The username you have setup for the email responder on your POP server", 0, 0},
    {4, "POP Server", "EmailPopPassword", K::Password, "Password", &S::ResponderPopPassword, NZ,
     "The password you have setup for the email responder on your POP server", 0, 0},

    // Tab 6 "Fault Logging"
    {5, "Logging Options", "PrefContractCheck", K::Check, "Auto Contract Checking", &S::ContractChecking, T,
     "Provides a warning message with customers whose contract has now expired", 0, 0},
    {5, "Logging Options", "PrefAutoprintCheck", K::Check, "Auto Print on Creation", &S::PrintOnExit, T,
     "Print the fault log automatically when leaving new fault window", 0, 0},
    {5, "Logging Options", "PrefAutoemailCheck", K::Check, "Auto Email on Creation", &S::EmailOnExit, T,
     "Send an email notification automatically when leaving new fault window", 0, 0},
    {5, "Logging Options", "DisplayCapsAutoCheck", K::Check, "Auto Caps Lock", &S::AutoCapsLock, NZ,
     "Determines whether the CAPS LOCK should be toggled on/off during fault usage", 0, 0},
    {5, "Logging Options", "PrefFaultAccessCheck", K::Check, "Access to All Faults", &S::FaultAccessUnlimited, T,
     "Sets whether engineers should be able to view other engineer's fault logs", 0, 0},
    {5, "Logging Options", "PrefQuickfindCheck", K::Check, "Quick Fault Find", &S::FaultQuickFind, T,
     "Provide a list of existing faults as opposed to manual entry on fault-open", 0, 0},
    {5, "Auto Call Warning", "PrefCallCheck", K::Check, "Warning Enabled", &S::CallChecking, T,
     "Provides a warning message with customers using a large number of calls without being on-contract", 0, 0},
    {5, "Auto Call Warning", "PrefCallNumber", K::Text, "Number of Calls", &S::CallCheckingNumber, NZ,
     "The number of calls to detect before displaying the above warning", 3, 0},
};

} // namespace

// The span views a static array, so it stays valid for the whole run and never needs copying.
std::span<const OptionControl> optionControls() { return kControls; }

// Linear search that compares names exactly, so case matters; it returns the first matching row,
// or nullptr when no row has that name.
const OptionControl* findOptionControl(const QString& name)
{
    for (const OptionControl& control : kControls)
        if (name == QLatin1String(control.name)) return &control;
    return nullptr;
}

// With NonZero any stored value other than 0 ticks the box. With ExactlyTrue a stored 1 ticks it
// only if 1 equals kTrue, so rows using this rule ignore stray nonzero values.
bool checkedOnLoad(LoadRule rule, IntBool value)
{
    return rule == LoadRule::NonZero ? value != 0 : value == kTrue;
}

// A stored port of 0 or below counts as unset and shows the row's fallback. For example, stored 0
// with fallback 25 shows 25, stored -3 also shows 25, and stored 587 shows 587.
std::int16_t shownPort(std::int16_t stored, std::int16_t unset) { return stored <= 0 ? unset : stored; }

// Turns the typed port text into a value for storing, falling back to the row's default when the
// box is left empty.
std::optional<std::int16_t> portValue(const QString& text, std::int16_t unset)
{
    // An empty box stores the fallback rather than failing, so clearing the SMTP port stores 25.
    if (text.isEmpty()) return unset;
    // Any other text goes to leadingInteger16, and its result, including no value at all, is
    // returned unchanged.
    return leadingInteger16(text);
}

// Returns an empty string when the typed text may be stored, or else a phrase describing why it
// cannot.
QString typedTextProblem(const OptionControl& control, const QString& value)
{
    // The check every session value must pass comes first, and its message wins over the
    // field-specific one below.
    const QString problem = sessionValueProblem(value);
    if (!problem.isEmpty()) return problem;
    // get_if yields null when the row's field is not a text member, such as a check box or a port,
    // so the extra test is skipped for those rows.
    const auto* field = std::get_if<TextField>(&control.field);
    // Only the SMTP return address is limited further, because the other text fields have no extra
    // rule here.
    if (field && *field == &SessionSettings::ResponderSmtpReturnAddress) {
        // The first forbidden character ends the scan. For example, "help@site; sales@site" is
        // refused at the semicolon, while "help@site" passes.
        for (const QChar c : value)
            if (QStringView(u",;:\"").contains(c))
                return QStringLiteral("cannot hold a comma, a semicolon, a colon or a double quote");
    }
    return {};
}

// Zero shows the Europe entry and any other number shows the United States entry.
QString regionText(std::int16_t regionalSetting)
{
    return QString::fromLatin1(regionalSetting != 0 ? kRegionUnitedStates : kRegionEurope);
}

std::int16_t regionalSettingOf(const QString& listText)
{
    // Only an exact match of the Europe text maps back to 0, while any other text, even an empty
    // one, gives 1. So a stored 5 shows the United States text and is saved back as 1.
    return listText == QLatin1String(kRegionEurope) ? 0 : 1;
}

} // namespace qf::options
