/*
 * Tests the SMTP code at three levels. Table-driven rule tests feed reply chunks, stage steps,
 * addresses and message bodies straight to the mail functions. SmtpSendTest sends through
 * frmSmtpClient to a collecting sink shared by the suite and checks what arrives. The failure
 * tests point the client at a ScriptedServer and compare the return value, the status lines in
 * order, the single prompt box and the commands the server recorded. Each case first removes the
 * debug file and clears the prompts, so cases stay apart.
 */
#include <QTimeZone>
#include <QFile>
#include <QTimer>
#include <optional>
#include <gtest/gtest.h>

#include "core/session/session_settings.h"
#include "mail/smtp_client.h"
#include "mail/smtp_message.h"
#include "mail/smtp_rules.h"
#include "mail_peers.h"
#include "mail_test_fixture.h"
#include "scripted_server.h"

using namespace qf;
using namespace qf::test;

namespace {

// Failure cases expect this box text for every step; only the status lines name the step.
const QString kBox = QStringLiteral("There was a problem communicating with the SMTP server");

QStringList crlfLines(const QByteArray& data)
{
    QStringList lines = QString::fromUtf8(data).split(QStringLiteral("\r\n"));
    // Drops the empty piece after a final CR LF, so "a\r\nb\r\n" gives {"a", "b"}, while a bare LF
    // stays inside its line.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// --- Rules ------------------------------------------------------------------

TEST(SmtpRules, RepliesCountOnceWhateverTheChunks)
{
    const struct {
        const char* name;
        QList<QByteArray> chunks;
        std::vector<int> codes;
    } cases[] = {
        {"one line", {"220 ready\r\n"}, {220}},
        {"multi-line reply is one", {"250-first\r\n250-second\r\n250 last\r\n"}, {250}},
        {"multi-line split between lines", {"250-first\r\n", "250 last\r\n"}, {250}},
        {"split inside the code", {"2", "50 ok\r\n"}, {250}},
        {"split inside the line end", {"354 go on\r", "\n"}, {354}},
        {"bare LF ends a line", {"221 bye\n"}, {221}},
        {"two replies in one chunk", {"250 a\r\n550 b\r\n"}, {250, 550}},
        {"unfinished line waits", {"250 never ended"}, {}},
        {"no code reads as 0", {"hello\r\n"}, {0}},
        {"code only", {"250\r\n"}, {250}},
    };
    // Each case gets a fresh reader, and codes from all its chunks are gathered. A reply split
    // inside its code or between CR and LF must still count once, and an unfinished line yields
    // none.
    for (const auto& c : cases) {
        mail::SmtpReplyReader reader;
        std::vector<int> codes;
        for (const QByteArray& chunk : c.chunks)
            for (int code : reader.feed(chunk)) codes.push_back(code);
        EXPECT_EQ(codes, c.codes) << c.name;
    }
}

TEST(SmtpRules, StageFollowsReplyCodes)
{
    // Each row is {stage before, reply code, stage after}. For example stage 2 stays at 2 on 400
    // and 300 but goes to 99 on 401, stage 4 goes back to 1 on 220, and stage 99 goes on to 100 on
    // 250.
    const struct {
        std::int16_t before;
        int code;
        std::int16_t after;
    } cases[] = {
        {0, 220, 1},  {1, 250, 2},  {3, 251, 4},   {3, 252, 4},  {4, 354, 5}, {5, 250, 6},
        {6, 221, 9},  {2, 400, 2},  {2, 401, 99},  {3, 550, 99}, {2, 300, 2}, {0, 0, 0},
        {4, 220, 1},  {99, 250, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mail::nextSmtpStage(c.before, c.code), c.after) << c.before << " " << c.code;
}

TEST(SmtpRules, SendableAddresses)
{
    const struct {
        const char* address;
        bool sendable;
    } cases[] = {
        {"someone@example.com", true},
        {"first.last+tag@sub.example.org", true},
        {"", false},
        {"no-at-sign", false},
        {"@example.com", false},
        {"someone@", false},
        {"two@at@example.com", false},
        {"some one@example.com", false},
        {"someone@example.com>", false},
        {"<someone@example.com", false},
        {"some\tone@example.com", false},
        {"someone@example.com\r\nRCPT TO:<other@example.com", false},
        // Only what a server takes without SMTPUTF8: an ASCII mailbox.
        {"j\xc3\xbcrgen@beispiel.de", false},
        {"john@b\xc3\xbc" "cher.example", false},
        {"cust@xn--bcher-kva.example", true},
        {"john@example.com;", false},
        {"john@example.com.", false},
        {"john,smith@example.com", false},
        {"john:smith@example.com", false},
        {".john@example.com", false},
        {"john.@example.com", false},
        {"john..smith@example.com", false},
        {"john@example..com", false},
        {"john@-example.com", false},
        {"john@example-.com", false},
        {"john@exa_mple.com", false},
        {"john@[192.0.2.1]", false},
        {"\"john@home\"@example.com", true},
        {"\"john\\\"s\"@example.com", true},
        {"\"john\"s\"@example.com", false},
        {"\"john\"@example.com", true},
        {"o'brien+desk@sub-1.example.co.uk", true},
        {"admin@localhost", true},
    };
    // fromUtf8 turns the escaped octets into non-ASCII characters, so those rows test letters
    // beyond ASCII, not raw bytes.
    for (const auto& c : cases)
        EXPECT_EQ(mail::isSendableAddress(QString::fromUtf8(c.address)), c.sendable) << c.address;
}

TEST(SmtpRules, AddressesGoInTheirAsciiForm)
{
    const struct {
        const char* address;
        const char* sent;
        bool sendable;
    } cases[] = {
        {"cust@b\xc3\xbc" "cher.example", "cust@xn--bcher-kva.example", true},
        {"Cust.Desk@B\xc3\xbc" "cher.Example", "Cust.Desk@xn--bcher-kva.example", true},
        {"cust@xn--bcher-kva.example", "cust@xn--bcher-kva.example", true},
        {"Contact@Example.COM", "Contact@Example.COM", true},
        // A local part beyond ASCII cannot be sent without SMTPUTF8 at all.
        {"j\xc3\xbcrgen@b\xc3\xbc" "cher.example", "j\xc3\xbcrgen@b\xc3\xbc" "cher.example", false},
        {"j\xc3\xbcrgen@example.com", "j\xc3\xbcrgen@example.com", false},
        {"cust@b\xc3\xbc" "cher.example>", nullptr, false},
        {"no-at-sign", "no-at-sign", false},
    };
    for (const auto& c : cases) {
        const QString sent = mail::sendingAddress(QString::fromUtf8(c.address));
        // A null sent skips the form check, and only unsendability is asserted, as for the address
        // ending in '>'.
        if (c.sent) {
            EXPECT_EQ(sent, QString::fromUtf8(c.sent)) << c.address;
        }
        // Sendability is judged on the converted form. A domain converts to its xn-- form, but an
        // address with a non-ASCII local part comes back unchanged, domain included, and stays
        // unsendable.
        EXPECT_EQ(mail::isSendableAddress(sent), c.sendable) << c.address;
    }
}

TEST(SmtpRules, OneAddressInEitherForm)
{
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"c@b\xc3\xbc" "cher.example", "c@xn--bcher-kva.example", true},
        {"C@B\xc3\x9c" "CHER.EXAMPLE", "c@xn--bcher-kva.example", true},
        {"c@xn--bcher-kva.example", "C@XN--BCHER-KVA.EXAMPLE", true},
        // Full stops of other scripts: ideographic, fullwidth, halfwidth.
        {"c@b\xc3\xbc" "cher\xe3\x80\x82" "example", "c@xn--bcher-kva.example", true},
        {"c@b\xc3\xbc" "cher\xef\xbc\x8e" "example", "c@b\xc3\xbc" "cher.example", true},
        {"c@b\xc3\xbc" "cher\xef\xbd\xa1" "example", "C@XN--BCHER-KVA.EXAMPLE", true},
        {"john@example\xe3\x80\x82" "com", "JOHN@EXAMPLE.COM", true},
        {"c@b\xc3\xbc" "cher.example", "d@b\xc3\xbc" "cher.example", false},
        {"c@b\xc3\xbc" "cher.example", "c@bucher.example", false},
        {"c@xn--bcher-kva.example", "c@xn--bcher-kva.example.org", false},
    };
    // Both argument orders are checked, so sameAddress must agree either way; the cases cover
    // letter case, the xn-- form and other full stops in the domain.
    for (const auto& c : cases) {
        EXPECT_EQ(mail::sameAddress(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.same) << c.a << " " << c.b;
        EXPECT_EQ(mail::sameAddress(QString::fromUtf8(c.b), QString::fromUtf8(c.a)), c.same) << c.b << " " << c.a;
    }
}

TEST(ReplyLines, ClearForgetsWhatWasSearched)
{
    // A dialogue that ended mid-line leaves bytes already searched; after
    // clear() the next dialogue's first line is found from its first byte.
    mail::LineReader reader;
    // The unfinished line yields nothing but leaves its bytes in the reader.
    EXPECT_TRUE(reader.feed("250 a line that never ended").empty());
    reader.clear();
    EXPECT_EQ(reader.feed("220 ok\r\n"), std::vector<QByteArray>{"220 ok"});
    EXPECT_EQ(reader.feed("25"), std::vector<QByteArray>{});
    // "25" waits on its own, then with "0 x\r\n" joins into "250 x", and the bare LF after "250 y"
    // ends that line too.
    EXPECT_EQ(reader.feed("0 x\r\n250 y\n"), (std::vector<QByteArray>{"250 x", "250 y"}));
}

TEST(ReplyLines, AnEndlessReplyLineHoldsOnlyItsFirstOctets)
{
    // 64 MB of one line, then its end and the reply's last line: the reader
    // holds the line's first octets alone, and the reply counts once.
    mail::SmtpReplyReader reader;
    // 1024 feeds of this 64 KiB piece, after "250-", make up the 64 MB line.
    const QByteArray piece(64 * 1024, 'x');
    EXPECT_TRUE(reader.feed("250-" + piece).empty());
    for (int i = 0; i < 1024; ++i) {
        ASSERT_TRUE(reader.feed(piece).empty());
        // held() stays within kLongestReplyLine on every feed, so the line's tail is dropped
        // rather than kept.
        ASSERT_LE(reader.held(), mail::kLongestReplyLine);
    }
    EXPECT_EQ(reader.feed("\r\n250 ok\r\n"), std::vector<int>{250});
    // Once the reply is complete nothing is held back.
    EXPECT_EQ(reader.held(), 0);

    // A line's first octets, its CR aside when the line was kept whole.
    mail::LineReader lines;
    const QByteArray kept(mail::kLongestReplyLine - 1, 'a');
    // kept is one octet under kLongestReplyLine, so the first line fits whole. The second line is
    // cut to kLongestReplyLine octets, which leaves only 'b' of "bc".
    EXPECT_EQ(lines.feed(kept + "\r\n" + kept + "bc\r\n"), (std::vector<QByteArray>{kept, kept + 'b'}));
}

TEST(SmtpMessage, HeadersInOrderAndBodyMadeSafeForData)
{
    // A +3600 s offset shows up as "+0100" in the Date header checked below.
    const QDateTime date(QDate(2026, 12, 15), QTime(14, 3, 0), QTimeZone(3600));
    const QByteArray text = mail::buildSmtpMessage({QStringLiteral("support@quillfern.test"),
                                                    QStringLiteral("Fault Request"),
                                                    QStringLiteral("abc\n.dot\rcr\r\nend"), mail::MailKind::Reply,
                                                    date});
    const QStringList lines = crlfLines(text);
    ASSERT_GE(lines.size(), 12);
    EXPECT_EQ(lines.mid(0, 4), QStringList({QStringLiteral("MIME-Version: 1.0"),
                                            QStringLiteral("Content-Type: text/plain; charset=us-ascii"),
                                            QStringLiteral("From: Quillfern Auto Responder <support@quillfern.test>"),
                                            QStringLiteral("Subject: Fault Request")}));
    EXPECT_EQ(lines[4], QStringLiteral("Date: Tue, 15 Dec 2026 14:03:00 +0100"));
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("Message-ID: <"))) << lines[5].toStdString();
    EXPECT_TRUE(lines[5].endsWith(QStringLiteral("@quillfern.test>"))) << lines[5].toStdString();
    EXPECT_EQ(lines[6], QStringLiteral("Auto-Submitted: auto-replied"));
    // The body traces as follows: "abc\n" gives "abc", ".dot" gets a second dot, a bare CR ends
    // "cr", and the block closes with a lone dot. The leading empty string is the line between
    // headers and body.
    EXPECT_EQ(lines.mid(7), QStringList({QString(), QStringLiteral("abc"), QStringLiteral("..dot"),
                                         QStringLiteral("cr"), QStringLiteral("end"), QStringLiteral(".")}));
    EXPECT_FALSE(text.contains("\n\n")) << "no bare LF";
    EXPECT_TRUE(text.endsWith("end\r\n.\r\n"));
}

TEST(SmtpMessage, BodiesSMTPCannotCarryGoQuotedPrintableAndDecodeUnchanged)
{
    const struct {
        const char* name;
        QString body;
        bool quoted;
    } cases[] = {
        {"a line of 998 octets", QString(998, QLatin1Char('a')) + QStringLiteral("\r\nend"), false},
        {"tabs", QStringLiteral("a\tb\r\n\tc"), false},
        {"a line of 999 octets", QString(998, QLatin1Char('a')) + QStringLiteral("b\r\nend"), true},
        {"a quoted subject of 1,500 characters",
         QStringLiteral("Your request was - '") + QString(1500, QLatin1Char('X')) + QStringLiteral("'\r\n\r\nend"), true},
        {"a NUL", QStringLiteral("CLOSE QF10018") + QChar(0) + QStringLiteral(" TRAILING"), true},
        {"another control character", QStringLiteral("bell\x07 and delete\x7f"), true},
        {"a long line beyond ASCII", QString(700, QChar(0xe9)), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray text = mail::buildSmtpMessage({QStringLiteral("support@quillfern.test"),
                                                        QStringLiteral("Fault Request"), c.body,
                                                        mail::MailKind::Reply, QDateTime::currentDateTime()});
        // An empty result would let the loops below pass without checking anything.
        ASSERT_FALSE(text.isEmpty());
        for (const QByteArray& line : text.split('\n')) {
            // Split at LF, each piece may hold 998 octets plus its CR, and every other octet must
            // be printable ASCII, tabs aside.
            EXPECT_LE(line.size(), 999) << "998 octets and the CR";
            for (const char octet : line) {
                if (octet != '\r' && octet != '\t') {
                    EXPECT_TRUE(octet >= 0x20 && octet < 0x7f) << int(octet);
                }
            }
        }
        // The 998-octet line stays plain while 999 octets needs quoted-printable; so do a NUL,
        // other control characters and a long non-ASCII line.
        EXPECT_EQ(text.contains("\r\nContent-Transfer-Encoding: quoted-printable\r\n"), c.quoted);
        // decodeMail's text uses LF line ends, so the expected text does too, and chopped(3) takes
        // off the closing ".\r\n" before decoding.
        const QString expected = QString(c.body).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // The reader sees the line end before the end of the data as the text's last.
        EXPECT_EQ(decodeMail(text.chopped(3)).text, expected + QLatin1Char('\n'));
    }
}

TEST(SmtpMessage, LongHeadersAreFolded)
{
    // 300 words make a subject of 1,499 characters with spaces to fold at, while the second
    // subject is one 1,500-character run with none.
    const QString words = QStringList(300, QStringLiteral("word")).join(QLatin1Char(' '));
    for (const QString& subject : {words, QString(1500, QLatin1Char('X'))}) {
        const QByteArray text = mail::buildSmtpMessage({QStringLiteral("support@quillfern.test"), subject,
                                                        QStringLiteral("abc"), mail::MailKind::Notification,
                                                        QDateTime::currentDateTime()});
        // Every line, folded headers included, stays within 998 octets plus CR, and decoding must
        // undo the folding exactly.
        for (const QByteArray& line : text.split('\n')) EXPECT_LE(line.size(), 999);
        EXPECT_EQ(decodeMail(text).subject, subject);
    }
}

// --- Sending ----------------------------------------------------------------

class SmtpSendTest : public MailTest {
protected:
    // One sink serves the whole suite. SetUp asserts it started, clears what earlier tests left
    // and points the SMTP settings at its port.
    static void SetUpTestSuite() { s_sink = std::make_unique<SmtpSink>(); }
    static void TearDownTestSuite() { s_sink.reset(); }
    void SetUp() override
    {
        MailTest::SetUp();
        ASSERT_TRUE(s_sink->started()) << s_sink->error().toStdString();
        s_sink->clear();
        pointSmtpAt(s_sink->port());
    }

    // The calling order a notification uses.
    bool send(const QString& subject, const QString& to, const QString& body,
              mail::MailKind kind = mail::MailKind::Notification)
    {
        // Unload follows every send, as on the notification path, and tests then expect loaded()
        // to be null.
        const bool sent = frmSmtpClient::Load().SendMail(QStringLiteral("Email Notification"), subject, to, body, kind);
        frmSmtpClient::Unload();
        return sent;
    }

    static std::unique_ptr<SmtpSink> s_sink;
};
std::unique_ptr<SmtpSink> SmtpSendTest::s_sink;

TEST_F(SmtpSendTest, OneMessageReachesTheServerWhole)
{
    // The body mixes CR LF, bare LF, bare CR and leading dots, and the recipient keeps its letter
    // case.
    EXPECT_TRUE(send(QStringLiteral("Fault Notification"), QStringLiteral("Contact@Example.com"),
                     QStringLiteral("First line\r\n.leading dot\nbare LF\rbare CR\r\n..two dots\r\nlast")));

    // A good send shows no box and logs only the attempt and the completion.
    EXPECT_TRUE(m_prompts->boxes().empty());
    EXPECT_EQ(statusTexts(), QStringList({QStringLiteral("Email Notification - SMTP transfer attempt"),
                                          QStringLiteral("Email Notification - SMTP transfer complete")}));
    EXPECT_EQ(frmSmtpClient::loaded(), nullptr);

    const auto mails = s_sink->received();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].mailFrom, QStringLiteral("support@quillfern.test"));
    EXPECT_EQ(mails[0].rcptTo, QStringList{QStringLiteral("Contact@Example.com")});
    const QByteArray& data = mails[0].data;
    // Equal counts of LF and CR LF mean no bare LF reached the server.
    EXPECT_EQ(data.count('\n'), data.count("\r\n")) << "every line ends CR LF";
    const QStringList lines = crlfLines(data);
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines.mid(0, 4), QStringList({QStringLiteral("MIME-Version: 1.0"),
                                            QStringLiteral("Content-Type: text/plain; charset=us-ascii"),
                                            QStringLiteral("From: Quillfern Auto Responder <support@quillfern.test>"),
                                            QStringLiteral("Subject: Fault Notification")}));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("Date: ")));
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("Message-ID: <")));
    EXPECT_EQ(lines[6], QStringLiteral("Auto-Submitted: auto-generated"));
    // Each kind of line ending yields its own line, and the leading dots arrive as written in the
    // body.
    EXPECT_EQ(lines.mid(7), QStringList({QString(), QStringLiteral("First line"), QStringLiteral(".leading dot"),
                                         QStringLiteral("bare LF"), QStringLiteral("bare CR"),
                                         QStringLiteral("..two dots"), QStringLiteral("last")}));
}

TEST_F(SmtpSendTest, AReturnAddressInUnicodeIsSentInItsAsciiForm)
{
    // The second spelling uses an ideographic full stop. Both must send the same xn-- domain in
    // MAIL FROM, the From header and the Message-ID.
    for (const QString& returnAddress :
         {QStringLiteral("support@bücher.example"), QStringLiteral("support@bücher。example")}) {
        s_sink->clear();
        // The sink is cleared and the return address set in each iteration, so each spelling is
        // checked on its own message.
        settings().ResponderSmtpReturnAddress = returnAddress;
        EXPECT_TRUE(send(QStringLiteral("Fault Notification"), QStringLiteral("contact@bücher.example"),
                         QStringLiteral("abc")));
        EXPECT_TRUE(m_prompts->boxes().empty());
        const auto mails = s_sink->received();
        ASSERT_EQ(mails.size(), 1u);
        EXPECT_EQ(mails[0].mailFrom, QStringLiteral("support@xn--bcher-kva.example"));
        EXPECT_EQ(mails[0].rcptTo, QStringList{QStringLiteral("contact@xn--bcher-kva.example")});
        EXPECT_TRUE(mails[0].data.contains("\r\nFrom: Quillfern Auto Responder <support@xn--bcher-kva.example>\r\n"));
        EXPECT_TRUE(mails[0].data.contains("@xn--bcher-kva.example>\r\nAuto-Submitted:")) << "the Message-ID's domain";
    }
}

TEST_F(SmtpSendTest, TextBeyondAsciiArrivesIntact)
{
    const QString subject = QStringLiteral("Störung im Netz – réseau ✓");
    const QString body = QStringLiteral("Grüße aus Köln\r\nZweite Zeile: ✓ ½ €\r\n%1").arg(QString(120, QChar(0xe9)));
    EXPECT_TRUE(send(subject, QStringLiteral("kunde@example.de"), body, mail::MailKind::Reply));

    const auto mails = s_sink->received();
    ASSERT_EQ(mails.size(), 1u);
    const QByteArray& data = mails[0].data;
    // Every octet is below 0x80 and every line within 998 octets, although the subject and body
    // are not ASCII.
    for (const char c : data) ASSERT_EQ(c & 0x80, 0) << "the message travels as 7-bit text";
    for (const QString& line : crlfLines(data)) EXPECT_LE(line.size(), 998);
    EXPECT_TRUE(data.contains("\r\nContent-Type: text/plain; charset=utf-8\r\n"));
    EXPECT_TRUE(data.contains("\r\nAuto-Submitted: auto-replied\r\n"));
    const DecodedMail decoded = decodeMail(data);
    // decodeMail must give back the subject exactly and the body with LF line ends and one
    // trailing LF.
    EXPECT_EQ(decoded.subject, subject);
    // The last line's line end is part of the text.
    EXPECT_EQ(decoded.text.toStdString(),
              (QString(body).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + QLatin1Char('\n')).toStdString());
}

// --- Failures against a scripted server ---------------------------------------

using Turn = ScriptedServer::Turn;

TEST_F(MailTest, SmtpFailuresReportTheirStep)
{
    const Turn greet{"220 scripted ready\r\n"};
    const Turn ok{"250 ok\r\n"};
    const Turn go{"354 go ahead\r\n"};
    const Turn bye{"221 bye\r\n"};
    const Turn silence{};
    const QString to = QStringLiteral("contact@example.com");
    // The full command sequence of a successful dialogue; cases take leading parts of it, and
    // "<data>" is how the server records the data block.
    const QStringList allCommands{QStringLiteral("HELO quillfern.localdomain"),
                                  QStringLiteral("MAIL FROM:<support@quillfern.test>"),
                                  QStringLiteral("RCPT TO:<contact@example.com>"), QStringLiteral("DATA"),
                                  QStringLiteral("<data>"), QStringLiteral("QUIT")};

    // Each setup other than Normal changes one setting, or points the client at a port with
    // nothing listening.
    enum Setup { Normal, NothingListening, EmptyHost, PortZero, TimeoutZero, BadRecipient, BadReturnAddress };
    const struct {
        const char* name;
        Setup setup;
        std::vector<Turn> script;
        const char* failure; // the step's line; null when the transfer completes
        // commands is what the server must have recorded. For example the 550-on-RCPT row expects
        // HELO, MAIL and RCPT, then QUIT, and the 400 row expects a full dialogue because 400 is
        // taken as no error.
        QStringList commands;
    } cases[] = {
        {"no greeting", Normal, {silence}, " - SMTP connection failure", {}},
        {"connection refused", NothingListening, {}, " - SMTP connection failure", {}},
        {"error instead of greeting", Normal, {{"554 go away\r\n"}}, " - SMTP connection failure", {}},
        {"550 on RCPT, QUIT still sent", Normal, {greet, ok, ok, {"550 no such user\r\n"}},
         " - SMTP recipient failure", allCommands.mid(0, 3) + QStringList{QStringLiteral("QUIT")}},
        {"400 is no error", Normal, {greet, {"400 odd\r\n", "250 ok\r\n"}, ok, ok, go, ok, bye}, nullptr, allCommands},
        {"401 is an error", Normal, {greet, {"401 odd\r\n", "250 ok\r\n"}}, " - SMTP helo failure",
         {allCommands[0], QStringLiteral("QUIT")}},
        {"251 accepts the recipient", Normal, {greet, ok, ok, {"251 will forward\r\n"}, go, ok, bye}, nullptr,
         allCommands},
        {"multi-line greeting and reply split over chunks", Normal,
         {{"220-scripted\r\n", "220 ready\r\n"}, {"250-hello\r\n", "250-size\r\n", "25", "0 ok\r\n"}, ok, ok, go, ok,
          bye},
         nullptr, allCommands},
        {"message refused", Normal, {greet, ok, ok, ok, go, {"552 too big\r\n"}}, " - SMTP message failure",
         allCommands},
        {"silence on QUIT", Normal, {greet, ok, ok, ok, go, ok, silence}, " - SMTP disconnection failure", allCommands},
        {"empty host", EmptyHost, {greet}, " - SMTP details not entered correctly", {}},
        {"port 0", PortZero, {greet}, " - SMTP details not entered correctly", {}},
        {"timeout 0", TimeoutZero, {greet}, " - SMTP connection failure", {}},
        {"bad recipient", BadRecipient, {greet}, " - SMTP recipient failure", {}},
        {"bad return address", BadReturnAddress, {greet}, " - SMTP sender failure", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path(QStringLiteral("QFERN.DBG")));
        appState().DebugFileStarted = 0;
        m_prompts->clear();
        // Each case gets a new server on its own port, with "DATA" as the command that starts a
        // data block.
        ScriptedServer server(c.script, "DATA");
        // freeLoopbackPort gives a port with nothing listening, so the connection is refused.
        pointSmtpAt(c.setup == NothingListening ? freeLoopbackPort() : server.port());
        // Every case but TimeoutZero uses a time-out of 1; the table expects a time-out of 0 to
        // fail as a connection failure.
        settings().ResponderCommsTimeout = c.setup == TimeoutZero ? 0 : 1;
        settings().ResponderSmtpReturnAddress = c.setup == BadReturnAddress ? QStringLiteral("support@@quillfern")
                                                                            : QStringLiteral("support@quillfern.test");
        if (c.setup == EmptyHost) settings().ResponderSmtpHostname.clear();
        if (c.setup == PortZero) settings().ResponderSmtpPort = 0;
        // Only failure cases show a box, so only they queue an Ok answer for it.
        if (c.failure) m_prompts->answerBox(BoxAnswer::Ok);

        const bool sent = frmSmtpClient::Load().SendMail(
            QStringLiteral("Email Responder"), QStringLiteral("Fault Request"),
            c.setup == BadRecipient ? QStringLiteral("contact@example.com>") : to, QStringLiteral("abc"));
        frmSmtpClient::Unload();
        // SendMail returns true exactly when the row has no failure line.
        EXPECT_EQ(sent, c.failure == nullptr);
        // The QUIT sent after a failure may reach the server after SendMail
        // has returned.
        EXPECT_TRUE(eventsUntil([&] { return server.received().size() >= c.commands.size(); }));

        const QString caller = QStringLiteral("Email Responder");
        // The status lines are the attempt, then on failure the step's line and "transfer failed",
        // otherwise "transfer complete". For example the 550 row gives attempt, recipient failure,
        // transfer failed.
        QStringList expected{caller + QStringLiteral(" - SMTP transfer attempt")};
        if (c.failure) {
            expected << caller + QString::fromLatin1(c.failure) << caller + QStringLiteral(" - SMTP transfer failed");
            // Exactly one information box, titled with the caller, whatever step failed.
            ASSERT_EQ(m_prompts->boxes().size(), 1u);
            EXPECT_EQ(m_prompts->boxes()[0].text, kBox);
            EXPECT_EQ(m_prompts->boxes()[0].title, caller);
            EXPECT_EQ(m_prompts->boxes()[0].icon, BoxIcon::Information);
        } else {
            expected << caller + QStringLiteral(" - SMTP transfer complete");
            EXPECT_TRUE(m_prompts->boxes().empty());
        }
        EXPECT_EQ(statusTexts(), expected);
        EXPECT_EQ(server.received(), c.commands);
        // These four setups fail on checks made before connecting, so the server never sees a
        // connection.
        if (c.setup == EmptyHost || c.setup == PortZero || c.setup == BadRecipient || c.setup == BadReturnAddress) {
            EXPECT_EQ(server.connections(), 0) << "nothing is connected";
        }
    }
}

} // namespace

namespace {

TEST_F(MailTest, ADialogueThatEndsBadlyNeverFailsTheSendWaitingBehindIt)
{
    const Turn greet{"220 scripted ready\r\n"};
    const Turn ok{"250 ok\r\n"};
    const Turn go{"354 go ahead\r\n"};
    const Turn bye{"221 bye\r\n"};
    // The second connection's script: a complete dialogue ending in bye.
    const std::vector<Turn> whole{greet, ok, ok, ok, go, ok, bye};
    // The first connection says nothing until the second send is waiting.
    const Turn held{ScriptedServer::kHold, greet.first()};
    const struct {
        const char* name;
        std::vector<Turn> first; // the first connection's script
        const char* failure;
        // What the first connection must record before it fails; for example, closed after MAIL
        // records HELO and MAIL.
        QStringList firstCommands;
    } cases[] = {
        {"closed at the greeting", {{ScriptedServer::kHold, ScriptedServer::kClose}}, " - SMTP connection failure", {}},
        {"reset at the greeting", {{ScriptedServer::kHold, ScriptedServer::kReset}}, " - SMTP connection failure", {}},
        {"closed after MAIL", {held, ok, {ScriptedServer::kClose}}, " - SMTP sender failure",
         {QStringLiteral("HELO quillfern.localdomain"), QStringLiteral("MAIL FROM:<support@quillfern.test>")}},
        {"reset after MAIL", {held, ok, {ScriptedServer::kReset}}, " - SMTP sender failure",
         {QStringLiteral("HELO quillfern.localdomain"), QStringLiteral("MAIL FROM:<support@quillfern.test>")}},
        {"closed after the data", {held, ok, ok, ok, go, {ScriptedServer::kClose}}, " - SMTP message failure",
         {QStringLiteral("HELO quillfern.localdomain"), QStringLiteral("MAIL FROM:<support@quillfern.test>"),
          QStringLiteral("RCPT TO:<first@example.com>"), QStringLiteral("DATA"), QStringLiteral("<data>")}},
        {"timed out on HELO", {held, {}}, " - SMTP helo failure", {QStringLiteral("HELO quillfern.localdomain")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path(QStringLiteral("QFERN.DBG")));
        appState().DebugFileStarted = 0;
        m_prompts->clear();
        m_prompts->answerBox(BoxAnswer::Ok);
        // Connection 1 plays c.first and connection 2 plays whole; any further connection would
        // get silence.
        ScriptedServer server(std::vector<std::vector<Turn>>{c.first, whole}, "DATA");
        pointSmtpAt(server.port());

        frmSmtpClient& client = frmSmtpClient::Load();
        std::optional<bool> second;
        // This runs at the first event pass inside the first SendMail. It frees the held greeting
        // and runs the second send to its end there.
        QTimer::singleShot(0, [&] {
            // The second send is queued before SendMail lets any event run,
            // so the first connection may go on from here.
            server.release();
            second = frmSmtpClient::Load().SendMail(QStringLiteral("Email Responder"), QStringLiteral("Fault Request"),
                                                    QStringLiteral("second@example.com"), QStringLiteral("reply"));
            frmSmtpClient::Unload();
        });
        const bool first = client.SendMail(QStringLiteral("Email Notification"), QStringLiteral("Fault Notification"),
                                           QStringLiteral("first@example.com"), QStringLiteral("notice"));
        frmSmtpClient::Unload();

        EXPECT_FALSE(first);
        ASSERT_TRUE(second.has_value()) << "the second send ran within the first";
        EXPECT_TRUE(*second);
        EXPECT_EQ(server.connections(), 2);
        // The lists are joined into one string so a mismatch prints both sequences whole. The
        // first send's step failure is logged before the second completes, and its "transfer
        // failed" comes last.
        EXPECT_EQ(statusTexts().join(QLatin1Char('\n')).toStdString(),
                  (QStringList{QStringLiteral("Email Notification - SMTP transfer attempt"),
                               QStringLiteral("Email Responder - SMTP transfer attempt"),
                               QStringLiteral("Email Notification") + QString::fromLatin1(c.failure),
                               QStringLiteral("Email Responder - SMTP transfer complete"),
                               QStringLiteral("Email Notification - SMTP transfer failed")})
                      .join(QLatin1Char('\n'))
                      .toStdString());
        // Only the first send shows a box, titled with its caller.
        ASSERT_EQ(m_prompts->boxes().size(), 1u);
        EXPECT_EQ(m_prompts->boxes()[0].title, QStringLiteral("Email Notification"));
        const QStringList secondCommands{QStringLiteral("HELO quillfern.localdomain"),
                                         QStringLiteral("MAIL FROM:<support@quillfern.test>"),
                                         QStringLiteral("RCPT TO:<second@example.com>"), QStringLiteral("DATA"),
                                         QStringLiteral("<data>"), QStringLiteral("QUIT")};
        // A QUIT after a time-out may reach the server after the second
        // connection and go unheard.
        EXPECT_TRUE(eventsUntil([&] { return server.received().endsWith(QStringLiteral("QUIT")); }));
        const QStringList received = server.received();
        // The head holds the first dialogue and the tail the second's six commands. They are
        // compared separately because a late QUIT from the first may or may not sit between them.
        EXPECT_EQ(received.mid(0, c.firstCommands.size()), c.firstCommands);
        EXPECT_EQ(received.mid(received.size() - secondCommands.size()), secondCommands);
    }
}

} // namespace
