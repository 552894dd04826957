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

constexpr char16_t kDotlessI = u'\u0131';

// Lower-casing and then upper-casing apply the full case mappings (ß and ẞ
// become SS, the ligature ﬁ becomes FI, İ becomes I with a combining dot),
// and simple folding of that gives the full folded form of every character
// except the dotless i, which upper-cases to I but folds to itself.
QString foldRun(const QString& text) { return text.toLower().toUpper().toCaseFolded(); }

// The code points of a text; a lone surrogate is U+FFFD, as toUcs4 gives it.
std::u32string utf32(QStringView text)
{
    std::u32string points(std::size_t(text.size()), U'\0');
    std::size_t n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            points[n++] = char32_t(QChar::surrogateToUcs4(unit, text[++i].unicode()));
        else
            points[n++] = QChar::isSurrogate(unit) ? U'\uFFFD' : char32_t(unit);
    }
    points.resize(n);
    return points;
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

// Every character kept: QString::fromUtf8 takes a leading U+FEFF for a byte
// order mark and drops it, which would make a text starting with one equal
// the text without it.
QString fromUtf8(const unsigned char* text, int length)
{
    constexpr unsigned char kMark[] = {0xEF, 0xBB, 0xBF};
    int marks = 0;
    while (length - 3 * marks >= 3 && std::equal(kMark, kMark + 3, text + 3 * marks)) ++marks;
    QString s = QString::fromUtf8(reinterpret_cast<const char*>(text) + 3 * marks, length - 3 * marks);
    if (marks > 0) s.prepend(QString(marks, QChar(0xFEFF)));
    return s;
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
    // Literal: the folded run. Class: the members whose fold is one character.
    std::basic_string<Char> text;
    // Class: the folds of the members that fold to several characters (ß to
    // ss); a character of the text is a member when its own fold is one of them.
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
    if (within(c)) return true;
    if (c < 0x80) {
        const auto a = static_cast<unsigned char>(c);
        return within(lowerAscii(a)) || within(a >= 'a' && a <= 'z' ? a - ('a' - 'A') : a);
    }
    return within(QChar::toUpper(c)) || within(QChar::toLower(c));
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

// A text as patterns see it: its characters (code points) and the full case
// fold of each, laid end to end. A pattern takes whole characters: "?" and
// a list one character each, a literal run the characters whose folds
// together equal its fold.
template <typename Char>
struct Subject {
    std::basic_string<Char> folded;
    // Where the fold of each character begins in folded, and folded's length
    // last; empty while every character folds to exactly one.
    std::vector<std::size_t> starts;
    // The characters as typed; empty for ASCII, whose folded characters
    // stand for them, and where the pattern looks only at folds.
    std::u32string chars;

    std::size_t length() const { return starts.empty() ? folded.size() : starts.size() - 1; }
    std::size_t start(std::size_t i) const { return starts.empty() ? i : starts[i]; }
    char32_t character(std::size_t i) const { return chars.empty() ? char32_t(folded[i]) : chars[i]; }
    std::basic_string_view<Char> foldOf(std::size_t i) const
    {
        return std::basic_string_view<Char>(folded).substr(start(i), start(i + 1) - start(i));
    }
    // Whether offset at of folded is where a character's fold begins (or the end).
    bool boundary(std::size_t at) const
    {
        return starts.empty() || std::binary_search(starts.begin(), starts.end(), at);
    }
};

constexpr auto kNoCharacter = std::size_t(-1);

// The character after the run of characters from i whose folds equal the
// literal, or kNoCharacter when the literal ends inside a character's fold
// or differs.
template <typename Char>
std::size_t afterLiteral(const Subject<Char>& s, std::size_t i, const std::basic_string<Char>& literal)
{
    const std::size_t at = s.start(i);
    // Most positions differ at once.
    if (at + literal.size() > s.folded.size() || s.folded[at] != literal.front()) return kNoCharacter;
    if (s.folded.compare(at, literal.size(), literal) != 0) return kNoCharacter;
    if (s.starts.empty()) return i + literal.size();
    const std::size_t end = at + literal.size();
    std::size_t j = i + 1;
    while (s.starts[j] < end) ++j;
    return s.starts[j] == end ? j : kNoCharacter;
}

// The text starts with the first piece, ends with the last and holds the
// others in order between, without overlapping, each on whole characters.
template <typename Char>
bool matchPieces(const Subject<Char>& s, const std::vector<std::basic_string<Char>>& pieces)
{
    using View = std::basic_string_view<Char>;
    const View text = s.folded;
    if (pieces.size() == 1) return text == View(pieces.front());
    const View head = pieces.front();
    const View tail = pieces.back();
    if (text.size() < head.size() + tail.size()) return false;
    const std::size_t end = text.size() - tail.size();
    if (text.substr(0, head.size()) != head || !s.boundary(head.size())) return false;
    if (text.substr(end) != tail || !s.boundary(end)) return false;
    const View body = text.substr(0, end);
    std::size_t from = head.size();
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        const View piece = pieces[i];
        std::size_t at = body.find(piece, from);
        while (at != View::npos && !(s.boundary(at) && s.boundary(at + piece.size())))
            at = body.find(piece, at + 1);
        if (at == View::npos) return false;
        from = at + piece.size();
    }
    return true;
}

template <typename Char>
bool classTakes(const Token<Char>& token, const Subject<Char>& s, std::size_t i)
{
    const std::basic_string_view<Char> fold = s.foldOf(i);
    bool member = false;
    if (fold.size() == 1)
        member = token.text.find(fold.front()) != std::basic_string<Char>::npos;
    else
        for (const auto& run : token.runs) member = member || fold == run;
    const char32_t c = s.character(i);
    // The fold counts where it differs (the Kelvin sign folds to k).
    const bool foldToo = fold.size() == 1 && char32_t(fold.front()) != c;
    for (const auto& range : token.ranges)
        member = member || inRange(c, range) || (foldToo && inRange(char32_t(fold.front()), range));
    return member != token.negated;
}

// Every character position the pattern can have reached in the text after
// each step, so no pattern makes the match take more than steps times text
// length.
template <typename Char>
bool matchTokens(const Subject<Char>& s, const std::vector<Token<Char>>& tokens)
{
    const std::size_t n = s.length();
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
                if (p < n && s.character(p) >= U'0' && s.character(p) <= U'9') reach(p + 1);
                break;
            case Kind::Literal:
                if (const std::size_t q = afterLiteral(s, p, token.text); q != kNoCharacter) reach(q);
                break;
            case Kind::Class:
                if (p < n && classTakes(token, s, p)) reach(p + 1);
                break;
            }
        }
        if (!any) return false;
        reached.swap(next);
    }
    return reached[n] != 0;
}

template <typename Char>
bool run(const Compiled<Char>& pattern, const Subject<Char>& text)
{
    if (!pattern.valid) return false;
    return pattern.simple ? matchPieces(text, pattern.pieces) : matchTokens(text, pattern.tokens);
}

// ASCII folds to its lower case, one character for one.
template <typename Char>
Subject<Char> asciiSubject(const unsigned char* text, int length)
{
    Subject<Char> s;
    s.folded.resize(std::size_t(length));
    for (int i = 0; i < length; ++i) s.folded[std::size_t(i)] = Char(lowerAscii(text[i]));
    return s;
}

std::size_t codePoints(QStringView text)
{
    return std::size_t(text.size() - std::count_if(text.begin(), text.end(), [](QChar u) { return u.isLowSurrogate(); }));
}

// withCharacters: whether the pattern looks at characters themselves (a
// digit or a list), not only at their folds.
Subject<char32_t> wideSubject(const unsigned char* text, int length, bool withCharacters)
{
    if (isAscii(text, length)) return asciiSubject<char32_t>(text, length);
    const QString typed = fromUtf8(text, length);
    Subject<char32_t> s;
    s.folded = utf32(foldCase(typed));
    // Folding goes character by character and never drops one, so folds of
    // the same length are one for one.
    const bool oneForOne = s.folded.size() == codePoints(typed);
    if (withCharacters || !oneForOne) s.chars = utf32(typed);
    if (oneForOne) return s;
    // Some character folds to several (ß to ss, ﬁ to fi): fold each on its
    // own to know where its fold ends.
    s.folded.clear();
    s.starts.reserve(s.chars.size() + 1);
    for (char32_t c : s.chars) {
        s.starts.push_back(s.folded.size());
        if (c < 0x80)
            s.folded += char32_t(lowerAscii(static_cast<unsigned char>(c)));
        else
            s.folded += utf32(foldCase(fromUtf32(std::u32string_view(&c, 1))));
    }
    s.starts.push_back(s.folded.size());
    return s;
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
        if (ascii && isAscii(text, length)) return run<char>(narrow, asciiSubject<char>(text, length));
        return run<char32_t>(wide, wideSubject(text, length, !wide.simple));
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
