/*
 * Pushes the session settings onto a MainWindowPort. ShowDisplaySettings sets the visibility of
 * the toolbar, the status bar and its panels, and the menus. ApplySessionSettings does that too,
 * then sets the title, the date format, the database connection, and the administration and help
 * controls. Settings are only read; AppState.DateFormat is the one value written. Most display
 * flags count any non-zero value as on, while the menus and the connect, admin, help and
 * administrate switches need exactly -1.
 */
#include "core/windows/apply_session_settings.h"

#include <stdexcept>

#include "core/database/connection.h"
#include "core/database/dates.h"
#include "core/main_window_port.h"
#include "core/session/session_settings.h"

namespace qf {

namespace {

// Most display switches accept any non-zero value; the menus want exactly -1.
bool anyNonZero(IntBool flag) { return flag != 0; }
// A menu flag of 1 therefore hides its menu, though a toolbar flag of 1 shows the toolbar.
bool exactlyTrue(IntBool flag) { return flag == kTrue; }

} // namespace

void ShowDisplaySettings(MainWindowPort& form)
{
    const SessionSettings& s = settings();
    const AppState& state = appState();

    form.setToolbarVisible(anyNonZero(s.DisplayToolbar));
    form.setStatusbarVisible(anyNonZero(s.DisplayStatusbar));
    form.setPanelVisible(QStringLiteral("Status"), anyNonZero(s.StatusbarDebug));

    // Each row ties a menu objectName to its flag; MenubarStatistics drives mnuFaultsView.
    const struct {
        const char* menu;
        IntBool flag;
    } menus[] = {
        {"mnuFile", s.MenubarFile},         {"mnuEdit", s.MenubarEdit},
        {"mnuDatabase", s.MenubarDatabase}, {"mnuFaults", s.MenubarFaults},
        {"mnuResponder", s.MenubarResponder}, {"mnuFaultsView", s.MenubarStatistics},
        {"mnuHelp", s.MenubarHelp},
    };
    for (const auto& m : menus) form.setMenuVisible(QString::fromLatin1(m.menu), exactlyTrue(m.flag));

    // With the connection panel on, exactly one of Online and Offline shows, chosen by whether
    // DatabaseConnected is exactly -1; with it off, both are hidden.
    if (anyNonZero(s.StatusbarConnectionStatus)) {
        const bool online = state.DatabaseConnected == kTrue;
        form.setPanelVisible(QStringLiteral("Online"), online);
        form.setPanelVisible(QStringLiteral("Offline"), !online);
    } else {
        form.setPanelVisible(QStringLiteral("Online"), false);
        form.setPanelVisible(QStringLiteral("Offline"), false);
    }

    form.setPanelVisible(QStringLiteral("User"), anyNonZero(s.StatusbarEngineer));
    form.setPanelVisible(QStringLiteral("Admin"), anyNonZero(s.StatusbarAdminMode));
    form.setPanelVisible(QStringLiteral("Date"), anyNonZero(s.StatusbarDate));
    form.setPanelVisible(QStringLiteral("Time"), anyNonZero(s.StatusbarTime));
    form.setPanelVisible(QStringLiteral("Contract"), anyNonZero(s.StatusbarContract));
}

void ApplySessionSettings()
{
    MainWindowPort* form = mainWindow();
    // The overload taking a form does the work; this one only finds the main window and throws
    // std::runtime_error when there is none.
    if (!form) throw std::runtime_error("no main window to apply the session to");
    ApplySessionSettings(*form);
}

void ApplySessionSettings(MainWindowPort& form)
{
    const SessionSettings& s = settings();
    AppState& state = appState();

    ShowDisplaySettings(form);

    // An empty TitleDescription leaves the current title unchanged.
    if (!s.TitleDescription.isEmpty())
        form.setTitle(QStringLiteral("Quillfern - ") + s.TitleDescription);

    // The date format is in place before connecting, so that whatever the
    // connection's checks write is stamped in this session's format.
    state.DateFormat = dateFormatForRegion(s.RegionalSetting);

    // Any value other than -1, including 1, goes offline.
    if (s.DatabaseAutoConnect == kTrue)
        ConnectDatabase();
    else
        SwitchDatabaseOffline();

    const bool admin = s.AdminUser == kTrue;
    form.setPanelEnabled(QStringLiteral("Admin"), admin);
    form.setPanelToolTip(QStringLiteral("Admin"), admin ? QStringLiteral("Administration mode enabled")
                                                        : QStringLiteral("Administration mode disabled"));
    // These three items are enabled or disabled together with the Admin panel.
    for (const char* item : {"mnuDatabaseCreateNew", "mnuDatabaseAddUser", "mnuDatabaseDeleteUser"})
        form.setMenuEnabled(QString::fromLatin1(item), admin);

    const bool help = s.HelpAvailable == kTrue;
    form.setButtonEnabled(QStringLiteral("Help"), help);
    form.setMenuEnabled(QStringLiteral("mnuHelpContents"), help);
    form.setMenuEnabled(QStringLiteral("mnuHelpSearch"), help);

    state.DateFormat = dateFormatForRegion(s.RegionalSetting);

    // mnuDatabaseAdmin and mnuDatabaseBar2 show or hide together.
    const bool administrate = s.DatabaseAdministrate == kTrue;
    form.setMenuVisible(QStringLiteral("mnuDatabaseAdmin"), administrate);
    form.setMenuVisible(QStringLiteral("mnuDatabaseBar2"), administrate);
}

} // namespace qf
