#pragma once
// Files the program writes whole (not logs it appends to) are written into a
// temporary file of the writer's own beside them and renamed over them only
// once every byte is on disk, so a failure part-way leaves the old file
// whole and no reader ever sees half a file.

#include <QByteArray>
#include <QString>
#include <functional>

#include "platform/seam.h"

class QSaveFile;

namespace qf {

// Adds bytes at the end of the file at path (made when missing) in one
// write, flushes them to the system and closes the file again: for logs,
// which grow line by line. The bytes are not synced to disk (a log line a
// crash loses is not worth a sync for every line), so the system may still
// lose them when the machine stops. Returns whether every byte was written
// and flushed.
bool appendToFile(const QString& path, const QByteArray& bytes);

// Makes bytes the whole content of the file at path, replacing it. Returns
// whether it was written; on failure the file is as it was.
bool writeWholeFile(const QString& path, const QByteArray& bytes);

// Commits a file written through QSaveFile, for a writer that streams into
// one: puts it in place only when every byte written reached the disk.
// Returns whether it did; otherwise the temporary file is dropped with the
// QSaveFile and path is as it was.
bool commitWhole(QSaveFile& file);

// Puts a finished file in place, for a writer that can only be given a file
// name (a library writing a format of its own): temporary, a file of the
// writer's own beside path, goes to disk and is then renamed over path.
// Returns whether it did; otherwise path is as it was and temporary is still
// there, for its owner to remove.
bool renameWhole(const QString& temporary, const QString& path);

// What the sync of every whole-file write answers for the file being
// written (path as the writer names it) instead of the system's answer;
// empty, the system's. For tests of a disk that fails at the sync.
using SyncResult = std::function<bool(const QString& path)>;
Seam<SyncResult>& syncResultSeam();

} // namespace qf
