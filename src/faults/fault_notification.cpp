#include "faults/fault_notification.h"

#include <QStringList>

#include "faults/fault_history.h"
#include "mail/mail_footer.h"
#include "mail/smtp_rules.h"

namespace qf {

QString notificationStatusWord(const QString& statusCode)
{
    // The word of the Completed radio is "Closed" in the mail.
    static const struct {
        StatusRadio radio;
        const char* word;
    } kWords[] = {
        {StatusRadio::Outstanding, "Outstanding"},
        {StatusRadio::Completed, "Closed"},
        {StatusRadio::AwaitingPatch, "Awaiting Patch"},
    };
    for (const auto& w : kWords) {
        if (statusCode == QLatin1String(statusRadioRule(w.radio).code)) return QString::fromLatin1(w.word);
    }
    return {};
}

QString FaultNotificationBody(const FaultFormValues& shown)
{
    QStringList lines{
        QStringLiteral("Dear Customer,"),
        QString(),
        QStringLiteral("You recently logged a problem or question with us."),
        QStringLiteral("This message is a notification confirming your fault detail and status."),
        QString(37, QLatin1Char('_')),
        QString(),
        QStringLiteral("Log Number : ") + shown.log.faultReferenceNo,
        QStringLiteral("Status : ") + notificationStatusWord(shown.log.status),
        QStringLiteral("Date Logged : ") + shown.dateLoggedText,
        QStringLiteral("Date Closed : ") + shown.dateClosedText,
        QStringLiteral("Engineer : ") + shown.log.engineer,
        QStringLiteral("Problem : ") + shown.log.faultProblem,
    };
    lines += MailFooterLines();
    return lines.join(QStringLiteral("\r\n"));
}

NotificationAddress checkNotificationAddress(const QString& address)
{
    if (address.isEmpty()) return NotificationAddress::Missing;
    // An address the SMTP sender would refuse is invalid here already, so the
    // engineer is told what is wrong with it instead of a server failure.
    if (!mail::isSendableAddress(mail::sendingAddress(address))) return NotificationAddress::Invalid;
    return NotificationAddress::Usable;
}

} // namespace qf
