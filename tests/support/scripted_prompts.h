#pragma once
// Prompts for tests: records every box and answers from a queue. A box that
// nobody scripted fails the test.

#include <QString>
#include <deque>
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
    ~ScriptedPrompts() override; // restores the real prompts; unanswered scripts fail

    // Scripting, in the order the boxes will come.
    void answerBox(BoxAnswer answer);
    void answerInput(std::optional<QString> text);
    void answerOpenFile(std::optional<QString> path);
    void answerSaveFile(std::optional<QString> path);
    void answerPrinterSetup(bool accepted);

    const std::vector<RecordedBox>& boxes() const { return m_boxes; }
    std::vector<QString> boxTexts() const;
    // Every input box asked, answered or not.
    const std::vector<RecordedInput>& inputs() const { return m_inputsAsked; }
    void clear() { m_boxes.clear(); m_inputsAsked.clear(); }

    BoxAnswer messageBox(const QString& text, BoxButtons buttons, BoxIcon icon,
                         const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
    std::optional<QString> openFileName(const FileDialogRequest& request) override;
    std::optional<QString> saveFileName(const FileDialogRequest& request) override;
    bool printerSetup() override;

private:
    std::deque<BoxAnswer> m_boxAnswers;
    std::deque<std::optional<QString>> m_inputs;
    std::deque<std::optional<QString>> m_openFiles;
    std::deque<std::optional<QString>> m_saveFiles;
    std::deque<bool> m_printerSetups;
    std::vector<RecordedBox> m_boxes;
    std::vector<RecordedInput> m_inputsAsked;
};

} // namespace qf::test
