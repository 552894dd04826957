#include "platform/db/text_rules.h"

#include <QList>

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

constexpr char16_t kDotlessI = u'\u0131';

// Lower-casing and then upper-casing apply the full case mappings (ß and ẞ
// become SS, the ligature ﬁ becomes FI, İ becomes I with a combining dot),
// and simple folding of that gives the full folded form of every character
// except the dotless i, which upper-cases to I but folds to itself.
QString foldRun(const QString& text) { return text.toLower().toUpper().toCaseFolded(); }

std::u32string utf32(const QString& text)
{
    const QList<uint> units = text.toUcs4();
    return std::u32string(units.begin(), units.end());
}

// Built by hand: QString::fromUcs4 would take a leading U+FEFF for a byte
// order mark and drop it.
QString fromUtf32(std::u32string_view text)
{
    QString s;
    s.reserve(qsizetype(text.size()));
    for (char32_t c : text) {
        if (QChar::requiresSurrogates(c)) {
            s.append(QChar(QChar::highSurrogate(c)));
            s.append(QChar(QChar::lowSurrogate(c)));
        } else {
            s.append(QChar(char16_t(c)));
        }
    }
    return s;
}

QString fromUtf8(const unsigned char* text, int length)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(text), length);
}

// Most identifiers and names are plain ASCII; they are compared without
// building strings. Folding maps ASCII to ASCII lower case, so this gives
// the same order as comparing the folded forms.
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
    return compareNoCase(fromUtf8(left, lengthA), fromUtf8(right, lengthB));
}

// One step of a pattern.
enum class Kind { AnyRun, AnyOne, Digit, Literal, Class };

template <typename Char>
struct Token {
    Kind kind = Kind::Literal;
    // Literal: the folded text. Class: the members that fold to one character.
    std::basic_string<Char> text;
    // Class: the members that fold to several characters (ß to ss), each
    // matched as that run.
    std::vector<std::basic_string<Char>> runs;
    // Class: the ranges as typed.
    std::vector<std::pair<char32_t, char32_t>> ranges;
    bool negated = false;
};

// A pattern split into its steps, in folded form. A pattern of literal text
// and "*" alone (the usual "contains" search) is also kept as the pieces
// between its stars, matched without stepping through every position.
template <typename Char>
struct Compiled {
    bool valid = true;
    bool simple = true;
    std::vector<Token<Char>> tokens;
    std::vector<std::basic_string<Char>> pieces;
};

bool inRange(char32_t c, const std::pair<char32_t, char32_t>& range)
{
    const auto within = [&range](char32_t x) { return x >= range.first && x <= range.second; };
    return within(c) || within(QChar::toUpper(c)) || within(QChar::toLower(c));
}

Compiled<char32_t> compile(const std::u32string& pattern)
{
    Compiled<char32_t> compiled;
    auto& tokens = compiled.tokens;
    std::u32string literal;
    const auto flush = [&] {
        if (literal.empty()) return;
        tokens.push_back({Kind::Literal, utf32(foldCase(fromUtf32(literal))), {}, {}, false});
        literal.clear();
    };
    const auto push = [&](Kind kind) {
        flush();
        if (kind == Kind::AnyRun && !tokens.empty() && tokens.back().kind == Kind::AnyRun) return;
        tokens.push_back({kind, {}, {}, {}, false});
    };
    const std::size_t n = pattern.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t c = pattern[i];
        if (c == U'*') {
            push(Kind::AnyRun);
        } else if (c == U'?') {
            push(Kind::AnyOne);
        } else if (c == U'#') {
            push(Kind::Digit);
        } else if (c == U'[') {
            std::size_t from = i + 1;
            const bool negated = from < n && pattern[from] == U'!';
            if (negated) ++from;
            const std::size_t close = pattern.find(U']', from);
            if (close == std::u32string::npos) {
                compiled.valid = false;
                return compiled;
            }
            i = close;
            const std::u32string body = pattern.substr(from, close - from);
            if (body.empty() && !negated) continue;  // "[]" takes no character
            flush();
            Token<char32_t> token{Kind::Class, {}, {}, {}, negated};
            for (std::size_t k = 0; k < body.size();) {
                if (k + 2 < body.size() && body[k + 1] == U'-') {
                    if (body[k] > body[k + 2]) {
                        compiled.valid = false;
                        return compiled;
                    }
                    token.ranges.emplace_back(body[k], body[k + 2]);
                    k += 3;
                    continue;
                }
                const std::u32string folded = utf32(foldCase(fromUtf32(std::u32string_view(&body[k], 1))));
                if (folded.size() == 1)
                    token.text += folded;
                else if (!folded.empty())
                    token.runs.push_back(folded);
                ++k;
            }
            tokens.push_back(std::move(token));
        } else {
            literal += c;
        }
    }
    flush();

    compiled.pieces.emplace_back();
    for (const Token<char32_t>& token : tokens) {
        if (token.kind == Kind::Literal)
            compiled.pieces.back() += token.text;
        else if (token.kind == Kind::AnyRun)
            compiled.pieces.emplace_back();
        else
            compiled.simple = false;
    }
    return compiled;
}

// The same pattern for ASCII texts, when the pattern itself is ASCII (its
// folded form is then ASCII too).
Compiled<char> narrowed(const Compiled<char32_t>& wide)
{
    const auto narrow = [](const std::u32string& s) { return std::string(s.begin(), s.end()); };
    Compiled<char> compiled;
    compiled.valid = wide.valid;
    compiled.simple = wide.simple;
    for (const Token<char32_t>& t : wide.tokens) {
        Token<char> token{t.kind, narrow(t.text), {}, t.ranges, t.negated};
        for (const std::u32string& run : t.runs) token.runs.push_back(narrow(run));
        compiled.tokens.push_back(std::move(token));
    }
    for (const std::u32string& piece : wide.pieces) compiled.pieces.push_back(narrow(piece));
    return compiled;
}

// The text starts with the first piece, ends with the last and holds the
// others in order between, without overlapping.
template <typename Char>
bool matchPieces(std::basic_string_view<Char> text, const std::vector<std::basic_string<Char>>& pieces)
{
    using View = std::basic_string_view<Char>;
    if (pieces.size() == 1) return text == View(pieces.front());
    const View head = pieces.front();
    const View tail = pieces.back();
    if (text.size() < head.size() + tail.size()) return false;
    if (text.substr(0, head.size()) != head) return false;
    if (text.substr(text.size() - tail.size()) != tail) return false;
    std::size_t from = head.size();
    const std::size_t end = text.size() - tail.size();
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        const View piece = pieces[i];
        const std::size_t at = text.substr(0, end).find(piece, from);
        if (at == View::npos) return false;
        from = at + piece.size();
    }
    return true;
}

template <typename Char>
bool classTakes(const Token<Char>& token, Char c)
{
    bool member = token.text.find(c) != std::basic_string<Char>::npos;
    for (const auto& range : token.ranges) member = member || inRange(char32_t(c), range);
    if (token.negated)
        for (const auto& run : token.runs) member = member || run.front() == c;
    return member != token.negated;
}

// Every position the pattern can have reached in the text after each step,
// so no pattern makes the match take more than steps times text length.
template <typename Char>
bool matchTokens(std::basic_string_view<Char> text, const std::vector<Token<Char>>& tokens)
{
    const std::size_t n = text.size();
    std::vector<char> reached(n + 1, 0), next(n + 1, 0);
    reached[0] = 1;
    for (const Token<Char>& token : tokens) {
        std::fill(next.begin(), next.end(), 0);
        bool any = false;
        const auto reach = [&](std::size_t p) {
            next[p] = 1;
            any = true;
        };
        for (std::size_t p = 0; p <= n; ++p) {
            if (!reached[p]) continue;
            switch (token.kind) {
            case Kind::AnyRun:
                for (std::size_t q = p; q <= n; ++q) reach(q);
                p = n;
                break;
            case Kind::AnyOne:
                if (p < n) reach(p + 1);
                break;
            case Kind::Digit:
                if (p < n && text[p] >= Char('0') && text[p] <= Char('9')) reach(p + 1);
                break;
            case Kind::Literal:
                if (text.substr(p, token.text.size()) == token.text) reach(p + token.text.size());
                break;
            case Kind::Class:
                if (p < n && classTakes(token, text[p])) reach(p + 1);
                if (!token.negated)
                    for (const auto& run : token.runs)
                        if (text.substr(p, run.size()) == run) reach(p + run.size());
                break;
            }
        }
        if (!any) return false;
        reached.swap(next);
    }
    return reached[n] != 0;
}

template <typename Char>
bool run(const Compiled<Char>& pattern, std::basic_string_view<Char> text)
{
    if (!pattern.valid) return false;
    return pattern.simple ? matchPieces(text, pattern.pieces) : matchTokens(text, pattern.tokens);
}

// A pattern prepared once per query run (the engine keeps it beside the
// bound value) and matched against every row.
struct PreparedPattern {
    explicit PreparedPattern(const unsigned char* text, int length)
        : wide(compile(utf32(fromUtf8(text, length))))
    {
        ascii = isAscii(text, length);
        if (ascii) narrow = narrowed(wide);
    }
    PreparedPattern(const PreparedPattern&) = delete;
    PreparedPattern& operator=(const PreparedPattern&) = delete;

    bool matches(const unsigned char* text, int length) const
    {
        // Folding maps ASCII to ASCII; only a text that is not ASCII (the
        // Kelvin sign folds to k) needs Unicode folding.
        if (ascii && isAscii(text, length)) {
            std::string lowered(reinterpret_cast<const char*>(text), std::size_t(length));
            for (char& c : lowered) c = char(lowerAscii(static_cast<unsigned char>(c)));
            return run<char>(narrow, lowered);
        }
        const std::u32string folded = utf32(foldCase(fromUtf8(text, length)));
        return run<char32_t>(wide, folded);
    }

    Compiled<char32_t> wide;
    bool ascii = false;
    Compiled<char> narrow;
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

QString foldCase(const QString& text)
{
    if (!text.contains(QChar(kDotlessI))) return foldRun(text);
    QString folded;
    qsizetype from = 0;
    for (qsizetype at; (at = text.indexOf(QChar(kDotlessI), from)) >= 0; from = at + 1)
        folded += foldRun(text.mid(from, at - from)) + QChar(kDotlessI);
    return folded + foldRun(text.mid(from));
}

int compareNoCase(const QString& a, const QString& b) { return foldCase(a).compare(foldCase(b)); }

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
