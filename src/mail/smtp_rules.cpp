#include "mail/smtp_rules.h"

namespace qf::mail {

int replyCodeValue(const QByteArray& line)
{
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
    for (const QByteArray& line : m_lines.feed(bytes)) {
        // "250-..." continues the reply; any other line is its last.
        if (line.size() >= 4 && line.at(3) == '-') continue;
        codes.push_back(replyCodeValue(line));
    }
    return codes;
}

const std::vector<SmtpStep>& smtpSteps()
{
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

bool isSendableAddress(const QString& address)
{
    if (address.isEmpty()) return false;
    for (const QChar c : address) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control) return false;
        if (c.isSpace() || c == QLatin1Char('<') || c == QLatin1Char('>')) return false;
    }
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    if (at <= 0 || at == address.size() - 1) return false;
    return address.indexOf(QLatin1Char('@'), at + 1) < 0;
}

} // namespace qf::mail
