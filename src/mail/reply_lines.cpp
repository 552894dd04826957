#include "mail/reply_lines.h"

namespace qf::mail {

std::vector<QByteArray> LineReader::feed(const QByteArray& bytes)
{
    m_partial += bytes;
    std::vector<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype from = m_searched;;) {
        const qsizetype end = m_partial.indexOf('\n', from);
        if (end < 0) break;
        qsizetype length = end - start;
        if (length > 0 && m_partial.at(end - 1) == '\r') --length;
        lines.push_back(m_partial.mid(start, length));
        start = end + 1;
        from = start;
    }
    if (start > 0) m_partial.remove(0, start);
    m_searched = m_partial.size();
    return lines;
}

} // namespace qf::mail
