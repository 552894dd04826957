/*
 * Tests the mail responder from two sides. First, mail::readRetrievedHeaders is fed RETR replies
 * and must give the sender's address, whether that address is unusable, the first Subject
 * (unfolded, encoded words decoded), and whether the mail is automated. Second, whole runs of
 * RunResponder go against a POP server and SMTP sink that are started once per suite. Scripted
 * servers and slowed relays reproduce failures, trickles, floods and dropped lines. Each run is
 * judged by the fault statuses in the database, the decoded replies the sink received, the
 * responder log's entries, the status lines and any message boxes. SetUp points the settings at
 * the servers and inserts one contact with five outstanding faults owned by JB, which the expected
 * replies are built from.
 */
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

#include "connection_fixture.h"
#include "core/subsystem_hooks.h"
#include "shell/main_form.h"
#include "core/session/session_settings.h"
#include "platform/db/data_source.h"
#include "mail/install.h"
#include "mail/pop_client.h"
#include "mail/pop_rules.h"
#include "mail/pop_session.h"
#include "mail/smtp_client.h"
#include "mail_peers.h"
#include "mail_test_fixture.h"
#include "relay.h"
#include "scripted_server.h"
#include "choose_menu_item.h"

using namespace qf;
using namespace qf::test;

namespace {

// The box text every failed POP run shows. It is checked in the scripted failures and in the
// dropped-line test.
const QString kPopBox = QStringLiteral("There was a problem communicating with the POP server");
// The contact's stored address, in capitals. Mail from the same address in lower or mixed case is
// still taken as the contact's, as the first run's close shows.
const QString kContact = QStringLiteral("JOHN.SMITH@EXAMPLE.COM");

// Each case's header lines are wrapped in a full RETR reply, so the reader must skip the "+OK"
// status line and stop at the first empty line. Values are trimmed: "Subject:  INFO QF1 " reads
// "INFO QF1". The address is the first Return-Path if there is one, otherwise the first From.
// Header names are matched in any case.
TEST(PopRules, HeadersReadFromTheRetrievedMessage)
{
    using namespace std::string_literals;
    // The absent value, for cases with no address or no subject.
    const std::optional<QString> none;
    // Takes the length explicitly, so a NUL inside a std::string built with the s suffix survives
    // into the QString.
    const auto text = [](const std::string& bytes) { return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())); };
    const struct {
        const char* name;
        std::string headers; // lines ended LF, before the empty line
        // Absent both when no sender header is present and when the one found is unusable.
        std::optional<QString> address;
        // Set when a sender header is present but its address cannot be sent to. In the cases this
        // covers a NUL or CR inside it, a local part beyond ASCII, a trailing semicolon and a
        // domain ending in a dot.
        bool unreadable;
        std::optional<QString> subject;
        // Set by Precedence bulk, list or junk (in any case, with trailing text) and by any
        // List-Id. Other Precedence values and "Auto-Submitted: no" leave it clear.
        bool automated;
    } cases[] = {
        {"plain", "From: a@b.test\nSubject:  INFO QF1 \n", "a@b.test", false, "INFO QF1", false},
        {"the first Subject counts", "From: a@b.test\nSubject: INFO QF1\nSubject: CLOSE QF1\n", "a@b.test", false,
         "INFO QF1", false},
        {"names in any case, the first Return-Path and From", "FROM: c@d.test\nfrom: e@f.test\nsubject: x\n",
         "c@d.test", false, "x", false},
        {"Return-Path before From", "Return-Path: <r@p.test>\nreturn-path: <s@p.test>\nFrom: a@b.test\n", "r@p.test",
         false, none, false},
        {"a folded Subject is joined", "From: a@b.test\nSubject: CLOSE\n QF1\n\tend\n", "a@b.test", false,
         "CLOSE QF1\tend", false},
        {"a NUL stays in the Subject", "From: a@b.test\nSubject: CLOSE QF10018\0 trailing\n"s, "a@b.test", false,
         text("CLOSE QF10018\0 trailing"s), false},
        {"other control characters too", "From: a@b.test\nSubject: CLOSE QF1\x01\x7f x\n", "a@b.test", false,
         "CLOSE QF1\x01\x7f x", false},
        {"a NUL in the sender's address", "From: a@b.test\0junk\nSubject: x\n"s, none, true, "x", false},
        {"a line break inside Return-Path", "Return-Path: <a@b.test\r>\nFrom: a@b.test\n", none, true, none, false},
        {"Precedence bulk", "From: a@b.test\nPrecedence: bulk\nSubject: x\n", "a@b.test", false, "x", true},
        {"Precedence list", "From: a@b.test\nPRECEDENCE:  List \n", "a@b.test", false, none, true},
        {"Precedence junk", "From: a@b.test\nPrecedence: junk (spam)\n", "a@b.test", false, none, true},
        {"another Precedence", "From: a@b.test\nPrecedence: first-class\n", "a@b.test", false, none, false},
        {"a List-Id", "From: a@b.test\nList-Id: Support <support.lists.test>\n", "a@b.test", false, none, true},
        {"Auto-Submitted no", "From: a@b.test\nAuto-Submitted: no\n", "a@b.test", false, none, false},
        {"a header in the body is not read", "From: a@b.test\n\nPrecedence: bulk\nSubject: x\n", "a@b.test", false,
         none, false},
        {"lone CRs end the lines", "Return-Path: <r@p.test>\rFrom: a@b.test\rSubject: INFO QF1\r", "r@p.test", false,
         "INFO QF1", false},
        {"a display name, quoted, and a comment", "From: \"Smith, John\" <john@example.com> (desk)\n",
         "john@example.com", false, none, false},
        {"a display name in split encoded words", "From: =?utf-8?B?U21pdGgs?= =?utf-8?B?IEpvaG4=?= <j@e.test>\n",
         "j@e.test", false, none, false},
        // Only an address the sender can send to is an address.
        {"a sender beyond ASCII", "From: j\xc3\xbcrgen@beispiel.de\nSubject: x\n", none, true, "x", false},
        {"a semicolon after the address", "From: john@example.com;\n", none, true, none, false},
        {"a dot ending the domain", "Return-Path: <john@example.com.>\nFrom: john@example.com\n", none, true, none,
         false},
        // A domain in its ASCII form is answered as written; one in Unicode
        // is sent to in its ASCII form, so it is an address too.
        {"a domain in its ASCII form", "From: Kunde <cust@xn--bcher-kva.example>\n", "cust@xn--bcher-kva.example",
         false, none, false},
        {"a Return-Path in its ASCII form", "Return-Path: <cust@XN--BCHER-KVA.example>\n",
         "cust@XN--BCHER-KVA.example", false, none, false},
        {"a domain in Unicode", "From: cust@b\xc3\xbc" "cher.example\n", "cust@b\xc3\xbc" "cher.example", false,
         none, false},
        {"a local part beyond ASCII and an ASCII domain", "From: j\xc3\xbcrgen@xn--bcher-kva.example\n", none, true,
         none, false},
        {"an ideographic full stop in the domain", "From: cust@b\xc3\xbc" "cher\xe3\x80\x82" "example\n",
         "cust@b\xc3\xbc" "cher\xe3\x80\x82" "example", false, none, false},
        // Of two mailboxes the first is the sender.
        {"two mailboxes", "From: a@x.example, b@y.example\n", "a@x.example", false, none, false},
        {"two mailboxes with names", "From: A <a@x.example>, B <b@y.example>\n", "a@x.example", false, none, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Header lines keep the case's own line ends (LF or a lone CR), while the blank line, body
        // and final dot use CR LF. A header written after the blank line, as in the body case,
        // must not be read.
        const std::string retrieved = "+OK message follows\r\n" + c.headers + "\r\nbody\r\n.\r\n";
        const mail::RetrievedHeaders h = mail::readRetrievedHeaders(QByteArray(retrieved.data(), qsizetype(retrieved.size())));
        EXPECT_EQ(h.address, c.address);
        EXPECT_EQ(h.addressUnreadable, c.unreadable);
        EXPECT_EQ(h.subject, c.subject);
        EXPECT_EQ(h.automated, c.automated);
    }
}

// Each encoded word is decoded in its own charset, and only then are the results joined. Blanks
// and folds between two adjacent words vanish, text between words stays, and a language tag after
// "*" is dropped. A word whose encoding letter is not B or Q is left as written. An unknown
// charset still yields its decoded text, "INFO" in its case.
TEST(PopRules, EncodedWordsAreReadOneByOne)
{
    const struct {
        const char* name;
        const char* subject; // as written, folded lines ended LF
        const char* read;
    } cases[] = {
        {"padded base64 words", "=?utf-8?B?SU5GTyBRRjE=?= =?utf-8?B?MDAwMg==?=", "INFO QF10002"},
        {"the number in a word of its own", "=?utf-8?B?5Zue5aSNOiBJTkZPIA==?=\n =?utf-8?B?UUYxMDAwMQ==?=",
         "回复: INFO QF10001"},
        {"as s-nail folds a reply", "Re: =?utf-8?B?0J/RgNC40LLQtdGCLA==?=\n =?utf-8?B?INC/0YDQvtGI0YM=?= "
                                    "=?utf-8?B?INC30LDQutGA0YvRgtGM?= CLOSE\n QF10000",
         "Re: Привет, прошу закрыть CLOSE QF10000"},
        {"as Python's email.header folds it", "=?utf-8?b?UkU6INCY0J0=?=\n =?utf-8?b?0KTQniBJ?=\n =?utf-8?b?TkZPIFFG?=\n "
                                              "=?utf-8?b?MTAwMDI=?=",
         "RE: ИНФО INFO QF10002"},
        {"a character split between two words", "=?utf-8?B?8J+Y?= =?utf-8?B?gA==?= x", "\xf0\x9f\x98\x80 x"},
        {"Q words in two charsets", "=?iso-8859-1?q?caf=E9?= =?UTF-8?Q?_INFO_QF1?=", "café INFO QF1"},
        // Read together, the octets of either word would be read in the other's charset.
        {"Latin-1 then UTF-8", "=?iso-8859-1?q?caf=E9?= =?utf-8?q?_=C3=BC?=", "café ü"},
        {"UTF-8 then Latin-1", "=?utf-8?B?w7w=?= =?iso-8859-1?B?6Q==?=", "üé"},
        {"text between words stays", "=?utf-8?B?SU5GTyBRRjE=?= x =?utf-8?Q?0002?=", "INFO QF1 x 0002"},
        {"a language after the charset", "=?utf-8*en?Q?INFO?= QF1", "INFO QF1"},
        {"no encoded word", "bare =?bogus?X?abc?= text", "bare =?bogus?X?abc?= text"},
        {"an unknown charset", "=?x-unknown?B?SU5GTw==?=", "INFO"},
        {"UTF-8 as it stands", "St\xc3\xb6rung INFO QF1", "Störung INFO QF1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases fold with LF. Replacing it with CR LF turns each fold into a real continuation
        // line of the Subject header.
        const QByteArray retrieved = QByteArray("+OK\r\nFrom: a@b.test\r\nSubject: ") + QByteArray(c.subject).replace("\n", "\r\n")
                                     + "\r\n\r\n.\r\n";
        // value_or gives a readable "(none)" on failure instead of an empty optional.
        EXPECT_EQ(mail::readRetrievedHeaders(retrieved).subject.value_or(QStringLiteral("(none)")).toStdString(),
                  std::string(c.read));
    }
}

// Openings that never close are kept exactly as written, while closed words before or after them
// are still decoded. Each input is close to a megabyte.
TEST(PopRules, UnclosedEncodedWordsAreReadAsTheyStand)
{
    // A megabyte of openings that no "?=" closes, with blanks between them
    // and then one closed word, or with none.
    const QByteArray spaced = QByteArray("=?utf-8?Q?x ").repeated(90000);
    // 11 bytes times 90000 is 990,000 bytes with no blank between openings, so the whole run reads
    // back unchanged.
    const QByteArray joined = QByteArray("=?utf-8?Q?x").repeated(90000);
    const struct {
        QByteArray subject;
        QByteArray read;
    } cases[] = {
        {spaced + "=?utf-8?B?SU5GTyBRRjE=?=", spaced + "INFO QF1"},
        {joined, joined},
        {"=?utf-8?Q?=C3=BC?=" + joined, "\xc3\xbc" + joined},
    };
    for (const auto& c : cases) {
        const QByteArray retrieved = "+OK\r\nFrom: a@b.test\r\nSubject: " + c.subject + "\r\n\r\n.\r\n";
        const std::optional<QString> subject = mail::readRetrievedHeaders(retrieved).subject;
        ASSERT_TRUE(subject.has_value());
        // EXPECT_TRUE with the first 40 bytes as its message keeps a failure from printing a
        // megabyte subject.
        EXPECT_TRUE(*subject == QString::fromUtf8(c.read)) << c.subject.left(40).toStdString();
    }
}

// Mail from the responder's own return address counts as automated. The match ignores case and
// treats the domain's Unicode and ASCII forms as one, whether the address is in From or
// Return-Path. A different local part or a domain differing by one letter does not match. Without
// an own address nothing is marked.
TEST(PopRules, TheResponderOwnAddressIsAutomatedMail)
{
    const QString own = QStringLiteral("Support@B\u00fccher.example");
    const struct {
        const char* headers;
        bool automated;
    } cases[] = {
        {"From: support@xn--bcher-kva.example\n", true},
        {"From: Desk <SUPPORT@B\xc3\x9c" "CHER.EXAMPLE>\n", true},
        {"Return-Path: <support@xn--bcher-kva.example>\nFrom: john@example.com\n", true},
        {"Return-Path: <john@example.com>\nFrom: support@xn--bcher-kva.example\n", true},
        {"From: support@bucher.example\n", false},
        {"From: support2@xn--bcher-kva.example\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headers);
        // Every case gets the same Subject appended, so only the sender headers differ.
        const QByteArray retrieved = QByteArray("+OK\r\n") + QByteArray(c.headers).replace("\n", "\r\n")
                                     + "Subject: CLOSE QF1\r\n\r\n.\r\n";
        EXPECT_EQ(mail::readRetrievedHeaders(retrieved, own).automated, c.automated);
        EXPECT_FALSE(mail::readRetrievedHeaders(retrieved).automated) << "no own address, no mark";
    }
}

class ResponderRunTest : public ConnectionTest {
protected:
    // The POP server and SMTP sink live for the whole suite, and SetUp clears them before each
    // test.
    static void SetUpTestSuite()
    {
        s_pop = std::make_unique<PopServer>();
        s_sink = std::make_unique<SmtpSink>();
    }
    static void TearDownTestSuite()
    {
        s_pop.reset();
        s_sink.reset();
    }

    void SetUp() override
    {
        ConnectionTest::SetUp();
        // Asserting here makes each test fail with the server's own error if it could not listen.
        ASSERT_TRUE(s_pop->started()) << s_pop->error().toStdString();
        ASSERT_TRUE(s_sink->started()) << s_sink->error().toStdString();
        // Drops the messages and received mail a previous test left, so counts like s_pop->count()
        // start from zero.
        s_pop->clear();
        s_sink->clear();
        SessionSettings& s = settings();
        s.CurrentUserInitial = QStringLiteral("ABC");
        s.ResponderEnabled = kTrue;
        s.ResponderCommsTimeout = 1;
        // A bare file name. logEntries reads the same file back as path("QFERN.RLF").
        s.ResponderLogFile = QStringLiteral("QFERN.RLF");
        s.ResponderPopHostname = QStringLiteral("127.0.0.1");
        s.ResponderPopPort = static_cast<std::int16_t>(s_pop->port());
        s.ResponderPopUsername = QString::fromLatin1(PopServer::kUser);
        s.ResponderPopPassword = QString::fromLatin1(PopServer::kPassword);
        s.ResponderSmtpHostname = QStringLiteral("127.0.0.1");
        s.ResponderSmtpPort = static_cast<std::int16_t>(s_sink->port());
        s.ResponderSmtpReturnAddress = QStringLiteral("support@quillfern.test");
        // The responder's lookups and status changes go through this connection, so it must point
        // at the test database holding the rows inserted below.
        m_window->Data1().setDatabaseName(m_database);
        installMailSubsystem();

        // One contact, CT00001, whose address is kContact. Bound as a parameter, not pasted into
        // the SQL.
        exec(QStringLiteral(R"(INSERT INTO "Contact"("Contact id", "Customer id", "Contact Name", "Email")
                               VALUES ('CT00001', 'CU0001', 'JOHN SMITH', ?))"),
             {kContact});
        // Five faults, all status O (shown as Outstanding), engineer JB, problem "Slow" and an
        // empty description. outstandingInfo and the remind text are built from these values.
        for (const char* number : {"QF10000", "QF10001", "QF10002", "QF10003", "QF10004"})
            exec(QStringLiteral(R"(INSERT INTO "Faults"("FAULT REFERENCE NO", "ENGINEER", "STATUS", "CONTACT ID",
                                   "FAULT PROBLEM", "FAULT DESCRIPTION") VALUES (?, 'JB', 'O', 'CT00001', 'Slow', ''))"),
                 {QString::fromLatin1(number)});
    }
    void TearDown() override
    {
        ConnectionTest::TearDown();
    }

    // Indexes [0][0] without checking, so the number must be one of the five inserted in SetUp.
    // The tests read C as closed and O as still open.
    QString status(const char* number)
    {
        return rows(QStringLiteral(R"(SELECT "STATUS" FROM "Faults" WHERE "FAULT REFERENCE NO" = '%1')")
                        .arg(QString::fromLatin1(number)))[0][0]
            .toString();
    }
    // Drops each line's date, time and initials by taking what follows "] : ". Sorting the entries
    // lets tests compare them without depending on the order messages were handled.
    QStringList logEntries() const
    {
        QStringList entries;
        for (const QString& line : QString::fromUtf8(readFileBytes(path(QStringLiteral("QFERN.RLF"))))
                                       .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            entries << line.section(QStringLiteral("] : "), 1);
        entries.sort();
        return entries;
    }
    // Each reply received: its recipient and its decoded text.
    std::vector<std::pair<QString, QString>> replies() const
    {
        std::vector<std::pair<QString, QString>> result;
        for (const ReceivedMail& m : s_sink->received()) {
            const DecodedMail d = decodeMail(m.data);
            EXPECT_EQ(d.subject, QStringLiteral("Fault Request"));
            EXPECT_TRUE(m.data.contains("\r\nAuto-Submitted: auto-replied\r\n"));
            result.emplace_back(m.rcptTo.value(0), d.text);
        }
        std::sort(result.begin(), result.end());
        return result;
    }
    // The replies received are the expected ones, each to its recipient, in
    // any order.
    void expectReplies(std::vector<std::pair<QString, QString>> expected) const
    {
        std::sort(expected.begin(), expected.end());
        const auto got = replies();
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first.toStdString(), expected[i].first.toStdString());
            // A reply may quote a subject of a megabyte.
            EXPECT_TRUE(got[i].second == expected[i].second) << got[i].second.left(2000).toStdString();
        }
    }
    // The texts of the replies, in order, each checked to go to john.smith.
    std::vector<std::string> replyTextsToJohn() const
    {
        std::vector<std::string> texts;
        for (const auto& [to, text] : replies()) {
            EXPECT_EQ(to, QStringLiteral("john.smith@example.com"));
            texts.push_back(text.toStdString());
        }
        std::sort(texts.begin(), texts.end());
        return texts;
    }

    // Static, so the servers started in SetUpTestSuite persist between tests.
    static std::unique_ptr<PopServer> s_pop;
    static std::unique_ptr<SmtpSink> s_sink;
};
std::unique_ptr<PopServer> ResponderRunTest::s_pop;
std::unique_ptr<SmtpSink> ResponderRunTest::s_sink;

// The INFO block of the fixture's outstanding logs owned by JB.
QStringList outstandingInfo()
{
    return {QStringLiteral("Status : Outstanding"), QStringLiteral("Date Logged : "),
            QStringLiteral("Date Closed : "), QString(), QStringLiteral("Owned by Engineer : JB"),
            QStringLiteral("Problem Description : Slow"), QStringLiteral("Product Name : Unknown")};
}

// Builds a whole expected reply: the request quoted as "Your request was - '...'", a blank line,
// the body, a rule of 37 underscores, the responder's name, and a command list under 27 dashes.
// The lines are joined with LF, with a final LF.
QString replyText(const QString& subject, const QStringList& body)
{
    return (QStringList{QStringLiteral("Your request was - '") + subject + QStringLiteral("'"), QString()} + body +
            QStringList{QString(37, QLatin1Char('_')), QString(), QStringLiteral("Quillfern Auto Responder"),
                        QString(), QStringLiteral("Commands"), QString(27, QLatin1Char('-')),
                        QStringLiteral("INFO <lognumber>"), QStringLiteral("OPEN <lognumber>"),
                        QStringLiteral("CLOSE <lognumber>"), QStringLiteral("REMIND <lognumber>"), QString(),
                        QStringLiteral("Quillfern")})
               .join(QLatin1Char('\n'))
           + QLatin1Char('\n');
}

// The block a reply gives for a log it found: the number, a rule of 37 underscores, a blank line,
// then the outcome lines.
QStringList foundBlock(const char* number, const QStringList& outcome)
{
    return QStringList{QStringLiteral("Fault Log Number : ") + QString::fromLatin1(number),
                       QString(37, QLatin1Char('_')), QString()}
           + outcome;
}

// Ten messages give seven replies. The close, the two infos, the remind, the encoded info and the
// unrecognised command come from the contact. The two closes come from a stranger, who is told the
// log was not found. The mail whose only Subject is in the body gets no reply and no log entry.
// The auto-reply and the bounce with an empty Return-Path are logged as ignored.
TEST_F(ResponderRunTest, OneRunAnswersTheMailboxAndEmptiesIt)
{
    // The subject is sent as one B encoded word. The reply quotes it decoded and upper-cased, as
    // "RÉ: INFO QF10001".
    const QByteArray encoded = QByteArray("RÉ: info QF10001").toBase64();
    s_pop->put(QStringLiteral("01.close"), "Return-Path: <John.Smith@Example.COM>\nFrom: John Smith "
                                           "<John.Smith@Example.COM>\nSubject: Close QF10000\n\nPlease close it.\n");
    s_pop->put(QStringLiteral("02.info"), "From: \"Smith, John\" <john.smith@example.com>\nSubject: INFO "
                                          "QF10001\n\n.leading dot in the body\n");
    s_pop->put(QStringLiteral("03.remind"), "From: john.smith@example.com\nSubject: remind QF10002\n\nHurry.\n");
    s_pop->put(QStringLiteral("04.stranger"), "From: stranger@evil.example\nSubject: CLOSE QF10003\n\n");
    s_pop->put(QStringLiteral("05.forged"), "From: stranger@evil.example\nSubject: CLOSE QF10004\n\n"
                                            "Return-Path: <john.smith@example.com>\nSubject: CLOSE QF10004\n");
    s_pop->put(QStringLiteral("06.nosubject"), "From: john.smith@example.com\n\nSubject: CLOSE QF10001\n");
    s_pop->put(QStringLiteral("07.nocommand"), "From: john.smith@example.com\nSubject: Thanks a lot\n\n");
    s_pop->put(QStringLiteral("08.autoreply"), "From: john.smith@example.com\nAuto-Submitted: auto-replied\n"
                                               "Subject: Out of office: CLOSE QF10001\n\n");
    s_pop->put(QStringLiteral("09.bounce"), "Return-Path: <>\nFrom: MAILER-DAEMON@example.com\n"
                                            "Subject: Undelivered: INFO QF10001\n\n");
    s_pop->put(QStringLiteral("10.encoded"), "From: john.smith@example.com\nSubject: =?UTF-8?B?" + encoded + "?=\n\n");

    RunResponder();

    // After the run MailInProgress is back to 0 and the database and responder menus and the
    // Responder button are enabled again.
    EXPECT_EQ(appState().MailInProgress, 0);
    EXPECT_TRUE(m_prompts->boxes().empty());
    EXPECT_TRUE(m_window->isMenuEnabled(QStringLiteral("mnuDatabase")));
    EXPECT_TRUE(m_window->isMenuEnabled(QStringLiteral("mnuResponder")));
    EXPECT_TRUE(m_window->isButtonEnabled(QStringLiteral("Responder")));
    // Ignored, unanswerable and stranger mails are deleted too, so nothing is read twice.
    EXPECT_EQ(s_pop->count(), 0) << "every message is deleted";

    EXPECT_EQ(status("QF10000"), QStringLiteral("C"));
    EXPECT_EQ(status("QF10003"), QStringLiteral("O")) << "a stranger cannot close";
    EXPECT_EQ(status("QF10004"), QStringLiteral("O")) << "a Return-Path in the body is not the sender";
    EXPECT_EQ(status("QF10001"), QStringLiteral("O"));
    // The remind leaves one Messages row, addressed to the fault's engineer JB and sent from
    // "customer".
    EXPECT_EQ(rows(QStringLiteral(R"(SELECT "MESSAGE TO", "MESSAGE FROM", "MESSAGE TEXT" FROM "Messages")")),
              (std::vector<std::vector<QVariant>>{
                  {QStringLiteral("JB"), QStringLiteral("customer"),
                   QStringLiteral("Please take a look at the fault log QF10002 and provide me with an update")}}));

    const QStringList info = outstandingInfo();
    const std::vector<std::pair<QString, QString>> expected{
        {QStringLiteral("John.Smith@Example.COM"),
         replyText(QStringLiteral("CLOSE QF10000"),
                   foundBlock("QF10000", {QStringLiteral("This fault log has now been closed.")}))},
        {QStringLiteral("john.smith@example.com"), replyText(QStringLiteral("INFO QF10001"), foundBlock("QF10001", info))},
        {QStringLiteral("john.smith@example.com"),
         replyText(QStringLiteral("REMIND QF10002"),
                   foundBlock("QF10002", {QStringLiteral("The engineer JB has been given a reminder referencing "
                                                         "this fault log.")}))},
        {QStringLiteral("john.smith@example.com"),
         replyText(QStringLiteral("RÉ: INFO QF10001"), foundBlock("QF10001", info))},
        {QStringLiteral("john.smith@example.com"),
         replyText(QStringLiteral("THANKS A LOT"), {QStringLiteral("Sorry, did not understand your request.")})},
        {QStringLiteral("stranger@evil.example"),
         replyText(QStringLiteral("CLOSE QF10003"),
                   {QStringLiteral("Could not locate the log you specified to close - QF10003.")})},
        {QStringLiteral("stranger@evil.example"),
         replyText(QStringLiteral("CLOSE QF10004"),
                   {QStringLiteral("Could not locate the log you specified to close - QF10004.")})},
    };
    expectReplies(expected);

    QStringList log{QStringLiteral("Close request received from John.Smith@Example.COM"),
                    QStringLiteral("Info request received from john.smith@example.com"),
                    QStringLiteral("Info request received from john.smith@example.com"),
                    QStringLiteral("Remind request received from john.smith@example.com"),
                    QStringLiteral("Close request received from stranger@evil.example"),
                    QStringLiteral("Close request received from stranger@evil.example"),
                    QStringLiteral("Request received but not understood from john.smith@example.com"),
                    QStringLiteral("Automated message ignored from john.smith@example.com"),
                    QStringLiteral("Automated message ignored from MAILER-DAEMON@example.com")};
    log.sort();
    EXPECT_EQ(logEntries(), log);

    const QStringList lines = statusLines();
    // 10 is the STAT count, including the messages that are ignored or get no reply.
    EXPECT_TRUE(lines.contains(QStringLiteral("Email Responder - 10 messages available for download")));
    EXPECT_EQ(lines.count(QStringLiteral("Email Responder - subject missing")), 1);
    EXPECT_EQ(lines.count(QStringLiteral("Email Responder - automated message ignored")), 2);
    // One transfer line for each of the seven replies.
    EXPECT_EQ(lines.count(QStringLiteral("Email Responder - SMTP transfer complete")), 7);
    EXPECT_EQ(lines.last(), QStringLiteral("Email Responder - POP communication completed successfully"));

    // The next run finds the mailbox empty and answers nothing again.
    s_sink->clear();
    RunResponder();
    EXPECT_TRUE(statusLines().contains(QStringLiteral("Email Responder - 0 messages available for download")));
    EXPECT_EQ(statusLines().last(), QStringLiteral("Email Responder - POP communication completed successfully"));
    EXPECT_TRUE(s_sink->received().empty());
}

// The long subject is 1500 characters cut into 34 encoded words of up to 45 characters, each on a
// folded line. The command at its very end must still be found after joining. Of two Subject
// headers only the first (INFO) counts, so QF10001 stays open. The bulk and list mails are
// ignored.
TEST_F(ResponderRunTest, RequestsOrdinaryMailersSendAreAnsweredOnceAndRight)
{
    // A long subject as a mailer writes it: encoded words on folded lines.
    const QString longSubject = QString(1487, QLatin1Char('x')) + QStringLiteral("CLOSE QF10000");
    QByteArray folded;
    for (qsizetype at = 0; at < longSubject.size(); at += 45)
        folded += (at ? "\n =?UTF-8?B?" : "=?UTF-8?B?") + longSubject.mid(at, 45).toUtf8().toBase64() + "?=";
    s_pop->put(QStringLiteral("01.long"), "From: john.smith@example.com\nSubject: " + folded + "\n\nHello\n");
    s_pop->put(QStringLiteral("02.twosubjects"),
               "From: john.smith@example.com\nSubject: INFO QF10001\nSubject: CLOSE QF10001\n\n");
    s_pop->put(QStringLiteral("03.nul"), QByteArrayLiteral("From: john.smith@example.com\nSubject: CLOSE QF10002\0 trailing\n\n"));
    s_pop->put(QStringLiteral("04.bulk"),
               "From: john.smith@example.com\nPrecedence: bulk\nSubject: CLOSE QF10003\n\nWeekly digest\n");
    s_pop->put(QStringLiteral("05.list"),
               "From: john.smith@example.com\nList-Id: <support.example.com>\nSubject: CLOSE QF10004\n\n");

    RunResponder();

    // gtest evaluates the streamed message only on failure, so front() runs only when boxes exist.
    EXPECT_TRUE(m_prompts->boxes().empty()) << m_prompts->boxTexts().front().toStdString();
    EXPECT_EQ(s_pop->count(), 0);
    EXPECT_EQ(status("QF10000"), QStringLiteral("C"));
    for (const char* unchanged : {"QF10001", "QF10002", "QF10003", "QF10004"})
        EXPECT_EQ(status(unchanged), QStringLiteral("O")) << unchanged;

    // The NUL stays in the subject, so the log number read after "CLOSE " is "QF10002\0 TRAILING".
    // No log has that number, so QF10002 stays open and the reply says so.
    const QString nulSubject = QStringLiteral("CLOSE QF10002") + QChar(0) + QStringLiteral(" TRAILING");
    const QStringList info = outstandingInfo();
    std::vector<std::string> expected{
        replyText(longSubject.toUpper(), foundBlock("QF10000", {QStringLiteral("This fault log has now been closed.")}))
            .toStdString(),
        replyText(QStringLiteral("INFO QF10001"), foundBlock("QF10001", info)).toStdString(),
        replyText(nulSubject, {QStringLiteral("Could not locate the log you specified to close - ")
                               + nulSubject.mid(6) + QLatin1Char('.')})
            .toStdString()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(replyTextsToJohn(), expected);

    EXPECT_EQ(statusLines().count(QStringLiteral("Email Responder - automated message ignored")), 2);
    EXPECT_EQ(logEntries().count(QStringLiteral("Automated message ignored from john.smith@example.com")), 2);
    EXPECT_EQ(statusLines().last(), QStringLiteral("Email Responder - POP communication completed successfully"));
}

// The encoded-word subjects must close QF10000 and answer INFO for QF10001 and QF10002, and the
// CR-only mail must close QF10003. The three unsendable senders each give one "failure accessing
// the return address" and one "return path missing" line. They get no reply and no log entry, and
// QF10004 stays open.
TEST_F(ResponderRunTest, SplitSubjectsLoneCrsAndUnsendableSendersAsMailersWriteThem)
{
    // Subjects in several encoded words: as s-nail writes them, and as
    // Python's email.header folds them.
    s_pop->put(QStringLiteral("01.padded"),
               "From: john.smith@example.com\nSubject: =?utf-8?B?SU5GTyBRRjE=?= =?utf-8?B?MDAwMg==?=\n\nbody\n");
    s_pop->put(QStringLiteral("02.reply"), "From: john.smith@example.com\nSubject: =?utf-8?B?5Zue5aSNOiBJTkZPIA==?=\n"
                                           " =?utf-8?B?UUYxMDAwMQ==?=\n\n");
    QByteArray python = "From: john.smith@example.com\nSubject:";
    // Seventeen B words, each on its own folded line. Joined, they must give the subject quoted in
    // the third expected reply.
    for (const char* word : {"5Zue", "5aSN", "Og==", "IA==", "Qw==", "TA==", "Tw==", "Uw==", "RQ==", "IA==", "UQ==",
                             "Rg==", "MQ==", "MA==", "MA==", "MA==", "MA=="})
        python += QByteArray(" =?utf-8?b?") + word + "?=\n";
    s_pop->put(QStringLiteral("03.python"), python + "\n");
    // Lines ended by CR alone.
    s_pop->put(QStringLiteral("04.cr"), "Return-Path: <john.smith@example.com>\rFrom: john.smith@example.com\r"
                                        "Subject: CLOSE QF10003\r\rPlease close it.\r");
    // Senders no server takes from a client that does not speak SMTPUTF8.
    for (const char* sender : {"j\xc3\xbcrgen@example.com", "john.smith@example.com;", "<john.smith@example.com.>"})
        s_pop->put(QStringLiteral("05.unsendable"), QByteArray("From: ") + sender + "\nSubject: CLOSE QF10004\n\n");

    RunResponder();

    EXPECT_TRUE(m_prompts->boxes().empty()) << m_prompts->boxTexts().front().toStdString();
    EXPECT_EQ(s_pop->count(), 0);
    EXPECT_EQ(status("QF10000"), QStringLiteral("C"));
    EXPECT_EQ(status("QF10003"), QStringLiteral("C"));
    EXPECT_EQ(status("QF10004"), QStringLiteral("O"));

    const QStringList info = outstandingInfo();
    const QStringList closed{QStringLiteral("This fault log has now been closed.")};
    std::vector<std::string> expected{
        replyText(QStringLiteral("INFO QF10002"), foundBlock("QF10002", info)).toStdString(),
        replyText(QStringLiteral("回复: INFO QF10001"), foundBlock("QF10001", info)).toStdString(),
        replyText(QStringLiteral("回复: CLOSE QF10000"), foundBlock("QF10000", closed)).toStdString(),
        replyText(QStringLiteral("CLOSE QF10003"), foundBlock("QF10003", closed)).toStdString(),
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(replyTextsToJohn(), expected);

    QStringList log{QStringLiteral("Info request received from john.smith@example.com"),
                    QStringLiteral("Info request received from john.smith@example.com"),
                    QStringLiteral("Close request received from john.smith@example.com"),
                    QStringLiteral("Close request received from john.smith@example.com")};
    log.sort();
    EXPECT_EQ(logEntries(), log);
    const QStringList lines = statusLines();
    EXPECT_EQ(lines.count(QStringLiteral("Email Responder - failure accessing the return address")), 3);
    EXPECT_EQ(lines.count(QStringLiteral("Email Responder - return path missing")), 3);
    EXPECT_EQ(lines.last(), QStringLiteral("Email Responder - POP communication completed successfully"));
}

// Each Turn is the server's answer to one command, and the first is its greeting. An empty Turn
// answers nothing. Each case fixes the last status lines, whether one error box appears, the exact
// commands the server got, and how many replies reached the sink.
TEST_F(ResponderRunTest, ScriptedPopFailures)
{
    using Turn = ScriptedServer::Turn;
    const Turn greet{"+OK scripted ready\r\n"};
    const Turn ok{"+OK\r\n"};
    const Turn bye{"+OK bye\r\n"};
    const auto message = [](const char* subject) {
        return QByteArray("+OK message follows\r\nFrom: john.smith@example.com\r\nSubject: ") + subject
               + "\r\n\r\nbody\r\n.\r\n";
    };
    // LIST and UIDL of message n, and the commands that asked them.
    const auto listed = [](int n) { return Turn{"+OK " + QByteArray::number(n) + " 120\r\n"}; };
    const auto uid = [](int n) { return Turn{"+OK " + QByteArray::number(n) + " uid-" + QByteArray::number(n) + "\r\n"}; };
    const auto asked = [](int n) {
        return QStringList{QStringLiteral("LIST %1").arg(n), QStringLiteral("UIDL %1").arg(n), QStringLiteral("RETR %1").arg(n)};
    };
    // The credentials SetUp took from PopServer, here as the scripted server sees them.
    const QStringList login{QStringLiteral("USER support"), QStringLiteral("PASS s3cret"), QStringLiteral("STAT")};
    const QString failed = QStringLiteral("Email Responder - POP communication failed");
    const struct {
        const char* name;
        bool emptyHost;
        std::vector<Turn> script;
        // A first entry of "STAT" marks the cases that have no failure line of their own. They are
        // checked at the branch below instead.
        QStringList lastLines; // the run's last status lines
        bool box;
        QStringList commands;
        int replies;
    } cases[] = {
        {"wrong password", false, {greet, ok, {"-ERR authentication failed\r\n"}},
         {QStringLiteral("Email Responder - POP password failure"), failed}, true, login.mid(0, 2), 0},
        {"RETR answered -ERR", false, {greet, ok, ok, {"+OK 1 120\r\n"}, listed(1), uid(1), {"-ERR no such message\r\n"}, bye},
         {QStringLiteral("Email Responder - POP message retieval failure"), failed}, true,
         login + asked(1) + QStringList{QStringLiteral("QUIT")}, 0},
        // A late answer could be taken for QUIT's: the connection just ends.
        {"silence on STAT", false, {greet, ok, ok, {}, bye},
         {QStringLiteral("Email Responder - POP stat failure"), failed}, true, login, 0},
        {"final dot split over chunks", false,
         {greet, ok, ok, {"+OK 1 120\r\n"}, listed(1), uid(1), {message("INFO QF10000").chopped(3), ".\r", "\n"}, ok, bye},
         {QStringLiteral("Email Responder - POP communication completed successfully")}, false,
         login + asked(1) + QStringList{QStringLiteral("DELE 1"), QStringLiteral("QUIT")}, 1},
        {"failure after two answered messages", false,
         {greet, ok, ok, {"+OK 3 360\r\n"}, listed(1), uid(1), {message("INFO QF10000")}, ok, listed(2), uid(2),
          {message("hello")}, ok, listed(3), uid(3), {"-ERR gone\r\n"}, bye},
         {QStringLiteral("Email Responder - POP message retieval failure"), failed}, true,
         login + asked(1) + QStringList{QStringLiteral("DELE 1")} + asked(2) + QStringList{QStringLiteral("DELE 2")}
             + asked(3) + QStringList{QStringLiteral("QUIT")},
         2},
        {"count too large", false, {greet, ok, ok, {"+OK 40000 1\r\n"}, bye}, {QStringLiteral("STAT"), failed}, true,
         login + QStringList{QStringLiteral("QUIT")}, 0},
        {"a negative count", false, {greet, ok, ok, {"+OK -1 100\r\n"}, bye}, {QStringLiteral("STAT"), failed}, true,
         login + QStringList{QStringLiteral("QUIT")}, 0},
        {"empty host", true, {greet},
         {QStringLiteral("Email Responder - POP details not entered correctly"), failed}, true, {}, 0},
    };
    // A fresh scripted server and an empty debug file per case, with the port and host pointed at
    // it, so no case sees another's connection.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path(QStringLiteral("QFERN.DBG")));
        appState().DebugFileStarted = 0;
        m_prompts->clear();
        s_sink->clear();
        ScriptedServer server(c.script);
        settings().ResponderPopPort = static_cast<std::int16_t>(server.port());
        settings().ResponderPopHostname = c.emptyHost ? QString() : QStringLiteral("127.0.0.1");
        // Answered in advance, as the run blocks on its error box.
        if (c.box) m_prompts->answerBox(BoxAnswer::Ok);

        RunResponder();
        // The run can end before the server has read the last commands, QUIT in particular, so
        // events are pumped until all expected ones are in.
        EXPECT_TRUE(eventsUntil([&] { return server.received().size() >= c.commands.size(); }));

        QStringList lines = statusLines();
        // For the count too large or negative, the last line is the generic failure, and no
        // "messages available" line appears anywhere.
        if (c.lastLines.first() == QLatin1String("STAT")) {
            // A failure with no step of its own: the count line never comes.
            EXPECT_EQ(lines.last(), failed);
            EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("messages available")));
        } else {
            EXPECT_EQ(lines.mid(lines.size() - c.lastLines.size()), c.lastLines);
        }
        EXPECT_EQ(m_prompts->boxes().size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(m_prompts->boxes()[0].text, kPopBox);
            EXPECT_EQ(m_prompts->boxes()[0].title, QStringLiteral("Email Responder Error"));
            EXPECT_EQ(m_prompts->boxes()[0].icon, BoxIcon::Exclamation);
        }
        EXPECT_EQ(server.received(), c.commands);
        EXPECT_EQ(static_cast<int>(s_sink->received().size()), c.replies);
        // MailInProgress goes back to 0 on each failure path too.
        EXPECT_EQ(appState().MailInProgress, 0);
    }
}

// Three refusals are checked in order. A disabled responder does nothing and writes nothing. A
// fault window open gives only a refusal box. During a run, the main window refuses to close and
// the session and connection commands refuse.
TEST_F(ResponderRunTest, RefusalsBeforeAndDuringARun)
{
    // Not enabled: nothing at all.
    settings().ResponderEnabled = 0;
    RunResponder();
    EXPECT_TRUE(statusLines().isEmpty());
    EXPECT_TRUE(m_prompts->boxes().empty());

    // A fault window open: only the refusal box.
    settings().ResponderEnabled = kTrue;
    appState().FaultWindowCount = 1;
    m_prompts->answerBox(BoxAnswer::Ok);
    RunResponder();
    EXPECT_EQ(m_prompts->boxTexts(),
              std::vector<QString>{QStringLiteral("The responder cannot operate whilst fault windows remain open")});
    EXPECT_EQ(m_prompts->boxes()[0].title, QStringLiteral("Email Responder"));
    EXPECT_TRUE(statusLines().isEmpty());
    appState().FaultWindowCount = 0;
    m_prompts->clear();

    // During a run, after its first reply has gone: the main window will not
    // close, and the session and connection commands refuse.
    m_window.reset();
    auto* form = new MainForm;
    form->Form_Load();
    form->Data1().setDatabaseName(m_database);
    // The POP3 server looks at the program while the first message is being deleted.
    IntBool duringRun = 0;
    bool closed = true;
    ScriptedServer server({{"+OK ready\r\n"}, {"+OK\r\n"}, {"+OK\r\n"}, {"+OK 1 60\r\n"}, {"+OK 1 60\r\n"},
                           {"+OK 1 uid-1\r\n"},
                           {"+OK\r\nFrom: john.smith@example.com\r\nSubject: INFO QF10000\r\n\r\n.\r\n"},
                           {"+OK\r\n"}, {"+OK bye\r\n"}});
    // Runs when the server receives DELE 1, by which time the one reply has been sent. Closing
    // gets the box answered just above. The six menu commands and a second download each add a
    // "please wait" status line, which makes the seven counted below.
    server.onCommand = [&](const QString& command) {
        if (command != QLatin1String("DELE 1")) return;
        duringRun = appState().MailInProgress;
        m_prompts->answerBox(BoxAnswer::Ok);
        closed = form->close();
        form->mnuDatabaseConnect_Click();
        form->mnuDatabaseDisconnect_Click();
        form->mnuFileOpenConfig_Click();
        form->mnuFileSessionReset_Click();
        form->mnuFileSessionWizard_Click();
        form->mnuEditOptions_Click();
        chooseMenuItem(*form, "mnuResponderDownload");
    };
    settings().ResponderPopPort = static_cast<std::int16_t>(server.port());
    // The run starts from the menu item, as a user would start it, rather than by calling
    // RunResponder.
    chooseMenuItem(*form, "mnuResponderDownload");

    // Recorded from inside the run, so it shows MailInProgress was still set after the first reply
    // went.
    EXPECT_EQ(duringRun, kTrue) << "the first sent reply does not end the refusal of exit";
    EXPECT_FALSE(closed);
    EXPECT_EQ(m_prompts->boxTexts(),
              std::vector<QString>{
                  QStringLiteral("You cannot leave the application whilst the email responder is in action")});
    EXPECT_EQ(statusLines().count(QStringLiteral("Email Responder - please wait until the responder has finished")), 7);
    EXPECT_EQ(appState().MailInProgress, 0);
    EXPECT_TRUE(form->isMenuEnabled(QStringLiteral("mnuResponder")));
    EXPECT_EQ(s_sink->received().size(), 1u);
    // Created with new above and deleted here.
    delete form;
}

TEST_F(ResponderRunTest, ALargeRequestOnASlowLineIsReadWholeAndTheRequestsBehindItAnswered)
{
    // A mail of some 6 MB (a screenshot, say), first in the mailbox, on a
    // line of 400 kB/s: longer in coming than the retrieval's pauses in all.
    QByteArray large = "From: john.smith@example.com\nSubject: CLOSE QF10000\nMIME-Version: 1.0\n"
                       "Content-Type: image/png\nContent-Transfer-Encoding: base64\n\n";
    const QByteArray line = QByteArray(76, 'A') + '\n';
    large += line.repeated(6'000'000 / line.size());
    s_pop->put(QStringLiteral("01.large"), large);
    s_pop->put(QStringLiteral("02.info"), "From: john.smith@example.com\nSubject: INFO QF10001\n\n");
    s_pop->put(QStringLiteral("03.remind"), "From: john.smith@example.com\nSubject: REMIND QF10002\n\n");
    Relay slow(s_pop->port());
    slow.setBytesPerSecond(400'000);
    settings().ResponderPopPort = static_cast<std::int16_t>(slow.port());

    QElapsedTimer run;
    run.start();
    RunResponder();

    // More than 10 s, the 50 pauses of 0.2 s together, shows the retrieval kept waiting while data
    // still came, instead of giving up when the pauses ran out.
    EXPECT_GT(run.elapsed(), 10'000) << "the line was slower than the pauses in all";
    EXPECT_TRUE(m_prompts->boxes().empty()) << m_prompts->boxTexts().front().toStdString();
    EXPECT_EQ(s_pop->count(), 0);
    EXPECT_EQ(status("QF10000"), QStringLiteral("C"));
    std::vector<std::string> expected{
        replyText(QStringLiteral("CLOSE QF10000"),
                  foundBlock("QF10000", {QStringLiteral("This fault log has now been closed.")}))
            .toStdString(),
        replyText(QStringLiteral("INFO QF10001"), foundBlock("QF10001", outstandingInfo())).toStdString(),
        replyText(QStringLiteral("REMIND QF10002"),
                  foundBlock("QF10002", {QStringLiteral("The engineer JB has been given a reminder referencing this "
                                                        "fault log.")}))
            .toStdString()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(replyTextsToJohn(), expected);
    EXPECT_EQ(statusLines().last(), QStringLiteral("Email Responder - POP communication completed successfully"));
}

// The message arrives cut off after its Subject. The run gives up on it, logs and reports it left,
// and ends with success and no error box. The command list ends at RETR 1, with no DELE and no
// QUIT.
TEST_F(ResponderRunTest, ASilentServerHasItsMessageLeftAfterTheRetrievalsGrace)
{
    // Part of a message, then nothing: behind the least rate once the 50
    // pauses of 0.2 s have passed. Nothing more is read on that connection,
    // and the message was the mailbox's last: the run ends there.
    ScriptedServer server({{"+OK ready\r\n"}, {"+OK\r\n"}, {"+OK\r\n"}, {"+OK 1 120\r\n"}, {"+OK 1 120\r\n"},
                           {"+OK 1 uid-1\r\n"},
                           {"+OK message follows\r\n", "From: john.smith@example.com\r\n", "Subject: INFO QF10000\r\n"},
                           {"+OK bye\r\n"}});
    settings().ResponderPopPort = static_cast<std::int16_t>(server.port());

    QElapsedTimer run;
    run.start();
    RunResponder();
    const qint64 elapsed = run.elapsed();

    // At least the 10 s of pauses, and under 15 s, so the run does not wait much beyond them.
    EXPECT_GE(elapsed, 10'000);
    EXPECT_LT(elapsed, 15'000);
    const QStringList lines = statusLines();
    EXPECT_EQ(lines.mid(lines.size() - 2),
              (QStringList{QStringLiteral("Email Responder - message 1 could not be retrieved and was left in the mailbox"),
                           QStringLiteral("Email Responder - POP communication completed successfully")}));
    EXPECT_TRUE(m_prompts->boxes().empty());
    EXPECT_EQ(logEntries(), QStringList{QStringLiteral("Message 1 could not be retrieved and was left in the mailbox")});
    EXPECT_EQ(server.received(), (QStringList{QStringLiteral("USER support"), QStringLiteral("PASS s3cret"),
                                              QStringLiteral("STAT"), QStringLiteral("LIST 1"), QStringLiteral("UIDL 1"),
                                              QStringLiteral("RETR 1")}));
    EXPECT_TRUE(s_sink->received().empty());
}

// A pace of retrieval of the test's own; the program's again when the test ends.
class RetrievalPaceForTest : public Seam<mail::RetrievalPace>::Override {
public:
    explicit RetrievalPaceForTest(const mail::RetrievalPace& pace) : Override(mail::retrievalPaceSeam(), pace) {}
};

// The last status lines of a run whose one message was left in the mailbox.
const QStringList kMessageLeft{QStringLiteral("Email Responder - message 1 could not be retrieved and was left in the mailbox"),
                               QStringLiteral("Email Responder - POP communication completed successfully")};

// The login, STAT and one message's LIST and UIDL of a scripted server.
std::vector<ScriptedServer::Turn> upToRetr(const QByteArray& listed)
{
    return {{"+OK ready\r\n"}, {"+OK\r\n"}, {"+OK\r\n"}, {"+OK 1 99999999999999999999999\r\n"},
            {"+OK 1 " + listed + "\r\n"}, {"-ERR no unique ids here\r\n"}};
}
// The commands after the three login ones. Each test using it checks that the run stops at RETR 1
// with no DELE and no QUIT.
const QStringList kUpToRetr{QStringLiteral("LIST 1"), QStringLiteral("UIDL 1"), QStringLiteral("RETR 1")};

TEST_F(ResponderRunTest, AnEndlessTrickleEndsSoonAfterTheGraceWhateverItsSize)
{
    // One octet every 30 ms and never the end: no silence ends the wait, and
    // the size LIST tells (64 MiB) would allow 67 s at 1 kB/s. Behind that
    // rate after half a second, it ends within a few tenths more.
    const RetrievalPaceForTest pace({1000, 500});
    // 67,108,864 is 64 MiB, which at 1,000 bytes a second would allow 67 s if the size alone set
    // the limit.
    std::vector<ScriptedServer::Turn> script = upToRetr("67108864");
    // One octet every 30 ms is about 33 a second. By the 500 ms grace only about 17 have come
    // where the pace asks for 500, so the rate ends the retrieval.
    script.push_back({"+OK message follows\r\n", "From: john.smith@example.com\r\n", ScriptedServer::endless("x", 30)});
    ScriptedServer server(script);
    // Counted from the UIDL, whose reply the program reads before the
    // retrieval's time begins, so never later than the program counts.
    QElapsedTimer sinceUidl;
    server.onCommand = [&](const QString& command) {
        if (command == QLatin1String("UIDL 1")) sinceUidl.start();
    };
    settings().ResponderPopPort = static_cast<std::int16_t>(server.port());

    RunResponder();
    const qint64 endedAt = sinceUidl.elapsed();

    // The program's clock and this timer each count whole milliseconds, so
    // they may differ by one at the moment the bound is met.
    EXPECT_GE(endedAt, 500 - 1);
    // The upper bound is generous against a slow machine. The real end follows the grace within a
    // few tenths of a second.
    EXPECT_LT(endedAt, 500 + 5000);
    EXPECT_LT(server.endlessOctets(), 1000) << "the rate ended it, not the size";
    const QStringList lines = statusLines();
    EXPECT_EQ(lines.mid(lines.size() - 2), kMessageLeft);
    EXPECT_TRUE(m_prompts->boxes().empty());
    EXPECT_EQ(server.received().mid(3), kUpToRetr);
    EXPECT_TRUE(s_sink->received().empty());
    EXPECT_EQ(appState().MailInProgress, 0);
}

// Two floods with no end are sent as fast as the program reads them: many short lines, or one line
// that never ends. The retrieval must stop at the octet bound for a message LIST calls 5000
// octets. The session must never hold more than that bound plus one longest reply line.
TEST_F(ResponderRunTest, AnEndlessFloodEndsHoldingNoMoreThanItsOwnSizeAllows)
{
    const struct {
        const char* name;
        QByteArray piece; // sent again and again, as fast as the program takes it in
    } floods[] = {
        {"lines", QByteArray(76, 'A').append("\r\n").repeated(840)},
        {"one endless line", QByteArray(64 * 1024, 'A')},
    };
    // The bound the program derives from the LIST size of 5000. The flood must pass it and the
    // data held must not.
    const qint64 bound = mail::retrievalOctetBound(5000);
    // The size ends the retrieval at once, and with it the connection.
    for (const auto& f : floods) {
        SCOPED_TRACE(f.name);
        m_prompts->clear();
        std::vector<ScriptedServer::Turn> script = upToRetr("5000");
        script.push_back({"+OK message follows\r\n", ScriptedServer::endless(f.piece, 0)});
        ScriptedServer server(script);
        settings().ResponderPopPort = static_cast<std::int16_t>(server.port());

        // The run's own steps, so that what the session held can be read.
        frmPopClient pop;
        frmSmtpClient::Load();
        pop.GetPopMail();
        frmSmtpClient::Unload();

        EXPECT_GT(server.endlessOctets(), bound) << "the flood went past the bound";
        EXPECT_LE(pop.mostOctetsHeld(), bound + mail::PopSession::kLongestReplyLine);
        const QStringList lines = statusLines();
        EXPECT_EQ(lines.mid(lines.size() - 2), kMessageLeft);
        EXPECT_TRUE(m_prompts->boxes().empty());
        EXPECT_EQ(server.received().mid(3), kUpToRetr);
    }
    EXPECT_TRUE(s_sink->received().empty());
}

// Two small requests are answered, then the 1 MiB third falls behind the pace and is given up. The
// first connection's DELEs count only once the server reads its QUIT, as POP3 applies deletions at
// QUIT. So the run logs in a second time and deletes the two answered ones by unique id. The large
// one stays open for the next run.
TEST_F(ResponderRunTest, RequestsAnsweredBeforeARetrievalGivenUpAreDeletedByTheirUniqueIds)
{
    s_pop->put(QStringLiteral("01.info"), "From: john.smith@example.com\nSubject: INFO QF10001\n\n");
    s_pop->put(QStringLiteral("02.remind"), "From: john.smith@example.com\nSubject: REMIND QF10002\n\n");
    QByteArray large = "From: john.smith@example.com\nSubject: CLOSE QF10000\n\n";
    // 1024 lines of 1023 'A' plus LF make 1,048,576 bytes after the headers, about 262 s at 4,000
    // bytes a second.
    large += QByteArray(1023, 'A').append('\n').repeated(1024);
    s_pop->put(QStringLiteral("03.large"), large);
    // 1 MiB at 4 kB/s: the server reads the QUIT after the message, four
    // minutes later, and holds the maildrop's deletions until then.
    Relay slow(s_pop->port());
    slow.setBytesPerSecond(4'000);
    settings().ResponderPopPort = static_cast<std::int16_t>(slow.port());
    {
        // Each retrieval is given a second, then 1 MB/s: the small ones come
        // whole, the large one falls behind at once.
        const RetrievalPaceForTest pace({1'000'000, 1'000});
        RunResponder();
    }

    EXPECT_TRUE(m_prompts->boxes().empty());
    const QStringList lines = statusLines();
    EXPECT_EQ(lines.mid(lines.size() - 4),
              (QStringList{QStringLiteral("Email Responder - message 3 could not be retrieved and was left in the mailbox"),
                           QStringLiteral("Email Responder - POP logging in again to delete the answered messages"),
                           QStringLiteral("Email Responder - POP 2 answered messages deleted"),
                           QStringLiteral("Email Responder - POP communication completed successfully")}));
    // Exactly one extra login, the one used for the deletion.
    EXPECT_EQ(slow.connections(), 2);
    EXPECT_EQ(s_pop->count(), 1) << "the two answered are deleted, the large one stays";
    EXPECT_EQ(status("QF10000"), QStringLiteral("O"));
    const std::vector<std::string> firstRun{
        replyText(QStringLiteral("INFO QF10001"), foundBlock("QF10001", outstandingInfo())).toStdString(),
        replyText(QStringLiteral("REMIND QF10002"),
                  foundBlock("QF10002", {QStringLiteral("The engineer JB has been given a reminder referencing this "
                                                        "fault log.")}))
            .toStdString()};
    EXPECT_EQ(replyTextsToJohn(), firstRun);

    // The next run, on a line fast enough, answers the large one alone.
    s_sink->clear();
    // The second run bypasses the slow relay, so the large message now arrives whole and closes
    // QF10000.
    settings().ResponderPopPort = static_cast<std::int16_t>(s_pop->port());
    RunResponder();
    EXPECT_EQ(s_pop->count(), 0);
    EXPECT_EQ(status("QF10000"), QStringLiteral("C"));
    EXPECT_EQ(replyTextsToJohn(),
              std::vector<std::string>{replyText(QStringLiteral("CLOSE QF10000"),
                                                 foundBlock("QF10000", {QStringLiteral("This fault log has now been "
                                                                                       "closed.")}))
                                           .toStdString()});
    EXPECT_EQ(statusLines().last(), QStringLiteral("Email Responder - POP communication completed successfully"));
}

// The large second message falls behind 400,000 bytes a second after 0.5 s, since the relay gives
// only 100,000. The run leaves it, logs in again to go on with messages 3 and 4, and answers all
// three small requests. The last lines report one answered message deleted and then success.
TEST_F(ResponderRunTest, AMessageFailingItsBoundsAmongFourIsLeftAndTheOtherThreeAreAnswered)
{
    s_pop->put(QStringLiteral("01.info"), "From: john.smith@example.com\nSubject: INFO QF10001\n\n");
    QByteArray large = "From: john.smith@example.com\nSubject: CLOSE QF10000\n\n";
    large += QByteArray(1023, 'A').append('\n').repeated(1024);
    s_pop->put(QStringLiteral("02.large"), large);
    s_pop->put(QStringLiteral("03.remind"), "From: john.smith@example.com\nSubject: REMIND QF10002\n\n");
    s_pop->put(QStringLiteral("04.info"), "From: john.smith@example.com\nSubject: INFO QF10003\n\n");
    // 1 MiB at 100 kB/s, where 400 kB/s are needed after half a second.
    Relay slow(s_pop->port());
    slow.setBytesPerSecond(100'000);
    settings().ResponderPopPort = static_cast<std::int16_t>(slow.port());
    {
        // Scoped so that only this run uses the test's pace.
        const RetrievalPaceForTest pace({400'000, 500});
        RunResponder();
    }

    EXPECT_TRUE(m_prompts->boxes().empty());
    // One extra login, the one used to go on after the left message.
    EXPECT_EQ(slow.connections(), 2);
    EXPECT_EQ(s_pop->count(), 1) << "the large one stays";
    EXPECT_EQ(status("QF10000"), QStringLiteral("O"));
    std::vector<std::string> expected{
        replyText(QStringLiteral("INFO QF10001"), foundBlock("QF10001", outstandingInfo())).toStdString(),
        replyText(QStringLiteral("REMIND QF10002"),
                  foundBlock("QF10002", {QStringLiteral("The engineer JB has been given a reminder referencing this "
                                                        "fault log.")}))
            .toStdString(),
        replyText(QStringLiteral("INFO QF10003"), foundBlock("QF10003", outstandingInfo())).toStdString()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(replyTextsToJohn(), expected);
    const QStringList lines = statusLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("Email Responder - message 2 could not be retrieved and was left in the mailbox")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Email Responder - POP logging in again to go on with the next message")));
    EXPECT_EQ(lines.mid(lines.size() - 2),
              (QStringList{QStringLiteral("Email Responder - POP 1 answered message deleted"),
                           QStringLiteral("Email Responder - POP communication completed successfully")}));
    EXPECT_TRUE(logEntries().contains(QStringLiteral("Message 2 could not be retrieved and was left in the mailbox")));
}

TEST_F(ResponderRunTest, AMessageHoldingLfDotCrLfIsAnsweredOnceAndNothingInItIsCarriedOut)
{
    using Turn = ScriptedServer::Turn;
    const Turn ok{"+OK\r\n"};
    // After "hello" LF "." CR LF the message's text holds what would answer
    // the next commands, and a request. It comes a moment later, once a
    // client that took the message as ended would have sent its DELE, which
    // the server answers later still.
    Turn first{"+OK message follows\r\nFrom: john.smith@example.com\r\nSubject: INFO QF10000\r\n\r\nhello\n.\r\n"};
    // Forty empty pieces stand between the first part of message 1 and the rest.
    first += Turn(40, QByteArray());
    first.push_back("+OK\r\n+OK 2 120\r\n+OK 2 uid-x\r\n+OK message follows\r\nFrom: john.smith@example.com\r\n"
                    "Subject: CLOSE QF10001\r\n\r\nend\n.\r\n.\r\n");
    // Fifty empty pieces before DELE 1 is acknowledged.
    Turn dele = Turn(50, QByteArray());
    dele.push_back("+OK\r\n");
    // STAT announces two messages. Each gets its own LIST, UIDL, RETR and DELE, exactly as in the
    // command list checked below.
    ScriptedServer server({{"+OK ready\r\n"}, ok, ok, {"+OK 2 800\r\n"}, {"+OK 1 400\r\n"}, {"+OK 1 uid-1\r\n"}, first,
                           dele, {"+OK 2 120\r\n"}, {"+OK 2 uid-2\r\n"},
                           {"+OK\r\nFrom: john.smith@example.com\r\nSubject: INFO QF10002\r\n\r\n.\r\n"}, ok,
                           {"+OK bye\r\n"}});
    settings().ResponderPopPort = static_cast<std::int16_t>(server.port());

    RunResponder();

    EXPECT_TRUE(m_prompts->boxes().empty());
    EXPECT_EQ(status("QF10001"), QStringLiteral("O")) << "a CLOSE inside a message is no request";
    std::vector<std::string> expected{
        replyText(QStringLiteral("INFO QF10000"), foundBlock("QF10000", outstandingInfo())).toStdString(),
        replyText(QStringLiteral("INFO QF10002"), foundBlock("QF10002", outstandingInfo())).toStdString()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(replyTextsToJohn(), expected);
    // The exact sequence shows nothing in message 1's text was taken as a reply to a later
    // command.
    EXPECT_EQ(server.received(),
              (QStringList{QStringLiteral("USER support"), QStringLiteral("PASS s3cret"), QStringLiteral("STAT"),
                           QStringLiteral("LIST 1"), QStringLiteral("UIDL 1"), QStringLiteral("RETR 1"),
                           QStringLiteral("DELE 1"), QStringLiteral("LIST 2"), QStringLiteral("UIDL 2"),
                           QStringLiteral("RETR 2"), QStringLiteral("DELE 2"), QStringLiteral("QUIT")}));
    EXPECT_EQ(statusLines().last(), QStringLiteral("Email Responder - POP communication completed successfully"));
}

TEST_F(ResponderRunTest, AServerThatDropsTheLineAfterAnAnsweredRequestHasItDeletedOnTheNextConnection)
{
    using Turn = ScriptedServer::Turn;
    const Turn ok{"+OK\r\n"};
    const QByteArray message =
        "+OK message follows\r\nFrom: john.smith@example.com\r\nSubject: INFO QF10001\r\n\r\nbody\r\n.\r\n";
    // Two scripted connections. The first answers one INFO request, acknowledges its DELE, and
    // closes the line when LIST 2 arrives. The second lists every unique id for a plain UIDL, so
    // the run can find uid-1, which it answered, and delete it again before QUIT.
    ScriptedServer server(
        std::vector<std::vector<Turn>>{
            {{"+OK ready\r\n"}, ok, ok, {"+OK 2 240\r\n"}, {"+OK 1 120\r\n"}, {"+OK 1 uid-1\r\n"}, {message}, ok,
             {ScriptedServer::kClose}},
            {{"+OK ready\r\n"}, ok, ok, {"+OK 2 240\r\n"}, {"+OK\r\n", "1 uid-1\r\n2 uid-2\r\n.\r\n"}, ok,
             {"+OK bye\r\n"}}},
        {});
    settings().ResponderPopPort = static_cast<std::int16_t>(server.port());
    // The run still ends in failure, so its error box is answered in advance.
    m_prompts->answerBox(BoxAnswer::Ok);

    RunResponder();

    // One reconnection, for the deletion, and no retry of the failed retrieval.
    EXPECT_EQ(server.connections(), 2) << "the line's end counts once";
    // Three login commands and five first-session commands, then three login commands and three
    // second-session commands, 14 in all.
    EXPECT_TRUE(eventsUntil([&] { return server.received().size() >= 14; }));
    const QStringList login{QStringLiteral("USER support"), QStringLiteral("PASS s3cret"), QStringLiteral("STAT")};
    const QStringList firstSession{QStringLiteral("LIST 1"), QStringLiteral("UIDL 1"), QStringLiteral("RETR 1"),
                                   QStringLiteral("DELE 1"), QStringLiteral("LIST 2")};
    const QStringList secondSession{QStringLiteral("UIDL"), QStringLiteral("DELE 1"), QStringLiteral("QUIT")};
    EXPECT_EQ(server.received(), login + firstSession + login + secondSession);
    const QStringList lines = statusLines();
    // The answered message is deleted on the second connection, yet the run still reports that POP
    // communication failed.
    EXPECT_EQ(lines.mid(lines.size() - 4),
              (QStringList{QStringLiteral("Email Responder - POP message retieval failure"),
                           QStringLiteral("Email Responder - POP logging in again to delete the answered messages"),
                           QStringLiteral("Email Responder - POP 1 answered message deleted"),
                           QStringLiteral("Email Responder - POP communication failed")}));
    EXPECT_EQ(m_prompts->boxTexts(), std::vector<QString>{kPopBox});
    EXPECT_EQ(replyTextsToJohn(),
              std::vector<std::string>{
                  replyText(QStringLiteral("INFO QF10001"), foundBlock("QF10001", outstandingInfo())).toStdString()});
}

TEST_F(ResponderRunTest, MailFromTheResponderOwnAddressIsNotAnswered)
{
    // The return address in another case and with its domain in Unicode;
    // the mail names it in its ASCII form.
    settings().ResponderSmtpReturnAddress = QStringLiteral("Support@Quillfern-B\u00fccher.test");
    // Sent from the return address in its ASCII domain form. The match ignores case and domain
    // form, so the mail is ignored as automated and QF10000 stays open.
    s_pop->put(QStringLiteral("01.own"), "From: support@xn--quillfern-bcher-9vb.test\nSubject: CLOSE QF10000\n\n");
    // The own address appears only in Return-Path here, and that is enough to ignore the mail even
    // though From is the contact.
    s_pop->put(QStringLiteral("02.ownpath"), "Return-Path: <SUPPORT@xn--quillfern-bcher-9vb.test>\n"
                                             "From: john.smith@example.com\nSubject: CLOSE QF10001\n\n");
    s_pop->put(QStringLiteral("03.john"), "From: john.smith@example.com\nSubject: CLOSE QF10002\n\n");

    RunResponder();

    EXPECT_TRUE(m_prompts->boxes().empty()) << m_prompts->boxTexts().front().toStdString();
    // Ignored mail is deleted like any other answered mail.
    EXPECT_EQ(s_pop->count(), 0) << "deleted unanswered like other automated mail";
    EXPECT_EQ(status("QF10000"), QStringLiteral("O"));
    EXPECT_EQ(status("QF10001"), QStringLiteral("O"));
    EXPECT_EQ(status("QF10002"), QStringLiteral("C"));
    EXPECT_EQ(replyTextsToJohn(),
              std::vector<std::string>{replyText(QStringLiteral("CLOSE QF10002"),
                                                 foundBlock("QF10002", {QStringLiteral("This fault log has now been "
                                                                                       "closed.")}))
                                           .toStdString()});
    QStringList log{QStringLiteral("Automated message ignored from support@xn--quillfern-bcher-9vb.test"),
                    QStringLiteral("Automated message ignored from john.smith@example.com"),
                    QStringLiteral("Close request received from john.smith@example.com")};
    log.sort();
    EXPECT_EQ(logEntries(), log);
    EXPECT_EQ(statusLines().count(QStringLiteral("Email Responder - automated message ignored")), 2);
}

// One contact is stored in capitals with a Unicode domain, another in the ASCII domain form. Mail
// from the opposite form matches each. An ideographic full stop in a domain acts as a dot. Of two
// mailboxes in From only the first is the sender.
TEST_F(ResponderRunTest, OneAddressInEitherFormAndTheFirstOfTwoMailboxes)
{
    // Stored as the Add dialog stores it, in capitals, and in its ASCII form.
    exec(QStringLiteral(R"(INSERT INTO "Contact"("Contact id", "Customer id", "Contact Name", "Email")
                           VALUES ('CT00002', 'CU0001', 'KUNDE', ?), ('CT00003', 'CU0001', 'DESK', ?))"),
         {QStringLiteral("KUNDE@BÜCHER.EXAMPLE"), QStringLiteral("desk@xn--bcher-kva.example")});
    exec(QStringLiteral(R"(UPDATE "Faults" SET "CONTACT ID" = 'CT00002' WHERE "FAULT REFERENCE NO" = 'QF10003')"));
    exec(QStringLiteral(R"(UPDATE "Faults" SET "CONTACT ID" = 'CT00003' WHERE "FAULT REFERENCE NO" = 'QF10004')"));
    // Closes QF10003 through CT00002, whose stored address uses the Unicode form.
    s_pop->put(QStringLiteral("01.ace"), "From: kunde@xn--bcher-kva.example\nSubject: CLOSE QF10003\n\n");
    // Unicode domain with an ideographic full stop. The reply below still goes to the ASCII form.
    s_pop->put(QStringLiteral("02.unicode"),
               "From: desk@b\xc3\xbc" "cher\xe3\x80\x82" "example\nSubject: CLOSE QF10004\n\n");
    s_pop->put(QStringLiteral("03.contactfirst"),
               "From: john.smith@example.com, stranger@evil.example\nSubject: CLOSE QF10000\n\n");
    s_pop->put(QStringLiteral("04.strangerfirst"),
               "From: stranger@evil.example, john.smith@example.com\nSubject: CLOSE QF10001\n\n");

    RunResponder();

    EXPECT_TRUE(m_prompts->boxes().empty()) << m_prompts->boxTexts().front().toStdString();
    EXPECT_EQ(status("QF10003"), QStringLiteral("C"));
    EXPECT_EQ(status("QF10004"), QStringLiteral("C"));
    EXPECT_EQ(status("QF10000"), QStringLiteral("C"));
    EXPECT_EQ(status("QF10001"), QStringLiteral("O")) << "the second mailbox is not the sender";
    const QStringList closed{QStringLiteral("This fault log has now been closed.")};
    std::vector<std::pair<QString, QString>> expected{
        {QStringLiteral("kunde@xn--bcher-kva.example"),
         replyText(QStringLiteral("CLOSE QF10003"), foundBlock("QF10003", closed))},
        {QStringLiteral("desk@xn--bcher-kva.example"),
         replyText(QStringLiteral("CLOSE QF10004"), foundBlock("QF10004", closed))},
        {QStringLiteral("john.smith@example.com"),
         replyText(QStringLiteral("CLOSE QF10000"), foundBlock("QF10000", closed))},
        {QStringLiteral("stranger@evil.example"),
         replyText(QStringLiteral("CLOSE QF10001"),
                   {QStringLiteral("Could not locate the log you specified to close - QF10001.")})}};
    expectReplies(expected);
}

// Contact CT00002 is stored in ASCII form and CT00003 with a Unicode domain. Each is matched by
// mail written in either form, and the replies go to the ASCII form. The non-ASCII local part
// cannot be answered, giving one "return path missing" line. The emoji subject closes QF10001
// anyway. The folded megabyte of unclosed openings is answered as an INFO for a log that does not
// exist.
TEST_F(ResponderRunTest, SendersAndSubjectsBeyondAscii)
{
    exec(QStringLiteral(R"(INSERT INTO "Contact"("Contact id", "Customer id", "Contact Name", "Email")
                           VALUES ('CT00002', 'CU0001', 'KUNDE', 'cust@xn--bcher-kva.example'),
                                  ('CT00003', 'CU0001', 'DESK', ?))"),
         {QStringLiteral("desk@bücher.example")});
    exec(QStringLiteral(R"(UPDATE "Faults" SET "CONTACT ID" = 'CT00002' WHERE "FAULT REFERENCE NO" = 'QF10003')"));
    exec(QStringLiteral(R"(UPDATE "Faults" SET "CONTACT ID" = 'CT00003' WHERE "FAULT REFERENCE NO" = 'QF10004')"));
    s_pop->put(QStringLiteral("01.ace"), "From: Kunde <cust@xn--bcher-kva.example>\nSubject: CLOSE QF10003\n\n");
    s_pop->put(QStringLiteral("02.unicode"), "From: desk@b\xc3\xbc" "cher.example\nSubject: CLOSE QF10004\n\n");
    s_pop->put(QStringLiteral("03.local"), "From: j\xc3\xbcrgen@xn--bcher-kva.example\nSubject: CLOSE QF10001\n\n");
    // Built at run time as one B word over the UTF-8 bytes, so the expected reply can quote the
    // original text, upper-cased.
    s_pop->put(QStringLiteral("04.emoji"), "From: john.smith@example.com\nSubject: =?utf-8?B?"
                                               + QStringLiteral("😀😀: close QF10001").toUtf8().toBase64() + "?=\n\n");
    // A megabyte of encoded-word openings that nothing closes, folded.
    const QByteArray openings = QByteArray(" =?utf-8?Q?x").repeated(90000);
    QByteArray folded = openings;
    // Each opening gets its own continuation line. Unfolding removes only the line breaks, so the
    // expected subject keeps the blanks that were there before.
    folded.replace(" =?", "\n =?");
    s_pop->put(QStringLiteral("05.unclosed"), "From: john.smith@example.com\nSubject: INFO" + folded + "\n\n");

    RunResponder();

    EXPECT_TRUE(m_prompts->boxes().empty()) << m_prompts->boxTexts().front().toStdString();
    EXPECT_EQ(s_pop->count(), 0);
    EXPECT_EQ(status("QF10003"), QStringLiteral("C"));
    EXPECT_EQ(status("QF10004"), QStringLiteral("C"));
    EXPECT_EQ(status("QF10001"), QStringLiteral("C"));

    const QStringList closed{QStringLiteral("This fault log has now been closed.")};
    // "INFO" followed by the unchanged openings, upper-cased as every quoted subject is. mid(5)
    // below drops "INFO " to give what the reply names as the log number.
    const QString unclosed = QStringLiteral("INFO") + QString::fromLatin1(openings.toUpper());
    std::vector<std::pair<QString, QString>> expected{
        {QStringLiteral("cust@xn--bcher-kva.example"),
         replyText(QStringLiteral("CLOSE QF10003"), foundBlock("QF10003", closed))},
        {QStringLiteral("desk@xn--bcher-kva.example"),
         replyText(QStringLiteral("CLOSE QF10004"), foundBlock("QF10004", closed))},
        {QStringLiteral("john.smith@example.com"),
         replyText(QStringLiteral("😀😀: CLOSE QF10001"), foundBlock("QF10001", closed))},
        {QStringLiteral("john.smith@example.com"),
         replyText(unclosed, {QStringLiteral("Could not locate the log you requested information on - ")
                              + unclosed.mid(5) + QLatin1Char('.')})}};
    expectReplies(expected);
    // The sender is recorded as the message wrote it.
    EXPECT_TRUE(logEntries().contains(QStringLiteral("Close request received from desk@bücher.example")));
    EXPECT_EQ(statusLines().count(QStringLiteral("Email Responder - return path missing")), 1);
    EXPECT_EQ(statusLines().last(), QStringLiteral("Email Responder - POP communication completed successfully"));
}

// A plain notification is sent through a relay that drops its first connection after MAIL FROM.
// The responder's reply, queued behind that send, must still go out on a new connection. The
// notification fails and its failure box is shown.
TEST_F(ResponderRunTest, AReplyQueuedBehindADroppedSendIsSent)
{
    // The server's connection for a notification is lost after MAIL FROM
    // while the responder's reply waits behind it. The drop comes within the
    // sender step's 3 s, time enough for the run to reach its reply.
    s_pop->put(QStringLiteral("01.info"), "From: john.smith@example.com\nSubject: INFO QF10001\n\n");
    Relay dropping(s_sink->port());
    // Only the first connection is dropped, so the reply's own connection, the second, reaches the
    // sink.
    dropping.dropFirstOn("MAIL FROM", 2000);
    settings().ResponderSmtpPort = static_cast<std::int16_t>(dropping.port());
    m_prompts->answerBox(BoxAnswer::Ok);

    // Queued with a zero timer, so the run starts from the event loop while sendPlainMail below
    // waits on its dropped connection.
    QTimer::singleShot(0, [] { RunResponder(); });
    const bool notified = mail::sendPlainMail(QStringLiteral("Email Notification"), QStringLiteral("Fault Notification"),
                                              QStringLiteral("contact@example.com"), QStringLiteral("notice"));

    EXPECT_FALSE(notified);
    const QStringList lines = statusLines();
    // The reply's transfer attempt is logged before the notification's failure, so the reply was
    // queued while the notification was still in progress.
    EXPECT_LT(lines.indexOf(QStringLiteral("Email Responder - SMTP transfer attempt")),
              lines.indexOf(QStringLiteral("Email Notification - SMTP sender failure")))
        << "the reply waited behind the notification";
    EXPECT_TRUE(lines.contains(QStringLiteral("Email Responder - SMTP transfer complete")));
    EXPECT_EQ(lines.last(), QStringLiteral("Email Notification - SMTP transfer failed"));
    EXPECT_EQ(m_prompts->boxes().size(), 1u);
    // One connection for the dropped notification and one for the reply.
    EXPECT_EQ(dropping.connections(), 2);
    EXPECT_EQ(s_pop->count(), 0);
    EXPECT_EQ(replyTextsToJohn(),
              std::vector<std::string>{
                  replyText(QStringLiteral("INFO QF10001"), foundBlock("QF10001", outstandingInfo())).toStdString()});
}

} // namespace
