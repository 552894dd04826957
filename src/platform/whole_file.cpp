#include "platform/whole_file.h"

#include <QFile>
#include <QSaveFile>
#include <cstdio>
#include <unistd.h>

namespace qf {

bool appendToFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    const bool written = file.write(bytes) == bytes.size();
    const bool flushed = file.flush();
    file.close();
    return written && flushed;
}

bool commitWhole(QSaveFile& file)
{
    // commit() flushes too, but goes on to the rename when that last flush
    // fails (a disk that filled up), putting a cut-off file in place.
    return file.flush() && file.commit();
}

bool writeWholeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && commitWhole(file);
}

bool renameWhole(const QString& temporary, const QString& path)
{
    QFile file(temporary);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // Where the disk's room runs out late, the sync is where it shows.
    const bool synced = ::fsync(file.handle()) == 0;
    file.close();
    return synced && std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0;
}

} // namespace qf
