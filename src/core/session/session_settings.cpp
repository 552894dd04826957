/*
 * Holds the two process-wide records as function-local statics, made on first use, and counts
 * nested MailInProgressHold objects so MailInProgress stays -1 until the last hold ends.
 */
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

MailInProgressHold::MailInProgressHold()
{
    ++appState().MailHolds;
    appState().MailInProgress = kTrue;
}

MailInProgressHold::~MailInProgressHold()
{
    AppState& state = appState();
    // The guard keeps the count from going below zero.
    if (state.MailHolds > 0) --state.MailHolds;
    state.MailInProgress = state.MailHolds > 0 ? kTrue : kFalse;
}

QString versionText()
{
    return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

} // namespace qf
