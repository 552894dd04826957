// GLib's names clash with Qt's keywords: GMime comes first.
#include <gmime/gmime.h>

#include "mail/pop_rules.h"
#include "mail/control_octets.h"
#include "mail/gmime_init.h"

#include <QStringList>
#include <algorithm>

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

struct HeaderField {
    QByteArray name;
    QByteArray value;
};

// The fields of a RETR reply's header block (the lines after the status line
// up to the first empty one, with the POP3 dot doubling undone), in order.
// A folded field's lines are joined: the line break before a continuation
// goes, its blank stays. Every octet of a value is kept, NUL and other
// control characters included.
std::vector<HeaderField> headerFields(const QByteArray& retrieved)
{
    std::vector<HeaderField> fields;
    bool continuable = false;
    const QList<QByteArray> lines = retrieved.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r')) line.chop(1);
        if (line.isEmpty() || line == ".") break;
        if (line.startsWith("..")) line.remove(0, 1);
        if (line.startsWith(' ') || line.startsWith('\t')) {
            if (continuable) fields.back().value += line;
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        continuable = colon > 0;
        if (continuable) fields.push_back({line.left(colon).trimmed(), line.mid(colon + 1)});
    }
    return fields;
}

const HeaderField* firstField(const std::vector<HeaderField>& fields, const char* name)
{
    for (const HeaderField& field : fields)
        if (field.name.compare(name, Qt::CaseInsensitive) == 0) return &field;
    return nullptr;
}

// A value with a control character other than the tab is no address header
// a mail program writes; read as one it would be cut at the character.
bool holdsControlCharacter(const QByteArray& value)
{
    return std::any_of(value.cbegin(), value.cend(), isControlOctet);
}

// The first mailbox's address of an address header's value, or nothing.
std::optional<QString> firstAddress(const QByteArray& value)
{
    if (holdsControlCharacter(value)) return std::nullopt;
    InternetAddressList* list = internet_address_list_parse(nullptr, value.constData());
    if (!list) return std::nullopt;
    std::optional<QString> address;
    for (int i = 0; i < internet_address_list_length(list) && !address; ++i) {
        InternetAddress* a = internet_address_list_get_address(list, i);
        if (INTERNET_ADDRESS_IS_MAILBOX(a))
            address = QString::fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a)));
    }
    g_object_unref(list);
    return address;
}

// An unstructured value as a reader shows it: encoded words decoded, 8-bit
// text read as UTF-8 or the usual fallback charsets. A NUL stays in the
// text, the text on either side of it decoded apart.
QString decodedText(const QByteArray& value)
{
    QStringList pieces;
    for (const QByteArray& piece : value.split('\0')) {
        char* decoded = g_mime_utils_header_decode_text(nullptr, piece.constData());
        pieces << QString::fromUtf8(decoded);
        g_free(decoded);
    }
    return pieces.join(QChar(0));
}

// Marks of mail that a program sent, which a responder must not answer: an
// Auto-Submitted other than "no", a Precedence of bulk, list or junk, or a
// List-Id. Any one of them is enough.
bool markedAutomated(const std::vector<HeaderField>& fields)
{
    for (const HeaderField& field : fields) {
        const QString value = QString::fromUtf8(field.value).trimmed();
        if (field.name.compare("Auto-Submitted", Qt::CaseInsensitive) == 0) {
            const QString kind = value.section(QLatin1Char(';'), 0, 0).section(QLatin1Char('('), 0, 0).trimmed();
            if (kind.compare(QLatin1String("no"), Qt::CaseInsensitive) != 0) return true;
        } else if (field.name.compare("Precedence", Qt::CaseInsensitive) == 0) {
            const QString word = value.section(QLatin1Char('('), 0, 0).trimmed();
            for (const char* bulk : {"bulk", "list", "junk"})
                if (word.compare(QLatin1String(bulk), Qt::CaseInsensitive) == 0) return true;
        } else if (field.name.compare("List-Id", Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

RetrievedHeaders readRetrievedHeaders(const QByteArray& retrieved)
{
    ensureGMime();
    RetrievedHeaders result;
    const std::vector<HeaderField> fields = headerFields(retrieved);
    // The first of a repeated field counts, as for every field read here.
    const HeaderField* from = firstField(fields, "From");
    const std::optional<QString> fromAddress = from ? firstAddress(from->value) : std::nullopt;
    result.from = fromAddress.value_or(QString());
    if (const HeaderField* returnPath = firstField(fields, "Return-Path")) {
        if (returnPath->value.trimmed() == "<>") {
            result.address = QString();
            result.automated = true;
        } else {
            result.address = firstAddress(returnPath->value);
            result.addressUnreadable = !result.address;
        }
    } else if (from) {
        result.address = fromAddress;
        result.addressUnreadable = !result.address;
    }
    if (const HeaderField* subject = firstField(fields, "Subject")) result.subject = decodedText(subject->value).trimmed();
    if (markedAutomated(fields)) result.automated = true;
    return result;
}

} // namespace qf::mail
