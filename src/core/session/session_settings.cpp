#include "core/session/session_settings.h"

namespace qf {

SessionSettings& settings()
{
    static SessionSettings s;
    return s;
}

AppState& appState()
{
    static AppState a;
    return a;
}

void resetProcessState()
{
    settings() = SessionSettings{};
    appState() = AppState{};
}

QString versionText()
{
    return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

} // namespace qf
