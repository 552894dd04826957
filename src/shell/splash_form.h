#pragma once
// The splash screen shown while the main window loads.

#include <QWidget>

class QLabel;

namespace qf {

// The release shown on the splash screen.
extern const char* const kReleaseMonthYear;

class frmSplash final : public QWidget {
    Q_OBJECT
public:
    frmSplash();

    // Sets the version label.
    void Form_Load();
    // Keeps the splash up two more seconds, letting events run, then hides it.
    void Form_Unload();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_version = nullptr;
};

} // namespace qf
