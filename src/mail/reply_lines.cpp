#include "mail/reply_lines.h"

namespace qf::mail {

std::vector<QByteArray> LineReader::feed(const QByteArray& bytes)
{
    m_partial += bytes;
    std::vector<QByteArray> lines;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = m_partial.indexOf('\n', start);
        if (end < 0) break;
        qsizetype length = end - start;
        if (length > 0 && m_partial.at(end - 1) == '\r') --length;
        lines.push_back(m_partial.mid(start, length));
        start = end + 1;
    }
    m_partial.remove(0, start);
    return lines;
}

} // namespace qf::mail
