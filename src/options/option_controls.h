#pragma once
// The options dialog's controls as data: every control that edits a session
// setting, with its tab, frame, caption, setting and load rule, and the
// rules by which the dialog turns its texts into settings. No widgets here;
// the dialog builds and reads its controls from these tables in one loop.

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>

#include "core/session/session_settings.h"

namespace qf::options {

enum class ControlKind {
    Check,     // check box of an IntBool
    Text,      // text box, written back unchanged
    Password,  // text box showing "*" for every character
    Port,      // text box of a 16-bit port, read by the leading-number rule
    Region,    // "Europe" / "United States" list of RegionalSetting
    User,      // the engineers' initials, CurrentUserInitial
};

// When a check box shows checked on load.
enum class LoadRule {
    NonZero,     // any value but 0
    ExactlyTrue, // only -1
};

using FlagField = IntBool SessionSettings::*;
using TextField = QString SessionSettings::*;
using NumberField = std::int16_t SessionSettings::*;
// IntBool and std::int16_t are one type: a check box's field and a number's
// are told apart by the control's kind.
using Field = std::variant<TextField, NumberField>;

struct OptionControl {
    int panel;            // 0 to 5, the panel of tabs 1 to 6
    const char* frame;    // caption of the frame it stands in; nullptr for none
    const char* name;     // objectName
    ControlKind kind;
    const char* caption;  // a check box's caption, a text box's label
    Field field;
    LoadRule load;        // check boxes only
    const char* toolTip;
    int maxLength;        // text boxes; 0 for no limit
    std::int16_t unset;   // ports: the value an empty box, or a port not set, stands for
};

// The 53 controls that edit a setting, tab by tab, each frame's in the order
// they stand in it.
std::span<const OptionControl> optionControls();
const OptionControl* findOptionControl(const QString& name);

// The six tabs' captions, tab 1 first.
inline constexpr const char* kTabCaptions[] = {"Display", "Database", "Preferences",
                                               "Detail Nanny", "Email", "Fault Logging"};
inline constexpr int kTabCount = 6;

inline constexpr const char* kRegionEurope = "Europe";
inline constexpr const char* kRegionUnitedStates = "United States";

// A check box's state on load.
bool checkedOnLoad(LoadRule rule, IntBool value);
// A check box's setting: -1 checked, 0 unchecked.
inline IntBool flagOf(bool checked) { return checked ? kTrue : kFalse; }

// A port the dialog shows: a port of 0 or less is not set and shows (and
// becomes) the default.
std::int16_t shownPort(std::int16_t stored, std::int16_t unset);
// The value a port box gives: unset when empty, otherwise the number its text
// begins with; nullopt when that number lies outside the 16-bit range.
std::optional<std::int16_t> portValue(const QString& text, std::int16_t unset);

// Why a control's typed text cannot be applied, or an empty text when it
// can: what the session file cannot hold (sessionValueProblem), and for the
// return address a character that mail readers take as the end of the
// address in the From header.
QString typedTextProblem(const OptionControl& control, const QString& value);

// The region list's entry for a RegionalSetting, and the setting of an entry.
QString regionText(std::int16_t regionalSetting);
std::int16_t regionalSettingOf(const QString& listText);

} // namespace qf::options
