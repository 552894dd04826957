/*
 * Tests the secret store. protectSecret seals a string into marked text that isProtectedSecret
 * recognises, and unprotectSecret reads it back with a key file kept in secretKeyFolder(). The
 * tests redirect that folder through its seam to get a folder with no key or with a different key.
 * They damage sealed text to see it refused, start six threads that all make the first key at
 * once, and check that an empty secret makes no key.
 */
#include <QDir>
#include <QFile>
#include <barrier>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <vector>

#include "platform/secret_store.h"
#include "test_environment.h"

using namespace qf;
using namespace qf::test;

namespace {

using SecretStoreTest = ProgramFolderTest;

TEST_F(SecretStoreTest, ProtectedSecretReadsBackOnlyWithItsKey)
{
    const QString secret = QStringLiteral("pa=ss, wörd");
    const auto sealed = protectSecret(secret);
    ASSERT_TRUE(sealed);
    EXPECT_TRUE(isProtectedSecret(*sealed));
    EXPECT_FALSE(sealed->contains(secret));
    EXPECT_FALSE(sealed->contains(QLatin1Char(','))) << "the session file splits at commas";
    EXPECT_EQ(unprotectSecret(*sealed), secret);
    EXPECT_NE(protectSecret(secret), sealed) << "every sealing takes a fresh nonce";

    const QString keyFile = secretKeyFolder() + QStringLiteral("/secret.key");
    // The key file must be readable and writable by its owner and by no one else; both the Owner
    // and User flags are expected for the current user's own file.
    EXPECT_EQ(QFile::permissions(keyFile),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    // The override lasts to the end of the test, so the calls after it look for the key under
    // other-user, where there is none until the next protectSecret makes one.
    const Seam<QString>::Override otherUser(secretKeyFolderSeam(), path(QStringLiteral("other-user")));
    EXPECT_EQ(unprotectSecret(*sealed), std::nullopt) << "no key here";
    ASSERT_TRUE(protectSecret(QStringLiteral("x")));  // makes a different key
    EXPECT_EQ(unprotectSecret(*sealed), std::nullopt) << "another key";
}

TEST_F(SecretStoreTest, DamagedOrUnmarkedValuesDoNotUnprotect)
{
    const QString sealed = *protectSecret(QStringLiteral("secret"));
    // marker is the index just past the first colon. Each case below keeps that marked prefix and
    // breaks only what follows: bad characters, nothing at all, just eight characters, or one
    // character changed.
    const qsizetype marker = sealed.indexOf(QLatin1Char(':')) + 1;
    QString flipped = sealed;
    // Toggling between A and B always changes the character, whichever of the two it held.
    flipped[marker + 5] = flipped[marker + 5] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    const QString cases[] = {
        sealed.left(marker) + QStringLiteral("not*base64!"),
        sealed.left(marker),
        sealed.left(marker + 8),
        flipped,
        QStringLiteral("secret"),
    };
    for (const QString& text : cases) EXPECT_EQ(unprotectSecret(text), std::nullopt) << text.toStdString();
}

// Copies started together on a first run each make a key at once; one key
// wins, and what every copy protected with the key it was handed reads back
// with the key that stayed.
TEST_F(SecretStoreTest, FirstRunsAtOnceAllProtectWithTheKeyThatStays)
{
    // Twenty runs, each with a fresh key folder, give the race many chances. The barrier releases
    // all six threads together, so several may find no key and make one.
    constexpr int kRuns = 20;
    constexpr int kCopies = 6;
    for (int run = 0; run < kRuns; ++run) {
        const Seam<QString>::Override keys(secretKeyFolderSeam(), path(QStringLiteral("run%1").arg(run)));
        std::barrier start(kCopies);
        std::vector<std::optional<QString>> sealed(kCopies);
        std::vector<std::thread> copies;
        for (int copy = 0; copy < kCopies; ++copy)
            copies.emplace_back([&, copy] {
                start.arrive_and_wait();
                sealed[copy] = protectSecret(QStringLiteral("secret %1").arg(copy));
            });
        for (std::thread& copy : copies) copy.join();
        for (int copy = 0; copy < kCopies; ++copy) {
            ASSERT_TRUE(sealed[copy]) << "run " << run;
            EXPECT_EQ(unprotectSecret(*sealed[copy]), QStringLiteral("secret %1").arg(copy)) << "run " << run;
        }
        // Hidden files are listed too, so any other file left beside the key, hidden or not, fails
        // this check.
        EXPECT_EQ(QDir(secretKeyFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"secret.key"})
            << "nothing left beside the key";
    }
}

TEST_F(SecretStoreTest, EmptySecretIsAnEmptyText)
{
    EXPECT_EQ(protectSecret(QString()), QString());
    EXPECT_FALSE(QFile::exists(secretKeyFolder())) << "no key is made for nothing";
}

} // namespace
