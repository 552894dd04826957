#pragma once
// The SMTP sender's rules: how replies move the dialogue's stage, the steps
// of one dialogue with their waits and failure texts, and which addresses
// may be sent at all.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

#include "mail/reply_lines.h"

namespace qf::mail {

// Values of SmtpStage.
inline constexpr std::int16_t kSmtpStarted = 0;
inline constexpr std::int16_t kSmtpGreeted = 1;
inline constexpr std::int16_t kSmtpQuitAnswered = 9;
inline constexpr std::int16_t kSmtpError = 99;

// The value of the leading digits among a reply's first three characters;
// 0 when it begins with none.
int replyCodeValue(const QByteArray& line);

// The stage after one whole reply with the given code: 220 greets (1), a
// positive reply (250, 251, 252, 354) counts one more, 221 answers QUIT (9),
// and any code above 400 is an error (99). Other codes leave it as it was.
std::int16_t nextSmtpStage(std::int16_t stage, int code);

// Whole SMTP replies out of received bytes: a reply ends at its last line
// ("250 ok" after any "250-..." lines). A line is read by its first octets
// alone (LineReader), so a line without end holds no more than those.
class SmtpReplyReader {
public:
    // The codes of the replies completed by bytes, in order.
    std::vector<int> feed(const QByteArray& bytes);
    void clear() { m_lines.clear(); }
    // The octets of the line under way held now.
    qsizetype held() const { return m_lines.held(); }

private:
    LineReader m_lines;
};

// What one step of the dialogue sends.
enum class SmtpCommand { None, Helo, MailFrom, RcptTo, Data, Message, Quit };

struct SmtpStep {
    SmtpCommand command;
    std::int16_t awaitedStage;
    std::int16_t pauses;
    const char* failureText; // after the caller's name
};

// The steps of one dialogue, in order.
const std::vector<SmtpStep>& smtpSteps();

// The fixed name the sender gives in HELO.
inline constexpr const char* kHeloDomain = "quillfern.localdomain";

// True when address can stand in MAIL FROM or RCPT TO of a server that is
// not offered SMTPUTF8: a mailbox in ASCII, its local part atoms joined by
// dots or a quoted string, "@", and a domain of labels joined by dots. No
// control character, blank, "<" or ">" anywhere.
bool isSendableAddress(const QString& address);

// Whether every character of the text is ASCII.
bool isAscii(QStringView text);

// The one form of an address, in which it is sent without SMTPUTF8 and
// compared: a domain beyond ASCII after an ASCII local part in its ASCII
// (xn--) form, full stops of other scripts (U+3002, U+FF0E, U+FF61) read as
// "."; any other address unchanged, for isSendableAddress to judge.
QString sendingAddress(const QString& address);

// True when two addresses are one address: equal in their one form, letter
// case aside. How the responder matches a sender to a contact's address.
bool sameAddress(const QString& a, const QString& b);

} // namespace qf::mail
