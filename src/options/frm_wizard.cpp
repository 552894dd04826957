/*
 * A modal six-screen wizard that creates a new session. Screens 1 to 5 ask for a session file name
 * and description, whether to create a new database or use an existing one, and the engineer's
 * initials; screen 6 builds the session. Each screen is a panel built from the kItems table, and
 * its controls are found by object name through m_controls. m_currentScreen drives
 * ShowWizardScreen: Next first checks the current screen in screenCheckPasses, and Back jumps from
 * screen 4 or 5 straight to 2. Reaching screen 6 runs CreateNewSession once, which builds the new
 * settings in a copy, writes the session file and only then applies it.
 */
#include "options/frm_wizard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <stdexcept>

#include "core/database/connection.h"
#include "core/database/maintenance.h"
#include "core/database/schema.h"
#include "core/main_window_port.h"
#include "core/log/status_log.h"
#include "core/windows/apply_session_settings.h"
#include "core/session/session_file.h"
#include "core/session/session_settings.h"
#include "platform/db/data_source.h"
#include "platform/program_files.h"
#include "platform/prompts.h"
#include "platform/ui/title_bar.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_keys.h"
#include "refdata/reference_ids.h"

namespace qf {

namespace {

// The kind of control a kItems row makes; buildScreens picks its widget and grid position from
// this.
enum class Item { Label, Text, LockedText, Button, Radio, Picture, Progress };

// One row of the screen table, read by buildScreens in table order for each screen number.
struct ScreenItem {
    int screen;
    Item kind;
    const char* name;  // nullptr for a plain label
    const char* text;  // caption or design text
    // The longest text a box accepts; 0 leaves the box without a limit, since setMaxLength is
    // called only when this is above 0.
    int maxLength;
};

// Every screen's controls with their design values, top to bottom; a
// Browse button stands beside the box before it, a picture beside the
// label after it.
const ScreenItem kItems[] = {
    {1, Item::Label, nullptr, "Enter a name for your session file (.qfs):", 0},
    {1, Item::Text, "SessionFilename", "default.qfs", 0},
    {1, Item::Button, "SessionBrowseButton", "Browse", 0},
    {1, Item::Label, nullptr, "Type a brief description of this session configuration:", 0},
    {1, Item::Text, "SessionDescription", "default session", 50},
    {2, Item::Label, nullptr, "Do you need to create a Quillfern database:", 0},
    {2, Item::Radio, "DatabaseCreateRadio", "Yes, I would like help in creating a new database", 0},
    {2, Item::Radio, "DatabaseExistingRadio", "No, I would like to point at my existing database", 0},
    {3, Item::Label, nullptr, "Enter a name for your new database (.mdb):", 0},
    {3, Item::LockedText, "DatabaseFilename", "", 0},
    {3, Item::Button, "DatabaseBrowseButton", "Browse", 0},
    {4, Item::Label, nullptr, "Locate your existing Quillfern database (.mdb):", 0},
    {4, Item::Text, "DatabaseExistingFileName", "", 0},
    {4, Item::Button, "DatbaseExistingBrowseButton", "Browse", 0},
    {5, Item::Label, "UsernameLabel", "Enter your initials, these will be used to represent your engineer:", 0},
    {5, Item::Text, "Username", "", 3},
    {5, Item::Picture, "UserWarningPicture", "", 0},
    {5, Item::Label, "UserWarningLabel",
     "If these initials exist within your database then no database modifications will be made, if these "
     "initials do not exist within the database then a new engineer will be created",
     0},
    {6, Item::Label, nullptr, "You have completed the wizard, now attempting to create this session configuration:", 0},
    {6, Item::Progress, "ProgressBar", "", 0},
    {6, Item::Label, "WizardResultLabel", "Wizard Result : ", 0},
};

// Screens are numbered 1 to 6, and screen n is m_screens[n - 1].
constexpr int kScreenCount = 6;
// Left edges in twips: every panel sits at kHiddenLeft, far outside the dialog, and the shown one
// is moved to kShownLeft, so only one panel is ever in view.
constexpr int kShownLeft = 1080;
constexpr int kHiddenLeft = -20000;

const QString kMessageTitle = QStringLiteral("Wizard Message");
const QString kDatabaseFilter = QStringLiteral("Quillfern Database (*.mdb)");

// A step of the session's creation that did not succeed; it has reported
// why where it could.
struct StepFailed : std::runtime_error {
    // Thrown by a step that has already shown or logged its own reason; CreateNewSession's catch
    // turns it into a failed result.
    StepFailed() : std::runtime_error("session wizard step failed") {}
};

void returnToProgramFolder()
{
    // Relative names are resolved from the current folder, so this moves back to the startup
    // folder when one is known and does nothing otherwise.
    if (!appState().StartupDirectory.isEmpty()) QDir::setCurrent(appState().StartupDirectory);
}

// The session file a typed name stands for: a relative name lies in the
// program folder.
QString sessionFilePath(const QString& typed)
{
    returnToProgramFolder();
    // The absolute form lets sessionFileMayBeWritten compare the typed name with the one the save
    // dialog confirmed, whatever relative spelling was used.
    return QFileInfo(resolveProgramFile(typed)).absoluteFilePath();
}

const ReferenceTable& engineersTable()
{
    const ReferenceTable* table = findReferenceTable(u"User");
    // Without the engineers reference table no reference number can be issued, so this is treated
    // as a program error, not a step failure.
    if (!table) throw std::logic_error("no engineers reference table");
    return *table;
}

// Adds the engineer as one step over the database at location, unless
// initials equal to these (letter case ignored) are stored already.
// Returns the initials the database holds for the engineer, and whether the
// engineer was added. Throws db::DbError or StepFailed.
std::pair<QString, bool> findOrAddEngineer(const QString& location, const QString& initials, bool search)
{
    const ReferenceTable& engineers = engineersTable();
    db::DataSource& source = mainData1();
    // Opens mainData1 as a writable dynaset over the Engineers table of the database at location.
    source.setDatabaseName(location);
    source.setRecordsetType(db::RecordsetType::Dynaset);
    source.setReadOnly(false);
    source.setRecordSource(QString::fromLatin1(table::Engineers));
    try {
        // The search, the reference number taken and the new row share one transaction, so the
        // number and the row are committed together or not at all.
        source.beginTransaction();
        if (search) {
            db::Recordset& rows = source.Refresh();
            rows.FindFirst({{QString::fromLatin1(field::EngineersInitials), initials}});
            // Initials matched by the search are returned as stored, so an engineer already in the
            // database keeps the stored spelling rather than the typed one.
            if (!rows.NoMatch()) {
                const QString stored = rows.text(QString::fromLatin1(field::EngineersInitials));
                // Nothing has been written yet, so the transaction is rolled back before closing
                // and returning.
                source.rollback();
                source.close();
                LogStatus(QStringLiteral("Engineer already existed, no need to create"));
                return {stored, false};
            }
            LogStatus(QStringLiteral("Engineer does not exist, attempting to create"));
        }
        const std::optional<QString> reference = NextReferenceId(source, engineers);
        // No reference number means no row can be added; the catch below closes the source before
        // StepFailed goes on.
        if (!reference) throw StepFailed();
        db::Recordset& rows = source.recordset();
        rows.AddNew();
        rows.setField(QString::fromLatin1(field::EngineersReferenceNo), *reference);
        rows.setField(QString::fromLatin1(field::EngineersInitials), initials);
        // The row holds only the new reference number and the initials.
        rows.Update();
        source.commit();
        source.close();
    } catch (...) {
        // Any failure, including StepFailed above, closes the source and rethrows, so the caller
        // sees the original exception.
        source.close(); // rolls back what was not committed
        throw;
    }
    // Only the search path logs here; when search is false the caller logs its own closing line.
    if (search) LogStatus(QStringLiteral("Engineer added to database successfully"));
    return {initials, true};
}

// The focus to a control; a box gets the caret after its last character,
// with nothing selected, so that typing adds to its text.
void focusOn(QWidget* control)
{
    control->setFocus();
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
        box->deselect();
        // Setting the caret to text().size() places it after the last character, e.g. 3 for "ABC".
        box->setCursorPosition(int(box->text().size()));
    }
}

} // namespace

// The window flags leave out the close box, and the fixed size of 6015 by 3150 twips is converted
// to pixels.
frmWizard::frmWizard(QWidget* owner)
    // No control box: only the wizard's own buttons close it.
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmWizard"));
    announceTitleBarButtonsOnShow(*this);
    setWindowTitle(QStringLiteral("Session Wizard"));
    setModal(true);
    setFixedSize(twipsToPixels(6015), twipsToPixels(3150));

    // Screens are built before the buttons, and the buttons then join m_controls under their own
    // names.
    buildScreens();

    // Back, Next and Cancel share one row 2580 twips down, each 1095 twips wide, and differ only
    // in left edge and handler.
    const struct {
        QPushButton** button;
        const char* name;
        const char* caption;
        int left;
        void (frmWizard::*handler)();
    } buttons[] = {
        {&m_back, "BackButton", "< &Back", 2280, &frmWizard::BackButton_Click},
        {&m_next, "NextButton", "&Next >", 3375, &frmWizard::NextButton_Click},
        {&m_cancel, "CancelButton", "Cancel", 4800, &frmWizard::CancelButton_Click},
    };
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        // No button becomes default just by taking the focus, so Enter keeps pressing Next until
        // screen 6 makes Cancel the default.
        button->setAutoDefault(false);
        button->setGeometry(twipsToPixels(b.left), twipsToPixels(2580), twipsToPixels(1095), twipsToPixels(375));
        connect(button, &QPushButton::clicked, this, b.handler);
        m_controls.insert(button->objectName(), button);
        *b.button = button;
    }
    m_next->setDefault(true);
    // Esc presses Cancel, whatever the button reads.
    pressedByEsc(m_cancel);
    // The wizard opens on screen 1, where there is no screen to go back to.
    m_back->setEnabled(false);
}

void frmWizard::buildScreens()
{
    for (int screen = 1; screen <= kScreenCount; ++screen) {
        auto* panel = new QWidget(this);
        panel->setObjectName(QStringLiteral("Screen%1").arg(screen));
        // Every panel starts out of view; ShowWizardScreen moves one in and keeps its top of 120
        // twips.
        panel->setGeometry(twipsToPixels(kHiddenLeft), twipsToPixels(120), twipsToPixels(4695), twipsToPixels(2295));
        auto* grid = new QGridLayout(panel);
        grid->setContentsMargins(0, 0, 0, 0);
        m_screens.push_back(panel);

        int row = 0;
        // A picture waiting for the label that follows it, which goes into the same row beside it.
        QLabel* picture = nullptr;
        for (const ScreenItem& item : kItems) {
            if (item.screen != screen) continue;
            const QString text = QString::fromLatin1(item.text);
            QWidget* widget = nullptr;
            switch (item.kind) {
            case Item::Label: {
                auto* label = new QLabel(text, panel);
                label->setWordWrap(true);
                // Plain text, so captions are never read as rich text.
                label->setTextFormat(Qt::PlainText);
                if (picture) {
                    // On screen 5 this gives: UsernameLabel in row 0 over both columns, Username
                    // in row 1 column 0, the picture in row 2 column 0 and UserWarningLabel in row
                    // 2 column 1.
                    grid->addWidget(label, row - 1, 1);
                    picture = nullptr;
                } else {
                    grid->addWidget(label, row++, 0, 1, 2);
                }
                widget = label;
                break;
            }
            case Item::Text:
            case Item::LockedText: {
                auto* box = new QLineEdit(text, panel);
                if (item.maxLength > 0) box->setMaxLength(item.maxLength);
                if (item.kind == Item::LockedText) {
                    box->setReadOnly(true);
                    // A locked box is read-only and disabled, so only its Browse button can fill
                    // it; screen 3 therefore gives the focus to that button.
                    box->setEnabled(false);
                }
                grid->addWidget(box, row++, 0);
                widget = box;
                break;
            }
            case Item::Button: {
                auto* button = new QPushButton(text, panel);
                button->setAutoDefault(false);
                // A button goes into column 1 of the row just used, beside the box before it, so
                // each Button row in kItems must follow a box.
                grid->addWidget(button, row - 1, 1);
                widget = button;
                break;
            }
            case Item::Radio: {
                auto* radio = new QRadioButton(text, panel);
                grid->addWidget(radio, row++, 0, 1, 2);
                widget = radio;
                break;
            }
            case Item::Picture: {
                picture = new QLabel(panel);
                picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
                picture->setAlignment(Qt::AlignTop);
                grid->addWidget(picture, row++, 0, Qt::AlignRight | Qt::AlignTop);
                widget = picture;
                break;
            }
            case Item::Progress: {
                auto* bar = new QProgressBar(panel);
                bar->setRange(0, 100);
                bar->setValue(0);
                grid->addWidget(bar, row++, 0, 1, 2);
                widget = bar;
                break;
            }
            }
            // Unnamed labels are not registered; every named row can be reached through control().
            if (item.name) {
                widget->setObjectName(QString::fromLatin1(item.name));
                m_controls.insert(widget->objectName(), widget);
            }
        }
        // The extra stretching row below the last one keeps each screen's controls at the top of
        // its panel.
        grid->setRowStretch(row, 1);
        grid->setColumnStretch(0, 1);
    }
    // Creating a new database is the preselected choice on screen 2.
    control<QRadioButton>("DatabaseCreateRadio")->setChecked(true);

    connect(control<QPushButton>("SessionBrowseButton"), &QPushButton::clicked, this,
            &frmWizard::SessionBrowseButton_Click);
    connect(control<QPushButton>("DatabaseBrowseButton"), &QPushButton::clicked, this,
            &frmWizard::DatabaseBrowseButton_Click);
    connect(control<QPushButton>("DatbaseExistingBrowseButton"), &QPushButton::clicked, this,
            &frmWizard::DatbaseExistingBrowseButton_Click);
}

void frmWizard::showWizard()
{
    // Like opening another session: the new one may not replace this one
    // under open windows or a mail exchange.
    if (appState().OpenWindowCount > 0) {
        messageBox(QStringLiteral("Sorry, you cannot alter your configuration whilst fault windows remain open"),
                   BoxIcon::Information, QStringLiteral("Quillfern"));
        return;
    }
    if (appState().MailInProgress == kTrue) {
        messageBox(QStringLiteral("Sorry, you cannot alter your configuration whilst mail is being sent or received"),
                   BoxIcon::Information, QStringLiteral("Quillfern"));
        return;
    }
    MainWindowPort* owner = mainWindow();
    // The wizard lives on the stack and sits over the main window when there is one; exec blocks
    // until CancelButton_Click ends it.
    frmWizard wizard(owner ? owner->window() : nullptr);
    // Form_Load sets screen 1 before exec shows the dialog, and the first show displays that
    // screen through setVisible.
    wizard.Form_Load();
    wizard.exec();
}

// An unknown name gives nullptr, which callers dereference directly, so names here and in kItems
// must agree exactly.
QWidget* frmWizard::control(const char* name) const { return m_controls.value(QLatin1String(name)); }

// Only for names of QLineEdit boxes, since the cast is not checked.
QString frmWizard::text(const char* name) const { return control<QLineEdit>(name)->text(); }

// --- Window events ---------------------------------------------------------------

void frmWizard::Form_Load()
{
    LogStatus(QStringLiteral("Starting session wizard"));
    m_currentScreen = 1;
}

void frmWizard::Form_Activate() { ShowWizardScreen(m_currentScreen); }

void frmWizard::Form_Unload() { LogStatus(QStringLiteral("Completed session wizard")); }

void frmWizard::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    // Form_Activate runs only on the first show; later shows leave the current screen as it is.
    if (visible && !m_activated) {
        m_activated = true;
        Form_Activate();
    }
}

void frmWizard::closeEvent(QCloseEvent* event)
{
    // The close box and system close are refused unless CancelButton_Click has set m_closing.
    if (!m_closing) event->ignore();
}

// Left empty, so QDialog's own Esc handling never ends the dialog; Esc reaches Cancel, whose
// handler is the only way out.
void frmWizard::reject() {}

void frmWizard::CancelButton_Click()
{
    // m_closing is set first so that closeEvent lets the close through; the result is Accepted
    // both for Cancel and for OK on screen 6.
    m_closing = true;
    Form_Unload();
    done(QDialog::Accepted);
}

// --- Screens -----------------------------------------------------------------------

void frmWizard::ShowWizardScreen(int screen)
{
    m_back->setEnabled(screen != 1);
    // Next on screen 5 leads to screen 6, which builds the session at once, so its caption becomes
    // Finish.
    m_next->setText(screen == 5 ? QStringLiteral("&Finish >") : QStringLiteral("&Next >"));
    // Each panel keeps its y and only its left edge changes, so the shown one takes the same place
    // in the dialog.
    for (QWidget* panel : m_screens) panel->move(twipsToPixels(kHiddenLeft), panel->y());
    QWidget* shown = m_screens[screen - 1];
    shown->move(twipsToPixels(kShownLeft), shown->y());

    switch (screen) {
    case 1:
        focusOn(control("SessionDescription"));
        break;
    case 2:
        // The selected option takes the focus, so that the arrow keys move
        // between the options; the focus left on the screen before would
        // stand out of sight.
        focusOn(control<QRadioButton>("DatabaseCreateRadio")->isChecked() ? control("DatabaseCreateRadio")
                                                                           : control("DatabaseExistingRadio"));
        break;
    case 3:
        focusOn(control("DatabaseBrowseButton"));
        break;
    case 4:
        focusOn(control("DatabaseExistingFileName"));
        break;
    case 5: {
        const bool existing = !control<QRadioButton>("DatabaseCreateRadio")->isChecked();
        // The warning about existing initials shows only when an existing database was chosen,
        // since a new database holds no engineers yet.
        control("UserWarningLabel")->setVisible(existing);
        control("UserWarningPicture")->setVisible(existing);
        focusOn(control("Username"));
        break;
    }
    case 6:
        // Creation runs once; showing screen 6 again does nothing.
        if (m_sessionBuilt) break;
        m_sessionBuilt = true;
        // Back and Next are removed for good, and Cancel becomes a disabled OK until the build has
        // ended, whether it succeeded or not.
        m_back->hide();
        m_next->hide();
        m_cancel->setText(QStringLiteral("OK"));
        m_cancel->setEnabled(false);
        Delay(1);
        CreateNewSession();
        m_cancel->setEnabled(true);
        // With Back and Next gone, Enter presses OK.
        m_cancel->setDefault(true);
        m_cancel->setFocus();
        break;
    default:
        break;
    }
}

void frmWizard::BackButton_Click()
{
    // Screens 3 and 4 are alternatives after screen 2, so Back from 4 or 5 goes to 2; e.g. on the
    // path 2, 4, 5, Back from 5 lands on 2, not 4. From 3 the decrement also lands on 2.
    if (m_currentScreen == 4 || m_currentScreen == 5)
        m_currentScreen = 2;
    else if (m_currentScreen > 1)
        --m_currentScreen;
    ShowWizardScreen(m_currentScreen);
}

bool frmWizard::screenCheckPasses()
{
    // Each box must hold something and, when its text goes into the session
    // file, a text the file can hold (the file's name itself is not kept in
    // it).
    const struct {
        int screen;
        const char* box;
        const char* message;
        const char* focus;
        const char* kept;  // what the text is, when the session file keeps it
    } checks[] = {
        {1, "SessionFilename", "You must select a filename for your session", "SessionFilename", nullptr},
        {1, "SessionDescription", "You must enter a description for your session", "SessionDescription",
         "The session description"},
        {3, "DatabaseFilename", "You must select a filename for your database", "DatabaseBrowseButton",
         "The database filename"},
        {4, "DatabaseExistingFileName", "You must select a filename for your database", "DatabaseExistingFileName",
         "The database filename"},
        {5, "Username", "You must enter an engineer initial", "Username", "The engineer initial"},
    };
    // Only the rows for the current screen are checked; screens 2 and 6 have none, so they pass at
    // once.
    for (const auto& check : checks) {
        if (check.screen != m_currentScreen) continue;
        QString typed = text(check.box);
        // Initials of blanks only are no initials.
        if (check.screen == 5) typed = trimBlanks(typed);
        QString refusal;
        if (typed.isEmpty())
            refusal = QString::fromLatin1(check.message);
        else if (check.kept && !sessionValueProblem(typed).isEmpty())
            refusal = QString::fromLatin1(check.kept) + QLatin1Char(' ') + sessionValueProblem(typed);
        if (!refusal.isEmpty()) {
            messageBox(refusal, BoxIcon::Exclamation, kMessageTitle);
            // The focus goes to the control that fixes the problem: for the disabled database box
            // on screen 3 that is its Browse button.
            focusOn(control(check.focus));
            return false;
        }
    }
    // Only screen 1, once its boxes pass, also asks about replacing an existing session file.
    return m_currentScreen != 1 || sessionFileMayBeWritten();
}

// A session file of the typed name is replaced only when the engineer says
// so (the save dialog has asked already for a name it returned).
bool frmWizard::sessionFileMayBeWritten()
{
    const QString path = sessionFilePath(text("SessionFilename"));
    // No question is asked when the file does not exist, or when it is the very path the save
    // dialog returned in browse.
    if (!QFileInfo::exists(path) || path == m_confirmedSessionFile) return true;
    const BoxAnswer answer = prompts().messageBox(
        QStringLiteral("The session file ") + path + QStringLiteral(" already exists, do you want to replace it?"),
        BoxButtons::YesNo, BoxIcon::Question, kMessageTitle);
    if (answer == BoxAnswer::Yes) return true;
    focusOn(control("SessionFilename"));
    return false;
}

void frmWizard::NextButton_Click()
{
    if (!screenCheckPasses()) return;
    switch (m_currentScreen) {
    case 2:
        // Screen 2 branches: an existing database goes to screen 4, a new one to screen 3.
        m_currentScreen = control<QRadioButton>("DatabaseExistingRadio")->isChecked() ? 4 : 3;
        break;
    case 3:
    case 4:
        m_currentScreen = 5;
        break;
    default:
        // Any other screen advances by one, never beyond 6; Next from 5 reaches 6, where
        // ShowWizardScreen builds the session.
        m_currentScreen = std::int16_t(std::min(m_currentScreen + 1, kScreenCount));
        break;
    }
    ShowWizardScreen(m_currentScreen);
}

// --- Browse buttons ---------------------------------------------------------------------

void frmWizard::browse(bool save, const char* title, const char* filter, const char* target, const char* failure,
                       const char* failureStatus)
{
    try {
        const FileDialogRequest request{QString::fromLatin1(title), QString::fromLatin1(filter), {}, {}};
        // An open dialog for an existing database, a save dialog otherwise; a cancelled or empty
        // choice returns and leaves the box as it was.
        const auto chosen = save ? prompts().saveFileName(request) : prompts().openFileName(request);
        if (!chosen || chosen->isEmpty()) return;
        control<QLineEdit>(target)->setText(*chosen);
        returnToProgramFolder();
        // The save dialog has already asked about replacing this file, so its absolute path is
        // kept and sessionFileMayBeWritten will not ask again.
        if (qstrcmp(target, "SessionFilename") == 0) m_confirmedSessionFile = sessionFilePath(*chosen);
    } catch (...) {
        messageBox(QString::fromLatin1(failure), BoxIcon::Exclamation, QStringLiteral("Wizard Error"));
        LogStatus(QString::fromLatin1(failureStatus));
    }
}

void frmWizard::SessionBrowseButton_Click()
{
    browse(true, "Select a Session Filename", "Quillfern Configuration File (*.qfs)", "SessionFilename",
           "Session file select failure", "Session Wizard - Failed to select session filename");
}

void frmWizard::DatabaseBrowseButton_Click()
{
    browse(true, "Select a Database Filename", "Quillfern Database (*.mdb)", "DatabaseFilename",
           "Database file select failure", "Session Wizard - Failed to select database filename");
}

void frmWizard::DatbaseExistingBrowseButton_Click()
{
    browse(false, "Locate existing Database", "Quillfern Database (*.mdb)", "DatabaseExistingFileName",
           "Database select failure", "Session Wizard - Failed to select database filename");
}

// --- Building the session ------------------------------------------------------------------

void frmWizard::setProgress(int percent)
{
    control<QProgressBar>("ProgressBar")->setValue(percent);
    // Events are processed so the bar repaints while the build runs in this call, without
    // returning to the event loop.
    QCoreApplication::processEvents();
}

bool frmWizard::CreateNewSession()
{
    // The new session is built in a copy and takes the place of the current
    // one only once its file is written, so a failure part-way leaves the
    // settings, the current session file and that file as they were, and a
    // save at exit cannot write half a session over a good one.
    const SessionSettings previous = settings();
    bool committed = false;
    try {
        setProgress(0);
        if (appState().DatabaseConnected == kTrue) {
            LogStatus(QStringLiteral("Wizard disconnecting the existing database connection"));
            // An open connection is closed first; if it is still marked connected afterwards the
            // disconnection was refused, and the build stops there.
            DisconnectDatabase();
            if (appState().DatabaseConnected == kTrue) throw StepFailed(); // refused, and said why
        }

        DefaultSettings();
        // DefaultSettings resets the global settings; they are copied into next and the previous
        // ones put back, so nothing changes until the file is written.
        SessionSettings next = settings();
        settings() = previous;
        setProgress(15);
        next.TitleDescription = text("SessionDescription");
        // Initials are stored as the engineer typed them, in upper case.
        const QString initials = trimBlanks(text("Username")).toUpper();

        QString closing;
        if (control<QRadioButton>("DatabaseCreateRadio")->isChecked()) {
            returnToProgramFolder();
            const QString location = text("DatabaseFilename");
            // The new database must be a new file: one that was there
            // already is never taken over, nor one the creation refused.
            const bool existed = QFileInfo::exists(location) || QFileInfo(location).isSymLink();
            CreateNewDatabase(location);
            // Creation counts only when no file was there before and a regular file exists
            // afterwards.
            if (existed || !QFileInfo(location).isFile()) throw StepFailed();
            next.DatabaseLocation = location;
            setProgress(30);
            setProgress(45);
            LogStatus(QStringLiteral("Attempting to add engineer to database"));
            // A new database holds no engineers, so the engineer is added without searching.
            next.CurrentUserInitial = findOrAddEngineer(location, initials, false).first;
            closing = QStringLiteral("Engineer added to database successfully");
        } else {
            next.DatabaseLocation = text("DatabaseExistingFileName");
            setProgress(45);
            LogStatus(QStringLiteral("Checking to see whether engineer exists within database"));
            // An engineer already there goes on with the initials as stored.
            next.CurrentUserInitial = findOrAddEngineer(next.DatabaseLocation, initials, true).first;
            closing = QStringLiteral("Engineer check completed successfully");
        }
        LogStatus(closing);
        setProgress(60);

        // Every session created by the wizard connects to its database automatically.
        next.DatabaseAutoConnect = kTrue;
        const QString sessionFile = sessionFilePath(text("SessionFilename"));
        setProgress(70);

        // SaveSessionFile gets only the path, so the new settings are made current first; if the
        // save fails the catch puts the previous ones back.
        settings() = next;
        if (!SaveSessionFile(sessionFile)) throw StepFailed(); // it has shown why
        // From here the file holds the new session, so a later failure keeps the new settings
        // rather than restoring the old ones.
        committed = true;
        appState().CurrentSessionFile = sessionFile;
        setProgress(80);

        LogStatus(QStringLiteral("Attempting to load the current session configuration"));
        ApplySessionSettings();
        LogStatus(QStringLiteral("Session load complete"));
        setProgress(100);
        control<QLabel>("WizardResultLabel")->setText(QStringLiteral("Wizard Result : Session created successfully"));
        LogStatus(QStringLiteral("The session configuration was created successfully"));
        return true;
    } catch (...) {
        if (!committed) settings() = previous;
        // A failure fills the bar as well and reports it on the result label; ShowWizardScreen
        // enables OK whichever result comes back.
        setProgress(100);
        control<QLabel>("WizardResultLabel")->setText(QStringLiteral("Wizard Result : Failed to create session"));
        LogStatus(QStringLiteral("Session creation failed"));
        return false;
    }
}

} // namespace qf
