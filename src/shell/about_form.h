#pragma once
// The About box: the product's picture, its version and an OK button.

#include <QDialog>

class QLabel;
class QPushButton;

namespace qf {

class frmAbout final : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* owner);

    // Sets the version label.
    void Form_Load();
    // The box takes the focus from every fault window, so the fault and
    // edit commands go off until one is activated again.
    void Form_Activate();
    void cmdOK_Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    QLabel* m_version = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace qf
