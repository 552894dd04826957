#pragma once
// A fresh temporary program folder per test, with the process-wide records
// reset and the clock, prompts and key folder pointed at test doubles.

#include <QDateTime>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qf::test {

class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Absolute path of name inside the test's program folder.
    QString path(const QString& name) const;
    // Stops the clock at t.
    void setNow(const QDateTime& t);

    QTemporaryDir m_dir;
    QString m_previousFolder;
};

// The texts of the status lines in the debug log at path, without the
// "Status : hh:mm:ss - " lead, in order.
QStringList debugLogStatusTexts(const QString& path);

// Bytes of a whole file; empty when it cannot be read.
QByteArray readFileBytes(const QString& path);
void writeFileBytes(const QString& path, const QByteArray& bytes);

} // namespace qf::test
