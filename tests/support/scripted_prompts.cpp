/*
 * Stands in for the program's prompts during a test. Each kind of prompt takes its answer from the
 * front of its own queue, which the answer methods fill beforehand. Message and input boxes are
 * also recorded so a test can check them afterwards. A prompt with no answer left adds a test
 * failure and returns a fallback. The destructor fails the test for any answers left unused.
 */
#include "scripted_prompts.h"

#include <gtest/gtest.h>

namespace qf::test {

ScriptedPrompts::ScriptedPrompts() { setPrompts(this); }

ScriptedPrompts::~ScriptedPrompts()
{
    setPrompts(nullptr);
    EXPECT_TRUE(m_boxAnswers.empty()) << m_boxAnswers.size() << " scripted box answer(s) unused";
    EXPECT_TRUE(m_inputs.empty()) << "scripted input answer(s) unused";
    EXPECT_TRUE(m_openFiles.empty()) << "scripted open-file answer(s) unused";
    EXPECT_TRUE(m_saveFiles.empty()) << "scripted save-file answer(s) unused";
    EXPECT_TRUE(m_printerSetups.empty()) << "scripted printer-setup answer(s) unused";
}

void ScriptedPrompts::answerBox(BoxAnswer a) { m_boxAnswers.push_back(a); }
void ScriptedPrompts::answerInput(std::optional<QString> t) { m_inputs.push_back(std::move(t)); }
void ScriptedPrompts::answerOpenFile(std::optional<QString> p) { m_openFiles.push_back(std::move(p)); }
void ScriptedPrompts::answerSaveFile(std::optional<QString> p) { m_saveFiles.push_back(std::move(p)); }
void ScriptedPrompts::answerPrinterSetup(bool a, std::function<void(QPrinter&)> choose)
{
    m_printerSetups.emplace_back(a, std::move(choose));
}

std::vector<QString> ScriptedPrompts::boxTexts() const
{
    std::vector<QString> texts;
    for (const auto& b : m_boxes) texts.push_back(b.text);
    return texts;
}

BoxAnswer ScriptedPrompts::messageBox(const QString& text, BoxButtons buttons, BoxIcon icon,
                                      const QString& title)
{
    // Recorded before the answer is taken, so an unscripted box still shows in boxes() and
    // boxTexts().
    m_boxes.push_back({text, title, icon, buttons});
    if (m_boxAnswers.empty()) {
        ADD_FAILURE() << "unscripted message box: \"" << text.toStdString() << "\" titled \""
                      << title.toStdString() << "\"";
        // Fallback for an unscripted box: No when the buttons are YesNo or YesNoCancel, otherwise
        // Ok.
        return buttons == BoxButtons::YesNo || buttons == BoxButtons::YesNoCancel
                   ? BoxAnswer::No
                   : BoxAnswer::Ok;
    }
    const BoxAnswer a = m_boxAnswers.front();
    m_boxAnswers.pop_front();
    return a;
}

namespace {
template <typename T>
T takeOrFail(std::deque<T>& queue, const char* what, T fallback)
{
    if (queue.empty()) {
        ADD_FAILURE() << "unscripted " << what;
        return fallback;
    }
    T v = std::move(queue.front());
    queue.pop_front();
    return v;
}
} // namespace

std::optional<QString> ScriptedPrompts::inputBox(const QString& prompt, const QString& title,
                                                 const QString& defaultText)
{
    m_inputBoxes.push_back({prompt, title, defaultText});
    // An unscripted input box, open dialog or save dialog returns std::nullopt, the same as a
    // scripted std::nullopt answer.
    return takeOrFail<std::optional<QString>>(m_inputs, "input box", std::nullopt);
}

std::optional<QString> ScriptedPrompts::openFileName(const FileDialogRequest&)
{
    return takeOrFail<std::optional<QString>>(m_openFiles, "open-file dialog", std::nullopt);
}

std::optional<QString> ScriptedPrompts::saveFileName(const FileDialogRequest& request)
{
    // Stored before the queue is checked, so an unscripted save dialog's request is kept too.
    lastSaveRequest = request;
    return takeOrFail<std::optional<QString>>(m_saveFiles, "save-file dialog", std::nullopt);
}

bool ScriptedPrompts::printerSetup(QPrinter& printer, const QString& title)
{
    printerSetupTitle = title;
    const auto [accepted, choose] = takeOrFail<std::pair<bool, std::function<void(QPrinter&)>>>(
        m_printerSetups, "printer setup", {false, {}});
    if (accepted && choose) choose(printer);
    return accepted;
}

} // namespace qf::test
