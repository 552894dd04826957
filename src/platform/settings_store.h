#pragma once
// The per-user application settings store (organisation and application
// "Quillfern"); only the main window's size lives here.

#include <QString>
#include <optional>

namespace qf {

// The value of key in section, or nullopt when it is not stored.
std::optional<QString> readStoredSetting(const QString& section, const QString& key);
void writeStoredSetting(const QString& section, const QString& key, const QString& value);

} // namespace qf
