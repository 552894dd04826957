#pragma once
// Protection of a stored secret (the POP3 password) for the current user:
// sealed with a random per-user key kept in the user's configuration folder
// (mode 0600) and written as a marker followed by base64 text.

#include <QString>
#include <optional>

#include "platform/seam.h"

namespace qf {

// True when text carries the marker of a protected value.
bool isProtectedSecret(const QString& text);
// The protected text form of secret; an empty secret gives an empty text.
// nullopt when no key could be made or stored.
std::optional<QString> protectSecret(const QString& secret);
// The secret back from its protected form; nullopt when it cannot be
// unprotected for this user (another user's key, a damaged value).
std::optional<QString> unprotectSecret(const QString& text);

// The folder that holds the key: the user's configuration folder's own,
// or another while the seam holds one (tests point it elsewhere).
QString secretKeyFolder();
Seam<QString>& secretKeyFolderSeam();

} // namespace qf
