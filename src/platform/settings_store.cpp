#include "platform/settings_store.h"

#include <QSettings>

namespace qf {

namespace {

QString settingPath(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }

} // namespace

std::optional<QString> readStoredSetting(const QString& section, const QString& key)
{
    QSettings store(QStringLiteral("Quillfern"), QStringLiteral("Quillfern"));
    const QString path = settingPath(section, key);
    if (!store.contains(path)) return std::nullopt;
    return store.value(path).toString();
}

void writeStoredSettings(const QString& section, const QList<std::pair<QString, QString>>& values)
{
    QSettings store(QStringLiteral("Quillfern"), QStringLiteral("Quillfern"));
    // Writing the store replaces its file and waits for the disk: worth
    // it only for a value that differs.
    bool changed = false;
    for (const auto& [key, value] : values) {
        const QString path = settingPath(section, key);
        if (store.contains(path) && store.value(path).toString() == value) continue;
        store.setValue(path, value);
        changed = true;
    }
    if (changed) store.sync();
}

} // namespace qf
