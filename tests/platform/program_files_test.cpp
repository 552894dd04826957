/*
 * Checks that resolveProgramFile finds some files in the folder whatever the letter case of the
 * asked name (default.qfs, QFERN.DBG, sub/Fault.rpt), while other names, such as work.qfs, resolve
 * only as spelled. Files are first made in the test folder, then each asked name is compared with
 * the spelling it should resolve to.
 */
#include <QDir>
#include <gtest/gtest.h>

#include "platform/program_files.h"
#include "test_environment.h"

using namespace qf;
using namespace qf::test;

namespace {

using ProgramFilesTest = ProgramFolderTest;

TEST_F(ProgramFilesTest, OnlyTheProgramsOwnNamesIgnoreLetterCase)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("sub")));
    for (const char* name : {"default.qfs", "QFERN.DBG", "sub/Fault.rpt", "work.qfs"})
        writeFileBytes(path(QString::fromLatin1(name)), "x");

    struct Case {
        QString asked;
        QString resolved;
    };
    // Relative names and full paths both resolve. A name with no file in any spelling, such as
    // QFERN.RLF, comes back exactly as asked.
    const Case cases[] = {
        {QStringLiteral("DEFAULT.QFS"), QStringLiteral("default.qfs")},
        {QStringLiteral("qfern.dbg"), QStringLiteral("QFERN.DBG")},
        {QStringLiteral("sub/FAULT.RPT"), QStringLiteral("sub/Fault.rpt")},
        {path(QStringLiteral("Default.Qfs")), path(QStringLiteral("default.qfs"))},
        {QStringLiteral("QFERN.RLF"), QStringLiteral("QFERN.RLF")},  // none in any spelling
        {QStringLiteral("work.qfs"), QStringLiteral("work.qfs")},
        // A name the user chose is used as it stands: saving as Work.qfs must
        // not write over work.qfs.
        {QStringLiteral("Work.qfs"), QStringLiteral("Work.qfs")},
        {path(QStringLiteral("WORK.QFS")), path(QStringLiteral("WORK.QFS"))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveProgramFile(c.asked).toStdString(), c.resolved.toStdString());
}

} // namespace
