#pragma once
// The controls of the two fault windows as data: one row per control with
// its name, container, kind, caption, design state, size limit and place in
// twips, and the window (or both) it belongs to. FaultWindow builds itself
// from these rows with one loop; a control that differs between the windows
// has one row per window.

#include <span>

#include "faults/fault_window_kind.h"

namespace qf {

enum class FaultControlKind {
    TabStrip,       // the six-tab strip over the pages
    PictureBox,     // a borderless panel: the pages, the transfer panel, the history editor
    Label,
    TextBox,        // one line; "locked" makes it read-only
    DropDownList,   // pick from the list only
    DropDownCombo,  // a list that also takes typed text
    Button,
    Frame,          // a captioned frame grouping controls
    PlainFrame,     // a borderless frame
    OptionButton,
    CheckBox,
    Line,
    RichTextBox,
    Grid,
    Report,         // the report control: an object without a surface
};

// Design-state flags; a control without Disabled is enabled, without Hidden visible.
enum FaultControlFlag : unsigned {
    Disabled = 1u << 0,
    Hidden = 1u << 1,
    Locked = 1u << 2,    // a text box that shows but does not take typing
    Selected = 1u << 3,  // an option button selected at design
    Sorted = 1u << 4,    // a list that keeps its entries in alphabetical order
};

enum class FaultWindows { Both, NewOnly, OpenOnly };

inline bool belongsTo(FaultWindows windows, FaultWindowKind kind)
{
    return windows == FaultWindows::Both || (windows == FaultWindows::NewOnly) == (kind == FaultWindowKind::New);
}

struct FaultControlRow {
    FaultWindows windows;
    const char* name;
    const char* container;  // "" for the window itself, else a page or a frame
    FaultControlKind kind;
    const char* caption;
    unsigned flags;
    int left, top, width, height;  // twips; width 0 sizes a label to its caption
    int maxLength = 0;             // 0: no limit
    const char* toolTip = "";
    int backColour = -1;           // system colour number, -1 for the default
    int foreColour = -1;

    bool belongsTo(FaultWindowKind kind) const { return qf::belongsTo(windows, kind); }
};

// Every control of both windows, each container before what it holds.
std::span<const FaultControlRow> faultControlTable();

// The tab strip's captions, tab 1 first; page k belongs to tab k + 1.
inline constexpr const char* kFaultTabCaptions[] = {"Fault", "Customer", "Contact", "Product Detail", "Contract",
                                                   "Problem Detail"};
inline constexpr int kFaultPageCount = 6;
// Left of the page in view and of the pages moved out of sight, in twips.
inline constexpr int kFaultPageShownLeft = 240;
inline constexpr int kFaultPageHiddenLeft = -20000;

// The window's client area in twips: the tab strip with the margin it
// keeps from the window's left and top edges on its right and below it as
// well, so that every control of every page shows whole. The frame the MDI
// area draws, whatever the height of its title bar, is fitted around it.
inline constexpr int kFaultStripLeft = 120;
inline constexpr int kFaultStripTop = 120;
inline constexpr int kFaultStripWidth = 6015;
inline constexpr int kFaultStripHeight = 4815;
inline constexpr int kFaultClientWidth = kFaultStripLeft + kFaultStripWidth + kFaultStripLeft;
inline constexpr int kFaultClientHeight = kFaultStripTop + kFaultStripHeight + kFaultStripTop;

// The controls DisableFaultTab and EnableFaultTab switch, in the order they switch them.
inline constexpr const char* kFaultTabSwitched[] = {
    "TabStrip",
    "FaultDateLogged", "FaultDateLoggedLabel",
    "FaultDateClosed", "FaultDateClosedLabel",
    "FaultEngineer", "FaultEngineerLabel",
    "FaultProblemBrief", "FaultProblemBriefLabel",
    "FaultStatusFrame",
    "FaultOutstandingRadio", "FaultCompletedRadio", "FaultAwaitingRadio",
    "FaultOnsiteno", "FaultOnsitenoLabel",
};

// Page "Product Detail": three frames of the same make-up, for the product,
// the operating system and the hardware, in that order.
struct DetailFrame {
    const char* frame;
    const char* caption;
    int left, top;
    const char* nameLabel;
    const char* nameList;
    const char* versionLabel;
    const char* versionBox;
    const char* addButton;
    const char* refreshButton;
};
inline constexpr DetailFrame kDetailFrames[] = {
    {"DetailSoftwareFrame", "Product", 121, 121, "DetailSoftwareLabel", "DetailSoftwareName",
     "DetailSoftwareVersionLabel", "DetailSoftwareVersion", "DetailSoftwareAddButton", "DetailSoftwareRefreshButton"},
    {"DetailOsFrame", "Operating System", 120, 1560, "DetailOsNameLabel", "DetailOsName", "DetailOsVersionLabel",
     "DetailOsVersion", "DetailOsAddButton", "DetailOsRefreshButton"},
    {"DetailHardwareFrame", "Hardware", 120, 3000, "DetailHardwareNameLabel", "DetailHardwareName",
     "DetailHardwareVersionLabel", "DetailHardwareVersion", "DetailHardwareAddButton",
     "DetailHardwareRefreshButton"},
};

} // namespace qf
