#pragma once
// A fresh temporary program folder per test, with the process-wide records
// reset and the clock, prompts and key folder pointed at test doubles.

#include <QDateTime>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>

#include "platform/clock.h"
#include "platform/seam.h"
#include "platform/ui/desktop.h"

namespace qf::test {

class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Absolute path of name inside the test's program folder.
    QString path(const QString& name) const;
    // Stops the clock at t, until the test ends or it is stopped at another time.
    void setNow(const QDateTime& t);
    // Files the program opens in the desktop's editor or viewer go to opener
    // until the test ends (at first, to one that opens nothing and succeeds).
    void openFilesWith(DesktopOpener opener);

    QTemporaryDir m_dir;
    QString m_previousFolder;

private:
    std::optional<Seam<QString>::Override> m_programFolder;
    std::optional<Seam<QString>::Override> m_keyFolder;
    std::optional<Seam<ClockSource>::Override> m_clock;
    std::optional<Seam<DesktopOpener>::Override> m_opener;
};

// While it lives, the user's temporary folder (TMPDIR) is folder, made
// when missing.
class TemporaryFolderOverride {
public:
    explicit TemporaryFolderOverride(const QString& folder);
    ~TemporaryFolderOverride();
    TemporaryFolderOverride(const TemporaryFolderOverride&) = delete;
    TemporaryFolderOverride& operator=(const TemporaryFolderOverride&) = delete;

private:
    QByteArray m_previous;
    bool m_wasSet = false;
};

// While it lives, no file of the process grows past bytes, as on a full
// disk: a write past the limit fails (the signal it would raise is ignored).
// The superuser is held to it too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit m_previous {};
    void (*m_previousHandler)(int) = nullptr;
};

// The texts of the status lines in the debug log at path, without the
// "Status : hh:mm:ss - " lead, in order.
QStringList debugLogStatusTexts(const QString& path);

// Bytes of a whole file; empty when it cannot be read.
QByteArray readFileBytes(const QString& path);
void writeFileBytes(const QString& path, const QByteArray& bytes);

} // namespace qf::test
