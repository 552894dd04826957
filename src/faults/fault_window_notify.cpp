// The mandatory-detail check of a closing New Fault window, and the e-mail
// notification both fault windows send to the contact.
#include <QLineEdit>
#include <QRadioButton>
#include <exception>

#include "core/main_window_port.h"
#include "core/log/status_log.h"
#include "core/session/session_settings.h"
#include "faults/detail_nanny.h"
#include "faults/fault_history.h"
#include "faults/fault_notification.h"
#include "faults/fault_window.h"
#include "mail/smtp_client.h"
#include "platform/prompts.h"

namespace qf {

namespace {

const QString kCallerProgram = QStringLiteral("Email Notification");
const QString kFailureTitle = QStringLiteral("Notification Failure");

// The main window's mail commands, off while a notification is being sent
// so that no responder pass or second notification starts meanwhile. A
// responder run still under way keeps its Responder menu and button off
// until it ends.
void setMailCommands(bool enabled)
{
    MainWindowPort* main = mainWindow();
    if (!main) return;
    const bool responder = enabled && appState().MailInProgress != kTrue;
    main->setMenuEnabled(QStringLiteral("mnuFaultsEmail"), enabled);
    main->setMenuEnabled(QStringLiteral("mnuResponder"), responder);
    main->setButtonEnabled(QStringLiteral("Responder"), responder);
}

} // namespace

bool FaultWindow::Nanny_Test()
{
    const NannyCheck* failed = firstFailedNannyCheck(settings(), formValues());
    if (!failed) return true;
    messageBox(QString::fromLatin1(failed->prompt), BoxIcon::Information, QStringLiteral("Detail Nanny"));
    return false;
}

bool FaultWindow::sendNotificationMail()
{
    if (settings().ResponderEnabled != kTrue) return false;
    // Closing waits for the send to end, so its history row is not lost.
    const BusyGuard busy(*this);
    bool sent = false;
    try {
        LogStatus(QStringLiteral("Attempting email notification"));
        const QString address = control<QLineEdit>(QStringLiteral("ContactEmail"))->text();
        switch (checkNotificationAddress(address)) {
        case NotificationAddress::Missing:
            messageBox(QStringLiteral("This contact does not have an email address"), BoxIcon::Information,
                       kFailureTitle);
            LogStatus(QStringLiteral("Email Notification - missing email address"));
            break;
        case NotificationAddress::Invalid:
            messageBox(QStringLiteral("This contact has an invalid email address"), BoxIcon::Information,
                       kFailureTitle);
            LogStatus(QStringLiteral("Email Notification - invalid email address"));
            break;
        case NotificationAddress::Usable: {
            const QString body = FaultNotificationBody(formValues());
            {
                // Exit and session changes are refused during the send; a
                // responder run under way goes on refusing them after it.
                const MailInProgressHold hold;
                setMailCommands(false);
                // A failed send has reported itself.
                sent = mail::sendPlainMail(kCallerProgram, QStringLiteral("Fault Notification"), address, body);
            }
            setMailCommands(true);
            if (sent) AddProblemRow(QStringLiteral("Email notification sent to ") + address);
            break;
        }
        }
    } catch (const std::exception&) {
        messageBox(QStringLiteral("There was an error attempting to send a notification"), BoxIcon::Information,
                   QStringLiteral("Notification failure"));
        LogStatus(QStringLiteral("General email notification failure"));
        setMailCommands(true);
        return false;
    }
    LogStatus(QStringLiteral("Email notification completed"));
    return sent;
}

void FaultWindow::SendNotification() { sendNotificationMail(); }

void FaultWindow::sendExitNotification()
{
    // A close whose save failed after the mail went out does not mail the
    // contact a second time.
    if (m_exitNotificationSent) return;
    m_exitNotificationSent = sendNotificationMail();
}

} // namespace qf
