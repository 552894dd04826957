#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <sys/mount.h>
#include <unistd.h>

#include "core/session/session_settings.h"
#include "scripted_prompts.h"
#include "statistics/frm_statistics.h"
#include "statistics_fixture.h"
#include "statistics/statistics_export.h"
#include "test_environment.h"

namespace qf::test {
namespace {

using ::testing::ElementsAre;

// A statistics list held in memory; an empty row stands for one deleted
// since the list was read, and a row index of failAtRow makes reading that
// row fail, as a record set that lost its connection would.
class ListStandIn final : public ExportList {
public:
    // Captions returned unchanged by captions().
    QStringList heads;
    // One entry per row in list order; an empty QStringList marks a row deleted since the list was
    // read.
    std::vector<QStringList> rows;
    int position = -1; // the row the list shows
    // Stays at -1, which matches no row index, unless a case sets it.
    int failAtRow = -1;

    QStringList captions() override { return heads; }
    // Hands each non-empty row to visit in order and returns how many empty rows it skipped. With
    // rows {A, empty, B, empty} it visits A and B and returns 2. When failAtRow is 1, row 0 has
    // already been visited before the throw, so an export sees part of the list and then fails.
    int forEachRow(const std::function<void(const QStringList&)>& visit) override
    {
        int leftOut = 0;
        for (int r = 0; r < int(rows.size()); ++r) {
            // Checked before the emptiness test, so a row at failAtRow throws even when it is
            // empty.
            if (r == failAtRow) throw std::runtime_error("row not read");
            if (rows.at(r).isEmpty())
                ++leftOut;
            else
                visit(rows.at(r));
        }
        return leftOut;
    }
    // The tests expect every export to call this, so position returns to 0 whatever it was set to
    // beforehand.
    void showFirstRow() override { position = 0; }
};

// A plain row, one whose customer holds a comma and whose problem holds
// quotes and whose last cell is empty, and one whose problem runs over two
// lines.
ListStandIn faultList()
{
    ListStandIn list;
    list.heads = {"FAULT REFERENCE NO", "CUSTOMER NAME", "FAULT PROBLEM", "ENGINEER"};
    // Row two needs quoting for its comma and its quotes. Row three's problem holds CR LF, which
    // the workbook test expects to read back as one line feed.
    list.rows = {
        {"QF10000", "ACME LTD", "Printer jams", "JB"},
        {"QF10001", "SMITH, JONES & CO", "Says \"urgent\"", ""},
        {"QF10002", "BETA", "Line one\r\nline two", "AK"},
    };
    return list;
}

// The argument a spreadsheet stand-in was started with, once it has written
// it to recorded.
QString recordedArgument(const QString& recorded)
{
    QDeadlineTimer deadline(20000);
    while (!QFile::exists(recorded) && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    QThread::msleep(50); // the stand-in may still be writing
    return QString::fromUtf8(readFileBytes(recorded));
}

// A spreadsheet stand-in at program that records its argument in recorded.
void writeSpreadsheetStandIn(const QString& program, const QString& recorded)
{
    // printf '%s' writes the argument with no trailing newline, so it reads back exactly. The
    // recorded path sits inside single quotes, so a name holding a space, such as "recorded
    // argument", reaches the shell as one word.
    writeFileBytes(program, "#!/bin/sh\nprintf '%s' \"$1\" > '" + recorded.toUtf8() + "'\n");
    // Adds owner execute to the permissions already present so the script can be started by path.
    QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
}

// The workbook's sheet names and its cells ("A1" -> [type, text]), read
// with Python's zip and XML modules.
QJsonObject readWorkbook(const QString& workbook)
{
    // Reads sheet names from xl/workbook.xml and cells from sheet1 only. A cell without a t
    // attribute counts as type 'n'. A shared-string cell's value is an index into the shared
    // strings, and a cell with no value reads as an empty string. Output is one JSON object
    // holding "sheets" and "cells".
    static const char* script = R"(
import json, re, sys, zipfile, xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(sys.argv[1])
sheets = [s.get('name') for s in ET.fromstring(z.read('xl/workbook.xml')).iter('{%s}sheet' % ns['m'])]
shared = []
if 'xl/sharedStrings.xml' in z.namelist():
    for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', ns):
        shared.append(''.join(t.text or '' for t in si.iter('{%s}t' % ns['m'])))
cells = {}
for c in ET.fromstring(z.read('xl/worksheets/sheet1.xml')).iter('{%s}c' % ns['m']):
    t = c.get('t', 'n')
    v = c.find('m:v', ns)
    text = shared[int(v.text)] if t == 's' else (v.text if v is not None else '')
    # The workbook keeps control characters as _xHHHH_ escapes.
    cells[c.get('r')] = [t, re.sub('_x([0-9A-Fa-f]{4})_', lambda m: chr(int(m.group(1), 16)), text)]
print(json.dumps({'sheets': sheets, 'cells': cells}))
)";
    QProcess python;
    // The script goes in through -c, and the workbook path arrives as sys.argv[1].
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), workbook});
    // EXPECT rather than ASSERT, so a failed run still returns: empty output parses to a null
    // document, whose object() is empty.
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Gives each test its own program folder, with the debug log written there so statusLines() can
// read what each export reported.
class StatisticsExportTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        settings().DebugOn = kTrue;
        // Absolute: the save dialog may leave another folder current.
        settings().DebugFileName = path(QStringLiteral("QFERN.DBG"));
        // The failure test moves the current folder elsewhere and then expects it back at this
        // path after the export.
        appState().StartupDirectory = m_dir.path();
        // Fresh answers per test; released before the base teardown removes the folder.
        m_prompts = std::make_unique<ScriptedPrompts>();
    }
    void TearDown() override
    {
        m_prompts.reset();
        ProgramFolderTest::TearDown();
    }
    QStringList statusLines() const { return debugLogStatusTexts(path(QStringLiteral("QFERN.DBG"))); }

    std::unique_ptr<ScriptedPrompts> m_prompts;
};

// position starts at 2 so the return to row 0 can be seen. The fixture holds the three rows of
// faultList, including the quoted cells and the two-line cell.
TEST_F(StatisticsExportTest, FileHoldsCaptionsAndCountedRowsByteForByte)
{
    ListStandIn list = faultList();
    list.position = 2;
    // Typed without an extension, and written under that very name.
    const QString target = path(QStringLiteral("march"));
    m_prompts->answerSaveFile(target);
    ExportToFile(list);

    const QString fixture = qEnvironmentVariable("QF_SOURCE_DIR") + QStringLiteral("/tests/statistics/fixtures/list.qfx");
    EXPECT_EQ(readFileBytes(target), readFileBytes(fixture));
    // No ".qfx" is appended when the typed name has no extension.
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".qfx")));
    EXPECT_EQ(list.position, 0) << "the list shows its first row again";
    EXPECT_EQ(m_prompts->lastSaveRequest.title, QStringLiteral("Export data to"));
    EXPECT_EQ(m_prompts->lastSaveRequest.filter, QStringLiteral("Quillfern Export File (*.qfx)"));
    EXPECT_THAT(statusLines(), ElementsAre("Attemping to export data to file",
                                           "Exported data to " + target + " successfully"));
    // A successful export shows no box at all.
    EXPECT_TRUE(m_prompts->boxes().empty());
}

// The earlier file's 500 bytes are longer than the new content, so any leftover tail would show.
// With no rows, the file holds only the captions joined by commas and ended with CR LF.
TEST_F(StatisticsExportTest, FileReplacesAnEarlierOneAndWritesAnEmptyListAsItsCaptions)
{
    ListStandIn list = faultList();
    list.rows.clear();
    const QString target = path(QStringLiteral("old.qfx"));
    writeFileBytes(target, QByteArray(500, 'x'));
    m_prompts->answerSaveFile(target);
    ExportToFile(list);
    EXPECT_EQ(readFileBytes(target), QByteArray("FAULT REFERENCE NO,CUSTOMER NAME,FAULT PROBLEM,ENGINEER\r\n"));
}

// Empty rows at index 1 and at the end give five rows, two of them deleted. The file still equals
// the three-row fixture, and the status line counts 2.
TEST_F(StatisticsExportTest, RowsDeletedSinceTheListWasReadAreLeftOutAndCounted)
{
    ListStandIn list = faultList();
    list.rows.insert(list.rows.begin() + 1, QStringList());
    list.rows.push_back(QStringList());
    const QString target = path(QStringLiteral("list.qfx"));
    m_prompts->answerSaveFile(target);
    ExportToFile(list);
    const QString fixture = qEnvironmentVariable("QF_SOURCE_DIR") + QStringLiteral("/tests/statistics/fixtures/list.qfx");
    EXPECT_EQ(readFileBytes(target), readFileBytes(fixture));
    EXPECT_THAT(statusLines(), ElementsAre("Attemping to export data to file",
                                           "Exported data to " + target + ", leaving out 2 rows deleted meanwhile"));
}

// nullopt stands for a cancelled dialog. Only the first status line is logged, and no file but the
// log appears.
TEST_F(StatisticsExportTest, CancelledSaveDialogWritesNothingMore)
{
    ListStandIn list = faultList();
    m_prompts->answerSaveFile(std::nullopt);
    ExportToFile(list);
    EXPECT_THAT(statusLines(), ElementsAre("Attemping to export data to file"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"QFERN.DBG"});
}

// A failed export leaves the chosen file as it was: an earlier export whole,
// or no file at all; and no temporary file beside it.
TEST_F(StatisticsExportTest, FileFailuresKeepTheEarlierFileWholeAndReturnToTheProgramFolder)
{
    // Each case picks the target, a row that throws, a file-size limit in bytes, and what the
    // target held before.
    struct Case {
        const char* name;
        const char* file;
        int failAtRow;
        rlim_t fileSizeLimit;
        // A null QByteArray means "no file"; an empty but non-null one would still be written as
        // an empty file.
        QByteArray earlier; // null: no file there before
    };
    const QByteArray earlier = "FAULT REFERENCE NO\r\nQF09999\r\n";
    // Hidden files are listed too, so a leftover dot-file beside the target would be caught; the
    // log is dropped because each case rewrites it.
    const auto filesBeside = [this] {
        QStringList files = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
        files.removeAll(QStringLiteral("QFERN.DBG"));
        return files;
    };
    const Case cases[] = {
        {"folder missing", "no/such/folder/list.qfx", -1, RLIM_INFINITY, QByteArray()},
        {"row unreadable", "broken.qfx", 1, RLIM_INFINITY, QByteArray()},
        {"row unreadable over an earlier export", "march.qfx", 2, RLIM_INFINITY, earlier},
        // Room for the captions and a row, and for the two status lines.
        {"disk full part-way over an earlier export", "march.qfx", -1, 120, earlier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the log so statusLines() holds only this case's two lines.
        QFile::remove(path(QStringLiteral("QFERN.DBG")));
        const QString written = path(QString::fromLatin1(c.file));
        if (!c.earlier.isNull()) writeFileBytes(written, c.earlier);
        const QStringList before = filesBeside();
        m_prompts->clear();
        // Moves the current folder away so the check that it returns to the program folder means
        // something.
        QDir::setCurrent(QDir::tempPath());
        ListStandIn list = faultList();
        list.failAtRow = c.failAtRow;
        m_prompts->answerSaveFile(written);
        // Queues the answer for the single error box each case expects.
        m_prompts->answerBox(BoxAnswer::Ok);
        {
            // The limit exists only inside this block, so the checks below run without it.
            // RLIM_INFINITY cases take no limit.
            std::optional<FileSizeLimit> limit;
            if (c.fileSizeLimit != RLIM_INFINITY) limit.emplace(c.fileSizeLimit);
            ExportToFile(list);
        }

        ASSERT_EQ(m_prompts->boxes().size(), 1u);
        EXPECT_EQ(m_prompts->boxes()[0].text, QStringLiteral("Failed to export to file"));
        EXPECT_EQ(m_prompts->boxes()[0].title, QStringLiteral("Export error"));
        EXPECT_EQ(m_prompts->boxes()[0].icon, BoxIcon::Exclamation);
        // After a failure the export changes back to the startup folder set in SetUp.
        EXPECT_EQ(QDir::currentPath(), m_dir.path());
        EXPECT_THAT(statusLines(), ElementsAre("Attemping to export data to file", "Export file error"));
        if (c.earlier.isNull())
            EXPECT_FALSE(QFile::exists(written));
        else
            EXPECT_EQ(readFileBytes(written), c.earlier);
        EXPECT_EQ(filesBeside(), before) << "nothing left beside it";
        // Cleared after each case so later cases that start with no earlier file really find none.
        QFile::remove(written);
    }
}

// Stands in for the spreadsheet program: records the argument it was given.
class SpreadsheetExportTest : public StatisticsExportTest {
protected:
    void SetUp() override
    {
        StatisticsExportTest::SetUp();
        // Points the temporary folder at tmp under the program folder; the workbook folder must
        // lie inside it, as the next test checks.
        m_temporaryFolder.emplace(path(QStringLiteral("tmp")));
        m_recorded = path(QStringLiteral("recorded argument"));
        m_program = path(QStringLiteral("spreadsheet"));
        writeSpreadsheetStandIn(m_program, m_recorded);
    }
    void TearDown() override
    {
        m_temporaryFolder.reset();
        StatisticsExportTest::TearDown();
    }
    QString startedWith() const { return recordedArgument(m_recorded); }

    std::optional<TemporaryFolderOverride> m_temporaryFolder;
    QString m_recorded;
    QString m_program;
};

// Each cell is checked by reference, where row 1 holds the captions and list row r is sheet row r
// + 2.
TEST_F(SpreadsheetExportTest, WorkbookHoldsEveryCellAsTextAndStartsTheProgramWithIt)
{
    ListStandIn list = faultList();
    // Row index 0 becomes sheet row 2, and column index 2 becomes C, so this text is expected in
    // C2.
    list.rows[0][2] = QStringLiteral("=SUM(A1:A9)");
    // Row index 2, column 0 becomes A4.
    list.rows[2][0] = QStringLiteral("10023");
    list.position = 1;
    settings().ExcelPath = m_program;
    ExportToSpreadsheet(list);

    const QString workbook = startedWith();
    ASSERT_FALSE(workbook.isEmpty());
    EXPECT_TRUE(workbook.endsWith(QStringLiteral(".xlsx")));
    // In the program's own folder under the user's temporary folder, which
    // only the user may read, and nothing else left there.
    const QString folder = exportWorkbookFolder();
    EXPECT_TRUE(folder.startsWith(path(QStringLiteral("tmp/"))));
    EXPECT_EQ(QFileInfo(workbook).absolutePath(), folder);
    // Masking off the current user's bits leaves the owner bits plus any group or other bits, so
    // equality demands that group and others have no access.
    EXPECT_EQ(QFile::permissions(folder) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Exactly one file in the folder, the workbook just made, hidden files included.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(workbook).fileName()});
    const QJsonObject content = readWorkbook(workbook);

    EXPECT_EQ(content.value("sheets").toArray(), QJsonArray{"Sheet1"});
    const QJsonObject cells = content.value("cells").toObject();
    auto cell = [&cells](const char* ref) { return cells.value(QLatin1String(ref)).toArray(); };
    EXPECT_EQ(cell("A1"), (QJsonArray{"s", "FAULT REFERENCE NO"}));
    EXPECT_EQ(cell("D1"), (QJsonArray{"s", "ENGINEER"}));
    EXPECT_EQ(cell("C2"), (QJsonArray{"s", "=SUM(A1:A9)"})) << "a formula-like text stays text";
    EXPECT_EQ(cell("B3"), (QJsonArray{"s", "SMITH, JONES & CO"}));
    EXPECT_EQ(cell("A4"), (QJsonArray{"s", "10023"})) << "a number-like text stays text";
    EXPECT_EQ(cell("C4"), (QJsonArray{"s", "Line one\nline two"})) << "a line break is one line feed";
    // The empty engineer of row two is written without a type attribute, so the script reports it
    // as 'n' holding "".
    EXPECT_EQ(cell("D3"), (QJsonArray{"n", ""})) << "an empty cell is written, holding nothing";
    // Captions plus three rows end at row 4.
    EXPECT_FALSE(cells.contains("A5"));
    EXPECT_EQ(list.position, 0);
    EXPECT_THAT(statusLines(), ElementsAre("Attemping to export data to Excel", "Exported data to Excel successfully"));
    EXPECT_TRUE(m_prompts->boxes().empty());
}

// A text longer than a cell holds is cut to the limit rather than failing
// the export, and the status line counts the cells it cut.
TEST_F(SpreadsheetExportTest, CellsCutToTheLimitAreCountedInTheStatusLine)
{
    // The expected status lines put the limit at 32767 characters. "longer" goes two past it.
    const QString atLimit(kWorkbookCellLimit, QLatin1Char('a'));
    const QString longer = atLimit + QStringLiteral("bc");
    const struct {
        const char* name;
        std::vector<QStringList> rows;
        const char* line;
    } cases[] = {
        {"at the limit", {{"QF1", atLimit, "", ""}}, "Exported data to Excel successfully"},
        {"one cell past it", {{"QF1", longer, "", ""}}, "Exported data to Excel, shortening 1 cell to 32767 characters"},
        {"two cells and a deleted row",
         {{"QF1", longer, "", ""}, {}, {"QF3", "", longer, ""}},
         "Exported data to Excel, leaving out 1 row deleted meanwhile, shortening 2 cells to 32767 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path(QStringLiteral("QFERN.DBG")));
        QFile::remove(m_recorded);
        ListStandIn list = faultList();
        list.rows = c.rows;
        settings().ExcelPath = m_program;
        ExportToSpreadsheet(list);
        const QString workbook = startedWith();
        ASSERT_FALSE(workbook.isEmpty());
        // B2 holds the first row's long cell in every case, at the limit or cut down to it. The
        // second long cell in the last case is checked only through the count in the status line.
        EXPECT_EQ(readWorkbook(workbook).value("cells").toObject().value("B2").toArray().at(1).toString(), atLimit);
        EXPECT_THAT(statusLines(), ElementsAre("Attemping to export data to Excel", c.line));
    }
}

// Workbooks older than a day go; a newer one may still be open in the
// spreadsheet program and stays, as does anything else in the folder.
TEST_F(SpreadsheetExportTest, OnlyWorkbooksOlderThanADayAreRemoved)
{
    // Ages straddle one day: 25 hours goes and 23 hours stays. A name carrying a suffix after
    // ".xlsx" goes, while notes.txt stays despite being nine days old.
    const QString folder = exportWorkbookFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDateTime now = QDateTime::currentDateTime();
    const struct {
        const char* name;
        QDateTime modified;
        bool stays;
    } files[] = {
        {"quillfern-export-old.xlsx", now.addDays(-2), false},
        {"quillfern-export-aB3dE9.xlsx.Xy12Zw", now.addSecs(-25 * 3600), false},  // a write cut short
        {"quillfern-export-open.xlsx", now.addSecs(-23 * 3600), true},
        {"quillfern-export-new.xlsx", now, true},
        {"notes.txt", now.addDays(-9), true},
    };
    for (const auto& f : files) {
        const QString file = QDir(folder).filePath(QLatin1String(f.name));
        // Content is irrelevant here; only each file's name and modification time decide the
        // outcome.
        writeFileBytes(file, "PK");
        QFile handle(file);
        ASSERT_TRUE(handle.open(QIODevice::ReadWrite));
        // setFileTime needs an open handle, so each file is opened for writing first.
        ASSERT_TRUE(handle.setFileTime(f.modified, QFileDevice::FileModificationTime));
    }
    removeOldExportWorkbooks();
    for (const auto& f : files)
        EXPECT_EQ(QFile::exists(QDir(folder).filePath(QLatin1String(f.name))), f.stays) << f.name;
}

// The temporary folder is shared with other users: a folder of the name
// that is not this user's own is never written into nor cleared.
TEST_F(SpreadsheetExportTest, AWorkbookFolderThatIsNotTheUsersOwnIsNotUsed)
{
    // The workbook folder's path is made a symbolic link to a folder that holds a two-day-old
    // workbook, which cleanup would remove if it followed the link.
    const QString elsewhere = path(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString old = QDir(elsewhere).filePath(QStringLiteral("quillfern-export-old.xlsx"));
    writeFileBytes(old, "PK");
    {
        QFile handle(old);
        ASSERT_TRUE(handle.open(QIODevice::ReadWrite));
        ASSERT_TRUE(handle.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    }
    // QFile::link makes a symbolic link; the workbook folder must not exist beforehand for this to
    // succeed.
    ASSERT_TRUE(QFile::link(elsewhere, exportWorkbookFolder()));

    ListStandIn list = faultList();
    settings().ExcelPath = m_program;
    m_prompts->answerBox(BoxAnswer::Ok);
    ExportToSpreadsheet(list);
    ASSERT_EQ(m_prompts->boxes().size(), 1u);
    EXPECT_EQ(m_prompts->boxes()[0].text, QStringLiteral("Failed to negotiate Excel communications"));
    removeOldExportWorkbooks();
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files), QStringList{"quillfern-export-old.xlsx"});
    // The spreadsheet program is never started when the folder is refused.
    EXPECT_FALSE(QFile::exists(m_recorded));
}

// An empty path, a missing file and a folder each stop the export with the same box before
// anything is logged.
TEST_F(SpreadsheetExportTest, ProgramThatCannotBeFoundStopsBeforeAnything)
{
    for (const QString& program : {QString(), path(QStringLiteral("no-such-program")), m_dir.path()}) {
        SCOPED_TRACE(program.toStdString());
        m_prompts->clear();
        ListStandIn list = faultList();
        settings().ExcelPath = program;
        m_prompts->answerBox(BoxAnswer::Ok);
        ExportToSpreadsheet(list);
        ASSERT_EQ(m_prompts->boxes().size(), 1u);
        EXPECT_EQ(m_prompts->boxes()[0].text, QStringLiteral("Excel cannot be located, modify path within session file"));
        EXPECT_EQ(m_prompts->boxes()[0].title, QStringLiteral("Excel Failure"));
        EXPECT_EQ(m_prompts->boxes()[0].icon, BoxIcon::Exclamation);
        // The log holds no status line, so the check runs before the "Attemping" line would be
        // written.
        EXPECT_TRUE(statusLines().isEmpty());
    }
}

// A list too large for the small files and file systems below: its cells
// do not compress much.
ListStandIn largeList()
{
    ListStandIn list = faultList();
    list.rows.clear();
    quint32 seed = 12345;
    const auto randomText = [&seed] {
        QString text;
        for (int i = 0; i < 200; ++i) {
            // Unsigned arithmetic wraps modulo 2^32. The higher bits, taken from bit 16 upward,
            // pick one of 26 letters.
            seed = seed * 1103515245u + 12345u;
            text += QChar(u'a' + (seed >> 16) % 26);
        }
        return text;
    };
    for (int r = 0; r < 400; ++r)
        list.rows.push_back({QStringLiteral("QF%1").arg(10000 + r), randomText(), randomText(), QStringLiteral("JB")});
    return list;
}

TEST_F(SpreadsheetExportTest, ProgramThatWillNotStartOrListThatFailsIsACommunicationsError)
{
    struct Case {
        const char* name;
        bool executable;
        int failAtRow;
        rlim_t fileSizeLimit = RLIM_INFINITY;
    };
    // The last case needs the large list so its workbook cannot fit under 4096 bytes.
    for (const Case& c : {Case{"not executable", false, -1}, Case{"row unreadable", true, 2},
                          Case{"file-size limit", true, -1, 4096}}) {
        SCOPED_TRACE(c.name);
        QFile::remove(path(QStringLiteral("QFERN.DBG")));
        m_prompts->clear();
        // Set in every case because the first case removes execute permission, which later cases
        // need restored.
        QFile::setPermissions(m_program, c.executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      : QFile::ReadOwner | QFile::WriteOwner);
        ListStandIn list = c.fileSizeLimit == RLIM_INFINITY ? faultList() : largeList();
        list.failAtRow = c.failAtRow;
        settings().ExcelPath = m_program;
        m_prompts->answerBox(BoxAnswer::Ok);
        {
            std::optional<FileSizeLimit> limit;
            if (c.fileSizeLimit != RLIM_INFINITY) limit.emplace(c.fileSizeLimit);
            ExportToSpreadsheet(list);
        }
        ASSERT_EQ(m_prompts->boxes().size(), 1u);
        EXPECT_EQ(m_prompts->boxes()[0].text, QStringLiteral("Failed to negotiate Excel communications"));
        EXPECT_EQ(m_prompts->boxes()[0].title, QStringLiteral("Excel error"));
        EXPECT_THAT(statusLines(), ElementsAre("Attemping to export data to Excel", "Excel communications error"));
        EXPECT_FALSE(QFile::exists(m_recorded)) << "nothing was started";
        // The workbook folder must end up empty, with no whole or partial workbook left in it.
        EXPECT_EQ(QDir(exportWorkbookFolder()).entryList(QDir::Files | QDir::Hidden), QStringList())
            << "no workbook left, nor a part of one";
    }
}

// A small file system of its own at folder while it lives, so that a write
// runs out of room as on a full disk. Only the superuser may mount one, and
// not in every container: mounted() says whether it is there.
class SmallFileSystem {
public:
    // Makes the folder, then mounts a tmpfs of the given size there with mode 0700.
    SmallFileSystem(const QString& folder, const char* size) : m_folder(QFile::encodeName(folder))
    {
        QDir().mkpath(folder);
        const QByteArray options = QByteArray("size=") + size + ",mode=0700";
        // The && skips the mount call entirely unless the effective user is root; any failure
        // leaves m_mounted false.
        m_mounted = ::geteuid() == 0 && ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallFileSystem()
    {
        // Unmounts only what this object mounted; copying is deleted, so this happens once.
        if (m_mounted) ::umount(m_folder.constData());
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool mounted() const { return m_mounted; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

// However the workbook fails, the file it was to replace keeps what it held
// and nothing of the workbook is left beside it.
TEST_F(SpreadsheetExportTest, AWorkbookThatFailsPartWayLeavesTheEarlierFileWhole)
{
    // Calls writeExportWorkbook directly and expects it to throw in every case.
    struct Case {
        const char* name;
        const char* folder;
        int failAtRow;
        rlim_t fileSizeLimit;
        const char* diskSize; // a file system of this size of its own, or none
    };
    // The large list's workbook takes about 120 kB, more on its way.
    const Case cases[] = {
        {"row unreadable", "rows", 2, RLIM_INFINITY, nullptr},
        {"file-size limit", "limited", -1, 4096, nullptr},
        {"disk full while the workbook is made", "full", -1, RLIM_INFINITY, "64k"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = path(QString::fromLatin1(c.folder));
        QDir().mkpath(folder);
        // Declared before the target is written so the target lives on the small file system; the
        // file system is unmounted at the end of each pass.
        std::optional<SmallFileSystem> small;
        if (c.diskSize) {
            small.emplace(folder, c.diskSize);
            if (!small->mounted()) {
                // Reports the case as skipped and moves on when no file system could be mounted.
                std::cout << "[  SKIPPED ] " << c.name << ": no file system of our own can be mounted here\n";
                continue;
            }
        }
        const QString target = QDir(folder).filePath(QStringLiteral("list.xlsx"));
        writeFileBytes(target, "an earlier workbook");
        // The row failure uses the short list; the size failures need the large list, whose
        // workbook overruns 4096 bytes and 64k.
        ListStandIn list = c.failAtRow >= 0 ? faultList() : largeList();
        list.failAtRow = c.failAtRow;
        {
            std::optional<FileSizeLimit> limit;
            if (c.fileSizeLimit != RLIM_INFINITY) limit.emplace(c.fileSizeLimit);
            EXPECT_ANY_THROW(writeExportWorkbook(target, list));
        }
        EXPECT_EQ(readFileBytes(target), QByteArray("an earlier workbook"));
        // Only the target remains, hidden files included, so no partial workbook or temporary file
        // is left beside it.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("list.xlsx")});
    }
}

// The same list written whole where it fits: the failures above are the
// room, not the list.
TEST_F(SpreadsheetExportTest, ALargeWorkbookIsWrittenWhole)
{
    // Same large list and same earlier content as the size failures, but with no limit in place.
    const QString target = path(QStringLiteral("list.xlsx"));
    writeFileBytes(target, "an earlier workbook");
    ListStandIn list = largeList();
    writeExportWorkbook(target, list);
    const QJsonObject cells = readWorkbook(target).value("cells").toObject();
    // Captions take row 1, so the 400th row (reference 10000 + 399) lands on row 401.
    EXPECT_EQ(cells.value("A401").toArray().at(1).toString(), QStringLiteral("QF10399"));
    // The pattern would catch any leftover named after the target with a suffix.
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("list.xlsx*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("list.xlsx")});
}

// The window's own export commands, on a list the catalogue opened.
class WindowExportTest : public StatisticsTest {
protected:
    // Adds sample rows before each test so the window opens a non-empty list.
    void SetUp() override
    {
        StatisticsTest::SetUp();
        addSampleRows();
    }
};

TEST_F(WindowExportTest, ExcelCommandSendsTheCountedRowsAndShowsTheFirstRowAgain)
{
    // Opens the full fault list from the menu, moves to its last row, then triggers the window's
    // own Excel action.
    const TemporaryFolderOverride temporaryFolder(path(QStringLiteral("tmp")));
    const QString recorded = path(QStringLiteral("recorded argument"));
    settings().ExcelPath = path(QStringLiteral("spreadsheet"));
    writeSpreadsheetStandIn(settings().ExcelPath, recorded);
    runCommand(QStringLiteral("mnuFaultsViewAllAllBegin"));
    frmStatistics* window = newestWindow();
    ASSERT_NE(window, nullptr);
    window->mnuPositionLast_Click();
    window->findChild<QAction*>(QStringLiteral("mnuDataExportExcel"))->trigger();

    const QString workbook = recordedArgument(recorded);
    ASSERT_FALSE(workbook.isEmpty());
    const QJsonObject cells = readWorkbook(workbook).value("cells").toObject();
    const QStringList captions = window->columnCaptions();
    EXPECT_EQ(cells.value("A1").toArray(), (QJsonArray{"s", captions.first()}));
    // With 5 matches, captions sit on row 1 and the rows fill 2 to 6, so A6 exists and A7 does
    // not.
    const QString lastRow = QString::number(window->MatchCount() + 1);
    EXPECT_TRUE(cells.contains("A" + lastRow));
    EXPECT_FALSE(cells.contains("A" + QString::number(window->MatchCount() + 2)));
    // Moving to the last row first makes the return to row 0 visible.
    EXPECT_EQ(window->currentRow(), 0);
    // IsSupersetOf allows other lines the window may log besides the two export lines.
    EXPECT_THAT(statusLines(), testing::IsSupersetOf({"Attemping to export data to Excel",
                                                      "Exported data to Excel successfully"}));
}

} // namespace
} // namespace qf::test
