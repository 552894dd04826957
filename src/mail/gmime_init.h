#pragma once
// GMime's one-time start-up, for every file of the mail library that uses it.

namespace qf::mail {

// Starts GMime the first time it is called.
void ensureGMime();

} // namespace qf::mail
