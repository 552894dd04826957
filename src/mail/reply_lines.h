#pragma once
// Received bytes cut into whole lines, for both mail clients: a line ends at
// CR LF (a bare LF is taken as a line end too); what follows the last line
// end waits for the next chunk, so a reply counts once however the bytes
// were split.

#include <QByteArray>
#include <vector>

namespace qf::mail {

class LineReader {
public:
    // The lines completed by bytes, without their line ends. Only the bytes
    // that came since the last call are searched for a line end, so a line
    // of any length costs time in proportion to its length however many
    // pieces it came in.
    std::vector<QByteArray> feed(const QByteArray& bytes);
    void clear()
    {
        m_partial.clear();
        m_searched = 0;
    }

private:
    QByteArray m_partial;
    qsizetype m_searched = 0; // bytes of m_partial known to hold no LF
};

} // namespace qf::mail
