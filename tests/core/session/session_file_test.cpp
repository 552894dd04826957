/*
 * Tests for loading, parsing and saving session files. Each test drives ParseSessionLine,
 * LoadSessionFile or SaveSessionFile against the process-wide settings(). The results are checked
 * in three places: the settings themselves, the status text captured by a FakeMainWindow, and the
 * message boxes recorded by ScriptedPrompts. The fixture pins the clock, so a saved header can be
 * compared byte for byte with a fixture file. Most tests call resetProcessState() or assign
 * settings() before each case, because state otherwise carries over between loads.
 */
#include <QDir>
#include <QFile>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <string>

#include "core/log/status_log.h"
#include "core/session/session_file.h"
#include "core/session/session_settings.h"
#include "fake_main_window.h"
#include "platform/clock.h"
#include "platform/secret_store.h"
#include "scripted_prompts.h"
#include "test_environment.h"

using namespace qf;
using namespace qf::test;

namespace {

// Status text expected whenever a numeric item cannot be converted; both the parsing table and the
// debug-log test compare against it.
const QString kConversionFailure = QStringLiteral("String conversion failure");

// Runs each test in the folder ProgramFolderTest provides: path() names files there, and
// m_dir.path() is listed to prove that a save leaves no stray files.
class SessionFileTest : public ProgramFolderTest {
protected:
    // The base SetUp must run first, and the clock is fixed before any test body runs, so every
    // save stamps the same time.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // Saves write a creation time into the header; fixing it at kNow is what makes
        // expectedSave comparable byte for byte.
        setNow(kNow);
    }

    static QByteArray fixture(const QString& name)
    {
        // Reads raw bytes from the folder named by the QF_SESSION_FIXTURES macro, with no
        // decoding, so encoding tests see the exact stored bytes.
        return readFileBytes(QStringLiteral(QF_SESSION_FIXTURES "/") + name);
    }

    // The fixture as a save at kNow writes it: its line 4 carries the date in
    // the system locale's short form, whatever that is here.
    static QByteArray expectedSave(const QString& name)
    {
        // Splitting at '\n' leaves each line's '\r' in place, so the replacement below must end in
        // '\r' to keep CR LF. The fixture must have at least four lines, since index 3 is used.
        QList<QByteArray> lines = fixture(name).split('\n');
        lines[3] = ("Session File - Created on " + shortDateText(kNow) + " 14:03:27\r").toUtf8();
        return lines.join('\n');
    }

    // The time 14:03:27 is repeated literally in expectedSave, so changing it here means changing
    // that string too.
    static inline const QDateTime kNow{QDate(2026, 12, 15), QTime(14, 3, 27)};
};

// Every default of the table, written out by hand.
SessionSettings expectedDefaults(std::int16_t regional)
{
    // Fields not assigned here keep their default-constructed values. The region is a parameter
    // because a failed load applies these defaults but keeps the region already set.
    SessionSettings s;
    s.DatabaseAutoTransfer = -1;
    s.DatabaseAutoMessages = -1;
    s.DisplayIntroScreen = s.DisplayToolbar = s.DisplayStatusbar = s.DisplayProgressbar = -1;
    s.StatusbarDebug = s.StatusbarConnectionStatus = s.StatusbarEngineer = -1;
    s.StatusbarAdminMode = s.StatusbarContract = -1;
    s.MenubarFile = s.MenubarEdit = s.MenubarDatabase = s.MenubarFaults = -1;
    s.MenubarResponder = s.MenubarStatistics = s.MenubarHelp = -1;
    s.AdminUser = -1;
    s.DebugOn = -1;
    s.DebugFileName = QStringLiteral("QFERN.DBG");
    s.AutoSaveConfig = -1;
    s.CallCheckingNumber = QStringLiteral("25");
    s.FaultReportLocation = QStringLiteral("FAULT.RPT");
    s.AutoCapsLock = -1;
    s.TitleDescription = QStringLiteral("default session");
    s.FaultAccessUnlimited = -1;
    s.RegionalSetting = regional;
    s.HelpAvailable = -1;
    s.WizardOnStartup = -1;
    s.NewFaultDetailChecking = s.NannyCustomer = s.NannyContact = s.NannyProblemBrief = -1;
    s.ResponderPopPort = 110;
    s.ResponderSmtpPort = 25;
    s.ResponderCommsTimeout = 1;
    s.ResponderLogFile = QStringLiteral("QFERN.RLF");
    return s;
}

// Table of single items covering text keys, lenient and strict numeric keys, range limits, huge
// digit strings and items that must be ignored.
TEST_F(SessionFileTest, ParseSessionLineConvertsByKind)
{
    using Change = std::function<void(SessionSettings&)>;
    // The change is applied to a copy of the seeded settings to form the expected result; an empty
    // change means no field may move. conversionFailure expects the status line and no change.
    struct Case {
        std::string item;
        Change change;  // what the item does to the fields; none for an ignored item
        bool conversionFailure = false;
    };
    // Halves round to even: -1.5 gives -2, 0.5 gives 0, 2.5 gives 2. DEBUG_ON accepts junk as 0,
    // skips inner blanks and stops at trailing text. ADMIN_USER refuses those instead. Port
    // 32767.5 rounds to 32768, past 16 bits, and fails. -32768.5 rounds to the even -32768 and
    // fits. One followed by 400 zeros times 1e-50 is 1e350, too big, so it fails. 400 zeros before
    // a 1 underflow to 0. USER_INITIAL drops the leading blank and keeps two characters, while
    // TITLE_DESCRIPTION keeps its blanks.
    const Case cases[] = {
        {"DATABASE_LOCATION=C:\\data\\a=b.mdb",
         [](auto& s) { s.DatabaseLocation = QStringLiteral("C:\\data\\a=b.mdb"); }},
        {"TITLE_DESCRIPTION= spaced ", [](auto& s) { s.TitleDescription = QStringLiteral(" spaced "); }},
        {"USER_INITIAL= abcd", [](auto& s) { s.CurrentUserInitial = QStringLiteral("ab"); }},
        {"USER_INITIAL=jb", [](auto& s) { s.CurrentUserInitial = QStringLiteral("jb"); }},
        {"DEBUG_ON=yes", [](auto& s) { s.DebugOn = 0; }},
        {"DEBUG_ON=", [](auto& s) { s.DebugOn = 0; }},
        {"DEBUG_ON=-1.5", [](auto& s) { s.DebugOn = -2; }},
        {"DEBUG_ON=0.5", [](auto& s) { s.DebugOn = 0; }},
        {"DEBUG_ON=2.5", [](auto& s) { s.DebugOn = 2; }},
        {"DEBUG_ON=-1abc", [](auto& s) { s.DebugOn = -1; }},
        {"DEBUG_ON= \t- 1 2", [](auto& s) { s.DebugOn = -12; }},
        {"DEBUG_ON=1.5e1x", [](auto& s) { s.DebugOn = 15; }},
        {"DEBUG_ON=7e", [](auto& s) { s.DebugOn = 7; }},
        {"DEBUG_ON=.5", [](auto& s) { s.DebugOn = 0; }},
        {"ADMIN_USER= -1 ", [](auto& s) { s.AdminUser = -1; }},
        {"ADMIN_USER=2.5", [](auto& s) { s.AdminUser = 2; }},
        {"ADMIN_USER=yes", {}, true},
        {"ADMIN_USER=", {}, true},
        {"ADMIN_USER=-1abc", {}, true},
        {"RESPONDER_POP_PORT=70000", {}, true},
        {"RESPONDER_POP_PORT=32767.5", {}, true},
        {"RESPONDER_POP_PORT=1e999", {}, true},
        {"RESPONDER_POP_PORT=32767", [](auto& s) { s.ResponderPopPort = 32767; }},
        {"RESPONDER_SMTP_PORT=-32768.5", [](auto& s) { s.ResponderSmtpPort = -32768; }},
        // Beyond a double's range: what decides is the size of the value,
        // not the sign of its exponent.
        {"DEBUG_ON=0." + std::string(400, '0') + "1", [](auto& s) { s.DebugOn = 0; }},
        {"DEBUG_ON=-0." + std::string(400, '0') + "1e5", [](auto& s) { s.DebugOn = 0; }},
        {"DEBUG_ON=1e-400", [](auto& s) { s.DebugOn = 0; }},
        {"DEBUG_ON=1" + std::string(400, '0') + "e-50", {}, true},
        {"DEBUG_ON=-1" + std::string(400, '0') + "e-50", {}, true},
        {"ADMIN_USER=0." + std::string(400, '0') + "1", [](auto& s) { s.AdminUser = 0; }},
        {"ADMIN_USER=1" + std::string(400, '0') + "e-50", {}, true},
        {"ADMIN_USER=0.001e99999999999999999999", {}, true},
        {"Debug_On=0", {}},
        {"DEBUG_ON =0", {}},
        {"DEBUG_ON 0", {}},
        {"[DEBUG]", {}},
    };
    // One window serves every case; its status text is cleared at the start of each.
    FakeMainWindow window;
    for (const Case& c : cases) {
        // Clears what the previous case changed, then seeds 9 and "old". This way a conversion to
        // 0 or -1 shows up, and an ignored item is seen as no change at all.
        resetProcessState();
        settings().DatabaseLocation = QStringLiteral("old");
        settings().DebugOn = 9;
        settings().AdminUser = 9;
        settings().ResponderPopPort = 9;
        SessionSettings expected = settings();
        if (c.change) c.change(expected);
        window.statusText.clear();

        ParseSessionLine(QString::fromStdString(c.item));

        // Compares the whole structure, so a stray write to any other field also fails the case.
        EXPECT_TRUE(settings() == expected) << c.item;
        if (c.conversionFailure)
            EXPECT_EQ(window.statusText, StatusLine(kConversionFailure)) << c.item;
        else
            EXPECT_EQ(window.statusText, QString()) << c.item;
    }
}

// Shows that an item ends at a comma and at CR, LF or CR LF alike, that leading blanks are
// dropped, and that section lines do not restrict which keys apply.
TEST_F(SessionFileTest, ReaderSplitsItemsAtCommasAndEveryLineEnd)
{
    // No header or section lines, a key under another section, lone CR and LF,
    // a comma inside a line, a quoted item with text after its closing quote.
    writeFileBytes(path(QStringLiteral("items.qfs")),
                   "[USER]\r\nDEBUG_ON=-1\rDISPLAY_TOOLBAR=-1\n"
                   "   MENUBAR_FILE=-1,MENUBAR_EDIT=-1\r\n"
                   "\"DATABASE_LOCATION=/srv/a,b.dbs\" ignored,RESPONDER_POP_PORT=995\r\n"
                   "EXCEL_PATH=/opt/sheet,calc\r\n"
                   "\r\n"
                   "DEBUG_ON=0\r\n");
    // Keys absent from the file must keep these values after loading; a load does not reset them.
    settings().TitleDescription = QStringLiteral("previous session");
    settings().ResponderSmtpPort = 587;

    // Given as a bare name, not through path(), the file is still expected to be found in the test
    // folder.
    LoadSessionFile(QStringLiteral("items.qfs"));

    SessionSettings expected;
    expected.TitleDescription = QStringLiteral("previous session");
    expected.ResponderSmtpPort = 587;
    expected.DebugOn = 0;  // the later item wins
    // DEBUG_ON=-1 ended at a lone CR and DISPLAY_TOOLBAR at a lone LF. MENUBAR_FILE and
    // MENUBAR_EDIT shared one line, split by the comma, with the leading blanks dropped.
    expected.DisplayToolbar = expected.MenubarFile = expected.MenubarEdit = -1;
    // The quotes keep the comma inside the value, and the text after the closing quote, up to the
    // comma, is discarded.
    expected.DatabaseLocation = QStringLiteral("/srv/a,b.dbs");
    expected.ResponderPopPort = 995;
    expected.ExcelPath = QStringLiteral("/opt/sheet");  // an unquoted value ends at its comma
    EXPECT_TRUE(settings() == expected);
}

TEST_F(SessionFileTest, SaveWritesTheFileByteForByteAndReadsBackTheSame)
{
    FakeMainWindow window;
    // Loads the fixture in place, so the save below goes to a different file.
    LoadSessionFile(QStringLiteral(QF_SESSION_FIXTURES "/saved.qfs"));
    EXPECT_EQ(settings().DatabaseLocation, QStringLiteral("/srv/help desk/QFERN,live.DBS"));
    EXPECT_EQ(settings().TitleDescription, QStringLiteral("Zweite Ebene – Büro"));
    settings().WizardOnStartup = -1;  // written as 0 whatever it holds
    // Snapshot taken before saving, so the reload can be checked against exactly what was written.
    const SessionSettings saved = settings();

    SaveSessionFile(path(QStringLiteral("out.qfs")));

    // Only the date line may differ from the fixture; everything else, including CR LF and the
    // order of items, must match.
    EXPECT_EQ(readFileBytes(path(QStringLiteral("out.qfs"))), expectedSave(QStringLiteral("saved.qfs")));
    EXPECT_EQ(window.statusText, StatusLine(QStringLiteral("Configuration saved successfully")));
    // The busy flag must be cleared again once the save finishes.
    EXPECT_FALSE(window.busy);

    // Resetting first proves that the reload alone restores every value.
    resetProcessState();
    LoadSessionFile(path(QStringLiteral("out.qfs")));
    SessionSettings expected = saved;
    expected.WizardOnStartup = 0;
    EXPECT_TRUE(settings() == expected);
}

// A file from a system whose code page is Windows-1252 is not UTF-8: it is
// read as Windows-1252 and written back byte for byte, the five bytes that
// code page leaves undefined included. A file saved elsewhere is UTF-8.
TEST_F(SessionFileTest, AWindows1252FileIsReadAsThatAndWrittenBackInIt)
{
    FakeMainWindow window;
    // A non-ASCII file name also exercises path handling with such characters.
    const QString file = path(QStringLiteral("caf\u00E9.qfs"));
    writeFileBytes(file, fixture(QStringLiteral("windows-1252.qfs")));
    LoadSessionFile(file);
    EXPECT_EQ(settings().DatabaseLocation, QStringLiteral("/srv/caf\u00E9/faults.mdb"));
    EXPECT_EQ(settings().TitleDescription,
              QStringLiteral("Zweite Ebene \u2013 B\u00FCro, \u201C\u0152uvre\u201D \u2122 \u20AC"));
    EXPECT_EQ(settings().ExcelPath, QStringLiteral("/opt/tabelle\u0081\u008D\u008F\u0090\u009D\u00FF"));

    ASSERT_TRUE(SaveSessionFile(file));
    // Saving back to the file it came from keeps Windows-1252, including the five undefined bytes,
    // which were read as the code points checked above.
    EXPECT_EQ(readFileBytes(file), expectedSave(QStringLiteral("windows-1252.qfs")));

    // A new target is written as UTF-8; the check below expects é as the two bytes C3 A9.
    ASSERT_TRUE(SaveSessionFile(path(QStringLiteral("other.qfs"))));
    const QByteArray other = readFileBytes(path(QStringLiteral("other.qfs")));
    EXPECT_TRUE(other.contains("DATABASE_LOCATION=/srv/caf\xC3\xA9/faults.mdb\r\n"));
    const SessionSettings read = settings();
    LoadSessionFile(path(QStringLiteral("other.qfs")));
    // Reading the UTF-8 copy back must give the same settings as the Windows-1252 original.
    EXPECT_TRUE(settings() == read);
}

// A value Windows-1252 cannot hold, or one that would make the whole file
// read as UTF-8 and so as other text, is refused and the file kept whole.
TEST_F(SessionFileTest, AValueAWindows1252FileCannotHoldIsRefused)
{
    // The single byte E9 is not valid UTF-8 here, so this file loads as Windows-1252.
    const QByteArray old = "TITLE_DESCRIPTION=caf\xE9\r\n";
    // The first title has letters outside Windows-1252. The second is two Windows-1252 letters
    // whose bytes, C3 A9, form a valid UTF-8 sequence, so the whole file would read back
    // differently.
    for (const QString& title : {QStringLiteral("\u0141\u00F3d\u017A"), QStringLiteral("\u00C3\u00A9")}) {
        SCOPED_TRACE(title.toStdString());
        resetProcessState();
        writeFileBytes(path(QStringLiteral("s.qfs")), old);
        LoadSessionFile(path(QStringLiteral("s.qfs")));
        ASSERT_EQ(settings().TitleDescription, QStringLiteral("caf\u00E9"));
        settings().TitleDescription = title;
        FakeMainWindow window;
        ScriptedPrompts prompts;
        prompts.answerBox(BoxAnswer::Ok);

        EXPECT_FALSE(SaveSessionFile(path(QStringLiteral("s.qfs"))));

        ASSERT_EQ(prompts.boxes().size(), 1u);
        EXPECT_EQ(prompts.boxes()[0].text, QStringLiteral("Unable to save configuration file"));
        EXPECT_EQ(readFileBytes(path(QStringLiteral("s.qfs"))), old);
        // Listing hidden files too shows that no temporary file was left beside the target.
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("s.qfs")});
    }
}

TEST_F(SessionFileTest, PlainPasswordIsReadAndWrittenProtected)
{
    // A password stored as plain text, which the loader must still accept.
    writeFileBytes(path(QStringLiteral("old.qfs")), "RESPONDER_POP_PASSWORD=s3cret!\r\n");
    LoadSessionFile(path(QStringLiteral("old.qfs")));
    ASSERT_EQ(settings().ResponderPopPassword, QStringLiteral("s3cret!"));

    SaveSessionFile(path(QStringLiteral("old.qfs")));
    const QByteArray file = readFileBytes(path(QStringLiteral("old.qfs")));
    EXPECT_FALSE(file.contains("s3cret!"));
    const qsizetype at = file.indexOf("RESPONDER_POP_PASSWORD=");
    ASSERT_GE(at, 0);
    // 23 is the length of "RESPONDER_POP_PASSWORD="; the value runs from just after it up to the
    // next CR.
    const QByteArray value = file.mid(at + 23, file.indexOf('\r', at) - at - 23);
    EXPECT_TRUE(isProtectedSecret(QString::fromLatin1(value)));

    // Cleared first, so the reload must recover the password from its protected form.
    settings().ResponderPopPassword.clear();
    LoadSessionFile(path(QStringLiteral("old.qfs")));
    EXPECT_EQ(settings().ResponderPopPassword, QStringLiteral("s3cret!"));

    // Another user's key: the value cannot be unprotected, reads as empty,
    // and the status line does not show it.
    FakeMainWindow window;
    // The override holds only for this scope, pointing key lookup at a folder without the key that
    // protected the value.
    const Seam<QString>::Override otherUser(secretKeyFolderSeam(), path(QStringLiteral(".other-keys")));
    LoadSessionFile(path(QStringLiteral("old.qfs")));
    EXPECT_EQ(settings().ResponderPopPassword, QString());
    // The status line reports the failure without showing the stored value.
    EXPECT_EQ(window.statusText, StatusLine(QStringLiteral("Unable to read the stored POP3 password")));
}

// Each case must fail with the same box. The old file's bytes and the folder listing must stay
// unchanged, and no success status line may appear.
TEST_F(SessionFileTest, FailedSaveShowsTheBoxAndKeepsTheOldFile)
{
    struct Case {
        const char* what;
        const char* target;
        std::function<void()> arrange;
        // RLIM_INFINITY means no size limit is applied for the case.
        rlim_t fileSizeLimit = RLIM_INFINITY;
        const char* keyFolder = nullptr;  // in the program folder, in place of the test's own
    };
    const Case cases[] = {
        {"folder missing", "missing/s.qfs", [] {}},
        // Written as they stand, these would load as another title and
        // another database, or as a title cut short.
        {"a description holding a double quote and a comma", "s.qfs",
         [] { settings().TitleDescription = QStringLiteral("North\", DATABASE_LOCATION=C:\\other.mdb"); }},
        {"a path holding a double quote and a comma", "s.qfs",
         [] { settings().DatabaseLocation = QStringLiteral("/srv/Team \"North\", 2nd line.mdb"); }},
        // A quoted item spans line ends when read; its second line would come
        // back as a key of its own.
        {"a line break read from a quoted item", "s.qfs",
         [this] {
             // The quoted item crosses a CR LF, so the title loads holding a line break followed
             // by text that looks like a key.
             writeFileBytes(path(QStringLiteral("broken.qfs")), "\"TITLE_DESCRIPTION=a\r\nDEBUG_ON=5\"\r\n");
             LoadSessionFile(path(QStringLiteral("broken.qfs")));
             ASSERT_EQ(settings().TitleDescription, QStringLiteral("a\r\nDEBUG_ON=5"));
         }},
        {"half a character", "s.qfs", [] { settings().ExcelPath = QString(QChar(0xD800)); }},
        {"a password holding half a character", "s.qfs",
         [] { settings().ResponderPopPassword = QStringLiteral("pass") + QChar(0xDC00); }},
        {"disk full part-way", "s.qfs", [] {}, 100},
        // No key can be made: the key folder would have to be inside a file.
        {"password cannot be protected", "s.qfs",
         [this] {
             // A plain file where a folder is needed, so the key folder below it cannot be
             // created.
             writeFileBytes(path(QStringLiteral("plain-file")), "x");
             settings().ResponderPopPassword = QStringLiteral("hunter2");
         },
         RLIM_INFINITY, "plain-file/keys"},
    };
    for (const Case& c : cases) {
        resetProcessState();
        const QString target = path(QString::fromLatin1(c.target));
        const QByteArray old = "DEBUG_ON=0\r\n";
        // The old content is only written where its folder exists; the missing-folder case has
        // nothing to keep.
        if (QDir(QFileInfo(target).path()).exists()) writeFileBytes(target, old);
        // Optional, so the key-folder override lives only for this iteration, and only in cases
        // that set it.
        std::optional<Seam<QString>::Override> keys;
        if (c.keyFolder) keys.emplace(secretKeyFolderSeam(), path(QString::fromLatin1(c.keyFolder)));
        c.arrange();
        // Listed after arrange, so files arrange wrote count as already present.
        const QStringList before = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
        FakeMainWindow window;
        ScriptedPrompts prompts;
        prompts.answerBox(BoxAnswer::Ok);

        {
            // The size limit is lifted when this block ends, before the checks below read files.
            std::optional<FileSizeLimit> limit;
            if (c.fileSizeLimit != RLIM_INFINITY) limit.emplace(c.fileSizeLimit);
            EXPECT_FALSE(SaveSessionFile(target)) << c.what;
        }

        ASSERT_EQ(prompts.boxes().size(), 1u) << c.what;
        EXPECT_EQ(prompts.boxes()[0].text, QStringLiteral("Unable to save configuration file"));
        EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Configuration Save Failure"));
        EXPECT_EQ(prompts.boxes()[0].icon, BoxIcon::Exclamation);
        // The status stays at the attempt line, proving that no success line followed.
        EXPECT_EQ(window.statusText, StatusLine(QStringLiteral("Attempting to save configuration")))
            << c.what << ": no success line";
        EXPECT_FALSE(window.busy) << c.what;
        if (QDir(QFileInfo(target).path()).exists()) {
            EXPECT_EQ(readFileBytes(target), old) << c.what;
        }
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), before)
            << c.what << ": nothing left behind";
        // Cleanup keeps one case's files out of the next case's listing.
        QFile::remove(path(QStringLiteral("plain-file")));
        QFile::remove(path(QStringLiteral("broken.qfs")));
        QFile::remove(target);
    }
}

TEST_F(SessionFileTest, MissingFileWarnsAndAppliesTheDefaultsButKeepsTheRegion)
{
    settings().DatabaseLocation = QStringLiteral("/old.dbs");
    settings().RegionalSetting = 1;
    settings().ResponderPopPort = 9;
    ScriptedPrompts prompts;
    prompts.answerBox(BoxAnswer::Ok);

    // No such file exists, so the load falls back to defaults.
    LoadSessionFile(path(QStringLiteral("DEFAULT.QFS")));

    ASSERT_EQ(prompts.boxes().size(), 1u);
    EXPECT_EQ(prompts.boxes()[0].text,
              QStringLiteral("Unable to open session file, corrupt or missing, will continue "
                             "with default session settings"));
    EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Quillfern Session Error"));
    EXPECT_EQ(prompts.boxes()[0].icon, BoxIcon::Exclamation);
    // Every field is reset to the defaults except the region, which stays 1.
    EXPECT_TRUE(settings() == expectedDefaults(1));
}

// A file in which not one key is recognised is no session file: the box of
// a missing file and the defaults, and the file stays as it is. One key
// recognised, even with a value that cannot be converted, makes it a session
// file: no box, and the keys it lacks keep their values.
TEST_F(SessionFileTest, AFileWithoutOneKnownKeyIsTakenAsCorruptAndLeftAsItIs)
{
    // A fixed linear congruential sequence gives the same 4096 bytes on every run. Starting from
    // seed 46, the first step gives 3517073359, whose top byte, 209, becomes the first byte.
    QByteArray noise;
    quint32 seed = 46;
    for (int i = 0; i < 4096; ++i) {
        seed = seed * 1103515245u + 12345u;
        noise += char(seed >> 24);
    }
    // Without quotes, which would run an item on past its line end.
    QByteArray quiet = noise;
    // Quotes are replaced so that no quoted item swallows the key placed among the noise.
    quiet.replace('"', 'x');
    struct Case {
        const char* name;
        QByteArray bytes;
        bool corrupt;
        const char* statusLine;  // written while reading, or null
    };
    const Case cases[] = {
        {"random bytes", noise, true, nullptr},
        {"another program's file", "[core]\r\n\trepositoryformatversion = 0\r\nbare=false\r\nname=a,b\r\n", true, nullptr},
        {"empty", "", true, nullptr},
        {"the header and sections only", "Quillfern - Version 1.2.3\r\n\r\n[DATABASE]\r\n\r\n[DISPLAY]\r\n", true, nullptr},
        {"keys misspelt only", "debug_on=0\r\nDEBUG_ON =0\r\n DISPLAY_TOOLBAR\r\n", true, nullptr},
        {"one key among noise", quiet.left(600) + "\r\nDISPLAY_TOOLBAR=-1\r\n" + quiet.mid(600, 600), false, nullptr},
        {"one key that fails its conversion", "name=x\r\nADMIN_USER=yes\r\n", false, "String conversion failure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMainWindow window;
        // Each case starts from default-constructed settings plus a known region and title.
        settings() = SessionSettings();
        settings().RegionalSetting = 1;
        settings().TitleDescription = QStringLiteral("previous session");
        const QString file = path(QStringLiteral("other.qfs"));
        writeFileBytes(file, c.bytes);
        ScriptedPrompts prompts;
        // A box is answered only where one is expected; the other cases must raise none.
        if (c.corrupt) prompts.answerBox(BoxAnswer::Ok);

        LoadSessionFile(file);

        SessionSettings expected;
        if (c.corrupt) {
            ASSERT_EQ(prompts.boxes().size(), 1u);
            EXPECT_EQ(prompts.boxes()[0].text,
                      QStringLiteral("Unable to open session file, corrupt or missing, will continue "
                                     "with default session settings"));
            EXPECT_EQ(prompts.boxes()[0].title, QStringLiteral("Quillfern Session Error"));
            expected = expectedDefaults(1);
        } else {
            EXPECT_TRUE(prompts.boxes().empty());
            expected.RegionalSetting = 1;
            // The failing-conversion file has no DISPLAY_TOOLBAR item, so it is expected at 0; the
            // noise case sets it to -1.
            expected.DisplayToolbar = c.statusLine ? 0 : -1;
            expected.TitleDescription = QStringLiteral("previous session");
        }
        EXPECT_TRUE(settings() == expected);
        EXPECT_EQ(window.statusText, c.statusLine ? StatusLine(QString::fromLatin1(c.statusLine)) : QString());
        // Whatever the outcome, loading must not rewrite the file.
        EXPECT_EQ(readFileBytes(file), c.bytes);
    }
}

TEST_F(SessionFileTest, ConversionFailureWhileLoadingReachesTheDebugLogBeforeAnyWindow)
{
    // Names the log file so its contents can be read back after loading.
    settings().DebugFileName = QStringLiteral("QFERN.DBG");
    writeFileBytes(path(QStringLiteral("debug.qfs")), "DEBUG_ON=-1\r\nADMIN_USER=yes\r\n");

    // DEBUG_ON=-1 comes first, so debugging is already on when ADMIN_USER fails, and the status
    // line reaches the log even though no window exists.
    LoadSessionFile(QStringLiteral("debug.qfs"));

    const QList<QByteArray> lines = readFileBytes(path(QStringLiteral("QFERN.DBG"))).split('\n');
    ASSERT_EQ(lines.size(), 8);  // six header lines, the status line, nothing after its CR LF
    // Index 6 is the line after the six header lines; its text is the status line with the CR that
    // ends it.
    EXPECT_EQ(lines[6], (StatusLine(kConversionFailure) + QLatin1Char('\r')).toUtf8());
}

} // namespace
