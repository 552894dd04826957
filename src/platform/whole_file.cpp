#include "platform/whole_file.h"

#include <QFile>
#include <QSaveFile>
#include <cstdio>
#include <unistd.h>

namespace qf {

namespace {

// Puts the bytes of the open file fd on disk; path is the file it is to
// become. Where the disk's room runs out late, or the device fails, the
// sync is where it shows.
bool syncToDisk(int fd, const QString& path)
{
    const bool synced = ::fsync(fd) == 0;
    if (const SyncResult& result = syncResultSeam().value()) return result(path);
    return synced;
}

} // namespace

Seam<SyncResult>& syncResultSeam()
{
    static Seam<SyncResult> seam;
    return seam;
}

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
    // commit() flushes and syncs too, but goes on to the rename when the
    // last flush or the sync fails (a disk that filled up, a failing
    // device), putting a file in place whose bytes may never reach the disk.
    return file.flush() && syncToDisk(file.handle(), file.fileName()) && file.commit();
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
    const bool synced = syncToDisk(file.handle(), path);
    file.close();
    return synced && std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0;
}

} // namespace qf
