#include "mail/request_actions.h"

#include <QStringList>
#include <exception>

#include "core/database/dates.h"
#include "core/database/messages.h"
#include "core/database/problem_detail.h"
#include "core/database/schema.h"
#include "core/main_window_port.h"
#include "core/log/status_log.h"
#include "core/session/session_settings.h"
#include "mail/mail_footer.h"
#include "mail/responder_log.h"
#include "mail/smtp_rules.h"
#include "platform/clock.h"
#include "platform/db/data_source.h"

namespace qf {

namespace {

struct CommandEntry {
    RequestCommand command;
    const char* word;
    const char* logLine;    // followed by the sender's address
    const char* notLocated; // followed by the log number and "."
};

// In the order they are tried: CLOSE wins over OPEN, and REOPEN holds OPEN.
const CommandEntry kCommands[] = {
    {RequestCommand::Close, "CLOSE", "Close request received from ", "Could not locate the log you specified to close - "},
    {RequestCommand::Open, "OPEN", "Open request received from ", "Could not locate the log you specified to open - "},
    {RequestCommand::Info, "INFO", "Info request received from ",
     "Could not locate the log you requested information on - "},
    {RequestCommand::Remind, "REMIND", "Remind request received from ",
     "Could not locate the log you specified for a reminder - "},
};

const CommandEntry& entryFor(RequestCommand command)
{
    for (const CommandEntry& e : kCommands)
        if (e.command == command) return e;
    return kCommands[0];
}

QString crlfJoined(const QStringList& lines) { return lines.join(QStringLiteral("\r\n")); }

QString statusName(const QString& code)
{
    if (code == QLatin1String("C")) return QStringLiteral("Closed");
    if (code == QLatin1String("O")) return QStringLiteral("Outstanding");
    if (code == QLatin1String("A")) return QStringLiteral("Awaiting Patch");
    return QStringLiteral("Unknown");
}

// The record of a table whose key field equals value, read through a
// source of its own on the same database: the log found in Data1 stays current.
bool findOther(db::DataSource& other, const char* table, const char* key, const QString& value)
{
    other.setDatabaseName(mainData1().databaseName());
    other.setRecordSource(table);
    return !other.Refresh({{key, value}}).NoMatch();
}

class RequestFailed : public std::exception {};

// The outcome lines of a found log whose sender was accepted; CLOSE, OPEN and
// REMIND write within the transaction the caller holds.
QStringList carryOut(RequestCommand command, db::Recordset& log, const QString& logNumber, const QString& mailFrom)
{
    const QDateTime moment = now();
    const QString status = log.text(field::Status);
    switch (command) {
    case RequestCommand::Close:
    case RequestCommand::Open: {
        const bool close = command == RequestCommand::Close;
        if (close && status == QLatin1String("C")) return {QStringLiteral("This fault log was already closed.")};
        if (!close && status == QLatin1String("O")) return {QStringLiteral("This fault log was already open.")};
        log.Edit();
        if (close) {
            log.setField(field::Status, QStringLiteral("C"));
            // DATE CLOSED holds the minute, as the DateTimeText shown for it does.
            log.setField(field::DateClosed,
                         isoDateTime(QDateTime(moment.date(), QTime(moment.time().hour(), moment.time().minute()))));
            log.setField(field::TimeClosed, moment.toString(QStringLiteral("hh:mm")));
        } else {
            log.setField(field::Status, QStringLiteral("O"));
            log.setField(field::DateClosed, QVariant());
            log.setField(field::TimeClosed, QString());
        }
        const QString row = close ? QStringLiteral("Closed by customer (") + mailFrom + QStringLiteral(") via email")
                                  : QStringLiteral("Re-Opened by customer (") + mailFrom + QStringLiteral(") via email");
        log.setField(field::FaultDescription,
                     AppendProblemDetailRow(log.text(field::FaultDescription), ProblemDetailRow(moment, row)));
        log.Update();
        return {close ? QStringLiteral("This fault log has now been closed.")
                      : QStringLiteral("This fault log has now been re-opened.")};
    }
    case RequestCommand::Info: {
        // The dates read as the fault windows and the notification show them.
        const QString format = appState().DateFormat;
        QStringList lines{QStringLiteral("Status : ") + statusName(status),
                          QStringLiteral("Date Logged : ") + showStoredDate(log.field(field::DateLogged), format, true),
                          QStringLiteral("Date Closed : ") + showStoredDate(log.field(field::DateClosed), format, true),
                          QString(),
                          QStringLiteral("Owned by Engineer : ") + log.text(field::Engineer),
                          QStringLiteral("Problem Description : ") + log.text(field::FaultProblem)};
        const QString version = log.text(field::SoftwareVersion);
        const QString productId = log.text(field::SoftwareId);
        // Everything is read from the log by now: Data1 moves on to the product.
        db::DataSource& data1 = mainData1();
        data1.setRecordSource(table::Software);
        db::Recordset& product = data1.Refresh({{field::SwId, productId}});
        if (!product.NoMatch()) {
            lines << QStringLiteral("Product Name : ") + product.text(field::ProductDescription)
                  << QStringLiteral("Product Version : ") + version;
        } else {
            lines << QStringLiteral("Product Name : Unknown");
        }
        product.Close();
        return lines;
    }
    case RequestCommand::Remind: {
        const QString engineer = log.text(field::Engineer);
        const QString outcome = QStringLiteral("The engineer ") + engineer
                                + QStringLiteral(" has been given a reminder referencing this fault log.");
        try {
            detail::appendMessage(QStringLiteral("customer"), engineer,
                                  QStringLiteral("Please take a look at the fault log ") + logNumber
                                      + QStringLiteral(" and provide me with an update"));
        } catch (const std::exception&) {
            // The reminder was not stored, so the reply must not say it was.
            detail::reportAddMessageFailure();
            throw RequestFailed();
        }
        return {outcome};
    }
    case RequestCommand::None:
        break;
    }
    return {};
}

} // namespace

ResponderRequest parseResponderRequest(const QString& upperSubject)
{
    ResponderRequest request;
    for (const CommandEntry& e : kCommands) {
        if (upperSubject.contains(QLatin1String(e.word))) {
            request.command = e.command;
            break;
        }
    }
    // Position 5 or later: a reply prefix and its blank ("RE: ") are passed
    // over. Positions count characters, so a character outside the Basic
    // Multilingual Plane (two UTF-16 units) counts as one.
    qsizetype fifth = 0;
    for (int passed = 0; passed < 4 && fifth < upperSubject.size(); ++passed)
        fifth += upperSubject.at(fifth).isHighSurrogate() && fifth + 1 < upperSubject.size()
                         && upperSubject.at(fifth + 1).isLowSurrogate()
                     ? 2
                     : 1;
    const qsizetype separator = upperSubject.indexOf(QLatin1Char(' '), fifth);
    if (separator >= 0) {
        request.hasSeparator = true;
        request.logNumber = upperSubject.mid(separator + 1);
    }
    return request;
}

QString actionMail(const QString& subject, const QString& mailFrom)
{
    const QString upper = subject.toUpper();
    const QStringList head{QStringLiteral("Your request was - '") + upper + QStringLiteral("'"), QString()};
    const ResponderRequest request = parseResponderRequest(upper);
    if (request.command == RequestCommand::None) {
        AddResponderLogEntry(QStringLiteral("Request received but not understood from ") + mailFrom);
        return crlfJoined(head + QStringList{QStringLiteral("Sorry, did not understand your request.")}
                          + MailFooterLines());
    }
    const CommandEntry& command = entryFor(request.command);
    const auto notLocated = [&](const QString& number) {
        return crlfJoined(head + QStringList{QString::fromLatin1(command.notLocated) + number + QLatin1Char('.')}
                          + MailFooterLines());
    };
    if (!request.hasSeparator) return notLocated(QString());

    AddResponderLogEntry(QString::fromLatin1(command.logLine) + mailFrom);
    db::DataSource* data1 = nullptr;
    try {
        data1 = &mainData1();
        // A change and its history row, or a reminder, are stored together or not at all.
        const bool writes = request.command != RequestCommand::Info;
        if (writes) data1->beginTransaction();
        data1->setRecordSource(table::Faults);
        db::Recordset& log = data1->Refresh({{field::FaultReferenceNo, request.logNumber}});
        bool accepted = false;
        // Left idle only after the commit below, so that the next request
        // takes its connection again rather than open the file afresh.
        db::DataSource contacts;
        if (!log.NoMatch()) {
            const QString contactId = log.text(field::FaultContactId);
            if (!contactId.isEmpty() && findOther(contacts, table::Contact, field::ContactId, contactId)) {
                const QString email = contacts.recordset().text(field::Email);
                // One address in either form: a domain in Unicode or in its
                // ASCII form, letter case aside.
                accepted = !email.isEmpty() && mail::sameAddress(email, mailFrom);
            }
        }
        if (!accepted) {
            data1->close();
            return notLocated(request.logNumber);
        }
        const QStringList outcome = carryOut(request.command, log, request.logNumber, mailFrom);
        if (writes) data1->commit();
        contacts.close();
        data1->close();
        return crlfJoined(head
                          + QStringList{QStringLiteral("Fault Log Number : ") + request.logNumber,
                                        QString(37, QLatin1Char('_')), QString()}
                          + outcome + MailFooterLines());
    } catch (const std::exception&) {
        if (data1) data1->close();
        AddResponderLogEntry(QStringLiteral("Request received from ") + mailFrom
                             + QStringLiteral(" but caused an unexpected error"));
        LogStatus(QStringLiteral("Email Responder - Failed to action customer request"));
        return crlfJoined(head
                          + QStringList{QStringLiteral("Sorry, there was an error with your request, please try again.")}
                          + MailFooterLines());
    }
}

} // namespace qf
