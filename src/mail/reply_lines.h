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
    // The lines completed by bytes, without their line ends.
    std::vector<QByteArray> feed(const QByteArray& bytes);
    void clear() { m_partial.clear(); }

private:
    QByteArray m_partial;
};

} // namespace qf::mail
