/*
 * Decides what a save writes: a single field only when its box text differs from the text loaded,
 * and the contract fields as one group through writeContractChanges. renewalAfterSave goes through
 * the same cases branch for branch to give the renewal date the record then holds, which the
 * window keeps as its next loaded value. The caller passes the boxes as read, the boxes as shown
 * now and the typed renewal date already in stored form, or none when it was refused.
 */
#include "refdata/changed_fields.h"

#include <QVariant>

#include "core/database/codes.h"
#include "core/database/schema.h"
#include "platform/db/data_source.h"
#include "refdata/leading_number.h"

namespace qf {

void putChanged(db::Recordset& row, const char* field, const QString& shown, const QString& loaded,
                const QVariant& value)
{
    if (shown != loaded) row.setField(field, value);
}

bool renewalToBeWritten(const ContractBoxes& loaded, const ContractBoxes& shown)
{
    // Taking the contract on writes the date even when its text is unchanged; a kept contract
    // writes it only when its text differs.
    return shown.onContract && (!loaded.onContract || shown.renewal != loaded.renewal);
}

bool contractChanged(const ContractBoxes& loaded, const ContractBoxes& shown)
{
    return shown.onContract != loaded.onContract || shown.level != loaded.level || shown.number != loaded.number
        || shown.visitsMade != loaded.visitsMade || shown.renewal != loaded.renewal;
}

void writeContractChanges(db::Recordset& customer, const ContractBoxes& loaded, const ContractBoxes& shown,
                          const std::optional<QString>& renewalIso)
{
    using namespace field;
    // Nothing of the group changed: the fields keep whatever is stored, including a change made
    // elsewhere.
    if (!contractChanged(loaded, shown)) return;
    if (!shown.onContract) {
        customer.setField(Contract, QString::fromLatin1(ContractFlag::NotOnContract));
        customer.setField(ContractLevel, QString());
        customer.setField(ContractNum, QString());
        customer.setField(NumSiteVisits, 0);
        customer.setField(RenewalDate, QVariant());
        return;
    }
    customer.setField(Contract, QString::fromLatin1(ContractFlag::OnContract));
    customer.setField(ContractLevel, shown.level);
    customer.setField(ContractNum, shown.number);
    customer.setField(NumSiteVisits, leadingNumberValue(shown.visitsMade));
    if (renewalToBeWritten(loaded, shown)) {
        if (renewalIso) customer.setField(RenewalDate, *renewalIso);
    } else if (loaded.storedRenewal) {
        customer.setField(RenewalDate, *loaded.storedRenewal);
    }
}

std::optional<QVariant> renewalAfterSave(const ContractBoxes& loaded, const ContractBoxes& shown,
                                         const std::optional<QString>& renewalIso)
{
    // Unchanged gives the loaded date, off contract gives Null (an invalid QVariant), a date left
    // as shown gives the loaded date and a typed one its stored form.
    if (!contractChanged(loaded, shown)) return loaded.storedRenewal;
    if (!shown.onContract) return QVariant();
    if (!renewalToBeWritten(loaded, shown)) return loaded.storedRenewal;
    // A refused date left the stored one, which the window does not know.
    if (!renewalIso) return std::nullopt;
    return QVariant(*renewalIso);
}

} // namespace qf
