#include "faults/fault_history.h"

namespace qf {

const StatusRadioRule& statusRadioRule(StatusRadio radio)
{
    for (const StatusRadioRule& rule : kStatusRadioRules)
        if (rule.radio == radio) return rule;
    return kStatusRadioRules[0];
}

QString statusChangeText(StatusRadio radio, const QString& initials)
{
    return QString::fromLatin1(statusRadioRule(radio).historyLead) + initials;
}

QString editorTextOfDescription(const QString& description)
{
    QString text = description;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

QString descriptionOfEditorText(const QString& editorText)
{
    QString text = editorText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

} // namespace qf
