#pragma once
// The session file: an INI-like text file holding every SessionSettings
// field, read item by item and written whole.

#include <QString>

namespace qf {

// Writes settings() to path, replacing the file; a failure shows a box.
// Returns whether the file was written.
bool SaveSessionFile(const QString& path);
// Reads path into settings(); a failure shows a box and applies the defaults.
void LoadSessionFile(const QString& path);
// Stores one item ("KEY=value") of a session file in its field.
void ParseSessionLine(const QString& item);
// Every field but RegionalSetting back to its default.
void DefaultSettings();

} // namespace qf
