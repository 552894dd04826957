/*
 * Runs g_mime_init once per process, however many callers ask, through a function-local static.
 */
#include <gmime/gmime.h>

#include "mail/gmime_init.h"

namespace qf::mail {

void ensureGMime()
{
    static const bool initialised = [] {
        g_mime_init();
        return true;
    }();
    (void)initialised;
}

} // namespace qf::mail
