// The program started where there is no display to show its windows on.

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

// None named at all, and one named where nothing answers: one line that
// says how to point the program at a display or run it offscreen, and
// status 1 rather than the toolkit's abort.
TEST(NoDisplayStart, SaysSoInOneLineAndEndsWithStatusOne)
{
    for (const char* display : {"", ":7913"}) {
        SCOPED_TRACE(display);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (*display)
            environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        else
            environment.remove(QStringLiteral("DISPLAY"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QF_PROGRAM), {});
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 1);
        const QStringList lines =
            QString::fromLocal8Bit(program.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(lines[0].startsWith(QLatin1String("Quillfern: ")));
        EXPECT_TRUE(lines[0].contains(QLatin1String("set DISPLAY")));
        EXPECT_TRUE(lines[0].contains(QLatin1String("QT_QPA_PLATFORM=offscreen")));
        if (*display) EXPECT_TRUE(lines[0].contains(QLatin1String(":7913")));
    }
}

} // namespace
