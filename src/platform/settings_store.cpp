#include "platform/settings_store.h"

#include <QSettings>

namespace qf {

std::optional<QString> readStoredSetting(const QString& section, const QString& key)
{
    QSettings store(QStringLiteral("Quillfern"), QStringLiteral("Quillfern"));
    const QString path = section + QLatin1Char('/') + key;
    if (!store.contains(path)) return std::nullopt;
    return store.value(path).toString();
}

void writeStoredSetting(const QString& section, const QString& key, const QString& value)
{
    QSettings store(QStringLiteral("Quillfern"), QStringLiteral("Quillfern"));
    store.setValue(section + QLatin1Char('/') + key, value);
    store.sync();
}

} // namespace qf
