#pragma once
// The one way the program asks the user something: message boxes, input
// boxes, file dialogs and the printer setup. Windows and rules call prompts().
// The program installs the window implementation (platform/ui/qt_prompts.h)
// at start-up; tests install a scripted one that answers from a queue.

#include <QString>
#include <QStringList>
#include <optional>

class QPrinter;

namespace qf {

enum class BoxIcon { None, Information, Exclamation, Critical, Question };
enum class BoxButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class BoxAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct FileDialogRequest {
    QString title;
    QString filter;       // Qt filter text, e.g. "Session files (*.qfs)"
    QString initialPath;  // folder or file to start in
    QString defaultSuffix;
};

class Prompts {
public:
    virtual ~Prompts() = default;

    // Texts may separate lines with a single CR; an empty title shows "Quillfern".
    virtual BoxAnswer messageBox(const QString& text, BoxButtons buttons, BoxIcon icon,
                                 const QString& title) = 0;
    // nullopt when the user cancels.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText) = 0;
    // nullopt when the dialog is cancelled.
    virtual std::optional<QString> openFileName(const FileDialogRequest& request) = 0;
    virtual std::optional<QString> saveFileName(const FileDialogRequest& request) = 0;
    // Shows the printer setup titled title for printer, which takes the
    // choice when accepted; false (printer unchanged) when cancelled.
    virtual bool printerSetup(QPrinter& printer, const QString& title) = 0;
};

// The installed prompts. While none are installed, a question stops the
// program with its text: nothing may answer it by guesswork.
Prompts& prompts();
// Installs p (not owned); nullptr leaves none installed.
void setPrompts(Prompts* p);

// Convenience for the common box with one OK button.
inline void messageBox(const QString& text, BoxIcon icon, const QString& title)
{
    prompts().messageBox(text, BoxButtons::Ok, icon, title);
}

// The program's own title, used where a box gives none.
QString programTitle();
// A box text with CR line breaks turned into the platform's line breaks.
QString boxTextForDisplay(const QString& text);

} // namespace qf
