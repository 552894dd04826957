/*
 * Finds a status radio's rule in kStatusRadioRules and builds its history text: the rule's lead,
 * then the engineer's initials.
 */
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

} // namespace qf
