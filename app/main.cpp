#include <QApplication>

#include "core/log/status_log.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillfern"));
    QApplication::setOrganizationName(QStringLiteral("Quillfern"));
    qf::LogStatus(QStringLiteral("Starting"));
    return 0;
}
