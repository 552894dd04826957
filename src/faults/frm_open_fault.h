#pragma once
// The Open Fault window: an existing fault log is found, edited, saved and
// transferred here.

#include "faults/fault_window.h"

namespace qf {

class frmOpenFault : public FaultWindow {
    Q_OBJECT

public:
    explicit frmOpenFault(QWidget* parent = nullptr);

    // Faults > Transfer: shows the transfer panel listing every engineer but
    // the log's owner.
    Q_INVOKABLE void TransferFault();
    void FaultTransferOkButton_Click();
    void FaultTransferCancelButton_Click();

private:
    // Clears the list, hides the panel and enables Faults > Transfer again.
    void closeTransferPanel();
    bool m_transferHandlersConnected = false;

public:
};

} // namespace qf
