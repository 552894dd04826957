/*
 * Tests the settings store. writeStoredSettings puts values into the QSettings file that
 * storeFile() names, laid out with keys sorted, and it rewrites that file only when a stored value
 * changes. readStoredSetting reads a value back.
 */
#include <QSettings>
#include <gtest/gtest.h>

#include "platform/settings_store.h"
#include "test_environment.h"

using namespace qf;
using namespace qf::test;

namespace {

using SettingsStoreTest = ProgramFolderTest;

// Builds a QSettings with the names the store is expected to use, only to learn the path of its
// file.
QString storeFile() { return QSettings(QStringLiteral("Quillfern"), QStringLiteral("Quillfern")).fileName(); }

TEST_F(SettingsStoreTest, StoresEveryValueAndLeavesTheFileAloneWhileItHoldsThem)
{
    writeStoredSettings(QStringLiteral("Settings"),
                        {{QStringLiteral("MainWidth"), QStringLiteral("9000")},
                         {QStringLiteral("MainHeight"), QStringLiteral("6000")}});
    // Keys come out sorted, so MainHeight precedes MainWidth even though it was given second.
    EXPECT_EQ(readFileBytes(storeFile()), QByteArray("[Settings]\nMainHeight=6000\nMainWidth=9000\n"));

    // The store would write its own layout; a file laid out otherwise shows
    // whether it was written again.
    const QByteArray byHand("[Settings]\nMainWidth=9000\n\nMainHeight=6000\n");
    writeFileBytes(storeFile(), byHand);
    writeStoredSettings(QStringLiteral("Settings"),
                        {{QStringLiteral("MainWidth"), QStringLiteral("9000")},
                         {QStringLiteral("MainHeight"), QStringLiteral("6000")}});
    // A call naming only some of the keys, all with unchanged values, must also leave the
    // hand-laid file as it is.
    writeStoredSettings(QStringLiteral("Settings"), {{QStringLiteral("MainHeight"), QStringLiteral("6000")}});
    EXPECT_EQ(readFileBytes(storeFile()), byHand);

    // One value changed: the other stays as it was.
    writeStoredSettings(QStringLiteral("Settings"),
                        {{QStringLiteral("MainWidth"), QStringLiteral("9015")},
                         {QStringLiteral("MainHeight"), QStringLiteral("6000")}});
    // Once a value changes, the whole file is written in the store's own layout, and the hand-made
    // blank line is gone.
    EXPECT_EQ(readFileBytes(storeFile()), QByteArray("[Settings]\nMainHeight=6000\nMainWidth=9015\n"));
    EXPECT_EQ(readStoredSetting(QStringLiteral("Settings"), QStringLiteral("MainWidth")), QStringLiteral("9015"));
}

} // namespace
