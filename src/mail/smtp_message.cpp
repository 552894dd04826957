// GMime's headers pull in GLib, whose names clash with Qt's keywords:
// include it before any Qt header.
#include <gmime/gmime.h>

#include "mail/smtp_message.h"
#include "mail/control_octets.h"
#include "mail/gmime_init.h"
#include "mail/smtp_rules.h"

#include <memory>

namespace qf::mail {

namespace {

struct GObjectUnref {
    void operator()(gpointer p) const
    {
        if (p) g_object_unref(p);
    }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

// The longest line SMTP carries, without its CR LF.
constexpr qsizetype kMaxLineOctets = 998;

// True when the body (lines ended LF) can travel as it stands: no line
// longer than SMTP carries, and no control character but the tab. Any other
// body is sent quoted-printable, which keeps every line short and every
// octet printable while the reader gets the text back unchanged.
bool travelsAsItStands(const QByteArray& unixBody)
{
    qsizetype lineLength = 0;
    for (const char c : unixBody) {
        if (c == '\n') {
            lineLength = 0;
            continue;
        }
        if (isControlOctet(c)) return false;
        if (++lineLength > kMaxLineOctets) return false;
    }
    return true;
}

// Every line end of the body as LF; GMime writes them out as CR LF.
QByteArray unixLines(const QString& body)
{
    QString text = body;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.toUtf8();
}

GDateTime* toGDateTime(const QDateTime& moment)
{
    const QDateTime t = moment.isValid() ? moment : QDateTime::currentDateTime();
    const QDate d = t.date();
    const QTime time = t.time();
    GTimeZone* zone = g_time_zone_new_offset(t.offsetFromUtc());
    GDateTime* result = g_date_time_new(zone, d.year(), d.month(), d.day(), time.hour(), time.minute(),
                                        time.second());
    g_time_zone_unref(zone);
    return result;
}

} // namespace

QByteArray buildSmtpMessage(const OutgoingMail& mail)
{
    ensureGMime();
    const bool utf8 = !isAscii(mail.subject) || !isAscii(mail.body);
    const QByteArray returnAddress = mail.returnAddress.toUtf8();
    const QByteArray subject = mail.subject.toUtf8();
    const QByteArray body = unixLines(mail.body);
    const bool quotedPrintable = utf8 || !travelsAsItStands(body);

    // The part only holds the body and works out its own Content-* headers;
    // they are written at the head of the message in the order wanted.
    GPtr<GMimePart> part(g_mime_part_new_with_type("text", "plain"));
    g_mime_object_set_content_type_parameter(GMIME_OBJECT(part.get()), "charset", utf8 ? "utf-8" : "us-ascii");
    GPtr<GMimeStream> content(g_mime_stream_mem_new_with_buffer(body.constData(), static_cast<size_t>(body.size())));
    GPtr<GMimeDataWrapper> wrapper(g_mime_data_wrapper_new_with_stream(content.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part.get(), wrapper.get());
    g_mime_part_set_content_encoding(part.get(), quotedPrintable ? GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE
                                                                 : GMIME_CONTENT_ENCODING_7BIT);

    GPtr<GMimeMessage> message(g_mime_message_new(FALSE));
    GMimeObject* head = GMIME_OBJECT(message.get());
    g_mime_object_append_header(head, "MIME-Version", "1.0", nullptr);
    const char* contentType = g_mime_object_get_header(GMIME_OBJECT(part.get()), "Content-Type");
    if (!contentType) return {};
    g_mime_object_append_header(head, "Content-Type", contentType, nullptr);
    g_mime_message_add_mailbox(message.get(), GMIME_ADDRESS_TYPE_FROM, "Quillfern Auto Responder",
                               returnAddress.constData());
    g_mime_message_set_subject(message.get(), subject.constData(), utf8 ? "utf-8" : nullptr);

    GDateTime* date = toGDateTime(mail.date);
    g_mime_message_set_date(message.get(), date);
    g_date_time_unref(date);
    const qsizetype at = mail.returnAddress.lastIndexOf(QLatin1Char('@'));
    const QByteArray domain = at >= 0 ? mail.returnAddress.mid(at + 1).toUtf8() : QByteArray("localhost");
    char* id = g_mime_utils_generate_message_id(domain.constData());
    const QByteArray messageId = QByteArray("<") + id + ">";
    g_free(id);
    g_mime_object_append_header(head, "Message-ID", messageId.constData(), nullptr);
    g_mime_object_append_header(head, "Auto-Submitted",
                                mail.kind == MailKind::Reply ? "auto-replied" : "auto-generated", nullptr);
    if (quotedPrintable) {
        const char* encoding = g_mime_object_get_header(GMIME_OBJECT(part.get()), "Content-Transfer-Encoding");
        if (!encoding) return {};
        g_mime_object_append_header(head, "Content-Transfer-Encoding", encoding, nullptr);
    }

    GMimeFormatOptions* format = g_mime_format_options_clone(nullptr);
    g_mime_format_options_set_newline_format(format, GMIME_NEWLINE_FORMAT_DOS);
    GPtr<GMimeStream> out(g_mime_stream_mem_new());
    // The SMTP data filter doubles a "." that begins a line.
    GPtr<GMimeStream> filtered(g_mime_stream_filter_new(out.get()));
    GPtr<GMimeFilter> stuffing(g_mime_filter_smtp_data_new());
    g_mime_stream_filter_add(GMIME_STREAM_FILTER(filtered.get()), stuffing.get());
    bool ok = g_mime_header_list_write_to_stream(g_mime_object_get_header_list(head), format, filtered.get()) >= 0;
    ok = ok && g_mime_stream_write_string(filtered.get(), "\r\n") >= 0;
    ok = ok && g_mime_object_write_content_to_stream(GMIME_OBJECT(part.get()), format, filtered.get()) >= 0;
    ok = ok && g_mime_stream_flush(filtered.get()) >= 0;
    g_mime_format_options_free(format);
    if (!ok) return {};

    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    QByteArray text(reinterpret_cast<const char*>(bytes->data), static_cast<qsizetype>(bytes->len));
    // The body, CR LF, then the "." line that ends the data.
    text += "\r\n.\r\n";
    return text;
}

} // namespace qf::mail
