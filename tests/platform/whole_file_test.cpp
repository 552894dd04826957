/*
 * Tests three ways of replacing a file whole against a failing sync: writeWholeFile, commitWhole
 * on a QSaveFile, and renameWhole of a finished temporary. Each writer gets its own folder, and
 * the target there is first written as "old". While a seam changes what syncing reports, the write
 * must fail, keep "old" and leave no file of its own. With the seam gone, the same write must
 * succeed and leave only the target.
 */
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <gtest/gtest.h>
#include <functional>

#include "platform/whole_file.h"
#include "test_environment.h"

using namespace qf;
using namespace qf::test;

namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened yields a marker text rather than empty bytes, so a missing file
    // never looks like one written empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

struct Writer {
    const char* name;
    // Writes bytes as the whole file at path.
    std::function<bool(const QString& path, const QByteArray& bytes)> write;
    bool keepsItsTemporary; // a temporary the writer was given stays for its owner
};

const Writer kWriters[] = {
    {"writeWholeFile", [](const QString& path, const QByteArray& bytes) { return writeWholeFile(path, bytes); }, false},
    {"commitWhole",
     [](const QString& path, const QByteArray& bytes) {
         QSaveFile file(path);
         return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && commitWhole(file);
     },
     false},
    {"renameWhole",
     [](const QString& path, const QByteArray& bytes) {
         QFile temporary(path + QStringLiteral(".new"));
         if (!temporary.open(QIODevice::WriteOnly) || temporary.write(bytes) != bytes.size()) return false;
         temporary.close();
         return renameWhole(temporary.fileName(), path);
     },
     true},
};

class WholeFileTest : public ProgramFolderTest {
protected:
    static QStringList filesIn(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
};

// A write whose bytes the disk may not hold (the sync failed) never takes
// the place of the old file, and leaves nothing of its own behind.
TEST_F(WholeFileTest, AWriteWhoseSyncFailsKeepsTheOldFile)
{
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        const QString folder = path(QString::fromLatin1(writer.name));
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString target = folder + QStringLiteral("/file.txt");
        ASSERT_TRUE(writeWholeFile(target, "old"));

        {
            const Seam<SyncResult>::Override failing(syncResultSeam(),
                                                     [&](const QString& synced) { return synced != target; });
            EXPECT_FALSE(writer.write(target, "new"));
            EXPECT_EQ(contentOf(target), QByteArray("old"));
            const QStringList left =
                writer.keepsItsTemporary ? QStringList{"file.txt", "file.txt.new"} : QStringList{"file.txt"};
            EXPECT_EQ(filesIn(folder), left);
        }
        EXPECT_TRUE(writer.write(target, "new"));
        EXPECT_EQ(contentOf(target), QByteArray("new"));
        // After the successful retry the folder holds just the target, so renameWhole's temporary
        // is gone by now.
        EXPECT_EQ(filesIn(folder), QStringList{"file.txt"});
    }
}

} // namespace
