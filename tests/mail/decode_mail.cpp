// GLib's names clash with Qt's keywords: GMime comes first.
#include <gmime/gmime.h>

#include "mail_test_fixture.h"

namespace qf::test {

DecodedMail decodeMail(const QByteArray& data)
{
    static const bool initialised = [] {
        g_mime_init();
        return true;
    }();
    (void)initialised;
    DecodedMail decoded;
    GMimeStream* stream = g_mime_stream_mem_new_with_buffer(data.constData(), static_cast<size_t>(data.size()));
    GMimeParser* parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
    if (message) {
        decoded.subject = QString::fromUtf8(g_mime_message_get_subject(message));
        GMimeObject* body = g_mime_message_get_mime_part(message);
        if (body && GMIME_IS_TEXT_PART(body)) {
            char* text = g_mime_text_part_get_text(GMIME_TEXT_PART(body));
            decoded.text = QString::fromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            g_free(text);
        }
        g_object_unref(message);
    }
    g_object_unref(parser);
    g_object_unref(stream);
    return decoded;
}

} // namespace qf::test
