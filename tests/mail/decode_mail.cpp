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
        if (body && GMIME_IS_PART(body)) {
            // The content through its transfer decoding as bytes, so that a
            // NUL in the text does not end it. The program sends us-ascii or
            // UTF-8 only.
            GMimeDataWrapper* content = g_mime_part_get_content(GMIME_PART(body));
            GMimeStream* bytes = g_mime_stream_mem_new();
            if (content) g_mime_data_wrapper_write_to_stream(content, bytes);
            GByteArray* array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(bytes));
            decoded.text = QString::fromUtf8(reinterpret_cast<const char*>(array->data), static_cast<qsizetype>(array->len))
                               .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            g_object_unref(bytes);
        }
        g_object_unref(message);
    }
    g_object_unref(parser);
    g_object_unref(stream);
    return decoded;
}

} // namespace qf::test
