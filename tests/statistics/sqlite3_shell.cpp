/*
 * Runs the sqlite3 command-line tool as a child process. runSqlite3 finds the tool on the PATH,
 * writes an optional .load line and then the script to its input, and collects the exit code,
 * standard error and output lines. sqlite3Script turns a query into parameter commands followed by
 * the statement, with literal shaping each value.
 */
#include "sqlite3_shell.h"

#include <QProcess>
#include <QStandardPaths>

namespace qf::test {

namespace {

// A value as the tool's parameter command takes it: an SQL literal, in the
// double quotes that keep it one argument.
QString literal(const QVariant& value)
{
    if (!value.isValid()) return QStringLiteral("NULL");
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Double) return value.toString();
    QString text = value.toString();
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    // O'Brien becomes "'O''Brien'": the single quotes make an SQL text literal and the double
    // quotes keep any spaces inside one argument.
    return QStringLiteral("\"'") + text + QStringLiteral("'\"");
}

} // namespace

QString qfsqliteExtension() { return qEnvironmentVariable("QF_PROGRAM_DIR") + QStringLiteral("/qfsqlite"); }

Sqlite3Run runSqlite3(const QString& database, const QString& script, bool load)
{
    Sqlite3Run result;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (tool.isEmpty()) {
        result.errors = QStringLiteral("sqlite3 is not installed");
        return result;
    }
    QProcess process;
    // With -bail the tool stops at the first failing statement, so its exit code reports the
    // failure.
    process.start(tool, {QStringLiteral("-bail"), QStringLiteral("-batch"), database});
    const QString lead = load ? QStringLiteral(".load ") + qfsqliteExtension() + QLatin1Char('\n') : QString();
    process.write((lead + script).toUtf8());
    // Closing the input ends the script; without it the tool keeps waiting for input until the
    // timeout.
    process.closeWriteChannel();
    result.finished = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.errors = QString::fromUtf8(process.readAllStandardError());
    result.lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Output ends with a newline, so the split leaves an empty last item, dropped here; no output
    // at all gives an empty list.
    if (!result.lines.isEmpty() && result.lines.last().isEmpty()) result.lines.removeLast();
    return result;
}

QString sqlite3Script(const StatisticsQuery& query)
{
    QString script = QStringLiteral(".parameter init\n");
    for (int i = 0; i < query.values.size(); ++i)
        script += QStringLiteral(".parameter set ?%1 %2\n").arg(i + 1).arg(literal(query.values[i]));
    return script + query.sql + QStringLiteral(";\n");
}

} // namespace qf::test
