#pragma once
// The session file: an INI-like text file holding every SessionSettings
// field, read item by item and written whole.

#include <QString>

namespace qf {

// Writes settings() to path, replacing the file whole: in Windows-1252 when
// path is the file last read and that was read as Windows-1252 (it was not
// UTF-8), else in UTF-8. A failure (also a value the file cannot hold)
// shows a box and leaves the file as it was. Returns whether it was written.
bool SaveSessionFile(const QString& path);
// Reads path into settings(), as UTF-8 or, when it is not valid UTF-8, as
// Windows-1252; a failure shows a box and applies the defaults. A file in
// which not one key is recognised is no session file and fails the same
// way; the file itself is never changed.
void LoadSessionFile(const QString& path);
// Stores one item ("KEY=value") of a session file in its field.
void ParseSessionLine(const QString& item);
// Every field but RegionalSetting back to its default.
void DefaultSettings();

// Why the session file cannot keep a text value as it stands ("cannot hold
// ..."), or an empty text when it can. The file ends a value at a line
// break, and keeps a value holding a comma whole only inside double quotes,
// which a double quote in it would end early.
QString sessionValueProblem(const QString& value);

} // namespace qf
