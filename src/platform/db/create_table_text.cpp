#include "platform/db/create_table_text.h"

#include <QChar>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace qf::db {

QHash<QString, QString> columnDefinitions(const QString& createSql)
{
    QHash<QString, QString> definitions;
    QStringList pieces;
    QString piece;
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < createSql.size(); ++i) {
        const QChar c = createSql[i];
        if (!quote.isNull()) {
            if (c == quote) {
                if (quote != QLatin1Char(']') && i + 1 < createSql.size() && createSql[i + 1] == quote) {
                    if (depth > 0) piece += c;
                    ++i;
                } else {
                    quote = QChar();
                }
            }
            if (depth > 0) piece += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            quote = QLatin1Char(']');
        } else if (c == QLatin1Char('(')) {
            if (++depth == 1) continue;
        } else if (c == QLatin1Char(')')) {
            if (--depth == 0) {
                pieces << piece;
                break;
            }
        } else if (c == QLatin1Char(',') && depth == 1) {
            pieces << piece;
            piece.clear();
            continue;
        }
        if (depth > 0) piece += c;
    }

    static const QSet<QString> tableConstraints = {
        QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"), QStringLiteral("UNIQUE"),
        QStringLiteral("CHECK"), QStringLiteral("FOREIGN")};
    for (const QString& raw : pieces) {
        const QString definition = raw.trimmed();
        if (definition.isEmpty()) continue;
        QString name;
        const QChar first = definition[0];
        if (first == QLatin1Char('"') || first == QLatin1Char('`') || first == QLatin1Char('[') ||
            first == QLatin1Char('\'')) {
            const QChar close = first == QLatin1Char('[') ? QLatin1Char(']') : first;
            for (qsizetype i = 1; i < definition.size(); ++i) {
                if (definition[i] == close) {
                    if (close != QLatin1Char(']') && i + 1 < definition.size() &&
                        definition[i + 1] == close) {
                        name += close;
                        ++i;
                        continue;
                    }
                    break;
                }
                name += definition[i];
            }
        } else {
            name = definition.section(QRegularExpression(QStringLiteral("\\s")), 0, 0);
            if (tableConstraints.contains(name.toUpper())) continue;
        }
        definitions.insert(name.toLower(), definition);
    }
    return definitions;
}

} // namespace qf::db
