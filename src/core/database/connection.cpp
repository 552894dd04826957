#include "core/database/connection.h"

#include <QFileInfo>
#include <exception>
#include <optional>

#include "core/database/maintenance.h"
#include "core/database/messages.h"
#include "core/database/numbers_given.h"
#include "core/database/support_team.h"
#include "core/database/transfers.h"
#include "core/database/database_version.h"
#include "core/main_window_port.h"
#include "core/subsystem_hooks.h"
#include "core/log/status_log.h"
#include "platform/db/connection.h"
#include "platform/db/data_source.h"
#include "platform/prompts.h"

namespace qf {

namespace {

const QString kConnectionFailureTitle = QStringLiteral("Database Connection Failure");

// The database menus of either state; the Responder menu and button follow
// separately, as a connection sets them after the menus.
void setDatabaseMenus(MainWindowPort& w, bool connected)
{
    w.setMenuEnabled(QStringLiteral("mnuDatabaseConnect"), !connected);
    w.setMenuEnabled(QStringLiteral("mnuDatabaseDisconnect"), connected);
    w.setMenuEnabled(QStringLiteral("mnuDatabaseCheckfor"), connected);
    w.setMenuEnabled(QStringLiteral("mnuDatabaseData"), connected);
    w.setMenuEnabled(QStringLiteral("mnuDatabaseAdmin"), connected && settings().AdminUser == kTrue);
    w.setMenuEnabled(QStringLiteral("mnuDatabaseView"), connected);
    w.setMenuEnabled(QStringLiteral("mnuDatabaseToolsCompact"), !connected);
    w.setMenuEnabled(QStringLiteral("mnuDatabaseToolsRepair"), !connected);
    w.setMenuEnabled(QStringLiteral("mnuDatabaseToolsSync"), !connected);
    w.setMenuEnabled(QStringLiteral("mnuFaults"), connected);
    w.setMenuEnabled(QStringLiteral("mnuFaultsView"), connected);
}

void setDatabaseButtons(MainWindowPort& w, bool connected)
{
    for (const char* key : {"New", "Open", "Disconnect", "Messages", "Transfers"})
        w.setButtonEnabled(QString::fromLatin1(key), connected);
    w.setButtonEnabled(QStringLiteral("Connect"), !connected);
    const bool responder = connected && settings().ResponderEnabled == kTrue;
    w.setMenuEnabled(QStringLiteral("mnuResponder"), responder);
    w.setButtonEnabled(QStringLiteral("Responder"), responder);
}

void setConnectionPanels(MainWindowPort& w, bool connected)
{
    if (settings().StatusbarConnectionStatus == kTrue) {
        w.setPanelVisible(QStringLiteral("Offline"), !connected);
        w.setPanelVisible(QStringLiteral("Online"), connected);
    }
}

void setOfflineInterface()
{
    MainWindowPort* w = mainWindow();
    if (!w) return;
    setDatabaseMenus(*w, false);
    setDatabaseButtons(*w, false);
    setConnectionPanels(*w, false);
    w->setPanelText(QStringLiteral("User"), QString());
    w->setPanelEnabled(QStringLiteral("Contract"), false);
    w->setPanelToolTip(QStringLiteral("Contract"), QStringLiteral("Not working on a contract customer"));
}

QString quoted(const char* name) { return db::quoteIdentifier(QString::fromLatin1(name)); }

// What the connection learns from the database besides its version, read in
// one query so that the database is opened once for both: the first usable
// fault number (kind 0) and the engineers' initials in table order (kind 1).
// A Null or too short number in the first fault row must not lock every
// engineer out, so such rows are passed over; only one fault row is read,
// however long the table.
const QString& connectionQuery()
{
    static const QString sql =
        QStringLiteral("SELECT 0 AS kind, seq, value FROM (SELECT %3 AS seq, %1 AS value FROM %2 "
                       "WHERE length(%1) >= 2 ORDER BY %3 LIMIT 1) "
                       "UNION ALL SELECT 1, %3, %4 FROM %5 ORDER BY kind, seq")
            .arg(quoted("FAULT REFERENCE NO"), quoted("Faults"), quoted(db::kRowOrderColumn),
                 quoted("ENGINEERS INITIALS"), quoted("Engineers"));
    return sql;
}

// A fault number of at least two characters gives the prefix: the first
// one, or the first two when the second is not a digit (nor any character
// coded below ':').
QString prefixOf(const QString& number)
{
    return number.at(1).unicode() < 58 ? number.left(1) : number.left(2);
}

struct DatabaseContents {
    QString firstNumber;    // "" when no fault row has a usable number
    QStringList engineers;  // non-empty initials in table order
};

DatabaseContents readContents(db::DataSource& source)
{
    source.setRecordSource(connectionQuery());
    db::Recordset& rows = source.Refresh();
    DatabaseContents contents;
    for (; !rows.eof(); rows.MoveNext()) {
        const QString value = rows.text(QStringLiteral("value"));
        if (rows.field(QStringLiteral("kind")).toInt() == 0)
            contents.firstNumber = value;
        else if (!value.isEmpty())  // a row without initials would end the list early for every reader
            contents.engineers.append(value);
    }
    rows.Close();
    return contents;
}

void setLogPrefix(const QString& firstNumber)
{
    if (firstNumber.isEmpty()) {
        LogStatus(QStringLiteral("No log prefix as this is a virgin database"));
        appState().LogPrefix.clear();
        return;
    }
    appState().LogPrefix = prefixOf(firstNumber);
    LogStatus(QStringLiteral("Log prefix retrieved from database as - ") + appState().LogPrefix);
}

// The engineer list ends in the empty entry that ends every reader's walk.
// Returns whether the current engineer is among the engineers.
bool setEngineerList(const QStringList& engineers)
{
    appState().EngineerList = engineers;
    appState().EngineerList.append(QString());
    return engineers.contains(settings().CurrentUserInitial, Qt::CaseSensitive);
}

// The general failure path. Its box tells the reason of one failure only:
// a file another program put in WAL mode that cannot be written in that
// mode here, which nothing else would show the engineer.
void generalFailure(const db::DbError* cause = nullptr)
{
    UpdateProgress(100);
    setMainBusyPointer(false);
    if (MainWindowPort* w = mainWindow()) w->Data1().close();
    const bool writeAheadLog = cause && cause->code() == db::ErrorCode::WriteAheadLog;
    QString box = QStringLiteral("There was an error connecting to the database");
    if (writeAheadLog)
        box += QStringLiteral("\r\rAnother program has put the database in WAL mode, and it cannot be written in that "
                              "mode from here: the files the mode needs beside the database (ending -wal and -shm) "
                              "cannot be made or written. Put the database back in DELETE mode from the program "
                              "that changed it, then connect again.");
    messageBox(box, BoxIcon::Exclamation, kConnectionFailureTitle);
    LogStatus(writeAheadLog ? QStringLiteral("Failed to connect to the database - the database is in WAL mode and "
                                             "cannot be written in that mode here")
                            : QStringLiteral("Failed to connect to the database"));
    SwitchDatabaseOffline();
}

void missingDatabase()
{
    UpdateProgress(100);
    setMainBusyPointer(false);
    messageBox(QStringLiteral("The database cannot be located or has not been selected"),
               BoxIcon::Exclamation, QStringLiteral("Database connection failure"));
    LogStatus(QStringLiteral("Database connection failure - missing database"));
    DisconnectDatabase();
    ShowOptionsDialog(2);
}

// The box of a database that must take the template's design first.
void askForSynchronization()
{
    const QString l = versionNumberText(appState().LatestDatabaseVersion);
    LogStatus(QStringLiteral("Database version is lower than the latest available (") + l + QStringLiteral(")"));
    messageBox(QStringLiteral("The database version is at a lower level than the latest available (") + l
                   + QStringLiteral(")\r\rYou need to synchronize your database before you can connect"),
               BoxIcon::Information, kConnectionFailureTitle);
}

// The version gate; false after its boxes, when the general failure path follows.
bool versionAccepted(double version)
{
    if (version == 1.0) {
        LogStatus(QStringLiteral("Database needs to be sent to support for conversion"));
        messageBox(QStringLiteral("The database version is at a level where it requires maintenance\r\r"
                                  "Please contact the ")
                       + QString::fromUtf8(kSupportTeamName) + QStringLiteral(" (")
                       + QString::fromUtf8(kSupportEmail) + QStringLiteral(") for assistance"),
                   BoxIcon::Exclamation, kConnectionFailureTitle);
        return false;
    }
    if (version < appState().LatestDatabaseVersion) {
        askForSynchronization();
        return false;
    }
    return true;
}

// The file's first use gives it the record of the numbers given. A file
// this workstation may not write stays without it, its generators following
// the stored rows, until a connection that may write adds it; that is no
// reason to refuse a connection that only reads. Any other failure (the
// file locked past the wait, a failing disk) fails the connection: going on
// without the record could give a deleted log's number again, and so does a
// record that cannot be made to serve every generator (the table's own rules
// turn its counters away), with its reason: every New on it would fail.
// Returns whether the connection goes on.
bool keepNumbersGiven(const QString& location)
{
    try {
        if (KeepNumbersGiven(location)) return true;
        LogStatus(QStringLiteral("Database connection failure - the record of numbers given cannot be kept"));
        return false;
    } catch (const db::DbError& e) {
        if (e.code() != db::ErrorCode::ReadOnly) throw;
        return true;
    }
}

// Everything the connection reads from the file: one wait for another
// workstation's lock in all, however many steps read it. A lock past that
// wait, or any other failure to read, takes the general failure path.
// Returns whether the connection was made.
bool connectToFile()
{
    const db::OperationLockWait oneWait;
    try {
        setMainBusyPointer(true);
        UpdateProgress(0);
        LogStatus(QStringLiteral("Attempting to connect to the database"));
        UpdateProgress(5);

        const QString location = settings().DatabaseLocation;
        if (location.isEmpty() || !QFileInfo(location).isFile()) {
            missingDatabase();
            return false;
        }

        // A file that could not be read tells nothing of its version: it
        // is no reason to synchronise, however old the reading would make it.
        std::optional<db::DbError> unreadable;
        try {
            appState().DatabaseVersion = ReadDatabaseVersion(location);
        } catch (const db::DbError& e) {
            appState().DatabaseVersion = 0.0;
            unreadable = e;
        }
        UpdateProgress(10);
        // The version boxes are for Quillfern databases of other versions;
        // advice to synchronise or to send in any other file leads nowhere.
        if (!IsQuillfernDatabase(location)) {
            LogStatus(QStringLiteral("Database connection failure - ") + location
                      + QStringLiteral(" is not a Quillfern database"));
            generalFailure();
            return false;
        }
        if (unreadable) {
            generalFailure(&*unreadable);
            return false;
        }
        if (!versionAccepted(appState().DatabaseVersion)) {
            generalFailure();
            return false;
        }
        // A file made before row keys were never given again would give a
        // deleted row's key to the next row added, so a window holding that
        // key would act on the new row. Such a file is older than this
        // design, whatever its version says: it is synchronised first, with
        // every workstation disconnected, which gives it the keys.
        if (RowKeysMayBeGivenAgain(location)) {
            askForSynchronization();
            generalFailure();
            return false;
        }
        UpdateProgress(15);
        if (!keepNumbersGiven(location)) {
            generalFailure();
            return false;
        }

        db::DataSource& source = mainData1();
        source.setDatabaseName(location);
        source.setRecordsetType(db::RecordsetType::Dynaset);
        source.setReadOnly(true);
        UpdateProgress(20);

        const DatabaseContents contents = readContents(source);
        setLogPrefix(contents.firstNumber);
        UpdateProgress(35);

        const bool engineerFound = setEngineerList(contents.engineers);
        UpdateProgress(45);
        MainWindowPort& w = *mainWindow();
        if (engineerFound) w.setPanelText(QStringLiteral("User"), settings().CurrentUserInitial);
        UpdateProgress(60);

        setConnectionPanels(w, true);
        if (w.panelText(QStringLiteral("User")).isEmpty()) settings().CurrentUserInitial.clear();
        source.close();
        UpdateProgress(70);

        setDatabaseMenus(w, true);
        UpdateProgress(80);
        setDatabaseButtons(w, true);

        source.setReadOnly(false);
        LogStatus(QStringLiteral("Database connected"));
        setMainBusyPointer(false);
        UpdateProgress(100);
        return true;
    } catch (const db::DbError& e) {
        generalFailure(&e);
        return false;
    } catch (const std::exception&) {
        generalFailure();
        return false;
    }
}

} // namespace

void ConnectDatabase()
{
    if (!connectToFile()) return;

    // Each check is an operation of its own, with its own wait.
    if (appState().DatabaseConnected == kFalse) {
        appState().DatabaseConnected = kTrue;
        if (settings().DatabaseAutoTransfer == kTrue) CheckTransferRequests();
        if (settings().DatabaseAutoMessages == kTrue) CheckMessages();
        if (settings().DatabaseAutoResponder == kTrue) RunResponder();
    }

    if (MainWindowPort* w = mainWindow()) w->Data1().close();
}

void DisconnectDatabase()
{
    setMainBusyPointer(true);
    if (appState().OpenWindowCount >= 1) {
        messageBox(QStringLiteral("You cannot disconnect the database whilst windows remain open"),
                   BoxIcon::Information, QStringLiteral("Warning"));
        setMainBusyPointer(false);
        return;
    }
    try {
        LogStatus(QStringLiteral("Attempting to disconnect from the database"));
        if (appState().DatabaseConnected == kTrue) {
            // Closing is idempotent: the connection already closed it.
            db::DataSource& source = mainData1();
            source.setReadOnly(false);
            if (source.isOpen()) source.close();
        }
        appState().DatabaseConnected = kFalse;
        appState().LogPrefix.clear();
        setOfflineInterface();
        LogStatus(QStringLiteral("Database disconnected"));
        setMainBusyPointer(false);
    } catch (const std::exception&) {
        setMainBusyPointer(false);
        messageBox(QStringLiteral("There was an error disconnecting from the database"), BoxIcon::Exclamation,
                   kConnectionFailureTitle);
        LogStatus(QStringLiteral("Failed to disconnect from the database"));
    }
}

void SwitchDatabaseOffline()
{
    try {
        appState().DatabaseConnected = kFalse;
        appState().LogPrefix.clear();
        setOfflineInterface();
        LogStatus(QStringLiteral("Database not connected"));
    } catch (const std::exception&) {
        LogStatus(QStringLiteral("Error switching database offline"));
    }
}

} // namespace qf
