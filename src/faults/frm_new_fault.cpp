#include "faults/frm_new_fault.h"

#include "faults/fault_creation.h"

namespace qf {

frmNewFault::frmNewFault(QWidget* parent)
    : FaultWindow(FaultWindowKind::New, QStringLiteral("frmNewFault"), QStringLiteral("New Fault"), parent)
{
}

void frmNewFault::CreateFaultLog() { m_createdLog = createFaultLog(Data1()); }

} // namespace qf
