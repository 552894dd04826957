#include <gtest/gtest.h>

#include "platform/prompts.h"

using namespace qf;

namespace {

// With no prompts installed nothing may answer a question: it stops the
// program and names the box.
TEST(PromptsTest, AQuestionWithNoPromptsInstalledStopsWithItsText)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setPrompts(nullptr);
    EXPECT_DEATH(prompts().messageBox(QStringLiteral("Delete the record?\rIt cannot be undone"),
                                      BoxButtons::YesNo, BoxIcon::Question, QStringLiteral("Delete")),
                 "message box \"Delete\": Delete the record\\?\nIt cannot be undone");
    EXPECT_DEATH(prompts().inputBox(QStringLiteral("Log number"), QStringLiteral("Find"), QString()),
                 "input box \"Find\": Log number");
}

} // namespace
