#include "core/session/session_file.h"

#include "core/session/session_settings.h"

namespace qf {

// Placeholders until the session file reader and writer land.
void SaveSessionFile(const QString&) {}
void LoadSessionFile(const QString&) { DefaultSettings(); }
void ParseSessionLine(const QString&) {}
void DefaultSettings() {}

} // namespace qf
