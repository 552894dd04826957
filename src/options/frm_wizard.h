#pragma once
// The session wizard: six screens that ask for a session file, a new or an
// existing fault database and the engineer's initials, then build the
// session, write its file, apply it and connect.

#include <QDialog>
#include <QHash>
#include <cstdint>
#include <vector>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace qf {

class frmWizard final : public QDialog {
    Q_OBJECT

public:
    explicit frmWizard(QWidget* owner = nullptr);

    // Shows a new wizard modally over the main window and returns when it
    // is closed; refused while child windows are open or mail is on its way.
    static void showWizard();

    void Form_Load();
    void Form_Activate();
    void Form_Unload();

    // Shows screen 1 to 6 and sets the buttons; screen 6 builds the session.
    void ShowWizardScreen(int screen);
    // Builds the session from the screens' answers; false when it failed,
    // and then the settings and the current session file are as they were.
    bool CreateNewSession();

    void BackButton_Click();
    void NextButton_Click();
    void CancelButton_Click();
    void SessionBrowseButton_Click();
    void DatabaseBrowseButton_Click();
    void DatbaseExistingBrowseButton_Click();

    int currentScreen() const { return m_currentScreen; }

    // Only the wizard's own Cancel (or OK) closes it: not Esc.
    void reject() override;
    // The first showing runs the Activate handler once the dialog has
    // handed the focus to its first control (as Tab would, selecting a
    // box's whole text), so that the screen's own focus rule holds.
    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildScreens();
    QWidget* control(const char* name) const;
    template <class W>
    W* control(const char* name) const
    {
        return static_cast<W*>(control(name));
    }
    QString text(const char* name) const;
    void setProgress(int percent);
    bool screenCheckPasses();
    bool sessionFileMayBeWritten();
    void browse(bool save, const char* title, const char* filter, const char* target, const char* failure,
                const char* failureStatus);

    std::int16_t m_currentScreen = 1;
    std::vector<QWidget*> m_screens;
    QHash<QString, QWidget*> m_controls;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_activated = false;
    bool m_sessionBuilt = false;  // screen 6 does its work once
    bool m_closing = false;
    QString m_confirmedSessionFile;  // a name the save dialog already confirmed replacing
};

} // namespace qf
