/*
 * Turns multi-line box text into the CR LF form kept in the database, and lets a box filled from a
 * stored text hand that text back unchanged. showStoredText keeps the stored text and the box's
 * own rendering of it on two dynamic properties. storedText returns the stored original while the
 * box still shows that rendering, and otherwise rebuilds the line breaks. boxText picks the
 * reading by control type.
 */
#include "platform/ui/text_box.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTextEdit>
#include <QVariant>

namespace qf {

namespace {
// What the box was filled with, and the text it showed then.
constexpr char kStoredProperty[] = "qfStoredText";
constexpr char kShownProperty[] = "qfShownText";
} // namespace

QString withCrLfLineBreaks(const QString& text)
{
    QString stored;
    stored.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            // CR followed by LF is one break, so the LF is skipped: "a\r\nb" gives one CR LF, not
            // two.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
            stored += QLatin1String("\r\n");
        } else if (c == QLatin1Char('\n')) {
            stored += QLatin1String("\r\n");
        } else {
            stored += c;
        }
    }
    return stored;
}

void showStoredText(QTextEdit& box, const QString& stored)
{
    box.setPlainText(stored);
    box.setProperty(kStoredProperty, stored);
    // Recorded after filling, as the box may render the stored text differently.
    box.setProperty(kShownProperty, box.toPlainText());
}

QString storedText(const QTextEdit& box)
{
    const QString shown = box.toPlainText();
    const QVariant filled = box.property(kStoredProperty);
    // Any edit makes shown differ, so the text falls through to rebuilt line breaks.
    if (filled.isValid() && box.property(kShownProperty).toString() == shown) return filled.toString();
    return withCrLfLineBreaks(shown);
}

QString boxText(const QWidget* control)
{
    if (auto* box = qobject_cast<const QLineEdit*>(control)) return box->text();
    if (auto* rich = qobject_cast<const QTextEdit*>(control)) return storedText(*rich);
    if (auto* list = qobject_cast<const QComboBox*>(control)) return list->currentText();
    return {};
}

} // namespace qf
