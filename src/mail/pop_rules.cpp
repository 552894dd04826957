// GLib's names clash with Qt's keywords: GMime comes first.
#include <gmime/gmime.h>

#include "mail/pop_rules.h"
#include "mail/control_octets.h"
#include "mail/gmime_init.h"
#include "mail/smtp_rules.h"

#include <QStringList>
#include <algorithm>
#include <utility>

namespace qf::mail {

namespace {

struct HeaderField {
    QByteArray name;
    QByteArray value;
};

// The lines of a RETR reply's header block: a line ends at CR LF, LF or a
// lone CR, since some mailers end their lines with CR alone.
QList<QByteArray> headerLines(const QByteArray& retrieved)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < retrieved.size(); ++i) {
        const char c = retrieved.at(i);
        if (c != '\r' && c != '\n') continue;
        lines.push_back(retrieved.mid(start, i - start));
        // The status line and the header block end at the first empty line.
        if (lines.size() > 1 && lines.back().isEmpty()) return lines;
        if (c == '\r' && i + 1 < retrieved.size() && retrieved.at(i + 1) == '\n') ++i;
        start = i + 1;
    }
    lines.push_back(retrieved.mid(start));
    return lines;
}

// The fields of a RETR reply's header block (the lines after the status line
// up to the first empty one, with the POP3 dot doubling undone), in order.
// A folded field's lines are joined: the line break before a continuation
// goes, its blank stays. Every octet of a value is kept, NUL and other
// control characters included.
std::vector<HeaderField> headerFields(const QByteArray& retrieved)
{
    std::vector<HeaderField> fields;
    bool continuable = false;
    const QList<QByteArray> lines = headerLines(retrieved);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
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

// True when address stands in value as the header writes it: within angle
// brackets, or as a word of its own. GMime's reader repairs some addresses
// ("a@b.test." and "a@b.test;" read as a@b.test); the responder answers only
// the address the sender wrote.
bool standsAsWritten(const QByteArray& value, const QByteArray& address)
{
    const auto ends = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == '('; };
    for (qsizetype at = value.indexOf(address); at >= 0; at = value.indexOf(address, at + 1)) {
        const qsizetype after = at + address.size();
        const char before = at > 0 ? value.at(at - 1) : ' ';
        const char next = after < value.size() ? value.at(after) : ' ';
        if (before == '<' && next == '>') return true;
        if ((before == ' ' || before == '\t') && ends(next)) return true;
    }
    return false;
}

// The first mailbox's address of an address header's value, as the header
// writes it, or nothing when it holds none that the sender can send to.
std::optional<QString> firstAddress(const QByteArray& value)
{
    if (holdsControlCharacter(value)) return std::nullopt;
    InternetAddressList* list = internet_address_list_parse(nullptr, value.constData());
    if (!list) return std::nullopt;
    std::optional<QString> address;
    for (int i = 0; i < internet_address_list_length(list); ++i) {
        InternetAddress* a = internet_address_list_get_address(list, i);
        if (!INTERNET_ADDRESS_IS_MAILBOX(a)) continue;
        // GMime shows a domain written in its ASCII (xn--) form in Unicode;
        // its ASCII form is the one such a header writes.
        InternetAddressMailbox* mailbox = INTERNET_ADDRESS_MAILBOX(a);
        for (const char* form : {internet_address_mailbox_get_idn_addr(mailbox), internet_address_mailbox_get_addr(mailbox)}) {
            if (form && standsAsWritten(value, QByteArray(form))) {
                address = QString::fromUtf8(form);
                break;
            }
        }
        if (!address) address = QString(); // a mailbox, but not as written: none
        break;
    }
    g_object_unref(list);
    // A domain in Unicode is sent to in its ASCII form.
    if (address && (address->isEmpty() || !isSendableAddress(sendingAddress(*address)))) return std::nullopt;
    return address;
}

// --- Encoded words ----------------------------------------------------------------

struct EncodedWord {
    QByteArray charset; // without a language suffix
    QByteArray octets;  // the encoded text decoded
    qsizetype end = 0;  // just after its "?="
};

// The octets of one encoded word's text, decoded on their own: the padding
// that ends one base64 word never cuts the next.
QByteArray decodedOctets(char encoding, QByteArray text)
{
    QByteArray out(text.size() + 3, Qt::Uninitialized);
    int state = 0;
    guint32 save = 0;
    const auto in = reinterpret_cast<const unsigned char*>(text.constData());
    const auto to = reinterpret_cast<unsigned char*>(out.data());
    size_t length = 0;
    if (encoding == 'B') {
        length = g_mime_encoding_base64_decode_step(in, size_t(text.size()), to, &state, &save);
    } else {
        // In the Q encoding an underscore stands for a blank.
        text.replace('_', ' ');
        length = g_mime_encoding_quoted_decode_step(reinterpret_cast<const unsigned char*>(text.constData()),
                                                    size_t(text.size()), to, &state, &save);
    }
    out.truncate(qsizetype(length));
    return out;
}

// Finds the encoded words "=?charset?B?text?=" and "=?charset?Q?text?=" of
// one value. The ends it has searched for are kept, so the openings of a
// value that never closes them cost time in proportion to its length, not to
// its length for each opening.
class EncodedWordFinder {
public:
    explicit EncodedWordFinder(QByteArrayView text) : m_text(text) {}

    // The encoded word that begins at `at`, if one does.
    std::optional<EncodedWord> at(qsizetype at)
    {
        const QByteArrayView text = m_text;
        if (!text.sliced(at).startsWith("=?")) return std::nullopt;
        // The charset ends at the first "?", which comes no later than the
        // next opening's.
        const qsizetype charsetEnd = text.indexOf('?', at + 2);
        if (charsetEnd < 0 || charsetEnd + 2 >= text.size() || text.at(charsetEnd + 2) != '?') return std::nullopt;
        const char encoding = char(QChar::toUpper(uint(uchar(text.at(charsetEnd + 1)))));
        if (encoding != 'B' && encoding != 'Q') return std::nullopt;
        const qsizetype textStart = charsetEnd + 3;
        const qsizetype textEnd = nextFrom(m_close, textStart, [&](qsizetype from) { return text.indexOf("?=", from); });
        if (textEnd < 0) return std::nullopt;
        // The encoded text holds no blank.
        const qsizetype blank = nextFrom(m_blank, textStart, [&](qsizetype from) {
            for (qsizetype i = from; i < text.size(); ++i)
                if (text.at(i) == ' ' || text.at(i) == '\t') return i;
            return qsizetype(-1);
        });
        if (blank >= 0 && blank < textEnd) return std::nullopt;
        EncodedWord word;
        word.charset = text.sliced(at + 2, charsetEnd - at - 2).toByteArray();
        if (const qsizetype star = word.charset.indexOf('*'); star >= 0) word.charset.truncate(star);
        if (word.charset.isEmpty() || word.charset.contains(' ')) return std::nullopt;
        word.octets = decodedOctets(encoding, text.sliced(textStart, textEnd - textStart).toByteArray());
        word.end = textEnd + 2;
        return word;
    }

private:
    // The last search for one kind of end: where it began and what it found
    // (-1 for none up to the end of the value).
    struct Search {
        qsizetype from = -1;
        qsizetype found = -1;
    };

    // The first end at or after from, searched again only when the last
    // search began later than from or found one before it.
    template <typename Find>
    static qsizetype nextFrom(Search& last, qsizetype from, Find find)
    {
        if (last.from < 0 || last.from > from || (last.found >= 0 && last.found < from)) {
            last.from = from;
            last.found = find(from);
        }
        return last.found;
    }

    QByteArrayView m_text;
    Search m_close;
    Search m_blank;
};

// Octets in a charset as UTF-8 text; octets that are not in it (or a charset
// nobody knows) are read as GMime reads unlabelled 8-bit text.
QString fromCharset(const QByteArray& charset, const QByteArray& octets)
{
    char* converted = nullptr;
    iconv_t cd = g_mime_iconv_open("UTF-8", charset.constData());
    if (cd != iconv_t(-1)) {
        converted = g_mime_iconv_strndup(cd, octets.constData(), size_t(octets.size()));
        g_mime_iconv_close(cd);
    }
    if (!converted) converted = g_mime_utils_decode_8bit(nullptr, octets.constData(), size_t(octets.size()));
    const QString text = QString::fromUtf8(converted);
    g_free(converted);
    return text;
}

bool onlyBlanks(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// An unstructured value as a reader shows it. Every encoded word is decoded
// on its own, and the blanks between two adjacent encoded words go. The
// octets of adjacent words in one charset are read together, so a character
// a mailer split between two words comes out whole. Text outside encoded
// words that is not ASCII is read as UTF-8 or GMime's usual fallback
// charsets. The text is added to the end of result.
void appendDecodedWords(QByteArrayView value, QString& result)
{
    QByteArray charset;  // of the run of adjacent words being gathered
    QByteArray octets;   // their octets so far
    bool inRun = false;
    qsizetype plainStart = 0; // text since the last word's end
    const auto endRun = [&] {
        if (inRun) result += fromCharset(charset, octets);
        inRun = false;
    };
    const auto plain = [&](qsizetype from, qsizetype to) {
        if (to <= from) return;
        endRun();
        const QByteArrayView view = value.sliced(from, to - from);
        if (std::all_of(view.begin(), view.end(), [](char c) { return uchar(c) < 0x80; })) {
            result += QLatin1StringView(view);
            return;
        }
        char* decoded = g_mime_utils_decode_8bit(nullptr, view.data(), size_t(view.size()));
        result += QString::fromUtf8(decoded);
        g_free(decoded);
    };
    EncodedWordFinder words(value);
    for (qsizetype at = value.indexOf("=?"); at >= 0;) {
        const std::optional<EncodedWord> word = words.at(at);
        if (!word) {
            at = value.indexOf("=?", at + 1);
            continue;
        }
        const bool adjacent = inRun && onlyBlanks(value.sliced(plainStart, at - plainStart));
        if (!adjacent) plain(plainStart, at);
        if (inRun && word->charset.compare(charset, Qt::CaseInsensitive) != 0) endRun();
        if (!inRun) {
            charset = word->charset;
            octets.clear();
            inRun = true;
        }
        octets += word->octets;
        plainStart = word->end;
        at = value.indexOf("=?", plainStart);
    }
    plain(plainStart, value.size());
    endRun();
}

// The decoded text of an unstructured value. A NUL stays in the text, the
// text on either side of it decoded apart.
QString decodedText(const QByteArray& value)
{
    QString result;
    result.reserve(value.size());
    for (qsizetype start = 0;;) {
        const qsizetype nul = value.indexOf('\0', start);
        appendDecodedWords(QByteArrayView(value).sliced(start, (nul < 0 ? value.size() : nul) - start), result);
        if (nul < 0) return result;
        result += QChar(0);
        start = nul + 1;
    }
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

RetrievedHeaders readRetrievedHeaders(const QByteArray& retrieved, const QString& ownAddress)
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
    // Answering its own mail, a reply or a notice a customer sent back, the
    // responder would answer itself.
    if (!ownAddress.isEmpty()) {
        const auto own = [&](const std::optional<QString>& address) {
            return address && !address->isEmpty() && sameAddress(*address, ownAddress);
        };
        if (own(result.address) || own(fromAddress)) result.automated = true;
    }
    return result;
}

} // namespace qf::mail
