/*
 * Holds the one installed Prompts object that every question goes through. While nothing is
 * installed, a fallback ends the program with the question's kind, title and text. setPrompts
 * swaps the pointer without taking ownership, so the installed object must outlive its use;
 * nullptr returns to the fallback. Box texts are normalised so that both CR and CRLF breaks become
 * LF.
 */
#include "platform/prompts.h"

#include <QtGlobal>

namespace qf {

namespace {

// Stands in while no prompts are installed. A question nobody can answer
// would be answered by guesswork, so it stops the program and says which
// question it was.
class NoPrompts final : public Prompts {
public:
    BoxAnswer messageBox(const QString& text, BoxButtons, BoxIcon, const QString& title) override
    {
        unanswerable("message box", title, text);
    }
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString&) override
    {
        unanswerable("input box", title, prompt);
    }
    std::optional<QString> openFileName(const FileDialogRequest& r) override
    {
        unanswerable("open-file dialog", r.title, QString());
    }
    std::optional<QString> saveFileName(const FileDialogRequest& r) override
    {
        unanswerable("save-file dialog", r.title, QString());
    }
    bool printerSetup(QPrinter&, const QString& title) override
    {
        unanswerable("printer setup", title, QString());
    }

private:
    // qFatal does not return, so the overrides that call this need no return value after it.
    [[noreturn]] static void unanswerable(const char* what, const QString& title,
                                          const QString& text)
    {
        qFatal("No prompts are installed to show the %s \"%s\": %s", what, qPrintable(title),
               qPrintable(boxTextForDisplay(text)));
    }
};

NoPrompts g_none;
Prompts* g_installed = nullptr;

} // namespace

Prompts& prompts() { return g_installed ? *g_installed : g_none; }
void setPrompts(Prompts* p) { g_installed = p; }

QString programTitle() { return QStringLiteral("Quillfern"); }

QString boxTextForDisplay(const QString& text)
{
    QString out = text;
    // CRLF is replaced first, so a CR-LF pair becomes one break rather than two.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QChar('\r'), QChar('\n'));
    return out;
}

} // namespace qf
