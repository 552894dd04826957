// Creates fault logs in a database as one workstation would, one after the
// other, and prints each number it was given on a line of its own.
//   create_faults_worker <database> <count> <initials>
// Answers the first-log prompt by cancelling; any message box is a failure
// (exit status 2).
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "core/session/session_settings.h"
#include "faults/fault_creation.h"
#include "platform/db/data_source.h"
#include "platform/prompts.h"

namespace {

class WorkerPrompts final : public qf::Prompts {
public:
    qf::BoxAnswer messageBox(const QString& text, qf::BoxButtons, qf::BoxIcon, const QString&) override
    {
        std::fprintf(stderr, "box: %s\n", text.toLocal8Bit().constData());
        std::exit(2);
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> openFileName(const qf::FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> saveFileName(const qf::FileDialogRequest&) override { return std::nullopt; }
    bool printerSetup(QPrinter&, const QString&) override { return false; }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: create_faults_worker <database> <count> <initials>\n");
        return 1;
    }
    WorkerPrompts prompts;
    qf::setPrompts(&prompts);
    qf::settings().DatabaseLocation = QString::fromLocal8Bit(argv[1]);
    qf::settings().CurrentUserInitial = QString::fromLocal8Bit(argv[3]);
    qf::appState().DateFormat = QStringLiteral("dd/mm/yy");
    const int count = std::atoi(argv[2]);
    for (int i = 0; i < count; ++i) {
        qf::db::DataSource data1;
        const auto created = qf::createFaultLog(data1);
        if (!created) return 2;
        std::printf("%s %d\n", created->number.toLatin1().constData(), int(created->faultId));
    }
    std::fflush(stdout);
    return 0;
}
