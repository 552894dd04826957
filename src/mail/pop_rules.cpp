// GLib's names clash with Qt's keywords: GMime comes first.
#include <gmime/gmime.h>

#include "mail/pop_rules.h"
#include "mail/gmime_init.h"

#include <QStringList>

namespace qf::mail {

void PopReplyReader::feed(const QByteArray& bytes, std::int16_t& stage, QByteArray& reply)
{
    for (const QByteArray& line : m_lines.feed(bytes)) {
        if (stage == kPopRetrieving) {
            if (m_statusPending) {
                m_statusPending = false;
                if (line.startsWith("-ERR")) {
                    stage = kPopError;
                    continue;
                }
            }
            reply += line + "\r\n";
            if (line == ".") stage = kPopRetrieved;
        } else if (line.startsWith("+OK")) {
            reply = line;
            stage = static_cast<std::int16_t>(stage + 1);
        } else if (line.startsWith("-ERR")) {
            stage = kPopError;
        }
    }
}

std::optional<std::int16_t> statMessageCount(const QByteArray& reply)
{
    const qsizetype blank = reply.indexOf(' ', 4);
    if (blank < 0) return std::nullopt;
    const QByteArray digits = reply.mid(4, blank - 4);
    qint64 value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value > 32767) return std::nullopt;
    }
    return static_cast<std::int16_t>(value);
}

namespace {

// The header block of a RETR reply: the lines after the status line up to
// the first empty one, with the POP3 dot doubling undone.
QByteArray headerBlock(const QByteArray& retrieved)
{
    QByteArray block;
    const QList<QByteArray> lines = retrieved.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r')) line.chop(1);
        if (line.isEmpty() || line == ".") break;
        if (line.startsWith("..")) line.remove(0, 1);
        block += line + "\r\n";
    }
    return block + "\r\n";
}

// The first mailbox's address of an address header, or nothing.
std::optional<QString> firstAddress(InternetAddressList* list)
{
    if (!list) return std::nullopt;
    for (int i = 0; i < internet_address_list_length(list); ++i) {
        InternetAddress* a = internet_address_list_get_address(list, i);
        if (INTERNET_ADDRESS_IS_MAILBOX(a))
            return QString::fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a)));
    }
    return std::nullopt;
}

} // namespace

RetrievedHeaders readRetrievedHeaders(const QByteArray& retrieved)
{
    ensureGMime();
    RetrievedHeaders result;
    const QByteArray block = headerBlock(retrieved);
    GMimeStream* stream = g_mime_stream_mem_new_with_buffer(block.constData(), static_cast<size_t>(block.size()));
    GMimeParser* parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
    g_object_unref(parser);
    g_object_unref(stream);
    if (!message) return result;
    GMimeObject* object = GMIME_OBJECT(message);

    result.from = firstAddress(g_mime_message_get_from(message)).value_or(QString());
    if (const char* returnPath = g_mime_object_get_header(object, "Return-Path")) {
        const QString value = QString::fromUtf8(returnPath).trimmed();
        if (value == QLatin1String("<>")) {
            result.address = QString();
            result.automated = true;
        } else {
            InternetAddressList* list = internet_address_list_parse(nullptr, returnPath);
            result.address = firstAddress(list);
            if (list) g_object_unref(list);
            result.addressUnreadable = !result.address;
        }
    } else if (g_mime_object_get_header(object, "From")) {
        result.address = firstAddress(g_mime_message_get_from(message));
        result.addressUnreadable = !result.address;
    }

    if (const char* subject = g_mime_message_get_subject(message))
        result.subject = QString::fromUtf8(subject).trimmed();

    if (const char* autoSubmitted = g_mime_object_get_header(object, "Auto-Submitted")) {
        const QString kind = QString::fromUtf8(autoSubmitted).section(QLatin1Char(';'), 0, 0).trimmed();
        if (kind.compare(QLatin1String("no"), Qt::CaseInsensitive) != 0) result.automated = true;
    }
    g_object_unref(message);
    return result;
}

} // namespace qf::mail
