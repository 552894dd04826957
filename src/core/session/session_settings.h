#pragma once
// The two process-wide records: SessionSettings, the saved settings of the
// session file, and AppState, the run-time values that are never saved.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace qf {

// A 16-bit flag: -1 true, 0 false.
using IntBool = std::int16_t;
constexpr IntBool kTrue = -1;
constexpr IntBool kFalse = 0;

struct SessionSettings {
    // [DATABASE]
    QString DatabaseLocation;
    IntBool DatabaseAutoConnect = 0;
    IntBool DatabaseAutoTransfer = 0;
    IntBool DatabaseAutoResponder = 0;
    IntBool DatabaseAutoMessages = 0;
    IntBool DatabaseAdministrate = 0;
    // [DISPLAY]
    IntBool DisplayIntroScreen = 0;
    IntBool DisplayToolbar = 0;
    IntBool DisplayStatusbar = 0;
    IntBool DisplayProgressbar = 0;
    IntBool StatusbarDebug = 0;
    IntBool StatusbarConnectionStatus = 0;
    IntBool StatusbarEngineer = 0;
    IntBool StatusbarAdminMode = 0;
    IntBool StatusbarDate = 0;
    IntBool StatusbarTime = 0;
    IntBool StatusbarContract = 0;
    IntBool MenubarFile = 0;
    IntBool MenubarEdit = 0;
    IntBool MenubarDatabase = 0;
    IntBool MenubarFaults = 0;
    IntBool MenubarResponder = 0;
    IntBool MenubarStatistics = 0;
    IntBool MenubarHelp = 0;
    // [USER]
    QString CurrentUserInitial;
    IntBool AdminUser = 0;
    // [DEBUG]
    IntBool DebugOn = 0;
    QString DebugFileName;
    IntBool DebugShortcut = 0;
    // [SESSION PREFERENCES]
    IntBool AutoSaveConfig = 0;
    IntBool ContractChecking = 0;
    IntBool CallChecking = 0;
    QString CallCheckingNumber;
    QString ExcelPath;
    IntBool FaultQuickFind = 0;
    QString FaultReportLocation;
    IntBool PrintOnExit = 0;
    IntBool EmailOnExit = 0;
    IntBool AutoCapsLock = 0;
    QString TitleDescription;
    IntBool FaultAccessUnlimited = 0;
    IntBool DateManualEdit = 0;
    std::int16_t RegionalSetting = 0;
    IntBool HelpAvailable = 0;
    IntBool WizardOnStartup = 0;
    // [DETAIL NANNY]
    IntBool NewFaultDetailChecking = 0;
    IntBool NannyCustomer = 0;
    IntBool NannyContact = 0;
    IntBool NannyContactTelno = 0;
    IntBool NannyProblemBrief = 0;
    IntBool NannyProduct = 0;
    IntBool NannyOs = 0;
    IntBool NannyHardware = 0;
    // [EMAIL RESPONDER]
    IntBool ResponderEnabled = 0;
    QString ResponderPopHostname;
    std::int16_t ResponderPopPort = 0;
    QString ResponderPopUsername;
    QString ResponderPopPassword; // plain in memory, protected in the file
    QString ResponderSmtpHostname;
    std::int16_t ResponderSmtpPort = 0;
    QString ResponderSmtpReturnAddress;
    std::int16_t ResponderCommsTimeout = 0;
    QString ResponderLogFile;

    bool operator==(const SessionSettings&) const = default;
};

struct AppState {
    QString AdminTableName;
    QString StartupDrive;
    QString StartupDirectory;
    std::int16_t OpenWindowCount = 0;
    std::int16_t FaultWindowCount = 0;
    QString CurrentSessionFile;
    double LatestDatabaseVersion = 0.0;
    double DatabaseVersion = 0.0;
    IntBool DatabaseConnected = 0;
    QString LogPrefix;
    IntBool DebugFileStarted = 0;
    // Initials in table order followed by one empty entry.
    QStringList EngineerList;
    IntBool MailInProgress = 0;
    // The mail work under way that holds MailInProgress (MailInProgressHold).
    std::int16_t MailHolds = 0;
    QString DateFormat;
    QString LastFaultCreated;
    // The session file last read, when it was not UTF-8 and so was read as
    // Windows-1252 (its absolute path); saving to it writes Windows-1252
    // again. Empty when the last file read was UTF-8.
    QString Windows1252SessionFile;
};

SessionSettings& settings();
AppState& appState();

// Mail work that keeps MailInProgress at -1 while it lasts: a responder run,
// a notification being sent. Holds nest: the flag goes back to 0 only when
// the last of them ends, so a notification sent during a run leaves the
// run's refusals of exit and of a session change in force.
class MailInProgressHold {
public:
    MailInProgressHold();
    ~MailInProgressHold();
    MailInProgressHold(const MailInProgressHold&) = delete;
    MailInProgressHold& operator=(const MailInProgressHold&) = delete;
};

// Both records back to their program-start values (tests start from here).
void resetProcessState();

// The program's version, 1.2.3, and its text forms.
constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 2;
constexpr int kVersionRevision = 3;
QString versionText(); // "1.2.3"

} // namespace qf
