#include "platform/db/text_rules.h"

// Built into the program this talks to the engine directly; built into the
// loadable extension every engine call goes through the table of routines
// the loading program hands over, which may belong to an engine linked into
// that program rather than the system's library.
#ifdef QF_SQLITE_EXTENSION
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qf::db {

namespace {

bool isAscii(const unsigned char* text, int length)
{
    for (int i = 0; i < length; ++i)
        if (text[i] >= 0x80) return false;
    return true;
}

unsigned char lowerAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Most identifiers and names are plain ASCII; they are compared without
// building strings. ASCII case folding gives the same order as the general
// path below, so both paths agree whatever pair they are given.
int collateNoCase(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    const auto* left = static_cast<const unsigned char*>(a);
    const auto* right = static_cast<const unsigned char*>(b);
    if (isAscii(left, lengthA) && isAscii(right, lengthB)) {
        const int common = std::min(lengthA, lengthB);
        for (int i = 0; i < common; ++i) {
            const int diff = int(lowerAscii(left[i])) - int(lowerAscii(right[i]));
            if (diff != 0) return diff;
        }
        return lengthA - lengthB;
    }
    return compareNoCase(QString::fromUtf8(reinterpret_cast<const char*>(left), lengthA),
                         QString::fromUtf8(reinterpret_cast<const char*>(right), lengthB));
}

// A folded text split at its wildcards: the text matches when it starts with
// the first piece, ends with the last and holds the others in order between.
template <typename View>
bool matchPieces(View text, const std::vector<View>& pieces)
{
    if (pieces.size() == 1) return text == pieces.front();
    const View& head = pieces.front();
    const View& tail = pieces.back();
    if (text.size() < head.size() + tail.size()) return false;
    if (text.substr(0, head.size()) != head) return false;
    if (text.substr(text.size() - tail.size()) != tail) return false;
    std::size_t from = head.size();
    const std::size_t end = text.size() - tail.size();
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        const View& piece = pieces[i];
        const std::size_t at = text.substr(0, end).find(piece, from);
        if (at == View::npos) return false;
        from = at + piece.size();
    }
    return true;
}

template <typename View, typename Char>
std::vector<View> splitAtWildcards(const std::basic_string<Char>& folded)
{
    std::vector<View> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= folded.size(); ++i) {
        if (i == folded.size() || folded[i] == Char(kAnyCharacters)) {
            pieces.emplace_back(folded.data() + start, i - start);
            start = i + 1;
        }
    }
    return pieces;
}

std::u16string folded16(const QString& text)
{
    const QString folded = text.toCaseFolded();
    return std::u16string(reinterpret_cast<const char16_t*>(folded.utf16()), std::size_t(folded.size()));
}

// A pattern prepared once per query run (the engine keeps it beside the
// bound value) and matched against every row.
struct PreparedPattern {
    explicit PreparedPattern(const unsigned char* text, int length)
    {
        ascii = isAscii(text, length);
        if (ascii) {
            asciiFolded.assign(reinterpret_cast<const char*>(text), std::size_t(length));
            for (char& c : asciiFolded) c = char(lowerAscii(static_cast<unsigned char>(c)));
            asciiPieces = splitAtWildcards<std::string_view>(asciiFolded);
        }
        folded = folded16(QString::fromUtf8(reinterpret_cast<const char*>(text), length));
        pieces = splitAtWildcards<std::u16string_view>(folded);
    }
    PreparedPattern(const PreparedPattern&) = delete;
    PreparedPattern& operator=(const PreparedPattern&) = delete;

    bool matches(const unsigned char* text, int length) const
    {
        // Case folding maps ASCII to ASCII, and nothing else to ASCII except
        // a few signs (the Kelvin sign folds to k), so an ASCII text against
        // an ASCII pattern needs no Unicode folding.
        if (ascii && isAscii(text, length)) {
            std::string lowered(reinterpret_cast<const char*>(text), std::size_t(length));
            for (char& c : lowered) c = char(lowerAscii(static_cast<unsigned char>(c)));
            return matchPieces<std::string_view>(lowered, asciiPieces);
        }
        const std::u16string value =
            folded16(QString::fromUtf8(reinterpret_cast<const char*>(text), length));
        return matchPieces<std::u16string_view>(value, pieces);
    }

    bool ascii = false;
    std::string asciiFolded;
    std::vector<std::string_view> asciiPieces;
    std::u16string folded;
    std::vector<std::u16string_view> pieces;
};

void deletePattern(void* pattern) { delete static_cast<PreparedPattern*>(pattern); }

void likeFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL || sqlite3_value_type(arguments[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const unsigned char* value = sqlite3_value_text(arguments[0]);
    const int valueLength = sqlite3_value_bytes(arguments[0]);
    if (!value) {
        sqlite3_result_error_nomem(context);
        return;
    }
    if (const auto* kept = static_cast<const PreparedPattern*>(sqlite3_get_auxdata(context, 1))) {
        sqlite3_result_int(context, kept->matches(value, valueLength) ? 1 : 0);
        return;
    }
    const unsigned char* text = sqlite3_value_text(arguments[1]);
    if (!text) {
        sqlite3_result_error_nomem(context);
        return;
    }
    auto prepared = std::make_unique<PreparedPattern>(text, sqlite3_value_bytes(arguments[1]));
    sqlite3_result_int(context, prepared->matches(value, valueLength) ? 1 : 0);
    // Handed over last: the engine may delete it before the call returns.
    sqlite3_set_auxdata(context, 1, prepared.release(), &deletePattern);
}

} // namespace

int compareNoCase(const QString& a, const QString& b)
{
    return a.toCaseFolded().compare(b.toCaseFolded());
}

bool matchesPattern(const QString& text, const QString& pattern)
{
    const QByteArray p = pattern.toUtf8();
    const QByteArray t = text.toUtf8();
    const PreparedPattern prepared(reinterpret_cast<const unsigned char*>(p.constData()), int(p.size()));
    return prepared.matches(reinterpret_cast<const unsigned char*>(t.constData()), int(t.size()));
}

int registerTextRules(sqlite3* db)
{
    int rc = sqlite3_create_collation(db, kNoCaseCollation, SQLITE_UTF8, nullptr, &collateNoCase);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_create_function(db, kLikeFunction, 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                 nullptr, &likeFunction, nullptr, nullptr);
    return rc;
}

} // namespace qf::db
