#include "platform/program_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace qf {

namespace {
QString& folderOverride()
{
    static QString folder;
    return folder;
}
} // namespace

QString programFolder()
{
    if (!folderOverride().isEmpty()) return folderOverride();
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString& folder) { folderOverride() = folder; }

QString resolveProgramFile(const QString& name)
{
    if (name.isEmpty()) return name;
    const QFileInfo info(name);
    if (info.exists()) return name;
    const QDir dir = info.dir();
    if (!dir.exists()) return name;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0) {
            return info.isAbsolute() || name.contains(QLatin1Char('/'))
                       ? dir.filePath(entry)
                       : entry;
        }
    }
    return name;
}

} // namespace qf
