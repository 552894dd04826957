/*
 * Implements LineReader::feed, which cuts each received chunk at LF and carries the unfinished
 * tail over in m_partial for the next call.
 */
#include "mail/reply_lines.h"

#include <utility>

namespace qf::mail {

std::vector<QByteArray> LineReader::feed(QByteArrayView bytes)
{
    std::vector<QByteArray> lines;
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype lf = bytes.indexOf('\n', at);
        const qsizetype end = lf < 0 ? bytes.size() : lf;
        // Room falls to zero once 1024 octets are kept, so the rest of a longer line is counted in
        // m_length but never stored.
        if (const qsizetype room = kLongestReplyLine - m_partial.size(); room > 0)
            m_partial.append(bytes.sliced(at, qMin(end - at, room)));
        m_length += end - at;
        if (lf < 0) break;
        // A line kept whole loses the CR of its line end.
        if (m_length == m_partial.size() && m_partial.endsWith('\r')) m_partial.chop(1);
        lines.push_back(std::exchange(m_partial, QByteArray()));
        m_length = 0;
        at = lf + 1;
    }
    return lines;
}

} // namespace qf::mail
