/*
 * Reads and writes the Messages table through the main window's first data source. CheckMessages
 * walks every row, shows and deletes those whose recipient equals the current user's initial, and
 * closes the source. Any exception during the check closes the window's source, clears the busy
 * pointer and shows one failure box. AddMessage wraps appendMessage, which adds one row and lets a
 * failure propagate, and turns that failure into its own box and status line.
 */
#include "core/database/messages.h"

#include <exception>

#include "core/main_window_port.h"
#include "core/log/status_log.h"
#include "platform/db/data_source.h"
#include "platform/prompts.h"

namespace qf {

void CheckMessages()
{
    try {
        // The busy pointer is cleared on both the normal and the error path, so each exit must
        // clear it.
        setMainBusyPointer(true);
        LogStatus(QStringLiteral("Checking database for messages"));
        db::DataSource& source = mainData1();
        source.setRecordSource(QStringLiteral("Messages"));
        db::Recordset& messages = source.Refresh();
        // The initial is read from settings on each row and compared as exact text, so letter case
        // must match.
        const QString& current = settings().CurrentUserInitial;
        while (!messages.eof()) {
            // Without a current engineer nothing is addressed to them, not even
            // a message whose recipient is empty.
            if (!current.isEmpty() && messages.text(QStringLiteral("MESSAGE TO")) == current) {
                LogStatus(QStringLiteral("Message retrieved and displayed"));
                messageBox(messages.text(QStringLiteral("MESSAGE TEXT")), BoxIcon::Information,
                           QStringLiteral("Message from ") + messages.text(QStringLiteral("MESSAGE FROM")));
                // The row shown is deleted by its key, which no other row
                // ever takes, so a message added meanwhile stays to be shown.
                try {
                    messages.Delete();
                } catch (const db::DbError& e) {
                    // Shown and deleted meanwhile by the same engineer elsewhere.
                    if (e.code() != db::ErrorCode::RowGone) throw;
                    // Only the row-gone error is tolerated; the loop then carries on as if the
                    // delete had succeeded, and any other database error reaches the outer
                    // handler.
                    LogStatus(QStringLiteral("Message already deleted elsewhere"));
                }
            }
            // Each row, shown or not, is followed by one MoveNext until eof.
            messages.MoveNext();
        }
        source.close();
        LogStatus(QStringLiteral("Completed checking database for messages"));
        setMainBusyPointer(false);
    } catch (const std::exception&) {
        // source is out of scope in this handler, so the window's Data1 is closed instead, and
        // only when mainWindow returns a window.
        if (MainWindowPort* w = mainWindow()) w->Data1().close();
        setMainBusyPointer(false);
        messageBox(QStringLiteral("There was an error checking the database for messages"), BoxIcon::Exclamation,
                   QStringLiteral("Message Check Failure"));
        LogStatus(QStringLiteral("Message checking error"));
    }
}

namespace detail {

void appendMessage(const QString& messageFrom, const QString& messageTo, const QString& messageText)
{
    LogStatus(QStringLiteral("Attempting to add a message from ") + messageFrom + QStringLiteral(" to ")
              + messageTo);
    db::DataSource& source = mainData1();
    source.setRecordSource(QStringLiteral("Messages"));
    db::Recordset& messages = source.Refresh();
    // The new row's fields are set by name and written by Update; no key field is set here.
    messages.AddNew();
    messages.setField(QStringLiteral("MESSAGE TO"), messageTo);
    messages.setField(QStringLiteral("MESSAGE FROM"), messageFrom);
    messages.setField(QStringLiteral("MESSAGE TEXT"), messageText);
    messages.Update();
    // This closes the recordset rather than the source, unlike CheckMessages.
    messages.Close();
    LogStatus(QStringLiteral("New message added successfully"));
}

void reportAddMessageFailure()
{
    messageBox(QStringLiteral("Database failure"), BoxIcon::Exclamation, QStringLiteral("Message Add Error"));
    LogStatus(QStringLiteral("Message add database failure"));
}

} // namespace detail

void AddMessage(QString messageFrom, QString messageTo, QString messageText)
{
    try {
        detail::appendMessage(messageFrom, messageTo, messageText);
    } catch (const std::exception&) {
        detail::reportAddMessageFailure();
    }
}

} // namespace qf
