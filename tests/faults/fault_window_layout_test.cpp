// The two fault windows as built: every control by name with its kind,
// container, caption and design state; the places where the windows differ;
// the tab strip showing one page at a time; the switch of the "Fault" page.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <memory>

#include "core/mainwindow/main_form.h"
#include "faults/fault_controls.h"
#include "faults/fault_tab_strip.h"
#include "faults/frm_new_fault.h"
#include "faults/frm_open_fault.h"
#include "platform/ui/twips.h"
#include "test_environment.h"

namespace qf {
namespace {

std::unique_ptr<FaultWindow> makeWindow(FaultWindowKind kind)
{
    if (kind == FaultWindowKind::New) return std::make_unique<frmNewFault>();
    return std::make_unique<frmOpenFault>();
}

// Order matters because several checked types are QFrame subclasses: QLabel, QTextEdit and
// QTableWidget must be tested before the QFrame case, or labels, rich boxes and grids would come
// out as "line" or "panel". An editable combo reads "combo", a fixed one "list". A QFrame shaped
// as a horizontal line reads "line", and any other frame shape reads "panel". A named QObject that
// is no widget, like the report object, reads "object".
QString kindWord(const QObject& o)
{
    if (qobject_cast<const FaultTabStrip*>(&o)) return "tabs";
    if (qobject_cast<const QLabel*>(&o)) return "label";
    if (qobject_cast<const QLineEdit*>(&o)) return "text";
    if (auto* combo = qobject_cast<const QComboBox*>(&o)) return combo->isEditable() ? "combo" : "list";
    if (qobject_cast<const QPushButton*>(&o)) return "button";
    if (qobject_cast<const QGroupBox*>(&o)) return "frame";
    if (qobject_cast<const QRadioButton*>(&o)) return "option";
    if (qobject_cast<const QCheckBox*>(&o)) return "check";
    if (qobject_cast<const QTextEdit*>(&o)) return "rich";
    if (qobject_cast<const QTableWidget*>(&o)) return "grid";
    if (auto* frame = qobject_cast<const QFrame*>(&o)) return frame->frameShape() == QFrame::HLine ? "line" : "panel";
    if (!o.isWidgetType()) return "object";
    return "widget";
}

// The container, the kind and the design state in the words of the expected table.
QString describe(const QObject& o)
{
    // The first word is the parent's objectName, so a control placed straight on the window names
    // the window itself. For example, FaultEngineer on the New window builds "picFault(0) text
    // disabled locked max=3". The words always follow the same order: container, kind, disabled,
    // hidden, locked, max, selected, sorted. The table strings must keep that order to match.
    QStringList words{o.parent() ? o.parent()->objectName() : QString(), kindWord(o)};
    if (auto* w = qobject_cast<const QWidget*>(&o)) {
        // The table lists buttons on the disabled picFault(5) page without "disabled", and the
        // windows here are never shown. So these helpers must report each widget's own flag, not
        // the state it inherits from its ancestors.
        if (!ownEnabled(*w)) words << "disabled";
        if (!ownVisible(*w)) words << "hidden";
    }
    if (auto* box = qobject_cast<const QLineEdit*>(&o)) {
        if (box->isReadOnly()) words << "locked";
        // A default-built QLineEdit supplies the stock limit to compare against. Only boxes given
        // their own limit add a "max=" word, such as "max=20" for FaultOnsiteno.
        if (box->maxLength() != QLineEdit().maxLength()) words << QStringLiteral("max=%1").arg(box->maxLength());
    }
    // Only the checked option adds a word. Unchecked options in the same frame describe as plain
    // "option".
    if (auto* option = qobject_cast<const QRadioButton*>(&o); option && option->isChecked()) words << "selected";
    if (auto* list = qobject_cast<const QComboBox*>(&o); list && isSortedList(*list)) words << "sorted";
    return words.join(' ');
}

// QLabel is tested before QAbstractButton and QGroupBox, so each control reads its own caption
// property. Text boxes, lists and rich boxes give their current contents. The empty captions in
// the table therefore also require those fields to start empty. The report is a plain QObject, so
// its caption is read from its "WindowTitle" dynamic property. Panels, grids and the tab strip
// give an empty string.
QString captionOf(const QObject& o)
{
    if (auto* label = qobject_cast<const QLabel*>(&o)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(&o)) return button->text();
    if (auto* frame = qobject_cast<const QGroupBox*>(&o)) return frame->title();
    if (auto* box = qobject_cast<const QLineEdit*>(&o)) return box->text();
    if (auto* list = qobject_cast<const QComboBox*>(&o)) return list->currentText();
    if (auto* rich = qobject_cast<const QTextEdit*>(&o)) return rich->toPlainText();
    if (o.objectName() == "CrystalReport") return o.property("WindowTitle").toString();
    return {};
}

// One row per control name, shared by both windows. The caption must match in both windows, while
// inNew and inOpen hold the exact describe() string expected in each window.
struct Expected {
    const char* name;
    const char* caption;
    const char* inNew;   // "-": the New window has no such control
    const char* inOpen;
};

// The controls of both windows, as each window must hold them.
const Expected kControls[] = {
    {"TabStrip", "", "frmNewFault tabs", "frmOpenFault tabs"},
    {"picFault(0)", "", "frmNewFault panel", "frmOpenFault panel"},
    {"picFault(5)", "", "frmNewFault panel disabled", "frmOpenFault panel disabled"},
    {"CrystalReport", "Quillfern Fault Print Preview", "frmNewFault object", "frmOpenFault object"},
    // Fault
    {"Label1", "Log Number", "picFault(0) label", "picFault(0) label"},
    {"FaultLogNumber", "", "picFault(0) text", "picFault(0) text"},
    {"FaultLogNumberList", "", "-", "picFault(0) list hidden"},
    {"FaultFindButton", "Find ...", "-", "picFault(0) button hidden"},
    {"FaultDateLoggedLabel", "Date Logged", "picFault(0) label disabled", "picFault(0) label disabled"},
    {"FaultDateLogged", "", "picFault(0) text disabled locked", "picFault(0) text disabled locked"},
    {"FaultDateClosedLabel", "Date Closed", "picFault(0) label disabled", "picFault(0) label disabled"},
    {"FaultDateClosed", "", "picFault(0) text disabled locked", "picFault(0) text disabled locked"},
    {"FaultEngineerLabel", "Engineer", "picFault(0) label disabled", "picFault(0) label disabled"},
    {"FaultEngineer", "", "picFault(0) text disabled locked max=3", "picFault(0) text disabled locked max=3"},
    {"FaultOnsitenoLabel", "On-Site Tel No.", "picFault(0) label", "picFault(0) label"},
    {"FaultOnsiteno", "", "picFault(0) text max=20", "picFault(0) text max=20"},
    {"FaultProblemBriefLabel", "Problem Brief", "picFault(0) label disabled", "picFault(0) label disabled"},
    {"FaultProblemBrief", "", "picFault(0) text disabled max=50", "picFault(0) text disabled max=50"},
    {"FaultStatusFrame", "Status", "picFault(0) frame disabled", "picFault(0) frame disabled"},
    {"FaultOutstandingRadio", "Outstanding", "FaultStatusFrame option disabled selected",
     "FaultStatusFrame option disabled selected"},
    {"FaultCompletedRadio", "Completed", "FaultStatusFrame option disabled", "FaultStatusFrame option disabled"},
    {"FaultAwaitingRadio", "Awaiting Patch", "FaultStatusFrame option disabled", "FaultStatusFrame option disabled"},
    {"FaultTransferPic", "", "-", "picFault(0) panel hidden"},
    {"FaultTransferUserLabel", "Select User", "-", "FaultTransferPic label"},
    {"FaultTransferUserList", "", "-", "FaultTransferPic list sorted"},
    {"FaultTransferOkButton", "Transfer", "-", "FaultTransferPic button"},
    {"FaultTransferCancelButton", "Cancel", "-", "FaultTransferPic button"},
    // Customer
    {"CustomerNameLabel", "Company Name", "picFault(1) label", "picFault(1) label disabled"},
    {"CustomerName", "", "picFault(1) list sorted", "picFault(1) text disabled locked"},
    {"CustomerTelnoLabel", "Tel Number", "picFault(1) label disabled", "picFault(1) label disabled"},
    {"CustomerTelno", "", "picFault(1) text disabled", "picFault(1) text disabled"},
    {"CustomerFaxnoLabel", "Fax Number", "picFault(1) label disabled", "picFault(1) label disabled"},
    {"CustomerFaxno", "", "picFault(1) text disabled", "picFault(1) text disabled"},
    {"CustomerNotesLabel", "Notes", "picFault(1) label disabled", "picFault(1) label disabled"},
    {"CustomerNotesFrame", "", "picFault(1) panel", "-"},
    {"CustomerNotes", "", "CustomerNotesFrame rich", "picFault(1) rich"},
    {"CustomerAddButton", "Add customer", "picFault(1) button", "-"},
    {"CustomerRefreshButton", "Refresh list", "picFault(1) button", "-"},
    // Contact
    {"ContactNameLabel", "Full Name", "picFault(2) label disabled", "picFault(2) label disabled"},
    {"ContactName", "", "picFault(2) list disabled sorted", "picFault(2) combo disabled sorted"},
    {"ContactTelnoLabel", "Telephone No.", "picFault(2) label disabled", "picFault(2) label disabled"},
    {"ContactTelno", "", "picFault(2) text disabled", "picFault(2) text disabled"},
    {"ContactExtnoLabel", "Ext No.", "picFault(2) label disabled", "picFault(2) label disabled"},
    {"ContactExtno", "", "picFault(2) text disabled", "picFault(2) text disabled"},
    {"ContactFaxnoLabel", "Fax No.", "picFault(2) label disabled", "picFault(2) label disabled"},
    {"ContactFaxno", "", "picFault(2) text disabled", "picFault(2) text disabled"},
    {"ContactEmailLabel", "Email Address", "picFault(2) label disabled", "picFault(2) label disabled"},
    {"ContactEmail", "", "picFault(2) text disabled", "picFault(2) text disabled"},
    {"ContactAddButton", "Add contact", "picFault(2) button disabled", "picFault(2) button disabled"},
    {"ContactRefreshButton", "Refresh list", "picFault(2) button disabled", "picFault(2) button disabled"},
    // Product Detail
    {"DetailSoftwareFrame", "Product", "picFault(3) frame", "picFault(3) frame"},
    {"DetailSoftwareLabel", "Name", "DetailSoftwareFrame label", "DetailSoftwareFrame label"},
    {"DetailSoftwareName", "", "DetailSoftwareFrame list sorted", "DetailSoftwareFrame list sorted"},
    {"DetailSoftwareVersionLabel", "Version", "DetailSoftwareFrame label disabled",
     "DetailSoftwareFrame label disabled"},
    {"DetailSoftwareVersion", "", "DetailSoftwareFrame text disabled", "DetailSoftwareFrame text disabled"},
    {"DetailSoftwareAddButton", "Add", "DetailSoftwareFrame button", "DetailSoftwareFrame button"},
    {"DetailSoftwareRefreshButton", "Refresh list", "DetailSoftwareFrame button", "DetailSoftwareFrame button"},
    {"DetailOsFrame", "Operating System", "picFault(3) frame", "picFault(3) frame"},
    {"DetailOsNameLabel", "Name", "DetailOsFrame label", "DetailOsFrame label"},
    {"DetailOsName", "", "DetailOsFrame list sorted", "DetailOsFrame list sorted"},
    {"DetailOsVersionLabel", "Version", "DetailOsFrame label disabled", "DetailOsFrame label disabled"},
    {"DetailOsVersion", "", "DetailOsFrame text disabled", "DetailOsFrame text disabled"},
    {"DetailOsAddButton", "Add", "DetailOsFrame button", "DetailOsFrame button"},
    {"DetailOsRefreshButton", "Refresh list", "DetailOsFrame button", "DetailOsFrame button"},
    {"DetailHardwareFrame", "Hardware", "picFault(3) frame", "picFault(3) frame"},
    {"DetailHardwareNameLabel", "Name", "DetailHardwareFrame label", "DetailHardwareFrame label"},
    {"DetailHardwareName", "", "DetailHardwareFrame list sorted", "DetailHardwareFrame list sorted"},
    {"DetailHardwareVersionLabel", "Version", "DetailHardwareFrame label disabled",
     "DetailHardwareFrame label disabled"},
    {"DetailHardwareVersion", "", "DetailHardwareFrame text disabled", "DetailHardwareFrame text disabled"},
    {"DetailHardwareAddButton", "Add", "DetailHardwareFrame button", "DetailHardwareFrame button"},
    {"DetailHardwareRefreshButton", "Refresh list", "DetailHardwareFrame button", "DetailHardwareFrame button"},
    // Contract
    {"ContractOnCheck", "On-Contract", "picFault(4) check disabled", "picFault(4) check"},
    {"Line3", "", "picFault(4) line", "picFault(4) line"},
    {"ContractLevelLabel", "Level", "picFault(4) label disabled", "picFault(4) label disabled"},
    {"ContractLevel", "", "picFault(4) combo disabled sorted", "picFault(4) combo disabled sorted"},
    {"ContractNumberLabel", "Number", "picFault(4) label disabled", "picFault(4) label disabled"},
    {"ContractNumber", "", "picFault(4) text disabled", "picFault(4) text disabled"},
    {"ContractRenewalLabel", "Renewal Date", "picFault(4) label disabled", "picFault(4) label disabled"},
    {"ContractRenewal", "", "picFault(4) text disabled max=8", "picFault(4) text disabled max=8"},
    {"ContractVisitsLabel", "Visits Made", "picFault(4) label disabled", "picFault(4) label disabled"},
    {"ContractVisitsMade", "", "picFault(4) text disabled", "picFault(4) text disabled"},
    {"ContractNocallsLabel", "Faults Opened", "picFault(4) label disabled", "picFault(4) label"},
    {"ContractNocallsMade", "", "picFault(4) text disabled locked", "picFault(4) text locked"},
    {"ContractInfoFrame", "Contract Information", "picFault(4) frame disabled", "picFault(4) frame disabled"},
    {"ContractCallsAvailableLabel", "Faults Available", "ContractInfoFrame label disabled",
     "ContractInfoFrame label disabled"},
    {"ContractNocallsAvailable", "", "ContractInfoFrame text disabled locked", "ContractInfoFrame text disabled locked"},
    {"ContractVisitsAvailableLabel", "Visits Available", "ContractInfoFrame label disabled",
     "ContractInfoFrame label disabled"},
    {"ContractVisitsAvailable", "", "ContractInfoFrame text disabled locked", "ContractInfoFrame text disabled locked"},
    // Problem Detail
    {"ProblemAddButton", "Add Row", "picFault(5) button", "picFault(5) button"},
    {"ProblemEditButton", "Edit Row", "picFault(5) button", "picFault(5) button"},
    {"ProblemDeleteButton", "Delete Row", "picFault(5) button", "picFault(5) button"},
    {"ProblemGrid", "", "picFault(5) grid", "picFault(5) grid"},
    {"EditPic", "", "picFault(5) panel hidden", "picFault(5) panel hidden"},
    {"EditOkButton", "OK", "EditPic button", "EditPic button"},
    {"EditCancelButton", "Cancel", "EditPic button", "EditPic button"},
    {"Editbox", "", "EditPic rich", "EditPic rich"},
};

class FaultWindowLayoutTest : public test::ProgramFolderTest {};

// findChild searches all descendants, so controls nested in frames or panels are found by name
// alone. The search uses the window's own object tree, so each name is expected to be unique
// within a window.
TEST_F(FaultWindowLayoutTest, EveryControlHasItsKindPlaceAndDesignState)
{
    for (FaultWindowKind kind : {FaultWindowKind::New, FaultWindowKind::Open}) {
        const auto window = makeWindow(kind);
        for (const Expected& e : kControls) {
            const QString expected = QString::fromUtf8(kind == FaultWindowKind::New ? e.inNew : e.inOpen);
            auto* found = window->findChild<QObject*>(QString::fromLatin1(e.name));
            // The trace names both the window and the control, so a failing row shows which of the
            // two windows it came from.
            SCOPED_TRACE(window->objectName().toStdString() + " " + e.name);
            // "-" marks a control that one window must not have, so finding it there is a failure,
            // not a skip.
            if (expected == "-") {
                EXPECT_EQ(found, nullptr);
                continue;
            }
            // A missing control ends the whole test body here, so later rows and the second window
            // go unchecked until it is present.
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(describe(*found), expected);
            EXPECT_EQ(captionOf(*found), QString::fromUtf8(e.caption));
        }
    }
}

TEST_F(FaultWindowLayoutTest, WindowsStartOnTheFaultPageWithEmptyState)
{
    for (FaultWindowKind kind : {FaultWindowKind::New, FaultWindowKind::Open}) {
        const auto window = makeWindow(kind);
        EXPECT_EQ(window->windowTitle(), kind == FaultWindowKind::New ? "New Fault" : "Open Fault");
        // Tab numbers are 1-based: 1 is the "Fault" tab, which clickTab maps to tab bar index 0.
        EXPECT_EQ(window->TabStrip()->selectedIndex(), 1);
        QStringList tabs;
        for (int i = 0; i < window->TabStrip()->tabBar()->count(); ++i) tabs << window->TabStrip()->tabBar()->tabText(i);
        EXPECT_EQ(tabs, QStringList({"Fault", "Customer", "Contact", "Product Detail", "Contract", "Problem Detail"}));
        EXPECT_EQ(window->HandlersArmed, 0);
        EXPECT_EQ(window->RefreshingContacts, 0);
        // The initializer list copies the five id strings, and each copy is checked for emptiness
        // before any customer, contact or product has been chosen.
        for (const QString& id : {window->SelectedCustomerId, window->SelectedContactId, window->SelectedHardwareId,
                                  window->SelectedSoftwareId, window->SelectedOsId})
            EXPECT_TRUE(id.isEmpty());
        // The grid starts with its header row over one data row of two columns.
        auto* grid = window->control<QTableWidget>("ProblemGrid");
        EXPECT_EQ(grid->rowCount(), 1);
        EXPECT_EQ(grid->columnCount(), 2);
    }
}

// Each row checks one control in one window. Positions are relative to the control's parent, and
// every value is in twips, converted with twipsToPixels before comparing. Width 0 skips the size
// check, including the height.
struct Place {
    FaultWindowKind kind;
    const char* name;
    int left, top, width, height;  // twips; width 0: a label sized to its caption
};

// The places the windows differ in, and one of each container.
const Place kPlaces[] = {
    {FaultWindowKind::New, "TabStrip", 120, 120, 6015, 4815},
    {FaultWindowKind::New, "picFault(0)", 240, 480, 5805, 4380},
    {FaultWindowKind::Open, "picFault(3)", -20000, 480, 5775, 4335},
    {FaultWindowKind::New, "FaultDateLoggedLabel", 120, 753, 0, 0},
    {FaultWindowKind::Open, "FaultDateLoggedLabel", 99, 753, 0, 0},
    {FaultWindowKind::New, "FaultProblemBrief", 1177, 2280, 4335, 285},
    {FaultWindowKind::Open, "FaultProblemBrief", 1200, 2280, 4305, 285},
    {FaultWindowKind::New, "FaultAwaitingRadio", 480, 960, 1575, 255},
    {FaultWindowKind::Open, "FaultAwaitingRadio", 480, 960, 1455, 255},
    {FaultWindowKind::Open, "FaultTransferPic", 0, 1680, 5775, 2535},
    {FaultWindowKind::Open, "FaultTransferUserList", 1200, 70, 975, 315},
    {FaultWindowKind::New, "CustomerName", 1440, 240, 3960, 315},
    {FaultWindowKind::Open, "CustomerName", 1440, 243, 3960, 285},
    {FaultWindowKind::New, "CustomerNotes", 120, 120, 3975, 975},
    {FaultWindowKind::Open, "CustomerNotes", 1440, 1680, 3975, 975},
    {FaultWindowKind::New, "ContactName", 1320, 240, 3960, 315},
    {FaultWindowKind::Open, "ContactName", 1320, 215, 3960, 315},
    {FaultWindowKind::New, "ContactEmail", 1320, 1680, 3735, 285},
    {FaultWindowKind::Open, "ContactEmail", 1320, 1680, 3135, 285},
    {FaultWindowKind::New, "ContactRefreshButton", 2520, 2160, 1095, 375},
    {FaultWindowKind::Open, "ContactRefreshButton", 2530, 2160, 1095, 375},
    {FaultWindowKind::New, "DetailSoftwareFrame", 121, 121, 5535, 1335},
    {FaultWindowKind::Open, "DetailHardwareFrame", 120, 3000, 5535, 1335},
    {FaultWindowKind::New, "DetailOsRefreshButton", 4200, 840, 1095, 375},
    {FaultWindowKind::New, "ContractNocallsLabel", 100, 2910, 0, 0},
    {FaultWindowKind::Open, "ContractNocallsLabel", 110, 2910, 0, 0},
    {FaultWindowKind::Open, "ContractVisitsAvailable", 1560, 840, 615, 285},
    {FaultWindowKind::New, "EditPic", 0, 0, 5775, 4335},
    {FaultWindowKind::Open, "Editbox", 120, 840, 5535, 3375},
};

TEST_F(FaultWindowLayoutTest, ControlsStandWhereTheLayoutPutsThem)
{
    // Both windows are built once and never shown. The positions read back are the ones the layout
    // set at construction.
    const auto newWindow = makeWindow(FaultWindowKind::New);
    const auto openWindow = makeWindow(FaultWindowKind::Open);
    for (const Place& p : kPlaces) {
        SCOPED_TRACE(p.name);
        FaultWindow& window = p.kind == FaultWindowKind::New ? *newWindow : *openWindow;
        QWidget* control = window.control(p.name);
        ASSERT_NE(control, nullptr);
        // Out-of-view pages sit at a left of -20000 twips, as picFault(3) does on the Open window.
        // So this checks the parked place, not the in-view place.
        EXPECT_EQ(control->pos(), QPoint(twipsToPixels(p.left), twipsToPixels(p.top)));
        if (p.width) {
            EXPECT_EQ(control->size(), QSize(twipsToPixels(p.width), twipsToPixels(p.height)));
        }
    }
}

// Which pages stand in view and which are enabled, as "in/out on/off" per page.
QStringList pageStates(const FaultWindow& window)
{
    // Each page reads "in" at 240 twips left, "out" at -20000, and "moved" anywhere else, then
    // "on" or "off" from its own enabled flag. A top other than 480 twips appends " top moved".
    // For example, a page parked and disabled reads "out off".
    QStringList states;
    for (int k = 0; k < 6; ++k) {
        const QWidget* page = window.picFault(k);
        QString state = page->x() == twipsToPixels(240) ? "in" : page->x() == twipsToPixels(-20000) ? "out" : "moved";
        state += ownEnabled(*page) ? " on" : " off";
        if (page->y() != twipsToPixels(480)) state += " top moved";
        states << state;
    }
    return states;
}

void clickTab(FaultWindow& window, int tab)
{
    // Clicking the centre of the tab's rectangle goes through the tab bar's own mouse handling, as
    // a user would, rather than setting the index directly.
    QTabBar* bar = window.TabStrip()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab - 1).center());
}

TEST_F(FaultWindowLayoutTest, ClickingATabShowsItsPageAlone)
{
    for (FaultWindowKind kind : {FaultWindowKind::New, FaultWindowKind::Open}) {
        const auto window = makeWindow(kind);
        window->show();
        // The size is captured while picFault(2) is still out of view, so the later check shows
        // that moving the page in and out never resizes it.
        const QSize hiddenSize = window->picFault(2)->size();
        // The order visits every tab, returns to the first, then goes to the last again. After
        // each click exactly one entry, at index tab-1, must read "in on": clicking tab 4 expects
        // "in on" at index 3 and "out off" at the other five.
        for (int tab : {2, 3, 4, 5, 6, 1, 6}) {
            SCOPED_TRACE(tab);
            clickTab(*window, tab);
            EXPECT_EQ(window->TabStrip()->selectedIndex(), tab);
            QStringList expected(6, "out off");
            expected[tab - 1] = "in on";
            EXPECT_EQ(pageStates(*window), expected);
        }
        // Sizes stay as designed wherever a page stands.
        EXPECT_EQ(window->picFault(2)->size(), hiddenSize);
        EXPECT_EQ(window->picFault(0)->size(), QSize(twipsToPixels(5805), twipsToPixels(4380)));

        // The tab already selected changes nothing.
        const QStringList before = pageStates(*window);
        clickTab(*window, 6);
        EXPECT_EQ(pageStates(*window), before);
    }
}

TEST_F(FaultWindowLayoutTest, HistoryEditorStaysOpenAcrossTabs)
{
    // The editor panel is shown by hand, then text is set. Switching to the "Fault" tab and back
    // must neither hide the panel nor clear what is half typed in it.
    const auto window = makeWindow(FaultWindowKind::New);
    window->show();
    clickTab(*window, 6);
    QWidget* editor = window->control("EditPic");
    editor->show();
    window->control<QTextEdit>("Editbox")->setPlainText("half a row");
    clickTab(*window, 1);
    clickTab(*window, 6);
    // isVisible also depends on every ancestor being shown, so this passes only if page 6 stands
    // shown again after returning to it.
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(window->control<QTextEdit>("Editbox")->toPlainText(), "half a row");
}

// Every control's own enabled state, by name.
QMap<QString, bool> enabledStates(const FaultWindow& window)
{
    // Unnamed widgets are skipped. Because the map is keyed by name, two widgets with one name
    // would collapse to whichever was inserted last.
    QMap<QString, bool> states;
    for (const QWidget* w : window.findChildren<QWidget*>())
        if (!w->objectName().isEmpty()) states.insert(w->objectName(), ownEnabled(*w));
    return states;
}

TEST_F(FaultWindowLayoutTest, FaultTabSwitchTouchesOnlyTheTabStripAndTheFaultFields)
{
    // Label1 and FaultLogNumber are absent from this list, so DisableFaultTab must leave the
    // log-number row as designed. The page picFault(0) is absent too, which is why it still reads
    // "on".
    const QStringList switched = {"TabStrip",          "FaultDateLogged",       "FaultDateLoggedLabel",
                                  "FaultDateClosed",   "FaultDateClosedLabel",  "FaultEngineer",
                                  "FaultEngineerLabel", "FaultProblemBrief",    "FaultProblemBriefLabel",
                                  "FaultStatusFrame",  "FaultOutstandingRadio", "FaultCompletedRadio",
                                  "FaultAwaitingRadio", "FaultOnsiteno",        "FaultOnsitenoLabel"};
    for (FaultWindowKind kind : {FaultWindowKind::New, FaultWindowKind::Open}) {
        SCOPED_TRACE(int(kind));
        const auto window = makeWindow(kind);
        window->show();
        const QMap<QString, bool> design = enabledStates(*window);

        window->DisableFaultTab();
        // Starting from the design states means any control outside the list whose own enabled
        // flag changes makes the map comparison fail.
        QMap<QString, bool> expected = design;
        for (const QString& name : switched) expected[name] = false;
        EXPECT_EQ(enabledStates(*window), expected);
        // The find row stays usable; locked boxes stay locked.
        EXPECT_TRUE(window->control("FaultLogNumber")->isEnabled());
        EXPECT_TRUE(window->control<QLineEdit>("FaultEngineer")->isReadOnly());
        // No other tab can be chosen.
        clickTab(*window, 3);
        EXPECT_EQ(window->TabStrip()->selectedIndex(), 1);
        EXPECT_EQ(pageStates(*window)[0], "in on");

        window->EnableFaultTab();
        // EnableFaultTab sets every listed control to enabled, even ones designed disabled such as
        // FaultDateLogged. Their read-only flag must survive that change.
        for (const QString& name : switched) expected[name] = true;
        EXPECT_EQ(enabledStates(*window), expected);
        EXPECT_TRUE(window->control<QLineEdit>("FaultDateLogged")->isReadOnly());
        clickTab(*window, 3);
        EXPECT_EQ(window->TabStrip()->selectedIndex(), 3);
    }
}

TEST_F(FaultWindowLayoutTest, TextBoxesTakeNoMoreThanTheirLimit)
{
    struct Limit {
        const char* name;
        int length;
    };
    for (FaultWindowKind kind : {FaultWindowKind::New, FaultWindowKind::Open}) {
        const auto window = makeWindow(kind);
        window->show();
        // EnableFaultTab first brings the tab strip back to its enabled state, as the previous
        // test shows, before pages are selected below.
        window->EnableFaultTab();
        for (Limit limit : {Limit{"FaultEngineer", 3}, Limit{"FaultProblemBrief", 50}, Limit{"FaultOnsiteno", 20},
                            Limit{"ContractRenewal", 8}}) {
            SCOPED_TRACE(limit.name);
            auto* box = window->control<QLineEdit>(limit.name);
            // Its page in view: the pages out of view take no keys.
            for (int k = 0; k < kFaultPageCount; ++k)
                if (window->picFault(k)->isAncestorOf(box)) window->TabStrip()->select(k + 1);
            // Forcing the box enabled and writable leaves maxLength as the only thing that can
            // stop input.
            box->setEnabled(true);
            box->setReadOnly(false);
            // Sixty characters exceed every limit listed, the largest being 50. So FaultEngineer
            // must end with exactly 3 characters and ContractRenewal with 8.
            QTest::keyClicks(box, QString(60, 'x'));
            EXPECT_EQ(box->text().size(), limit.length);
        }
    }
}

TEST_F(FaultWindowLayoutTest, SortedListsKeepAlphabeticalOrderOthersTheOrderFilled)
{
    const auto window = makeWindow(FaultWindowKind::Open);
    // From the table, DetailOsName is a sorted list and FaultLogNumberList is not. Both are filled
    // through the same addListItem call.
    auto* sorted = window->control<QComboBox>("DetailOsName");
    auto* filled = window->control<QComboBox>("FaultLogNumberList");
    for (const char* text : {"windows", "Linux", "aix", "Solaris", "linux"}) {
        addListItem(*sorted, text);
        addListItem(*filled, text);
    }
    QStringList inSorted, inFilled;
    for (int i = 0; i < sorted->count(); ++i) inSorted << sorted->itemText(i);
    for (int i = 0; i < filled->count(); ++i) inFilled << filled->itemText(i);
    // The sorted order ignores case. "Linux", added before "linux", stays ahead of it, while the
    // unsorted list keeps exactly the order the items were added.
    EXPECT_EQ(inSorted, QStringList({"aix", "Linux", "linux", "Solaris", "windows"}));
    EXPECT_EQ(inFilled, QStringList({"windows", "Linux", "aix", "Solaris", "linux"}));
}

TEST_F(FaultWindowLayoutTest, WindowsAreFixedChildrenOfTheMainWindow)
{
    // The MainForm must exist before attaching, because the windows are attached and counted
    // through main.mdiArea().
    MainForm main;
    auto* newWindow = new frmNewFault;
    auto* openWindow = new frmOpenFault;
    // Attached without loading: the frame is the point here, not a new log.
    QMdiSubWindow* newChild = newWindow->attachToMainForm();
    QMdiSubWindow* openChild = openWindow->attachToMainForm();
    newChild->show();
    openChild->show();
    ASSERT_NE(newChild, nullptr);
    ASSERT_NE(openChild, nullptr);
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 2);
    for (QMdiSubWindow* child : {newChild, openChild}) {
        // The frame is fitted around the whole client area, whatever its title bar.
        EXPECT_TRUE(child->contentsRect().contains(child->widget()->geometry()));
        // The client area must match its design size of 6255 x 5055 twips.
        EXPECT_EQ(child->widget()->size(), QSize(twipsToPixels(6255), twipsToPixels(5055)));
        // Equal minimum and maximum sizes mean the frame cannot be resized, and the flags check
        // that no minimize or maximize button is offered.
        EXPECT_EQ(child->minimumSize(), child->maximumSize());
        EXPECT_FALSE(child->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    }
    // Closing the subwindows before main goes out of scope tears the windows down while the MDI
    // area still exists.
    main.mdiArea()->closeAllSubWindows();
}

// Pages are recognised by name prefix alone, so any widget named "picFault(" followed by anything
// counts as a page.
bool isPage(const QWidget& w) { return w.objectName().startsWith(QLatin1String("picFault(")); }

// A control's place in the window's client area, with its page in view.
QRect placeInView(const QWidget& control, const QWidget& window)
{
    QPoint offset;
    // The loop sums each ancestor's position up to the window, so control must lie inside window.
    // For a page it uses kFaultPageShownLeft instead of its real x, keeping its real y, so a page
    // parked at -20000 twips is measured as if it were in view.
    for (const QWidget* w = &control; w != &window; w = w->parentWidget())
        offset += isPage(*w) ? QPoint(twipsToPixels(kFaultPageShownLeft), w->y()) : w->pos();
    return control.rect().translated(offset);
}

// Every control of the layout, on whichever page, shows whole: inside its
// container, the pages inside the tab strip's body below its tabs, and all
// of it inside the window's client area.
TEST_F(FaultWindowLayoutTest, EveryControlShowsWholeInsideItsWindow)
{
    for (FaultWindowKind kind : {FaultWindowKind::New, FaultWindowKind::Open}) {
        const auto window = makeWindow(kind);
        window->show();
        const QWidget* strip = window->TabStrip();
        // The strip's body begins where the tabs overlap its top border.
        const int bodyTop = strip->y() + window->TabStrip()->tabBar()->height()
                            - strip->style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, strip);
        for (const FaultControlRow& row : faultControlTable()) {
            // Each row is taken only for the window kind it belongs to. The report row is skipped
            // because it is no widget and has no place to measure.
            if (!row.belongsTo(kind) || row.kind == FaultControlKind::Report) continue;
            SCOPED_TRACE(window->objectName().toStdString() + " " + row.name);
            const QWidget* control = window->control(QString::fromLatin1(row.name));
            ASSERT_NE(control, nullptr);
            const QRect place = placeInView(*control, *window);
            const QWidget* container = control->parentWidget();
            // A control placed straight on the window is bounded by the window's own rectangle. A
            // nested control is bounded by its container's in-view place, computed the same way as
            // its own.
            const QRect room = container == window.get() ? window->rect() : placeInView(*container, *window);
            EXPECT_TRUE(room.contains(place)) << "at " << place.x() << "," << place.y() << " " << place.width()
                                              << "x" << place.height();
            EXPECT_TRUE(window->rect().contains(place));
            if (isPage(*control)) {
                // The strip is a direct child of the window, so its geometry is in the same
                // coordinates as place and can be compared directly.
                EXPECT_TRUE(strip->geometry().contains(place));
                EXPECT_GT(place.top(), bodyTop);
            }
        }
    }
}

// At the main window's default size a fault window is taller than the work
// area: scroll bars reach its lower part.
TEST_F(FaultWindowLayoutTest, TheWorkAreaScrollsToAChildThatDoesNotFit)
{
    MainForm main;
    // Form_Load runs first so the main window takes its own loaded state, and the fault window is
    // then sized against that default work area.
    main.Form_Load();
    main.show();
    QMdiSubWindow* child = (new frmNewFault)->attachToMainForm();
    child->show();
    // Processing events lets the MDI area lay out the new child and update its scroll bars before
    // they are checked.
    QApplication::processEvents();
    QMdiArea* area = main.mdiArea();
    ASSERT_GT(child->height(), area->viewport()->height());
    ASSERT_TRUE(area->verticalScrollBar()->isVisible());
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QApplication::processEvents();
    // Subwindow geometry is in viewport coordinates. After scrolling to the maximum, the child's
    // bottom edge must fall within the viewport's vertical span.
    EXPECT_LE(child->geometry().bottom(), area->viewport()->rect().bottom());
    EXPECT_GE(child->geometry().bottom(), area->viewport()->rect().top());
    area->closeAllSubWindows();
}

// Before any tab has been clicked only the "Fault" page is enabled, so Tab
// never reaches a field out of sight; the notes box passes Tab on too.
TEST_F(FaultWindowLayoutTest, TabNeverLeavesThePageInView)
{
    for (FaultWindowKind kind : {FaultWindowKind::New, FaultWindowKind::Open}) {
        SCOPED_TRACE(int(kind));
        const auto window = makeWindow(kind);
        // The page states are checked before showing or clicking anything, so this is the state
        // the window is built in.
        QStringList expected(6, "out off");
        expected[0] = "in on";
        EXPECT_EQ(pageStates(*window), expected);

        window->show();
        window->activateWindow();
        // Keyboard focus and Tab handling need an active window, so the test waits for activation
        // before pressing keys.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->EnableFaultTab();
        window->control("FaultProblemBrief")->setFocus();
        // Thirty presses are sent to whichever widget holds focus at each step. Every stop must
        // fall on page 1 or the tab strip.
        for (int press = 0; press < 30; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            const QWidget* focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            EXPECT_TRUE(window->picFault(0)->isAncestorOf(focused) || window->TabStrip()->isAncestorOf(focused))
                << press << " " << focused->objectName().toStdString();
        }

        clickTab(*window, 2);
        auto* notes = window->control<QTextEdit>("CustomerNotes");
        // The notes box is enabled and focused by hand so that the Tab key reaches it.
        notes->setEnabled(true);
        notes->setFocus();
        QTest::keyClick(notes, Qt::Key_Tab);
        // Focus must leave the box, and no tab character may be inserted, so Tab moves on instead
        // of being typed.
        EXPECT_FALSE(notes->hasFocus());
        EXPECT_FALSE(notes->toPlainText().contains(QLatin1Char('\t')));
    }
}

// A window that counts its events and can refuse to close.
class CountingWindow final : public frmNewFault {
public:
    // Each counter grows once per call of the matching event, so tests can check exactly how often
    // each one fired.
    int loads = 0, activations = 0, unloads = 0;
    IntBool keepOpen = kFalse;

protected:
    void Form_Load() override { ++loads; }
    void Form_Activate() override { ++activations; }
    void Form_Unload(IntBool& Cancel) override
    {
        ++unloads;
        // keepOpen is copied into Cancel on every unload, so the same window can refuse one close
        // and accept the next.
        Cancel = keepOpen;
    }
};

TEST_F(FaultWindowLayoutTest, ChildWindowEventsReachTheWindow)
{
    MainForm main;
    main.show();
    // QPointer becomes null when the window is deleted, which lets the test see whether a close
    // actually destroyed it.
    QPointer<CountingWindow> first = new CountingWindow;
    QPointer<CountingWindow> second = new CountingWindow;
    QMdiSubWindow* firstChild = first->showInMainForm();
    QMdiSubWindow* secondChild = second->showInMainForm();
    // Only the first window's load count is checked, and showing it in the main window must load
    // it exactly once.
    EXPECT_EQ(first->loads, 1);
    // Each window became active when it was shown.
    EXPECT_EQ(first->activations, 1);
    EXPECT_EQ(second->activations, 1);
    main.mdiArea()->setActiveSubWindow(firstChild);
    // Tracing the counts: showing the second window leaves it active. Activating first gives it 2,
    // activating first again while it is already active adds nothing, second then reaches 2, and
    // first finally reaches 3.
    main.mdiArea()->setActiveSubWindow(firstChild);
    main.mdiArea()->setActiveSubWindow(secondChild);
    main.mdiArea()->setActiveSubWindow(firstChild);
    EXPECT_EQ(first->activations, 3);
    EXPECT_EQ(second->activations, 2);

    first->keepOpen = kTrue;
    firstChild->close();
    // Flushing deferred deletes here means a window scheduled for deletion would already be gone.
    // A non-null pointer therefore shows the refused close kept it alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->unloads, 1);
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 2);

    first->keepOpen = kFalse;
    firstChild->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // With keepOpen cleared, the same close must now delete the window and leave only the second
    // subwindow in the area.
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1);
}

} // namespace
} // namespace qf
