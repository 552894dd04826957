#pragma once
// Received bytes cut into lines, for the SMTP client: a line ends at CR LF
// (a bare LF is taken as a line end too); what follows the last line end
// waits for the next chunk, so a reply counts once however the bytes were
// split. Of a line only its first kLongestReplyLine octets are kept: the
// rest of a longer one is passed over.

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

namespace qf::mail {

// The longest line of a server's reply either mail client keeps.
inline constexpr qsizetype kLongestReplyLine = 1024;

class LineReader {
public:
    // The lines completed by bytes, without their line ends, each cut to
    // its first kLongestReplyLine octets. Each byte is looked at once, so a
    // line of any length costs time in proportion to its length however many
    // pieces it came in, and holds no more than the octets kept.
    std::vector<QByteArray> feed(QByteArrayView bytes);
    void clear()
    {
        m_partial.clear();
        m_length = 0;
    }
    // The octets of the line under way held now.
    qsizetype held() const { return m_partial.size(); }

private:
    QByteArray m_partial;  // the first octets of the line under way
    qint64 m_length = 0;   // all its octets so far
};

} // namespace qf::mail
