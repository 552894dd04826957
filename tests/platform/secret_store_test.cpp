#include <QFile>
#include <gtest/gtest.h>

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
    EXPECT_EQ(QFile::permissions(keyFile),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    setSecretKeyFolder(path(QStringLiteral("other-user")));
    EXPECT_EQ(unprotectSecret(*sealed), std::nullopt) << "no key here";
    ASSERT_TRUE(protectSecret(QStringLiteral("x")));  // makes a different key
    EXPECT_EQ(unprotectSecret(*sealed), std::nullopt) << "another key";
}

TEST_F(SecretStoreTest, DamagedOrUnmarkedValuesDoNotUnprotect)
{
    const QString sealed = *protectSecret(QStringLiteral("secret"));
    const qsizetype marker = sealed.indexOf(QLatin1Char(':')) + 1;
    QString flipped = sealed;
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

TEST_F(SecretStoreTest, EmptySecretIsAnEmptyText)
{
    EXPECT_EQ(protectSecret(QString()), QString());
    EXPECT_FALSE(QFile::exists(secretKeyFolder())) << "no key is made for nothing";
}

} // namespace
