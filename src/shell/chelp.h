#pragma once
// The help viewer: opens the program's help file in the desktop's viewer.
// A new instance is made for each use; it holds no state.

#include <QString>
#include <cstdint>
#include <optional>

namespace qf {

class Chelp {
public:
    // Opens NewFile in the help viewer. The desktop viewer knows no window
    // types or topics, so WindowPane and ContextID name nothing it can show:
    // the file opens at its start. The outcome is not examined; a viewer
    // that cannot be started leaves a status line.
    void Show(const QString& NewFile, const QString& WindowPane = {},
              std::optional<std::int32_t> ContextID = std::nullopt);

    // What the viewer is asked for: NewFile as it stands, or, with a window
    // type, NewFile and the type trimmed of blanks and joined by ">".
    static QString target(const QString& NewFile, const QString& WindowPane);
    // The file part of that target.
    static QString targetFile(const QString& NewFile, const QString& WindowPane);
};

} // namespace qf
