#include "faults/frm_new_fault.h"

namespace qf {

frmNewFault::frmNewFault(QWidget* parent)
    : FaultWindow(FaultWindowKind::New, QStringLiteral("frmNewFault"), QStringLiteral("New Fault"), parent)
{
}

} // namespace qf
