#pragma once
// The octets plain mail text may not carry as they stand: the control
// characters other than the tab (CR and LF only as a line's end).

#include <QByteArray>

namespace qf::mail {

inline bool isControlOctet(char c)
{
    const auto octet = static_cast<unsigned char>(c);
    return (octet < 0x20 && c != '\t') || octet == 0x7f;
}

} // namespace qf::mail
