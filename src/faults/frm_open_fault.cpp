#include "faults/frm_open_fault.h"

namespace qf {

frmOpenFault::frmOpenFault(QWidget* parent)
    : FaultWindow(FaultWindowKind::Open, QStringLiteral("frmOpenFault"), QStringLiteral("Open Fault"), parent)
{
}

} // namespace qf
