/*
 * Holds the SMTP dialogue's rules: reading reply codes, moving the stage number with each whole
 * reply, the fixed table of steps, and checking, converting and comparing addresses. A sender
 * feeds received bytes to SmtpReplyReader, passes each code it returns to nextSmtpStage, and
 * compares the new stage with the awaitedStage of the current entry of smtpSteps.
 * isSendableAddress, sendingAddress and sameAddress work only on strings and share no state.
 */
#include "mail/smtp_rules.h"

#include "platform/db/text_rules.h"

#include <QUrl>
#include <algorithm>
#include <cstring>

namespace qf::mail {

int replyCodeValue(const QByteArray& line)
{
    // Reads at most three characters and stops at the first non-digit: "250 ok" gives 250, "2x0"
    // gives 2, and an empty line gives 0.
    int value = 0;
    for (qsizetype i = 0; i < line.size() && i < 3; ++i) {
        const char c = line.at(i);
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::int16_t nextSmtpStage(std::int16_t stage, int code)
{
    // The checks run in order, so a code matches at most one of them. From stage 3, a 250 gives 4;
    // a 550 gives kSmtpError whatever the stage was.
    if (code == 220) stage = kSmtpGreeted;
    // 251 and 252 accept a recipient as 250 does.
    if (code == 250 || code == 251 || code == 252 || code == 354) stage = static_cast<std::int16_t>(stage + 1);
    if (code == 221) stage = kSmtpQuitAnswered;
    if (code > 400) stage = kSmtpError;
    return stage;
}

std::vector<int> SmtpReplyReader::feed(const QByteArray& bytes)
{
    std::vector<int> codes;
    // Lines still unfinished stay in m_lines until a later feed completes them.
    for (const QByteArray& line : m_lines.feed(bytes)) {
        // "250-..." continues the reply; any other line is its last.
        if (line.size() >= 4 && line.at(3) == '-') continue;
        // A line shorter than four octets, such as "250", also ends its reply.
        codes.push_back(replyCodeValue(line));
    }
    return codes;
}

const std::vector<SmtpStep>& smtpSteps()
{
    // Traced through nextSmtpStage: the 220 greeting gives 1, the 250s for HELO, MAIL FROM and
    // RCPT TO give 2, 3 and 4, the 354 for DATA gives 5, the 250 after the message gives 6, and
    // the 221 for QUIT gives 9. Each awaitedStage is that result. Recipient and message steps get
    // 50 pauses, the others 15.
    static const std::vector<SmtpStep> steps{
        {SmtpCommand::None, 1, 15, " - SMTP connection failure"},
        {SmtpCommand::Helo, 2, 15, " - SMTP helo failure"},
        {SmtpCommand::MailFrom, 3, 15, " - SMTP sender failure"},
        {SmtpCommand::RcptTo, 4, 50, " - SMTP recipient failure"},
        {SmtpCommand::Data, 5, 15, " - SMTP data failure"},
        {SmtpCommand::Message, 6, 50, " - SMTP message failure"},
        {SmtpCommand::Quit, 9, 15, " - SMTP disconnection failure"},
    };
    return steps;
}

namespace {

bool isLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// An atom's characters.
bool isAtomCharacter(char c) { return isLetterOrDigit(c) || std::strchr("!#$%&'*+-/=?^_`{|}~", c) != nullptr; }

// Atoms joined by single dots.
bool isDotString(QByteArrayView text)
{
    // The front check also keeps text.at(i - 1) below from reading before the start. "a..b" fails
    // in the loop; ".a" and "a." fail here.
    if (text.isEmpty() || text.front() == '.' || text.back() == '.') return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '.' ? text.at(i - 1) == '.' : !isAtomCharacter(c)) return false;
    }
    return true;
}

// A local part in double quotes, a backslash quoting the character after it.
bool isQuotedString(QByteArrayView text)
{
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
    for (qsizetype i = 1; i < text.size() - 1; ++i) {
        const char c = text.at(i);
        if (c == '\\') {
            // A backslash just before the closing quote would escape it, so "\"ab\\\"" is refused.
            if (++i == text.size() - 1) return false;
        } else if (c == '"') {
            return false;
        }
    }
    return true;
}

// Labels of letters, digits and inner hyphens, joined by single dots.
bool isDomain(QByteArrayView text)
{
    if (text.isEmpty()) return false;
    qsizetype start = 0;
    for (;;) {
        // "mail.example" yields labels "mail" and "example"; "a..b" and "b." yield an empty label
        // and fail; "-a.com" fails on its first character.
        qsizetype end = text.indexOf('.', start);
        if (end < 0) end = text.size();
        const QByteArrayView label = text.sliced(start, end - start);
        if (label.isEmpty() || !isLetterOrDigit(label.front()) || !isLetterOrDigit(label.back())) return false;
        for (const char c : label)
            if (!isLetterOrDigit(c) && c != '-') return false;
        if (end == text.size()) return true;
        start = end + 1;
    }
}

} // namespace

bool isSendableAddress(const QString& address)
{
    // Mail is sent without SMTPUTF8, so only ASCII travels; a blank, "<" or
    // ">" would end the address inside the command even within quotes.
    for (const QChar c : address) {
        const char16_t u = c.unicode();
        if (u <= 0x20 || u >= 0x7f || u == '<' || u == '>') return false;
    }
    const QByteArray text = address.toLatin1();
    // The last "@" is taken, so a quoted local part may itself hold "@".
    const qsizetype at = text.lastIndexOf('@');
    if (at < 0) return false;
    const QByteArrayView local = QByteArrayView(text).first(at);
    return (isDotString(local) || isQuotedString(local)) && isDomain(QByteArrayView(text).sliced(at + 1));
}

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

QString sendingAddress(const QString& address)
{
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    if (at < 0) return address;
    const QStringView local = QStringView(address).first(at);
    const QString domain = address.mid(at + 1);
    // The domain is converted only when it is not ASCII and the local part is ASCII; every other
    // address comes back unchanged.
    if (isAscii(domain) || !isAscii(local)) return address;
    const QByteArray ace = QUrl::toAce(domain);
    // An empty ACE result means the domain could not be converted, and the address is then
    // returned as given.
    if (ace.isEmpty()) return address;
    return local.toString() + QLatin1Char('@') + QString::fromLatin1(ace);
}

bool sameAddress(const QString& a, const QString& b)
{
    // Both addresses are converted first, so an address and its xn-- form compare equal.
    return db::foldCase(sendingAddress(a)) == db::foldCase(sendingAddress(b));
}

} // namespace qf::mail
