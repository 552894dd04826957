#include <gtest/gtest.h>

#include <QProcess>
#include <QSet>
#include <SQLiteCpp/Exception.h>
#include <chrono>

#include "connection_fixture.h"
#include "core/database/connection.h"
#include "core/database/database_template.h"
#include "database_rows.h"
#include "lock_wait_clock.h"
#include "core/session/session_settings.h"
#include "faults/fault_creation.h"
#include "faulty_disk.h"
#include "platform/db/connection.h"
#include "platform/db/data_source.h"
#include "statement_watch.h"

using namespace qf;
using namespace qf::test;

namespace {

struct StoredFault {
    QVariant id;
    const char* number;
};

// The file's record of the highest counter and FAULT ID given; none when
// both are 0 (the rows came from elsewhere, or nothing was given yet).
struct Given {
    int counter = 0;
    int faultId = 0;
};

struct CreationCase {
    const char* name;
    std::vector<StoredFault> stored;  // in table order
    bool deleteLast;                  // the last stored row is deleted before creating
    const char* logPrefix;            // this workstation's LogPrefix before
    std::vector<std::optional<QString>> answers; // to the first-log prompt, in order
    const char* number;               // the new log's number; null: creation fails
    int faultId;
    const char* prefixAfter;          // LogPrefix afterwards
    Given given = {};                 // recorded before
};

std::optional<QString> answer(const char* text) { return QString::fromUtf8(text); }

const CreationCase kCases[] = {
    {"EmptyAnsweredWithNothing", {}, false, "", {answer("")}, "QF10000", 1, "QF"},
    {"EmptyCancelled", {}, false, "", {std::nullopt}, "QF10000", 1, "QF"},
    {"EmptyLongAnswerTrimmedToTwo", {}, false, "", {answer(" xyz ")}, "XY10000", 1, "XY"},
    {"EmptyOneLetter", {}, false, "", {answer("a")}, "A10000", 1, "A"},
    {"SecondOfTwoIsBlank", {}, false, "", {answer("a bc")}, "A10000", 1, "A"},
    {"DigitsAskedAgain", {}, false, "", {answer("q1"), answer("12"), answer("ab")}, "AB10000", 1, "AB"},
    {"NextAfterFirst", {{1, "QF10000"}}, false, "QF", {}, "QF10001", 2, "QF"},
    {"OneLetterPrefix", {{99, "A10099"}}, false, "A", {}, "A10100", 100, "A"},
    {"PrefixFromStoredNumberNotWorkstation", {{6, "QF10005"}}, false, "", {}, "QF10006", 7, "QF"},
    {"LastInTableOrderNotLargest", {{4, "QF10003"}, {2, "QF10001"}}, false, "QF", {}, "QF10002", 3, "QF"},
    // Without a record the last row rules, as in a file whose rows came from elsewhere.
    {"DeletedLastUnrecordedNumberTakenAgain", {{1, "QF10000"}, {2, "QF10001"}, {3, "QF10002"}}, true, "QF", {}, "QF10002", 3, "QF"},
    {"DeletedLastNumberNotGivenAgain", {{1, "QF10000"}, {2, "QF10001"}, {3, "QF10002"}}, true, "QF", {}, "QF10003", 4, "QF", {10002, 3}},
    {"RecordBelowTheLastRow", {{7, "QF10006"}}, false, "QF", {}, "QF10007", 8, "QF", {10003, 4}},
    {"CounterAndIdRaisedApart", {{7, "QF10006"}}, false, "QF", {}, "QF10007", 21, "QF", {10001, 20}},
    {"EveryLogDeletedStillPastTheHighest", {}, false, "", {answer("")}, "QF10006", 7, "QF", {10005, 6}},
    {"LastCounter32767", {{5, "QF32767"}}, false, "QF", {}, nullptr, 0, "QF"},
    {"LastFaultId32767", {{32767, "QF10005"}}, false, "QF", {}, nullptr, 0, "QF"},
    {"GivenCounter32767", {{5, "QF10004"}}, false, "QF", {}, nullptr, 0, "QF", {32767, 5}},
    {"GivenFaultId32767", {{5, "QF10004"}}, false, "QF", {}, nullptr, 0, "QF", {10004, 32767}},
    {"LastFaultIdNull", {{QVariant(), "QF10005"}}, false, "QF", {}, nullptr, 0, "QF"},
    {"NumberTakenByAnEarlierRow", {{3, "QF10002"}, {2, "QF10001"}}, false, "QF", {}, nullptr, 0, "QF"},
};

class FaultCreationTest : public ConnectionTest {
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        settings().CurrentUserInitial = QStringLiteral("AB");
        settings().DisplayProgressbar = kTrue;
    }
    void addFault(const QVariant& id, const QString& number)
    {
        exec(QStringLiteral(R"(INSERT INTO "Faults"("FAULT ID", "FAULT REFERENCE NO") VALUES (?, ?))"), {id, number});
    }
    int faultCount() { return rows(QStringLiteral(R"(SELECT count(*) FROM "Faults")"))[0][0].toInt(); }
    void recordGiven(const Given& given)
    {
        exec(QStringLiteral(R"(DELETE FROM "Numbers Given")"));
        if (!given.counter && !given.faultId) return;
        for (const auto& [field, counter] : {std::pair{"FAULT REFERENCE NO", given.counter}, {"FAULT ID", given.faultId}})
            exec(QStringLiteral(R"(INSERT INTO "Numbers Given"("NUMBERED FIELD", "HIGHEST GIVEN") VALUES (?, ?))"),
                 {QString::fromLatin1(field), counter});
    }
    Given recorded()
    {
        const auto given = rows(QStringLiteral(
            R"(SELECT (SELECT "HIGHEST GIVEN" FROM "Numbers Given" WHERE "NUMBERED FIELD" = 'FAULT REFERENCE NO'),
                      (SELECT "HIGHEST GIVEN" FROM "Numbers Given" WHERE "NUMBERED FIELD" = 'FAULT ID'))"));
        return {given[0][0].toInt(), given[0][1].toInt()};
    }

    db::DataSource m_data1;
};

TEST_F(FaultCreationTest, NumbersAndIdentifiers)
{
    for (const CreationCase& c : kCases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral(R"(DELETE FROM "Faults")"));
        for (const StoredFault& f : c.stored) addFault(f.id, QString::fromLatin1(f.number));
        if (c.deleteLast) exec(QStringLiteral(R"(DELETE FROM "Faults" WHERE qf_row = (SELECT max(qf_row) FROM "Faults"))"));
        recordGiven(c.given);
        const int before = faultCount();
        appState().LogPrefix = QString::fromLatin1(c.logPrefix);
        for (const auto& a : c.answers) m_prompts->answerInput(a);
        if (!c.number) m_prompts->answerBox(BoxAnswer::Ok);
        m_prompts->clear();
        const QStringList linesBefore = statusLines();

        const std::optional<FaultNumber> created = createFaultLog(m_data1);

        EXPECT_EQ(m_prompts->inputBoxes().size(), c.answers.size());
        for (const RecordedInput& input : m_prompts->inputBoxes()) {
            EXPECT_EQ(input.prompt, faultPrefixPrompt());
            EXPECT_EQ(input.title, QStringLiteral("Fault Prefix Query"));
            EXPECT_EQ(input.defaultText, QStringLiteral("QF"));
        }
        EXPECT_EQ(appState().LogPrefix, QString::fromLatin1(c.prefixAfter));
        const QStringList lines = statusLines().mid(linesBefore.size());
        if (c.number) {
            ASSERT_TRUE(created);
            EXPECT_EQ(created->number, QString::fromLatin1(c.number));
            EXPECT_EQ(created->faultId, c.faultId);
            EXPECT_EQ(faultCount(), before + 1);
            // The data source stands on the new record.
            ASSERT_TRUE(m_data1.isOpen());
            EXPECT_EQ(m_data1.recordset().text(QStringLiteral("FAULT REFERENCE NO")), QString::fromLatin1(c.number));
            EXPECT_EQ(m_data1.recordset().field(QStringLiteral("FAULT ID")).toInt(), c.faultId);
            EXPECT_EQ(lines, (QStringList{"Attempting to create new fault log", "New log created successfully"}));
            EXPECT_TRUE(m_prompts->boxes().empty());
            const Given after = recorded();
            EXPECT_EQ(after.counter, QString::fromLatin1(c.number).mid(created->prefix.size()).toInt());
            EXPECT_EQ(after.faultId, c.faultId);
        } else {
            EXPECT_FALSE(created);
            EXPECT_EQ(faultCount(), before);
            EXPECT_FALSE(m_data1.isOpen());
            ASSERT_EQ(m_prompts->boxes().size(), 1u);
            EXPECT_EQ(m_prompts->boxes()[0].text, QStringLiteral("There was an error in trying to create a new fault log"));
            EXPECT_EQ(m_prompts->boxes()[0].title, QStringLiteral("Fault Creation Error"));
            EXPECT_EQ(m_prompts->boxes()[0].icon, BoxIcon::Exclamation);
            EXPECT_EQ(lines, (QStringList{"Attempting to create new fault log", "Error creating new fault"}));
            EXPECT_EQ(recorded().counter, c.given.counter) << "the record stays as it was";
        }
        m_data1.close();
    }
}

TEST_F(FaultCreationTest, InitialRecord)
{
    addFault(1, QStringLiteral("QF10000"));
    setNow(QDateTime(QDate(2026, 12, 15), QTime(9, 5, 41)));
    appState().DateFormat = QStringLiteral("mm/dd/yy");
    m_window->progressValues.clear();

    ASSERT_TRUE(createFaultLog(m_data1));

    EXPECT_EQ(m_window->progressValues, (std::vector<int>{10, 20}));
    m_data1.close();
    const auto stored = rows(QStringLiteral(
        R"(SELECT "ENGINEER", "DATE LOGGED", "TIME LOGGED", "STATUS", "FAULT DESCRIPTION", "DATE CLOSED",
                  "CUSTOMER ID", "FAULT PROBLEM" FROM "Faults" WHERE "FAULT REFERENCE NO" = 'QF10001')"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0][0].toString(), QStringLiteral("AB"));
    EXPECT_EQ(stored[0][1].toString(), QStringLiteral("2026-12-15 09:05:00"));
    EXPECT_EQ(stored[0][2].toString(), QStringLiteral("09:05"));
    EXPECT_EQ(stored[0][3].toString(), QStringLiteral("O"));
    // Exactly one history row, with no separator after it.
    EXPECT_EQ(stored[0][4].toString(), QStringLiteral("12/15/26   09:05    Opened by AB"));
    for (int c : {5, 6, 7}) EXPECT_TRUE(stored[0][c].toString().isEmpty()) << c;
}

TEST_F(FaultCreationTest, MissingDatabaseFailsWithTheBox)
{
    settings().DatabaseLocation = path(QStringLiteral("nowhere.mdb"));
    m_prompts->answerBox(BoxAnswer::Ok);
    EXPECT_FALSE(createFaultLog(m_data1));
    ASSERT_EQ(m_prompts->boxes().size(), 1u);
    EXPECT_EQ(m_prompts->boxes()[0].title, QStringLiteral("Fault Creation Error"));
    EXPECT_FALSE(QFile::exists(settings().DatabaseLocation));
}

// A record of the numbers given that cannot be read tells nothing of what
// was given: the creation fails as any failure does. A connection leaves a
// record without a column as it is; a counter that is no number of a log
// given (Null, negative) it fills again from the stored rows, so only a
// counter damaged since the connection meets the creation.
TEST_F(FaultCreationTest, ARecordThatCannotBeReadFailsTheCreation)
{
    struct Damage {
        const char* name;
        const char* sql;
        bool connectAfter; // the damage is done before the last connection
    };
    const Damage damages[] = {
        {"no counter column", R"(ALTER TABLE "Numbers Given" DROP COLUMN "HIGHEST GIVEN")", true},
        {"no field column",
         R"(DROP INDEX "Numbers Given by NUMBERED FIELD"; ALTER TABLE "Numbers Given" DROP COLUMN "NUMBERED FIELD")", true},
        {"a counter that is Null", R"(UPDATE "Numbers Given" SET "HIGHEST GIVEN" = NULL WHERE "NUMBERED FIELD" = 'FAULT ID')", false},
        {"a negative counter", R"(UPDATE "Numbers Given" SET "HIGHEST GIVEN" = -1 WHERE "NUMBERED FIELD" = 'FAULT REFERENCE NO')", false},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        settings().DatabaseLocation = path(QString::fromLatin1(d.name) + QStringLiteral(".mdb"));
        createSchemaDatabase(settings().DatabaseLocation);
        const auto run = [&](const QString& sql) { execOn(settings().DatabaseLocation, sql); };
        run(QStringLiteral(R"(INSERT INTO "Faults"("FAULT ID", "FAULT REFERENCE NO") VALUES (1, 'QF10000'))"));
        run(QStringLiteral(R"(INSERT INTO "Engineers"("ENGINEERS REFERENCE NO", "ENGINEERS INITIALS") VALUES ('A0001', 'AB'))"));
        ConnectDatabase();
        for (const QString& statement : QString::fromLatin1(d.sql).split(QStringLiteral("; "))) run(statement);
        const QByteArray damaged = readFileBytes(settings().DatabaseLocation);
        m_prompts->clear();
        if (d.connectAfter) {
            ConnectDatabase();
            EXPECT_TRUE(m_prompts->boxes().empty());
            EXPECT_EQ(appState().DatabaseConnected, kTrue);
            EXPECT_EQ(readFileBytes(settings().DatabaseLocation), damaged);
        }

        m_prompts->answerBox(BoxAnswer::Ok);
        EXPECT_FALSE(createFaultLog(m_data1));
        EXPECT_EQ(m_prompts->boxTexts(), std::vector<QString>{QStringLiteral("There was an error in trying to create a new fault log")});
        EXPECT_EQ(rowsOf(settings().DatabaseLocation, QStringLiteral(R"(SELECT count(*) FROM "Faults")"))[0][0].toInt(), 1);
        m_data1.close();
        DisconnectDatabase();
    }
}

// A file another workstation keeps locked past the wait fails the creation
// with its box; one that lets go at nine tenths of the wait is waited for.
TEST_F(FaultCreationTest, ALockedFileIsWaitedForThenFailsTheCreation)
{
    const std::chrono::milliseconds limit(db::kBusyTimeoutMs);
    addFault(1, QStringLiteral("QF10000"));
    for (const bool letGo : {true, false}) {
        SCOPED_TRACE(letGo ? "let go" : "kept locked");
        m_prompts->clear();
        auto other = db::openDatabase(m_database, db::OpenMode::ReadWrite);
        other->exec("BEGIN IMMEDIATE");
        bool held = true;
        std::optional<FaultNumber> created;
        if (!letGo) m_prompts->answerBox(BoxAnswer::Ok);
        const int before = faultCount();
        {
            const LockWaitClock clock([&](LockWaitClock::Duration waited) {
                if (held && letGo && waited >= limit * 9 / 10) {
                    other->exec("COMMIT");
                    held = false;
                }
            });
            created = createFaultLog(m_data1);
            EXPECT_GE(clock.waited(), letGo ? limit * 9 / 10 : limit);
        }
        if (held) other->exec("COMMIT");
        EXPECT_EQ(created.has_value(), letGo);
        EXPECT_EQ(faultCount(), before + (letGo ? 1 : 0));
        if (!letGo)
            EXPECT_EQ(m_prompts->boxTexts(), std::vector<QString>{QStringLiteral("There was an error in trying to create a new fault log")});
        m_data1.close();
    }
}

// A creation is one wait for another workstation's locks: a write lock at
// its BEGIN, then a read lock at its COMMIT, that together pass the limit
// fail it at the limit with nothing added; together within the limit, the
// creation waits for both.
TEST_F(FaultCreationTest, AWriteLockThenAReadLockAtTheCommitShareOneWait)
{
    using std::chrono::milliseconds;
    const milliseconds limit(db::kBusyTimeoutMs);
    struct Case {
        const char* name;
        milliseconds writeLock, readLock;
        bool created;
    };
    const Case cases[] = {
        {"together past the limit", limit * 2 / 3, limit * 2 / 3, false},
        {"together within it", limit * 2 / 5, limit * 2 / 5, true},
    };
    addFault(1, QStringLiteral("QF10000"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompts->clear();
        if (!c.created) m_prompts->answerBox(BoxAnswer::Ok);
        const int before = faultCount();
        std::optional<FaultNumber> created;
        const auto [waited, outlasted] =
            underWriteThenReadLock(m_database, c.writeLock, c.readLock, [&] { created = createFaultLog(m_data1); });
        EXPECT_FALSE(outlasted) << "the creation waited for the write lock";
        EXPECT_EQ(created.has_value(), c.created);
        EXPECT_EQ(faultCount(), before + (c.created ? 1 : 0));
        if (c.created) {
            EXPECT_GE(waited, c.writeLock + c.readLock);
            EXPECT_LT(waited, limit);
        } else {
            EXPECT_EQ(waited, limit);
            EXPECT_EQ(m_prompts->boxTexts(), std::vector<QString>{QStringLiteral("There was an error in trying to create a new fault log")});
        }
        m_data1.close();
    }
}

// The first read after the creation's commit finding the file locked past
// the wait (another workstation holds it 35 seconds) or the disk failing:
// the log is in the file, so the creation has succeeded, and the data
// source stands on it; never a failure with a log left behind.
TEST_F(FaultCreationTest, AFailureToReadAfterTheCommitNeverLeavesALogWithoutItsWindow)
{
    using std::chrono::milliseconds;
    for (const bool diskFails : {false, true}) {
        SCOPED_TRACE(diskFails ? "the disk fails" : "the file is locked 35 seconds");
        // A file of its own, so that every connection to it is opened past
        // the disk and watched from here on.
        settings().DatabaseLocation = path(diskFails ? QStringLiteral("disk.mdb") : QStringLiteral("locked.mdb"));
        createSchemaDatabase(settings().DatabaseLocation);
        execOn(settings().DatabaseLocation,
               QStringLiteral(R"(INSERT INTO "Faults"("FAULT ID", "FAULT REFERENCE NO") VALUES (1, 'QF10000'))"));
        m_prompts->clear();
        auto other = db::openDatabase(settings().DatabaseLocation, db::OpenMode::ReadWrite);
        bool committed = false, held = false;
        std::optional<FaultNumber> created;
        {
            FaultyDisk disk;
            const LockWaitClock clock([&](LockWaitClock::Duration soFar) {
                if (held && soFar >= milliseconds(35000)) {
                    other->exec("COMMIT");
                    held = false;
                }
            });
            const StatementWatch watch([&](StatementWatch::Event event, const char* sql) {
                if (committed || event != StatementWatch::Event::Ends || std::string_view(sql) != "COMMIT") return;
                committed = true;
                if (diskFails) {
                    disk.failReads(true);
                } else {
                    other->exec("BEGIN EXCLUSIVE");
                    held = true;
                }
            });
            created = createFaultLog(m_data1);
            disk.failReads(false);
            ASSERT_TRUE(committed);
            if (created) {
                ASSERT_TRUE(m_data1.isOpen());
                EXPECT_EQ(m_data1.recordset().text("FAULT REFERENCE NO"), QStringLiteral("QF10001"));
                EXPECT_EQ(m_data1.recordset().text("ENGINEER"), QStringLiteral("AB"));
            }
            m_data1.close();
        }
        if (held) other->exec("COMMIT");
        other.reset();
        EXPECT_TRUE(created.has_value());
        EXPECT_TRUE(m_prompts->boxes().empty());
        EXPECT_EQ(rowsOf(settings().DatabaseLocation, QStringLiteral(R"(SELECT count(*) FROM "Faults")"))[0][0].toInt(),
                  created ? 2 : 1)
            << "a failed creation leaves no log";
    }
}

// A colleague writing log after log holds the file for a few milliseconds
// at a time and lets go of it only for a moment before the next: a
// creation tries again often enough to take one of those moments, however
// long the colleague keeps on, and never fails.
TEST_F(FaultCreationTest, AColleagueWritingLogAfterLogNeverFailsACreation)
{
    using std::chrono::milliseconds;
    addFault(1, QStringLiteral("QF10000"));
    auto colleague = db::openDatabase(m_database, db::OpenMode::ReadWrite);
    colleague->setBusyTimeout(0);
    // Each of the colleague's writes holds the file 4 ms; the next follows 1 ms later.
    const milliseconds holds(4), between(1);
    bool writing = false;
    LockWaitClock::Duration nextChange{};
    int written = 0;
    const auto beginWrite = [&](LockWaitClock::Duration at) {
        try {
            colleague->exec("BEGIN IMMEDIATE");
            colleague->exec(R"(UPDATE "Faults" SET "FAULT DESCRIPTION" = coalesce("FAULT DESCRIPTION", '') || 'x' WHERE qf_row = 1)");
            writing = true;
        } catch (const SQLite::Exception&) {
            // This workstation holds the file; the colleague comes again.
        }
        nextChange = at + (writing ? holds : between);
    };
    const LockWaitClock clock([&](LockWaitClock::Duration waited) {
        while (waited >= nextChange) {
            if (writing) {
                colleague->exec("COMMIT");
                writing = false;
                ++written;
                nextChange += between;
            } else {
                beginWrite(nextChange);
            }
        }
    });
    constexpr int kCreations = 20;
    for (int i = 0; i < kCreations; ++i) {
        // The colleague is in the middle of a write as each creation starts.
        if (!writing) beginWrite(clock.waited());
        ASSERT_TRUE(createFaultLog(m_data1)) << "creation " << i;
        m_data1.close();
    }
    if (writing) colleague->exec("COMMIT");
    EXPECT_EQ(faultCount(), 1 + kCreations);
    EXPECT_GE(written, kCreations);
    EXPECT_TRUE(m_prompts->boxes().empty());
}

// Two workstations creating logs into one file at the same time, from an
// empty table: every log gets a number and FAULT ID of its own.
TEST_F(FaultCreationTest, TwoWorkstationsNeverShareANumber)
{
    constexpr int kEach = 200;
    std::vector<std::unique_ptr<QProcess>> workers;
    for (const char* initials : {"AB", "CD"}) {
        auto worker = std::make_unique<QProcess>();
        worker->start(QStringLiteral(QF_CREATE_FAULTS_WORKER),
                      {m_database, QString::number(kEach), QString::fromLatin1(initials)});
        workers.push_back(std::move(worker));
    }
    QSet<QString> reported;
    for (auto& worker : workers) {
        ASSERT_TRUE(worker->waitForFinished(120000));
        EXPECT_EQ(worker->exitCode(), 0) << worker->readAllStandardError().toStdString();
        const QStringList lines = QString::fromLatin1(worker->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        EXPECT_EQ(lines.size(), kEach);
        for (const QString& line : lines) reported.insert(line);
    }
    EXPECT_EQ(reported.size(), 2 * kEach);

    const auto stored = rows(QStringLiteral(R"(SELECT "FAULT REFERENCE NO", "FAULT ID" FROM "Faults" ORDER BY qf_row)"));
    ASSERT_EQ(stored.size(), size_t(2 * kEach));
    QSet<QString> numbers;
    QSet<int> ids;
    for (size_t i = 0; i < stored.size(); ++i) {
        numbers.insert(stored[i][0].toString());
        ids.insert(stored[i][1].toInt());
        // Every log the workers were told of is in the table, as told.
        EXPECT_TRUE(reported.contains(stored[i][0].toString() + ' ' + stored[i][1].toString()));
        EXPECT_EQ(stored[i][0].toString(), QStringLiteral("QF%1").arg(10000 + i));
    }
    EXPECT_EQ(numbers.size(), 2 * kEach);
    EXPECT_EQ(ids.size(), 2 * kEach);
    const Given given = recorded();
    EXPECT_EQ(given.counter, 10000 + 2 * kEach - 1);
    EXPECT_EQ(given.faultId, 2 * kEach);
}

} // namespace
