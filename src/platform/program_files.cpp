/*
 * Gives the program folder, which a seam may replace, and resolves the file names the program
 * itself uses. A listed name that is missing in its exact spelling is matched against its folder's
 * entries without regard to letter case; any other name comes back unchanged.
 */
#include "platform/program_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace qf {

namespace {
// The file names the program itself uses; only these are matched without
// regard to letter case.
bool isProgramOwnName(const QString& fileName)
{
    static const char* const names[] = {"DEFAULT.QFS", "QFERN.DBG", "QFERN.RLF", "QFERN.DBS",
                                        "FAULT.RPT", "DATABASE.COM", "DATABASE.BAK"};
    for (const char* own : names)
        if (fileName.compare(QLatin1String(own), Qt::CaseInsensitive) == 0) return true;
    return false;
}
} // namespace

QString programFolder()
{
    const QString& other = programFolderSeam().value();
    // An empty seam value means no override, so the executable's folder is used.
    return other.isEmpty() ? QCoreApplication::applicationDirPath() : other;
}

Seam<QString>& programFolderSeam()
{
    static Seam<QString> seam;
    return seam;
}

QString resolveProgramFile(const QString& name)
{
    if (name.isEmpty()) return name;
    const QFileInfo info(name);
    if (info.exists() || !isProgramOwnName(info.fileName())) return name;
    const QDir dir = info.dir();
    if (!dir.exists()) return name;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0) {
            // Example: "default.qfs" with only DEFAULT.QFS present gives "DEFAULT.QFS";
            // "data/qfern.dbg" gives "data/QFERN.DBG", so the folder part is kept only when the
            // name had one.
            return info.isAbsolute() || name.contains(QLatin1Char('/'))
                       ? dir.filePath(entry)
                       : entry;
        }
    }
    return name;
}

} // namespace qf
