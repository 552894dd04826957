// Every test executable runs inside one QApplication (offscreen under CTest).
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/ui/window_keys.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Where the build placed the program and where the sources are.
    if (qEnvironmentVariableIsEmpty("QF_PROGRAM_DIR")) qputenv("QF_PROGRAM_DIR", QF_TEST_PROGRAM_DIR);
    if (qEnvironmentVariableIsEmpty("QF_SOURCE_DIR")) qputenv("QF_SOURCE_DIR", QF_TEST_SOURCE_DIR);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quillfern"));
    QApplication::setApplicationName(QStringLiteral("Quillfern"));
    // The windows answer the keys they answer in the program.
    qf::installWindowKeys();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
