#pragma once
// Prompts for tests: records every box and answers from a queue. A box that
// nobody scripted fails the test.

#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/prompts.h"

namespace qf::test {

struct RecordedBox {
    QString text;
    QString title;
    BoxIcon icon = BoxIcon::None;
    BoxButtons buttons = BoxButtons::Ok;
};

struct RecordedInput {
    QString prompt;
    QString title;
    QString defaultText;
};

class ScriptedPrompts final : public Prompts {
public:
    ScriptedPrompts();  // installs itself
    ~ScriptedPrompts() override; // leaves none installed; unanswered scripts fail

    // Scripting, in the order the boxes will come.
    void answerBox(BoxAnswer answer);
    void answerInput(std::optional<QString> text);
    void answerOpenFile(std::optional<QString> path);
    void answerSaveFile(std::optional<QString> path);
    // An accepted setup runs choose on the printer, as the user's choices in
    // the dialog would change it.
    void answerPrinterSetup(bool accepted, std::function<void(QPrinter&)> choose = {});

    const std::vector<RecordedBox>& boxes() const { return m_boxes; }
    std::vector<QString> boxTexts() const;
    const std::vector<RecordedInput>& inputBoxes() const { return m_inputBoxes; }
    void clear()
    {
        m_boxes.clear();
        m_inputBoxes.clear();
    }

    BoxAnswer messageBox(const QString& text, BoxButtons buttons, BoxIcon icon,
                         const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
    std::optional<QString> openFileName(const FileDialogRequest& request) override;
    std::optional<QString> saveFileName(const FileDialogRequest& request) override;
    bool printerSetup(QPrinter& printer, const QString& title) override;
    // The last save dialog asked for.
    FileDialogRequest lastSaveRequest;
    // The title of the last printer setup shown.
    QString printerSetupTitle;

private:
    std::deque<BoxAnswer> m_boxAnswers;
    std::deque<std::optional<QString>> m_inputs;
    std::deque<std::optional<QString>> m_openFiles;
    std::deque<std::optional<QString>> m_saveFiles;
    std::deque<std::pair<bool, std::function<void(QPrinter&)>>> m_printerSetups;
    std::vector<RecordedBox> m_boxes;
    std::vector<RecordedInput> m_inputBoxes;
};

} // namespace qf::test
