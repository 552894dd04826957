/*
 * Assembles one table of control rows for both fault windows: the fixed head rows, then a block of
 * rows for each Product Detail frame generated from kDetailFrames, then the fixed tail rows. The
 * head holds the window, the six pages, and the Fault, Customer and Contact pages; the tail holds
 * Contract and Problem Detail. Page 0 starts at kFaultPageShownLeft (240) and pages 1 to 5 at
 * kFaultPageHiddenLeft (-20000), so only the first page is in view at first. The order keeps every
 * container ahead of what it holds, as with picFault(0) before FaultTransferPic before its
 * buttons. faultControlTable builds the rows once and hands out a read-only span, and each row's
 * windows field decides which window takes it.
 */
#include "faults/fault_controls.h"

#include <vector>

namespace qf {

namespace {

using K = FaultControlKind;
// Short aliases keep each row readable. A row tagged New or Open is built only in that window. A
// control whose layout, kind or state differs between the windows has one row of each, such as
// CustomerName, a sorted pick-only list in New and a locked text box in Open.
constexpr FaultWindows Both = FaultWindows::Both;
// NewOnly rows match only FaultWindowKind::New, through belongsTo's comparison of the two
// equalities.
constexpr FaultWindows New = FaultWindows::NewOnly;
// OpenOnly rows match any kind other than New, since belongsTo compares the tag being NewOnly with
// the kind being New.
constexpr FaultWindows Open = FaultWindows::OpenOnly;

// The window, its pages, and the pages "Fault", "Customer" and "Contact".
const FaultControlRow kHead[] = {
    {Both, "TabStrip", "", K::TabStrip, "", 0, kFaultStripLeft, kFaultStripTop, kFaultStripWidth, kFaultStripHeight},
    {Both, "picFault(0)", "", K::PictureBox, "", 0, 240, 480, 5805, 4380},
    {Both, "picFault(1)", "", K::PictureBox, "", 0, -20000, 480, 5775, 4335},
    {Both, "picFault(2)", "", K::PictureBox, "", 0, -20000, 480, 5775, 4335},
    {Both, "picFault(3)", "", K::PictureBox, "", 0, -20000, 480, 5775, 4335},
    {Both, "picFault(4)", "", K::PictureBox, "", 0, -20000, 480, 5775, 4335},
    {Both, "picFault(5)", "", K::PictureBox, "", 0, -20000, 480, 5775, 4335},

    // Fault
    {Both, "Label1", "picFault(0)", K::Label, "Log Number", 0, 173, 266, 0, 0},
    {Both, "FaultLogNumber", "picFault(0)", K::TextBox, "", 0, 1200, 240, 1335, 285},
    {Open, "FaultLogNumberList", "picFault(0)", K::DropDownList, "", Hidden, 1200, 221, 1335, 315},
    {Open, "FaultFindButton", "picFault(0)", K::Button, "Find ...", Hidden, 2880, 197, 1083, 375},
    {New, "FaultDateLoggedLabel", "picFault(0)", K::Label, "Date Logged", Disabled, 120, 753, 0, 0},
    {Open, "FaultDateLoggedLabel", "picFault(0)", K::Label, "Date Logged", Disabled, 99, 753, 0, 0},
    {Both, "FaultDateLogged", "picFault(0)", K::TextBox, "", Disabled | Locked, 1200, 720, 2775, 285},
    {Both, "FaultDateClosedLabel", "picFault(0)", K::Label, "Date Closed", Disabled, 148, 1240, 0, 0},
    {Both, "FaultDateClosed", "picFault(0)", K::TextBox, "", Disabled | Locked, 1200, 1200, 2775, 285},
    {Both, "FaultEngineerLabel", "picFault(0)", K::Label, "Engineer", Disabled, 405, 1845, 0, 0},
    {Both, "FaultEngineer", "picFault(0)", K::TextBox, "", Disabled | Locked, 1200, 1800, 615, 285, 3},
    {Both, "FaultOnsitenoLabel", "picFault(0)", K::Label, "On-Site Tel No.", 0, 2130, 1845, 0, 0},
    {Both, "FaultOnsiteno", "picFault(0)", K::TextBox, "", 0, 3360, 1800, 2145, 285, 20},
    {Both, "FaultProblemBriefLabel", "picFault(0)", K::Label, "Problem Brief", Disabled, 120, 2313, 0, 0},
    {New, "FaultProblemBrief", "picFault(0)", K::TextBox, "", Disabled, 1177, 2280, 4335, 285, 50},
    {Open, "FaultProblemBrief", "picFault(0)", K::TextBox, "", Disabled, 1200, 2280, 4305, 285, 50},
    {Both, "FaultStatusFrame", "picFault(0)", K::Frame, "Status", Disabled, 360, 2760, 2415, 1335},
    {Both, "FaultOutstandingRadio", "FaultStatusFrame", K::OptionButton, "Outstanding", Disabled | Selected, 480, 240,
     1335, 255},
    {Both, "FaultCompletedRadio", "FaultStatusFrame", K::OptionButton, "Completed", Disabled, 480, 600, 1215, 255},
    {New, "FaultAwaitingRadio", "FaultStatusFrame", K::OptionButton, "Awaiting Patch", Disabled, 480, 960, 1575, 255},
    {Open, "FaultAwaitingRadio", "FaultStatusFrame", K::OptionButton, "Awaiting Patch", Disabled, 480, 960, 1455, 255},
    {Both, "CrystalReport", "", K::Report, "Quillfern Fault Print Preview", 0, 0, 0, 0, 0},
    {Open, "FaultTransferPic", "picFault(0)", K::PictureBox, "", Hidden, 0, 1680, 5775, 2535, 0, "", 0},
    {Open, "FaultTransferUserLabel", "FaultTransferPic", K::Label, "Select User", 0, 195, 120, 0, 0},
    {Open, "FaultTransferUserList", "FaultTransferPic", K::DropDownList, "", Sorted, 1200, 70, 975, 315, 0,
     "Select the user for whom you wish to transfer the log to"},
    {Open, "FaultTransferOkButton", "FaultTransferPic", K::Button, "Transfer", 0, 120, 600, 975, 375},
    {Open, "FaultTransferCancelButton", "FaultTransferPic", K::Button, "Cancel", 0, 1200, 600, 975, 375},

    // Customer: chosen from a list in the New window, only shown in the Open window.
    {New, "CustomerNameLabel", "picFault(1)", K::Label, "Company Name", 0, 120, 270, 0, 0},
    {Open, "CustomerNameLabel", "picFault(1)", K::Label, "Company Name", Disabled, 120, 270, 0, 0},
    {New, "CustomerName", "picFault(1)", K::DropDownList, "", Sorted, 1440, 240, 3960, 315},
    {Open, "CustomerName", "picFault(1)", K::TextBox, "", Disabled | Locked, 1440, 243, 3960, 285},
    {Both, "CustomerTelnoLabel", "picFault(1)", K::Label, "Tel Number", Disabled, 425, 750, 0, 0},
    {Both, "CustomerTelno", "picFault(1)", K::TextBox, "", Disabled, 1440, 720, 2175, 285},
    {Both, "CustomerFaxnoLabel", "picFault(1)", K::Label, "Fax Number", Disabled, 390, 1230, 0, 0},
    {Both, "CustomerFaxno", "picFault(1)", K::TextBox, "", Disabled, 1440, 1200, 2175, 285},
    {Both, "CustomerNotesLabel", "picFault(1)", K::Label, "Notes", Disabled, 820, 1800, 0, 0},
    {New, "CustomerNotesFrame", "picFault(1)", K::PlainFrame, "", 0, 1320, 1560, 4455, 1215},
    {New, "CustomerNotes", "CustomerNotesFrame", K::RichTextBox, "", 0, 120, 120, 3975, 975},
    {Open, "CustomerNotes", "picFault(1)", K::RichTextBox, "", 0, 1440, 1680, 3975, 975},
    {New, "CustomerAddButton", "picFault(1)", K::Button, "Add customer", 0, 1440, 2880, 1200, 375},
    {New, "CustomerRefreshButton", "picFault(1)", K::Button, "Refresh list", 0, 2760, 2880, 1200, 375},

    // Contact: every control disabled at design.
    {Both, "ContactNameLabel", "picFault(2)", K::Label, "Full Name", Disabled, 450, 280, 0, 0},
    {New, "ContactName", "picFault(2)", K::DropDownList, "", Disabled | Sorted, 1320, 240, 3960, 315},
    {Open, "ContactName", "picFault(2)", K::DropDownCombo, "", Disabled | Sorted, 1320, 215, 3960, 315},
    {Both, "ContactTelnoLabel", "picFault(2)", K::Label, "Telephone No.", Disabled, 120, 760, 0, 0},
    {Both, "ContactTelno", "picFault(2)", K::TextBox, "", Disabled, 1320, 720, 2175, 285},
    {Both, "ContactExtnoLabel", "picFault(2)", K::Label, "Ext No.", Disabled, 3750, 765, 0, 0},
    {Both, "ContactExtno", "picFault(2)", K::TextBox, "", Disabled, 4440, 720, 615, 285},
    {Both, "ContactFaxnoLabel", "picFault(2)", K::Label, "Fax No.", Disabled, 630, 1230, 0, 0},
    {Both, "ContactFaxno", "picFault(2)", K::TextBox, "", Disabled, 1320, 1200, 2175, 285},
    {Both, "ContactEmailLabel", "picFault(2)", K::Label, "Email Address", Disabled, 175, 1710, 0, 0},
    {New, "ContactEmail", "picFault(2)", K::TextBox, "", Disabled, 1320, 1680, 3735, 285},
    {Open, "ContactEmail", "picFault(2)", K::TextBox, "", Disabled, 1320, 1680, 3135, 285},
    {Both, "ContactAddButton", "picFault(2)", K::Button, "Add contact", Disabled, 1320, 2160, 1095, 375},
    {New, "ContactRefreshButton", "picFault(2)", K::Button, "Refresh list", Disabled, 2520, 2160, 1095, 375},
    {Open, "ContactRefreshButton", "picFault(2)", K::Button, "Refresh list", Disabled, 2530, 2160, 1095, 375},
};

// The pages "Contract" and "Problem Detail".
const FaultControlRow kTail[] = {
    // Contract
    {New, "ContractOnCheck", "picFault(4)", K::CheckBox, "On-Contract", Disabled, 240, 240, 1815, 255},
    {Open, "ContractOnCheck", "picFault(4)", K::CheckBox, "On-Contract", 0, 240, 240, 1815, 255},
    {Both, "Line3", "picFault(4)", K::Line, "", 0, 240, 720, 5280, 0},
    {Both, "ContractLevelLabel", "picFault(4)", K::Label, "Level", Disabled, 730, 1005, 0, 0},
    {Both, "ContractLevel", "picFault(4)", K::DropDownCombo, "", Disabled | Sorted, 1320, 960, 975, 315},
    {Both, "ContractNumberLabel", "picFault(4)", K::Label, "Number", Disabled, 600, 1480, 0, 0},
    {Both, "ContractNumber", "picFault(4)", K::TextBox, "", Disabled, 1320, 1440, 1400, 285},
    {Both, "ContractRenewalLabel", "picFault(4)", K::Label, "Renewal Date", Disabled, 130, 1960, 0, 0},
    {Both, "ContractRenewal", "picFault(4)", K::TextBox, "", Disabled, 1320, 1920, 1400, 285, 8,
     "Should be of the format dd/mm/yy"},
    {Both, "ContractVisitsLabel", "picFault(4)", K::Label, "Visits Made", Disabled, 340, 2430, 0, 0},
    {Both, "ContractVisitsMade", "picFault(4)", K::TextBox, "", Disabled, 1320, 2400, 615, 285},
    {New, "ContractNocallsLabel", "picFault(4)", K::Label, "Faults Opened", Disabled, 100, 2910, 0, 0},
    {Open, "ContractNocallsLabel", "picFault(4)", K::Label, "Faults Opened", 0, 110, 2910, 0, 0},
    {New, "ContractNocallsMade", "picFault(4)", K::TextBox, "", Disabled | Locked, 1320, 2880, 615, 285},
    {Open, "ContractNocallsMade", "picFault(4)", K::TextBox, "", Locked, 1320, 2880, 615, 285},
    {Both, "ContractInfoFrame", "picFault(4)", K::Frame, "Contract Information", Disabled, 3120, 960, 2415, 1335},
    {Both, "ContractCallsAvailableLabel", "ContractInfoFrame", K::Label, "Faults Available", Disabled, 240, 405, 0, 0},
    {Both, "ContractNocallsAvailable", "ContractInfoFrame", K::TextBox, "", Disabled | Locked, 1560, 360, 615, 285},
    {Both, "ContractVisitsAvailableLabel", "ContractInfoFrame", K::Label, "Visits Available", Disabled, 300, 885, 0,
     0},
    {Both, "ContractVisitsAvailable", "ContractInfoFrame", K::TextBox, "", Disabled | Locked, 1560, 840, 615, 285},

    // Problem Detail; EditPic, the history row editor, lies over the whole page.
    {Both, "ProblemAddButton", "picFault(5)", K::Button, "Add Row", 0, 120, 240, 1095, 380},
    {Both, "ProblemEditButton", "picFault(5)", K::Button, "Edit Row", 0, 1440, 240, 1095, 380},
    {Both, "ProblemDeleteButton", "picFault(5)", K::Button, "Delete Row", 0, 2760, 240, 1095, 380},
    {Both, "ProblemGrid", "picFault(5)", K::Grid, "", 0, 120, 840, 5535, 3375},
    {Both, "EditPic", "picFault(5)", K::PictureBox, "", Hidden, 0, 0, 5775, 4335, 0, "", 4, 8},
    {Both, "EditOkButton", "EditPic", K::Button, "OK", 0, 120, 240, 1095, 375},
    {Both, "EditCancelButton", "EditPic", K::Button, "Cancel", 0, 1440, 240, 1095, 375},
    {Both, "Editbox", "EditPic", K::RichTextBox, "", 0, 120, 840, 5535, 3375},
};

// Copies kHead, appends a block of seven rows for each entry of kDetailFrames, then appends kTail.
// With three frames that adds 3 × 7 = 21 rows between head and tail, in a fixed order that the
// container-first rule depends on.
std::vector<FaultControlRow> buildTable()
{
    // The head supplies picFault(3), the Product Detail page, so that page exists before any
    // detail frame is placed in it.
    std::vector<FaultControlRow> rows(std::begin(kHead), std::end(kHead));
    // Frames are added in kDetailFrames order: product, operating system, hardware. Only each
    // frame's own left and top come from the table. Its children use the same offsets inside every
    // frame, so the three frames are laid out alike. For example, the OS frame sits at top 1560
    // and, being 1335 high, ends at 2895, just above the hardware frame at 3000. The product
    // frame, at 121, ends at 1456, before 1560.
    for (const DetailFrame& f : kDetailFrames) {
        // The frame row comes first in the block so it exists before its label, list, version box
        // and buttons name it as their container. The name list is sorted and pick-only; the
        // version label and box start disabled, while the Add and Refresh buttons start enabled.
        const FaultControlRow detail[] = {
            {Both, f.frame, "picFault(3)", K::Frame, f.caption, 0, f.left, f.top, 5535, 1335},
            {Both, f.nameLabel, f.frame, K::Label, "Name", 0, 360, 420, 0, 0},
            {Both, f.nameList, f.frame, K::DropDownList, "", Sorted, 960, 360, 4335, 315},
            {Both, f.versionLabel, f.frame, K::Label, "Version", Disabled, 250, 870, 0, 0},
            {Both, f.versionBox, f.frame, K::TextBox, "", Disabled, 960, 840, 1095, 285},
            {Both, f.addButton, f.frame, K::Button, "Add", 0, 3000, 840, 1095, 375},
            {Both, f.refreshButton, f.frame, K::Button, "Refresh list", 0, 4200, 840, 1095, 375},
        };
        // The appended rows are copies whose name and caption pointers refer to the string
        // literals in kDetailFrames or in this block. Those have static storage, so the pointers
        // stay valid after the local array is gone.
        rows.insert(rows.end(), std::begin(detail), std::end(detail));
    }
    // The tail comes last. Its Contract rows place ContractInfoFrame before the two captions and
    // boxes it holds. In Problem Detail, EditPic, which covers the whole page and starts hidden,
    // precedes its OK and Cancel buttons and its Editbox.
    rows.insert(rows.end(), std::begin(kTail), std::end(kTail));
    // Returned by value into the static in faultControlTable, which keeps it for the rest of the
    // program.
    return rows;
}

} // namespace

// The returned span views a function-local static vector that is never changed after it is built,
// so the span and the rows it shows remain valid for the whole program.
std::span<const FaultControlRow> faultControlTable()
{
    // Initialised on the first call only. C++ runs this initialisation once even when threads call
    // at the same moment, and every later call returns the same rows without rebuilding.
    static const std::vector<FaultControlRow> table = buildTable();
    // The vector converts to a span of const rows without copying them.
    return table;
}

} // namespace qf
