/*
 * Runs tests in a throwaway folder. SetUp points the working folder, program folder, key folder
 * and user settings into a fresh temporary folder and stubs desktop opening, and TearDown undoes
 * this. TemporaryFolderOverride and FileSizeLimit change process-wide settings for their lifetime
 * and restore them on destruction.
 */
#include "test_environment.h"

#include <QFile>
#include <QSettings>
#include <csignal>

#include "core/session/session_settings.h"
#include "platform/program_files.h"
#include "platform/secret_store.h"

namespace qf::test {

void ProgramFolderTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    m_previousFolder = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    m_programFolder.emplace(programFolderSeam(), m_dir.path());
    m_keyFolder.emplace(secretKeyFolderSeam(), m_dir.path() + QStringLiteral("/.keys"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path() + QStringLiteral("/.config"));
    resetProcessState();
    openFilesWith([](const QString&, bool) { return true; });
}

void ProgramFolderTest::TearDown()
{
    m_opener.reset();
    m_clock.reset();
    m_keyFolder.reset();
    m_programFolder.reset();
    resetProcessState();
    QDir::setCurrent(m_previousFolder);
}

QString ProgramFolderTest::path(const QString& name) const { return m_dir.filePath(name); }

void ProgramFolderTest::setNow(const QDateTime& t)
{
    // The old override is destroyed before the new one is made, so this fixture holds at most one
    // clock override at a time.
    m_clock.reset();
    m_clock.emplace(clockSeam(), [t] { return t; });
}

void ProgramFolderTest::openFilesWith(DesktopOpener opener)
{
    m_opener.reset();
    m_opener.emplace(desktopOpenerSeam(), std::move(opener));
}

TemporaryFolderOverride::TemporaryFolderOverride(const QString& folder)
    : m_previous(qgetenv("TMPDIR")), m_wasSet(qEnvironmentVariableIsSet("TMPDIR"))
{
    EXPECT_TRUE(QDir().mkpath(folder));
    qputenv("TMPDIR", QFile::encodeName(folder));
}

TemporaryFolderOverride::~TemporaryFolderOverride()
{
    if (m_wasSet)
        qputenv("TMPDIR", m_previous);
    else
        qunsetenv("TMPDIR");
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    // SIGXFSZ is ignored first, so a write past the limit fails with an error instead of the
    // signal's default action ending the process.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_previous);
    struct rlimit limit = m_previous;
    // Only the soft limit changes and the hard limit is kept, so the destructor can raise the soft
    // limit back.
    limit.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_previousHandler);
}

QStringList debugLogStatusTexts(const QString& path)
{
    static const QString head = QStringLiteral("Status : ");
    QStringList texts;
    for (const QString& line : QString::fromUtf8(readFileBytes(path)).split(QStringLiteral("\r\n")))
        if (line.startsWith(head)) texts.append(line.section(QStringLiteral(" - "), 1));
    return texts;
}

QByteArray readFileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

} // namespace qf::test
