#pragma once
// The per-user application settings store (organisation and application
// "Quillfern"); only the main window's size lives here.

#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace qf {

// The value of key in section, or nullopt when it is not stored.
std::optional<QString> readStoredSetting(const QString& section, const QString& key);

// Stores each (key, value) in section with one write of the store; when
// every key already holds its value, the store is not written at all.
void writeStoredSettings(const QString& section, const QList<std::pair<QString, QString>>& values);

} // namespace qf
