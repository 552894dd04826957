#include "refdata/changed_fields.h"

#include <QVariant>

#include "core/database/codes.h"
#include "core/database/schema.h"
#include "platform/db/data_source.h"
#include "refdata/leading_number.h"

namespace qf {

namespace {
QString latin(const char* text) { return QString::fromLatin1(text); }
} // namespace

void putChanged(db::Recordset& row, const char* field, const QString& shown, const QString& loaded,
                const QVariant& value)
{
    if (shown != loaded) row.setField(latin(field), value);
}

bool renewalToBeWritten(const ContractBoxes& loaded, const ContractBoxes& shown)
{
    return shown.onContract && (!loaded.onContract || shown.renewal != loaded.renewal);
}

void writeContractChanges(db::Recordset& customer, const ContractBoxes& loaded, const ContractBoxes& shown,
                          const std::optional<QString>& renewalIso)
{
    using namespace field;
    if (!shown.onContract) {
        if (!loaded.onContract) return;
        customer.setField(latin(Contract), latin(ContractFlag::NotOnContract));
        customer.setField(latin(ContractLevel), QString());
        customer.setField(latin(ContractNum), QString());
        customer.setField(latin(NumSiteVisits), 0);
        customer.setField(latin(RenewalDate), QVariant());
        return;
    }
    const bool takenOn = !loaded.onContract;
    if (takenOn) customer.setField(latin(Contract), latin(ContractFlag::OnContract));
    if (takenOn || shown.level != loaded.level) customer.setField(latin(ContractLevel), shown.level);
    if (takenOn || shown.number != loaded.number) customer.setField(latin(ContractNum), shown.number);
    if (takenOn || shown.visitsMade != loaded.visitsMade)
        customer.setField(latin(NumSiteVisits), leadingNumberValue(shown.visitsMade));
    if (renewalIso && renewalToBeWritten(loaded, shown)) customer.setField(latin(RenewalDate), *renewalIso);
}

} // namespace qf
