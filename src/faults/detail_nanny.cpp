/*
 * Walks kNannyChecks in table order and returns the first enabled check whose detail is empty.
 */
#include "faults/detail_nanny.h"

namespace qf {

const NannyCheck* firstFailedNannyCheck(const SessionSettings& session, const FaultFormValues& values)
{
    for (const NannyCheck& check : kNannyChecks) {
        if (session.*check.setting == kTrue && check.value(values).isEmpty()) return &check;
    }
    return nullptr;
}

} // namespace qf
