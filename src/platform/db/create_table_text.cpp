#include "platform/db/create_table_text.h"

#include <vector>

namespace qf::db {

namespace {

// ---------------------------------------------------------------------------
// Tokens, as the engine's tokenizer cuts the text

enum class Kind {
    Word,    // an unquoted name or keyword
    Quoted,  // a name or text in quotes or brackets
    Other,   // a number, a blob literal, an operator, an unterminated quote
    Open,
    Close,
    Comma,
};

struct Token {
    Kind kind;
    qsizetype start;
    qsizetype end;
};

// The engine opens a run of blanks only at these five; once open, the run
// goes on through a vertical tab too. A vertical tab anywhere else is a
// token the engine refuses.
bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r'; }
bool continuesBlanks(char16_t c) { return isBlank(c) || c == u'\v'; }
bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
// Every character beyond ASCII may be part of a name, as every byte of its
// UTF-8 form is to the engine.
bool startsWord(char16_t c) { return isAsciiLetter(c) || c == u'_' || c >= 0x80; }
bool continuesWord(char16_t c) { return startsWord(c) || isDigit(c) || c == u'$'; }
char16_t closingQuote(char16_t c)
{
    switch (c) {
    case u'"': return u'"';
    case u'\'': return u'\'';
    case u'`': return u'`';
    case u'[': return u']';
    default: return 0;
    }
}

std::vector<Token> tokenize(QStringView text)
{
    std::vector<Token> tokens;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = text[i].unicode();
        const qsizetype start = i;
        if (isBlank(c)) {
            while (i < n && continuesBlanks(text[i].unicode())) ++i;
            continue;
        }
        if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
            while (i < n && text[i] != u'\n') ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            i += 2;
            while (i < n && !(text[i] == u'*' && i + 1 < n && text[i + 1] == u'/')) ++i;
            i = i < n ? i + 2 : n;
            continue;
        }
        Kind kind = Kind::Other;
        if ((c == u'x' || c == u'X') && i + 1 < n && text[i + 1] == u'\'') {
            // A blob literal, x'0A': one token up to its closing quote.
            i += 2;
            while (i < n && text[i] != u'\'') ++i;
            i = i < n ? i + 1 : n;
        } else if (startsWord(c)) {
            while (i < n && continuesWord(text[i].unicode())) ++i;
            kind = Kind::Word;
        } else if (const char16_t close = closingQuote(c)) {
            // A quote doubled inside quotes is one quote; brackets hold no quote.
            kind = Kind::Other;  // until the closing quote is found
            for (++i; i < n; ++i) {
                if (text[i] != close) continue;
                if (close != u']' && i + 1 < n && text[i + 1] == close) {
                    ++i;
                    continue;
                }
                ++i;
                kind = Kind::Quoted;
                break;
            }
        } else if (isDigit(c) || (c == u'.' && i + 1 < n && isDigit(text[i + 1].unicode()))) {
            while (i < n && (continuesWord(text[i].unicode()) || text[i] == u'.')) ++i;
        } else {
            ++i;
            if (c == u'(') kind = Kind::Open;
            if (c == u')') kind = Kind::Close;
            if (c == u',') kind = Kind::Comma;
        }
        tokens.push_back({kind, start, i});
    }
    return tokens;
}

// Names compare as the engine compares them: ASCII letters without regard to case.
bool sameText(QStringView a, QStringView b)
{
    if (a.size() != b.size()) return false;
    const auto folded = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (qsizetype i = 0; i < a.size(); ++i)
        if (folded(a[i].unicode()) != folded(b[i].unicode())) return false;
    return true;
}

// The engine's reading of a quoted name: the text inside the quotes, each
// doubled quote one quote. Anything else stands as it is.
QString dequoted(QStringView text)
{
    if (text.isEmpty()) return QString();
    const char16_t close = closingQuote(text[0].unicode());
    if (!close) return text.toString();
    QString name;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i] == close) {
            if (i + 1 < text.size() && text[i + 1] == close) {
                name += close;
                ++i;
                continue;
            }
            break;
        }
        name += text[i];
    }
    return name;
}

// ---------------------------------------------------------------------------
// The statement

class Reader {
public:
    explicit Reader(const QString& sql) : m_text(sql), m_tokens(tokenize(sql)) {}

    CreateTableText read()
    {
        CreateTableText table;
        // CREATE [TEMP | TEMPORARY] TABLE; a virtual table's list is its module's.
        qsizetype i = 0;
        if (!isWord(i, u"CREATE")) return table;
        ++i;
        if (isWord(i, u"TEMP") || isWord(i, u"TEMPORARY")) ++i;
        if (!isWord(i, u"TABLE")) return table;
        // The list opens at the first bracket after the name, unless AS comes first.
        qsizetype open = i + 1;
        while (open < count() && kind(open) != Kind::Open) {
            if (isWord(open, u"AS")) return table;
            ++open;
        }
        if (open >= count()) return table;

        qsizetype depth = 0;
        qsizetype itemStart = open + 1;
        qsizetype close = -1;
        std::vector<std::pair<qsizetype, qsizetype>> items;
        for (qsizetype t = open; t < count() && close < 0; ++t) {
            if (kind(t) == Kind::Open) {
                ++depth;
            } else if (kind(t) == Kind::Close) {
                if (--depth == 0) {
                    items.emplace_back(itemStart, t);
                    close = t;
                }
            } else if (kind(t) == Kind::Comma && depth == 1) {
                items.emplace_back(itemStart, t);
                itemStart = t + 1;
            }
        }
        if (close < 0) return table;
        table.columnList = true;

        for (const auto& [first, last] : items) {
            if (first >= last) continue;
            if (startsTableConstraint(first))
                readTableConstraints(first, last, table);
            else
                table.columns.append(readColumn(first, last));
        }

        // Table options: WITHOUT ROWID, STRICT, parted by commas.
        table.options = {m_tokens[close].end, m_tokens.back().end};
        for (qsizetype t = close + 1; t < count(); ++t) {
            if (isWord(t, u"WITHOUT") && isWord(t + 1, u"ROWID")) table.withoutRowid = true;
            if (isWord(t, u"STRICT")) table.strict = true;
        }
        return table;
    }

private:
    qsizetype count() const { return qsizetype(m_tokens.size()); }
    Kind kind(qsizetype t) const { return m_tokens[size_t(t)].kind; }
    QStringView textOf(qsizetype t) const
    {
        const Token& token = m_tokens[size_t(t)];
        return QStringView(m_text).mid(token.start, token.end - token.start);
    }
    bool isWord(qsizetype t, QStringView word) const
    {
        return t >= 0 && t < count() && kind(t) == Kind::Word && sameText(textOf(t), word);
    }
    bool isConstraintWord(qsizetype t) const
    {
        return isWord(t, u"PRIMARY") || isWord(t, u"UNIQUE") || isWord(t, u"CHECK") || isWord(t, u"FOREIGN");
    }
    bool startsTableConstraint(qsizetype t) const { return isWord(t, u"CONSTRAINT") || isConstraintWord(t); }
    TextSpan spanOf(qsizetype first, qsizetype last) const
    {
        return {m_tokens[size_t(first)].start, m_tokens[size_t(last - 1)].end};
    }

    ColumnText readColumn(qsizetype first, qsizetype last) const
    {
        ColumnText column;
        column.name = dequoted(textOf(first));
        column.definition = spanOf(first, last);
        qsizetype depth = 0;
        for (qsizetype t = first + 1; t < last; ++t) {
            if (kind(t) == Kind::Open) ++depth;
            if (kind(t) == Kind::Close) --depth;
            if (depth == 0 && isWord(t, u"PRIMARY") && isWord(t + 1, u"KEY")) column.primaryKey = true;
        }
        return column;
    }

    // One item of the list may hold several table constraints: the engine
    // lets them follow one another without a comma.
    void readTableConstraints(qsizetype first, qsizetype last, CreateTableText& table) const
    {
        qsizetype t = first;
        while (t < last) {
            const qsizetype start = t;
            if (isWord(t, u"CONSTRAINT")) t += 2;  // the keyword and the constraint's name
            const bool primary = isWord(t, u"PRIMARY");
            // The constraint runs to the next one's first word outside brackets.
            qsizetype depth = 0;
            qsizetype end = t + 1;
            for (; end < last; ++end) {
                if (kind(end) == Kind::Open) ++depth;
                if (kind(end) == Kind::Close) --depth;
                if (depth == 0 && kind(end) == Kind::Word && startsTableConstraint(end)) break;
            }
            end = std::min(end, last);
            TableConstraintText constraint;
            constraint.span = spanOf(start, std::max(end, start + 1));
            if (primary) constraint.primaryKey = keyColumns(t, end);
            constraint.afterComma = start == first;
            table.constraints.append(constraint);
            t = std::max(end, start + 1);
        }
    }

    // The names in the first bracket of PRIMARY KEY (...): the first name of
    // each item, inner brackets aside, as the engine takes a quoted text
    // there for a name too.
    QStringList keyColumns(qsizetype first, qsizetype last) const
    {
        QStringList names;
        qsizetype t = first;
        while (t < last && kind(t) != Kind::Open) ++t;
        qsizetype depth = 0;
        bool named = false;
        for (; t < last; ++t) {
            if (kind(t) == Kind::Open) {
                ++depth;
            } else if (kind(t) == Kind::Close) {
                if (--depth == 0) break;
            } else if (kind(t) == Kind::Comma && depth == 1) {
                named = false;
            } else if (!named && (kind(t) == Kind::Word || kind(t) == Kind::Quoted)) {
                names << dequoted(textOf(t));
                named = true;
            }
        }
        return names;
    }

    const QString& m_text;
    std::vector<Token> m_tokens;
};

} // namespace

bool sameName(const QString& a, const QString& b) { return sameText(a, b); }

int CreateTableText::column(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (sameName(columns[i].name, name)) return i;
    return -1;
}

CreateTableText readCreateTable(const QString& sql) { return Reader(sql).read(); }

} // namespace qf::db
