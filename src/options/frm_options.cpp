/*
 * Builds and runs the modal Options dialog: six panels, one for each tab, laid out from the
 * kFrames table and the option control table, then filled from the session settings. Only the
 * selected panel is moved into view and enabled; the others sit far off to the left and are
 * disabled. Check-box handlers apply enabling rules among controls, and every change enables
 * Apply, whose enabled state doubles as the dialog's changed flag. Applying checks every typed
 * value first, then writes a copy of the settings back in one assignment and updates the main
 * window.
 */
#include "options/frm_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <vector>

#include "core/database/dates.h"
#include "core/main_window_port.h"
#include "core/log/status_log.h"
#include "core/windows/apply_session_settings.h"
#include "core/windows/child_windows.h"
#include "core/session/session_settings.h"
#include "options/option_controls.h"
#include "platform/prompts.h"
#include "platform/ui/title_bar.h"
#include "platform/ui/twips.h"

namespace qf {

using options::ControlKind;
using options::OptionControl;

namespace {

// Where each frame stands on its panel (grid cells), and how many label and
// box pairs share one of its rows.
struct FrameSpot {
    // Index of the panel, counted from 0, matching OptionControl::panel.
    int panel;
    const char* frame; // nullptr: the controls that stand outside any frame
    int row, column, rowSpan, columnSpan;
    // A text box takes two grid columns (label and box), so a frame has 2 * pairsPerRow columns;
    // check boxes span all of them.
    int pairsPerRow;
};

// Frames of one panel share that panel's grid; the row after the lowest frame is stretched so the
// frames keep to the top.
const FrameSpot kFrames[] = {
    {0, "Title Bar", 0, 0, 1, 3, 1},
    {0, "Screen Facilities", 1, 0, 1, 1, 1},
    {0, "Status Bar Advanced", 1, 1, 1, 1, 1},
    {0, "Menu Bar", 1, 2, 1, 1, 1},
    {1, "Location", 0, 0, 1, 2, 1},
    {1, "Connection Time", 1, 0, 1, 1, 1},
    {1, "Login Using", 1, 1, 1, 1, 1},
    {2, "On Startup", 0, 0, 1, 1, 1},
    {2, "On Exit", 1, 0, 1, 1, 1},
    {2, "Region", 2, 0, 1, 1, 1},
    {2, "Debug", 0, 1, 1, 1, 1},
    {3, nullptr, 0, 0, 1, 1, 1},
    {3, "Restrictions", 1, 0, 1, 1, 1},
    {4, nullptr, 0, 0, 1, 1, 1},
    {4, "SMTP Server", 1, 0, 1, 1, 2},
    {4, "POP Server", 2, 0, 1, 1, 2},
    {5, "Logging Options", 0, 0, 2, 1, 1},
    {5, "Auto Call Warning", 0, 1, 1, 1, 1},
};

bool sameFrame(const char* a, const char* b)
{
    // Captions are compared by content, and a null caption matches only another null.
    return (a == nullptr && b == nullptr) || (a && b && qstrcmp(a, b) == 0);
}

// "Status Bar Advanced" -> "fraStatusBarAdvanced".
QString frameName(const char* caption)
{
    // Only letters and digits are kept, so spaces and punctuation in a caption drop out.
    QString name = QStringLiteral("fra");
    for (const char* c = caption; *c; ++c)
        if (QChar::fromLatin1(*c).isLetterOrNumber()) name += QChar::fromLatin1(*c);
    return name;
}

// "EmailSmtpPort" gives "EmailSmtpPortLabel"; setEnabled uses the same name to find a box's
// caption.
QString labelName(const char* controlName) { return QLatin1String(controlName) + QStringLiteral("Label"); }

// The boxes that the status-bar, nanny and e-mail rules switch.
const char* const kStatusBarBoxes[] = {"fraStatusBarAdvanced",     "DisplayStatusbarMessages",
                                       "DisplayStatusbarConnection", "DisplayStatusbarEngineer",
                                       "DisplayStatusbarAdmin",    "DisplayStatusbarContract",
                                       "DisplayStatusbarDate",     "DisplayStatusbarTime"};
// Both server frames and their boxes, switched as a whole by EmailEnabledCheck_Click.
const char* const kEmailControls[] = {"fraSMTPServer",    "fraPOPServer",     "EmailSmtpHostname",
                                      "EmailSmtpPort",    "EmailSmtpAddress", "EmailPopHostname",
                                      "EmailPopPort",     "EmailPopUsername", "EmailPopPassword"};

// Check boxes whose click runs a handler of its own besides marking the change.
struct ClickHandler {
    const char* name;
    void (frmOptions::*handler)();
};
// A check box not listed here has its toggle connected to markChanged alone.
const ClickHandler kClickHandlers[] = {
    {"StatusBarCheck", &frmOptions::StatusBarCheck_Click},
    {"PrefCallCheck", &frmOptions::PrefCallCheck_Click},
    {"PrefRecordCheck", &frmOptions::PrefRecordCheck_Click},
    {"NannyEnabledCheck", &frmOptions::NannyEnabledCheck_Click},
    {"NannyCustomerCheck", &frmOptions::NannyCustomerCheck_Click},
    {"NannyContactCheck", &frmOptions::NannyContactCheck_Click},
    {"EmailEnabledCheck", &frmOptions::EmailEnabledCheck_Click},
    {"AutoConnectCheck", &frmOptions::AutoConnectCheck_Click},
};

const QString kRefusalTitle = QStringLiteral("Options");

// The frames of one panel whose rows hold label and box pairs (the two
// server frames) share their columns: each label column as wide as its
// widest label in any of them, the box columns sharing the rest alike, so
// that the boxes of one column stand one under the other.
void alignPairedFrames(const std::vector<std::vector<QGridLayout*>>& framesByPanel)
{
    // Each panel is aligned on its own: label widths are collected per column index over all its
    // paired frames. With two pairs per row, labels stand in columns 0 and 2, so those get the
    // widest label's width and columns 1 and 3 get equal stretch.
    for (const std::vector<QGridLayout*>& frames : framesByPanel) {
        std::map<int, int> labelWidths;
        for (QGridLayout* cells : frames)
            for (int i = 0; i < cells->count(); ++i) {
                auto* label = qobject_cast<QLabel*>(cells->itemAt(i)->widget());
                if (!label) continue;
                int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
                cells->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
                labelWidths[column] = std::max(labelWidths[column], label->sizeHint().width());
            }
        for (QGridLayout* cells : frames)
            for (int column = 0; column < cells->columnCount(); ++column) {
                if (labelWidths.count(column))
                    cells->setColumnMinimumWidth(column, labelWidths.at(column));
                else
                    cells->setColumnStretch(column, 1);
            }
    }
}

// A check box or any other kind of widget gives an empty string.
QString textOf(const QWidget* w)
{
    if (const auto* box = qobject_cast<const QLineEdit*>(w)) return box->text();
    if (const auto* list = qobject_cast<const QComboBox*>(w)) return list->currentText();
    return {};
}

} // namespace

frmOptions::frmOptions(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                         | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmOptions"));
    announceTitleBarButtonsOnShow(*this);
    setWindowTitle(QStringLiteral("Options"));
    setModal(true);
    // The size is fixed in twips and converted to pixels, as are all geometries below.
    setFixedSize(twipsToPixels(6150), twipsToPixels(4905));
    setFont(twipLayoutFont(font()));

    // The strip's body: the tabs' panels stand on it.
    auto* body = new QFrame(this);
    body->setFrameShape(QFrame::StyledPanel);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tbsOptions"));
    m_tabs->setDrawBase(false);
    // Adding the first tab makes it current and emits currentChanged; with signals blocked, no tab
    // switch runs before the panels exist.
    m_tabs->blockSignals(true);
    for (const char* caption : options::kTabCaptions) m_tabs->addTab(QString::fromLatin1(caption));
    m_tabs->blockSignals(false);
    // All six tabs stay in view: with a wide desktop font their captions
    // are set a little smaller rather than scrolled.
    for (QFont font = m_tabs->font(); m_tabs->sizeHint().width() > twipsToPixels(5895) && font.pointSizeF() > 6;) {
        // Shrinks half a point at a time and never below 6 points, so at the smallest size the
        // tabs may still be wider than the strip.
        font.setPointSizeF(font.pointSizeF() - 0.5);
        m_tabs->setFont(font);
    }
    const int stripLeft = twipsToPixels(120);
    const int stripTop = twipsToPixels(120);
    m_tabs->setGeometry(stripLeft, stripTop, twipsToPixels(5895), m_tabs->sizeHint().height());
    // The body starts one pixel up under the tabs, so the tab strip and the body join without a
    // gap.
    body->setGeometry(stripLeft, stripTop + m_tabs->height() - 1, twipsToPixels(5895),
                      twipsToPixels(4245) - m_tabs->height() + 1);
    connect(m_tabs, &QTabBar::currentChanged, this, [this] { tbsOptions_Click(); });

    // The panels are built before the buttons, and the event filter is installed last, so every
    // child made here, buttons included, reports its keys to the dialog.
    buildPanels();

    const struct {
        QPushButton** button;
        const char* name;
        const char* caption;
        int left;
        void (frmOptions::*handler)();
    } buttons[] = {
        {&m_ok, "cmdOK", "OK", 2490, &frmOptions::cmdOK_Click},
        {&m_cancel, "cmdCancel", "Cancel", 3720, &frmOptions::cmdCancel_Click},
        {&m_apply, "cmdApply", "Apply", 4920, &frmOptions::cmdApply_Click},
    };
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        // No default button: Enter presses nothing.
        button->setAutoDefault(false);
        button->setGeometry(twipsToPixels(b.left), twipsToPixels(4455), twipsToPixels(1095), twipsToPixels(375));
        connect(button, &QPushButton::clicked, this, b.handler);
        *b.button = button;
    }
    // Apply starts disabled; isChanged reads this state.
    m_apply->setEnabled(false);

    // The dialog sees every key before the focused control does.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
    installEventFilter(this);
}

void frmOptions::buildPanels()
{
    std::vector<std::vector<QGridLayout*>> pairedFrames(options::kTabCount);
    for (int panel = 0; panel < options::kTabCount; ++panel) {
        auto* page = new QWidget(this);
        page->setObjectName(QStringLiteral("picOptions"));
        page->setProperty("index", panel);
        // Each panel starts off to the left and disabled; tbsOptions_Click moves the selected one
        // into view.
        page->setGeometry(-twipsToPixels(20000), twipsToPixels(480), twipsToPixels(5685), twipsToPixels(3780));
        page->setEnabled(false);
        auto* grid = new QGridLayout(page);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(4);
        m_panels.push_back(page);

        int rows = 0;
        for (const FrameSpot& spot : kFrames) {
            if (spot.panel != panel) continue;
            QWidget* frame = nullptr;
            if (spot.frame) {
                auto* group = new QGroupBox(QString::fromLatin1(spot.frame), page);
                group->setObjectName(frameName(spot.frame));
                m_controls.insert(group->objectName(), group);
                frame = group;
            } else {
                frame = new QWidget(page);
            }
            grid->addWidget(frame, spot.row, spot.column, spot.rowSpan, spot.columnSpan, Qt::AlignTop);
            // Counts the grid rows used on the panel, so the stretch at the end goes to the first
            // empty row below them.
            rows = std::max(rows, spot.row + spot.rowSpan);

            auto* cells = new QGridLayout(frame);
            // Unframed controls get no top margin, as there is no group caption to clear.
            cells->setContentsMargins(6, spot.frame ? 2 : 0, 6, 2);
            cells->setVerticalSpacing(0);
            if (spot.pairsPerRow > 1) pairedFrames[panel].push_back(cells);
            int row = 0;
            int pair = 0;
            QWidget* lastField = nullptr;
            // The controls' order in the table decides their places: boxes fill a row pair by
            // pair, and a check box starts a new row of its own.
            for (const OptionControl& c : options::optionControls()) {
                if (c.panel != panel || !sameFrame(c.frame, spot.frame)) continue;
                const QString name = QString::fromLatin1(c.name);
                const QString caption = QString::fromLatin1(c.caption);
                QWidget* widget = nullptr;
                if (c.kind == ControlKind::Check) {
                    // A half-filled row of boxes is closed before the check box, so it does not
                    // sit beside them.
                    if (pair > 0) ++row;
                    pair = 0;
                    auto* box = new QCheckBox(caption, frame);
                    cells->addWidget(box, row++, 0, 1, 2 * spot.pairsPerRow);
                    widget = box;
                } else {
                    QWidget* field = nullptr;
                    if (c.kind == ControlKind::Region || c.kind == ControlKind::User) {
                        field = new QComboBox(frame);
                    } else {
                        auto* box = new QLineEdit(frame);
                        if (c.kind == ControlKind::Password) box->setEchoMode(QLineEdit::Password);
                        field = box;
                    }
                    // With pairsPerRow 2, the first pair of a row goes in columns 0 and 1 and the
                    // second in columns 2 and 3; with 1, every pair uses columns 0 and 1.
                    const int column = 2 * (pair % spot.pairsPerRow);
                    if (!caption.isEmpty()) {
                        auto* label = new QLabel(caption, frame);
                        label->setObjectName(labelName(c.name));
                        label->setBuddy(field);
                        m_controls.insert(label->objectName(), label);
                        cells->addWidget(label, row, column);
                        cells->addWidget(field, row, column + 1);
                    } else {
                        // Without a caption, the box takes both cells of its pair.
                        cells->addWidget(field, row, column, 1, 2);
                    }
                    lastField = field;
                    // A full row moves on and forgets lastField, so only a box left on an
                    // unfinished row is widened below.
                    if (++pair % spot.pairsPerRow == 0) {
                        ++row;
                        pair = 0;
                        lastField = nullptr;
                    }
                    widget = field;
                }
                widget->setObjectName(name);
                if (*c.toolTip) widget->setToolTip(QString::fromLatin1(c.toolTip));
                m_controls.insert(name, widget);
            }
            // A box alone on the last row of a paired frame reaches to the
            // frame's right edge, as the rows above it do.
            if (lastField) {
                int fieldRow = 0, fieldColumn = 0, rowSpan = 0, columnSpan = 0;
                cells->getItemPosition(cells->indexOf(lastField), &fieldRow, &fieldColumn, &rowSpan, &columnSpan);
                cells->removeWidget(lastField);
                // A box at column 1 in a frame with two pairs per row spans 3 columns, ending at
                // column 3 like the full rows.
                cells->addWidget(lastField, fieldRow, fieldColumn, 1, 2 * spot.pairsPerRow - fieldColumn);
            }
            if (spot.frame && qstrcmp(spot.frame, "Location") == 0) {
                auto* browse = new QPushButton(QStringLiteral("Browse"), frame);
                browse->setObjectName(QStringLiteral("BrowseButton"));
                browse->setAutoDefault(false);
                // Column 2 of the Location frame's first row, beside the path box.
                cells->addWidget(browse, 0, 2);
                m_controls.insert(browse->objectName(), browse);
                connect(browse, &QPushButton::clicked, this, &frmOptions::BrowseButton_Click);
            }
        }
        grid->setRowStretch(rows, 1);
    }
    // Runs only after every panel exists, since each label's width is measured from the finished
    // layouts.
    alignPairedFrames(pairedFrames);

    // Every change marks the dialog changed; some clicks also switch others.
    for (const OptionControl& c : options::optionControls()) {
        QWidget* w = control(c.name);
        if (auto* box = qobject_cast<QCheckBox*>(w)) {
            // When several entries in kClickHandlers share a name, the last one wins; a listed
            // handler calls markChanged itself.
            void (frmOptions::*handler)() = &frmOptions::markChanged;
            for (const ClickHandler& h : kClickHandlers)
                if (qstrcmp(h.name, c.name) == 0) handler = h.handler;
            connect(box, &QCheckBox::toggled, this, handler);
        } else if (auto* list = qobject_cast<QComboBox*>(w)) {
            connect(list, &QComboBox::currentIndexChanged, this, &frmOptions::markChanged);
        } else if (auto* text = qobject_cast<QLineEdit*>(w)) {
            // The table's limit is set here; loadPanel may raise it to fit a longer stored text.
            if (c.maxLength > 0) text->setMaxLength(c.maxLength);
            connect(text, &QLineEdit::textChanged, this, &frmOptions::markChanged);
        }
    }
}

void frmOptions::showOnTab(int tab)
{
    MainWindowPort* owner = mainWindow();
    // The dialog lives on the stack and is destroyed when exec returns; without a main window it
    // has no parent.
    frmOptions dialog(owner ? owner->window() : nullptr);
    dialog.Form_Load();
    dialog.selectTab(tab);
    // Called directly because selecting the tab that is already current emits no currentChanged.
    dialog.tbsOptions_Click();
    dialog.exec();
}

// Null for a name the dialog has not built.
QWidget* frmOptions::control(const char* name) const { return m_controls.value(QLatin1String(name)); }

void frmOptions::setEnabled(const char* name, bool enabled)
{
    if (QWidget* w = control(name)) w->setEnabled(enabled);
    // A box's caption is greyed with it.
    if (QWidget* label = m_controls.value(labelName(name))) label->setEnabled(enabled);
}

bool frmOptions::isChecked(const char* name) const { return control<QCheckBox>(name)->isChecked(); }

// Apply is enabled exactly while there are unapplied changes, so its state serves as the flag.
bool frmOptions::isChanged() const { return m_apply->isEnabled(); }

void frmOptions::markChanged() { m_apply->setEnabled(true); }

// --- Loading ------------------------------------------------------------------

void frmOptions::Form_Load()
{
    DisplayTabSetup();
    DatabaseTabSetup();
    PreferencesTabSetup();
    NannyTabSetup();
    EmailTabSetup();
    FaultLoggingTabSetup();
    // The tab loaders call click handlers that mark the dialog changed; loading itself must not
    // count as a change.
    m_apply->setEnabled(false);
}

// Fills a panel's check boxes and text boxes from the settings; the lists
// are filled by their tabs' loaders.
void frmOptions::loadPanel(int panel)
{
    SessionSettings& s = settings();
    for (const OptionControl& c : options::optionControls()) {
        if (c.panel != panel) continue;
        QWidget* w = control(c.name);
        switch (c.kind) {
        case ControlKind::Check:
            static_cast<QCheckBox*>(w)->setChecked(
                options::checkedOnLoad(c.load, s.*std::get<options::NumberField>(c.field)));
            break;
        case ControlKind::Port: {
            std::int16_t& port = s.*std::get<options::NumberField>(c.field);
            // The shown port is written back into the session settings too, not only into the box.
            port = options::shownPort(port, c.unset);
            static_cast<QLineEdit*>(w)->setText(QString::number(port));
            break;
        }
        case ControlKind::Text:
        case ControlKind::Password: {
            auto* box = static_cast<QLineEdit*>(w);
            const QString& text = s.*std::get<options::TextField>(c.field);
            // A longer stored text is shown whole; the limit is for typing.
            if (c.maxLength > 0) box->setMaxLength(std::max<int>(c.maxLength, int(text.size())));
            box->setText(text);
            break;
        }
        case ControlKind::Region:
        case ControlKind::User:
            // These lists are filled by fillUserList and PreferencesTabSetup.
            break;
        }
    }
}

void frmOptions::DisplayTabSetup()
{
    loadPanel(0);
    // Runs the status-bar rule so the dependent boxes follow the loaded check state.
    StatusBarCheck_Click();
}

void frmOptions::DatabaseTabSetup()
{
    loadPanel(1);
    // The database path and Browse can be changed only while the database is not connected.
    const bool offline = appState().DatabaseConnected != kTrue;
    setEnabled("DatabaseFilePath", offline);
    setEnabled("BrowseButton", offline);
    fillUserList();
}

void frmOptions::fillUserList()
{
    auto* list = control<QComboBox>("UserList");
    list->clear();
    const AppState& state = appState();
    const QString current = settings().CurrentUserInitial;
    // Offline, the list stays empty and disabled.
    if (state.DatabaseConnected == kFalse) {
        setEnabled("UserList", false);
        return;
    }
    QStringList items;
    if (!current.isEmpty()) items << current;
    const bool noEngineers = state.EngineerList.isEmpty() || state.EngineerList.first().isEmpty();
    if (!noEngineers) {
        // Reading stops at the first empty entry, and the current user is added only once. With
        // current "JB" and engineers "AK", "jb", "JB", "", the items are JB, AK and jb.
        for (const QString& initials : state.EngineerList) {
            if (initials.isEmpty()) break;
            if (initials != current) items << initials;
        }
    }
    // Case is ignored and the sort is stable, so in that example "JB" stays ahead of "jb": AK, JB,
    // jb.
    std::stable_sort(items.begin(), items.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    list->addItems(items);
    // No current user leaves nothing selected (index -1).
    list->setCurrentIndex(current.isEmpty() ? -1 : int(items.indexOf(current)));
    setEnabled("UserList", !noEngineers);
}

void frmOptions::PreferencesTabSetup()
{
    loadPanel(2);
    auto* region = control<QComboBox>("PrefRegionList");
    region->clear();
    region->addItems({QString::fromLatin1(options::kRegionEurope), QString::fromLatin1(options::kRegionUnitedStates)});
    // The loaded setting becomes the region's caption, which selects the matching item.
    region->setCurrentText(options::regionText(settings().RegionalSetting));
}

void frmOptions::NannyTabSetup()
{
    loadPanel(3);
    // Each box's rule, innermost first, so the restrictions end up usable
    // exactly as far as the boxes above them allow.
    NannyContactCheck_Click();
    NannyCustomerCheck_Click();
    NannyEnabledCheck_Click();
}

void frmOptions::EmailTabSetup()
{
    loadPanel(4);
    // Greys or restores both server frames and their boxes to match the loaded check.
    EmailEnabledCheck_Click();
}

void frmOptions::FaultLoggingTabSetup()
{
    loadPanel(5);
    PrefCallCheck_Click();
    PrefRecordCheck_Click();
}

// --- Tabs ---------------------------------------------------------------------

void frmOptions::selectTab(int tab) { m_tabs->setCurrentIndex(tab - 1); }

// Tabs are numbered from 1 here and in selectTab; the tab bar counts from 0.
int frmOptions::selectedTab() const { return m_tabs->currentIndex() + 1; }

void frmOptions::tbsOptions_Click()
{
    for (int i = 0; i < int(m_panels.size()); ++i) {
        QWidget* panel = m_panels[i];
        const bool shown = i + 1 == selectedTab();
        // Only x changes; each panel keeps the top set in buildPanels.
        panel->move(twipsToPixels(shown ? 210 : -20000), panel->y());
        // Hidden panels are disabled as well as moved, so their controls cannot take the focus.
        panel->setEnabled(shown);
    }
}

void frmOptions::Form_KeyDown(int keyCode, bool shift, bool ctrl)
{
    // Only Ctrl+Tab and Ctrl+Shift+Tab switch tabs; eventFilter passes 9 for both Tab and Backtab.
    if (keyCode != 9 || !ctrl) return;
    const int tab = selectedTab();
    // Switching wraps around: backwards from tab 1 goes to the last tab, forwards from the last
    // goes to tab 1.
    if (shift)
        selectTab(tab == 1 ? options::kTabCount : tab - 1);
    else
        selectTab(tab == options::kTabCount ? 1 : tab + 1);
    tbsOptions_Click();
}

bool frmOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    // A key goes first to the focused control, or to the dialog when none
    // has the focus, and what the control leaves travels on to its parents
    // up to the dialog. The dialog takes each key once, where it arrives
    // first: a tab switch may take the focus away while the key travels.
    QWidget* focused = focusWidget();
    // m_keyTaken holds the event last taken at a focused control, so when that same event reaches
    // the dialog it is not taken a second time.
    const bool first = watched == focused || (watched == this && !focused && event != m_keyTaken);
    // Every arrival at the dialog ends that event's journey, so the mark is cleared there.
    if (watched == this) m_keyTaken = nullptr;
    if (!first) return QDialog::eventFilter(watched, event);
    if (watched != this) m_keyTaken = event;

    const auto* key = static_cast<QKeyEvent*>(event);
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    // Any key in these two boxes counts as a change, even one that changes
    // nothing; a typed character in the call number too.
    const QString name = watched->objectName();
    if (name == QLatin1String("DisplayTitleDesc") || name == QLatin1String("DatabaseFilePath")
        || (name == QLatin1String("PrefCallNumber") && !key->text().isEmpty()))
        markChanged();
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        Form_KeyDown(9, shift || key->key() == Qt::Key_Backtab, ctrl);
    // The key is never consumed here; it still reaches the control after the dialog has seen it.
    return QDialog::eventFilter(watched, event);
}

// --- Enabling rules -------------------------------------------------------------

void frmOptions::StatusBarCheck_Click()
{
    markChanged();
    const bool on = isChecked("StatusBarCheck");
    for (const char* name : kStatusBarBoxes) setEnabled(name, on);
}

void frmOptions::PrefCallCheck_Click()
{
    markChanged();
    setEnabled("PrefCallNumber", isChecked("PrefCallCheck"));
}

void frmOptions::PrefRecordCheck_Click()
{
    markChanged();
    setEnabled("PrefQuickviewCheck", isChecked("PrefRecordCheck"));
}

void frmOptions::NannyEnabledCheck_Click()
{
    markChanged();
    const bool on = isChecked("NannyEnabledCheck");
    // The restrictions frame and its customer, problem, product, OS and hardware boxes follow the
    // master box.
    for (const char* name : {"fraRestrictions", "NannyCustomerCheck", "NannyProblemCheck", "NannyProductCheck",
                             "NannyOsCheck", "NannyHardwareCheck"})
        setEnabled(name, on);
    // Switched on, the contact boxes come back only as far as their own
    // boxes allow; otherwise they keep the state they had.
    if (!on || isChecked("NannyCustomerCheck")) enableContactBoxes(on);
}

void frmOptions::NannyCustomerCheck_Click()
{
    markChanged();
    enableContactBoxes(isChecked("NannyCustomerCheck"));
}

void frmOptions::enableContactBoxes(bool allowed)
{
    setEnabled("NannyContactCheck", allowed);
    // The telephone box is switched on only when allowed and its contact box is ticked; when
    // allowed but unticked, it keeps its state.
    if (!allowed)
        setEnabled("NannyContactTelCheck", false);
    else if (isChecked("NannyContactCheck"))
        setEnabled("NannyContactTelCheck", true);
}

void frmOptions::NannyContactCheck_Click()
{
    markChanged();
    setEnabled("NannyContactTelCheck", isChecked("NannyContactCheck"));
}

void frmOptions::EmailEnabledCheck_Click()
{
    markChanged();
    const bool on = isChecked("EmailEnabledCheck");
    for (const char* name : kEmailControls) setEnabled(name, on);
}

void frmOptions::AutoConnectCheck_Click() { markChanged(); }

// --- Browse, OK, Apply, Cancel ---------------------------------------------------

void frmOptions::BrowseButton_Click()
{
    const auto chosen = prompts().openFileName(
        {QStringLiteral("Database Selection"), QStringLiteral("Quillfern Database (*.mdb)"), {}, {}});
    // A cancelled or empty choice changes nothing and does not mark the dialog changed.
    if (!chosen || chosen->isEmpty()) return;
    control<QLineEdit>("DatabaseFilePath")->setText(*chosen);
    markChanged();
    // The working directory is set back to the startup directory when one is known.
    if (!appState().StartupDirectory.isEmpty()) QDir::setCurrent(appState().StartupDirectory);
}

void frmOptions::cmdApply_Click()
{
    // Apply stays enabled after a refusal, so the changes still count as unapplied.
    if (ApplyOptions()) m_apply->setEnabled(false);
}

void frmOptions::cmdOK_Click()
{
    // With nothing changed, OK closes without writing anything.
    if (isChanged() && !ApplyOptions()) return;
    accept();
}

void frmOptions::cmdCancel_Click() { QDialog::reject(); }

// Escape and the close button go through the same path as Cancel.
void frmOptions::reject() { cmdCancel_Click(); }

// --- Applying -------------------------------------------------------------------

void frmOptions::refuse(const QString& controlName, const QString& text)
{
    messageBox(text, BoxIcon::Exclamation, kRefusalTitle);
    if (const OptionControl* c = options::findOptionControl(controlName)) {
        // Control panels count from 0 and tabs from 1, so the refused control's own tab is brought
        // forward before its focus is set.
        selectTab(c->panel + 1);
        tbsOptions_Click();
    }
    if (QWidget* w = m_controls.value(controlName)) w->setFocus();
}

bool frmOptions::ApplyOptions()
{
    // Everything is checked before anything is written, so a refusal leaves
    // the settings and the main window as they were.
    for (const OptionControl& c : options::optionControls()) {
        const QString text = textOf(control(c.name));
        // A control outside any frame is named with an empty frame: "Caption" in "".
        const QString where = QStringLiteral("\"%1\" in \"%2\"")
                                  .arg(QString::fromLatin1(c.caption), QString::fromLatin1(c.frame ? c.frame : ""));
        if (c.kind == ControlKind::Port && !options::portValue(text, c.unset)) {
            refuse(QString::fromLatin1(c.name), where + QStringLiteral(" must be a number from -32768 to 32767"));
            return false;
        }
        if (c.kind == ControlKind::Text) {
            const QString problem = options::typedTextProblem(c, text);
            if (!problem.isEmpty()) {
                refuse(QString::fromLatin1(c.name), where + QLatin1Char(' ') + problem);
                return false;
            }
        }
    }

    // Values are written into a copy so the settings change in one assignment at 1163.
    SessionSettings next = settings();
    for (const OptionControl& c : options::optionControls()) {
        QWidget* w = control(c.name);
        const QString text = textOf(w);
        switch (c.kind) {
        case ControlKind::Check:
            next.*std::get<options::NumberField>(c.field) = options::flagOf(static_cast<QCheckBox*>(w)->isChecked());
            break;
        case ControlKind::Text:
        case ControlKind::Password:
            next.*std::get<options::TextField>(c.field) = text;
            break;
        case ControlKind::Port:
            // The first pass has already proved that every port text converts.
            next.*std::get<options::NumberField>(c.field) = *options::portValue(text, c.unset);
            break;
        case ControlKind::Region:
            next.*std::get<options::NumberField>(c.field) = options::regionalSettingOf(text);
            break;
        case ControlKind::User:
            // Offline, or with nothing chosen, the engineer stays as it was.
            if (!text.isEmpty()) next.*std::get<options::TextField>(c.field) = text;
            break;
        }
    }
    settings() = next;
    const SessionSettings& s = settings();
    // The date format follows the region that was just stored.
    appState().DateFormat = dateFormatForRegion(s.RegionalSetting);

    if (MainWindowPort* window = mainWindow()) {
        ShowDisplaySettings(*window);
        window->setTitle(QStringLiteral("Quillfern - ") + s.TitleDescription);
        const QString engineer = control<QComboBox>("UserList")->currentText();
        if (!engineer.isEmpty()) window->setPanelText(QStringLiteral("User"), engineer);
        // Switching the responder off always greys its menu and button; switching it on shows them
        // only while the database is connected, and otherwise leaves them as they were.
        if (s.ResponderEnabled != kTrue || appState().DatabaseConnected == kTrue) {
            const bool responder = s.ResponderEnabled == kTrue;
            window->setMenuEnabled(QStringLiteral("mnuResponder"), responder);
            window->setButtonEnabled(QStringLiteral("Responder"), responder);
        }
        // After any successful apply, the menu item for saving the configuration is enabled.
        window->setMenuEnabled(QStringLiteral("mnuFileSaveConfig"), true);
    }
    LogStatus(QStringLiteral("Option changes successfully applied"));
    return true;
}

} // namespace qf
