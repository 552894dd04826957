/*
 * Drives the Qt input box that installQtPrompts sets up. A zero-delay timer finds the modal dialog
 * once it opens, records its title, label text, label format and shown default, types an answer,
 * and accepts or rejects the box. The test checks that the prompt is shown as plain text with \r
 * turned into a line break, that an empty title becomes Quillfern, and that rejecting yields no
 * value.
 */
#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/ui/qt_prompts.h"

using namespace qf;

namespace {

class PromptsTest : public ::testing::Test {
protected:
    void SetUp() override { installQtPrompts(); }
    // Removes the prompts after each test, so a later test cannot find the Qt ones still
    // installed.
    void TearDown() override { setPrompts(nullptr); }
};

// Answers the input box that is about to open, after noting how it looks.
struct InputBoxLook {
    QString title;
    QString label;
    Qt::TextFormat format = Qt::AutoText;
    QString shownDefault;
};

std::optional<QString> answerInputBox(const QString& prompt, const QString& title,
                                      const QString& answer, bool accept, InputBoxLook& look)
{
    // The timer fires inside the modal loop that inputBox enters, so by then the dialog is the
    // active modal widget. The references captured here are used before inputBox returns.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        look.title = dialog->windowTitle();
        // Only the first QLabel found is read. If none is found, label and format keep their
        // earlier values.
        if (auto* label = dialog->findChild<QLabel*>()) {
            look.label = label->text();
            look.format = label->textFormat();
        }
        look.shownDefault = dialog->textValue();
        dialog->setTextValue(answer);
        accept ? dialog->accept() : dialog->reject();
    });
    return prompts().inputBox(prompt, title, QStringLiteral("default"));
}

TEST_F(PromptsTest, InputBoxShowsItsPromptAsPlainText)
{
    InputBoxLook look;
    const auto answer = answerInputBox(QStringLiteral("<b>Log</b> number\rof the fault"),
                                       QString(), QStringLiteral("AB123"), true, look);
    EXPECT_EQ(answer, QStringLiteral("AB123"));
    EXPECT_EQ(look.title, QStringLiteral("Quillfern"));
    EXPECT_EQ(look.label, QStringLiteral("<b>Log</b> number\nof the fault"));
    EXPECT_EQ(look.format, Qt::PlainText);
    EXPECT_EQ(look.shownDefault, QStringLiteral("default"));

    EXPECT_EQ(answerInputBox(QStringLiteral("x"), QStringLiteral("Find"), QString(), false, look),
              std::nullopt);
    EXPECT_EQ(look.title, QStringLiteral("Find"));
}

} // namespace
