/*
 * Makes a new database by copying the shipped template into a fresh file at the given path.
 * CreateNewDatabase first refuses a path that already holds a file or link, and a template that
 * cannot be found. Inside guarded it opens the template read-only, claims the target path as a new
 * empty file and fills that file with VACUUM INTO. Any outcome other than Done ends in the same
 * failure box and status line.
 */
#include "core/database/maintenance.h"

#include <QFile>
#include <QFileInfo>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "core/database/database_template.h"
#include "core/database/maintenance_steps.h"
#include "core/log/status_log.h"
#include "platform/db/connection.h"
#include "platform/program_files.h"
#include "platform/prompts.h"

namespace qf {

using namespace maintenance_detail;

namespace {

void creationFailed()
{
    messageBox(QStringLiteral("Failed to create database"), BoxIcon::Information,
               QStringLiteral("Database Creation"));
    LogStatus(QStringLiteral("Failed to create database"));
}

} // namespace

void CreateNewDatabase(const QString& path)
{
    LogStatus(QStringLiteral("Attempting to create database ") + path);
    const QFileInfo target(path);
    // exists() follows links, so a link whose target is missing reports false; isSymLink catches
    // that case.
    if (target.exists() || target.isSymLink()) {
        LogStatus(QStringLiteral("Can't overwrite an existing database"));
        creationFailed();
        return;
    }
    const QString templatePath = resolveProgramFile(QString::fromLatin1(kDatabaseTemplateName));
    if (!QFileInfo(templatePath).isFile()) {
        LogStatus(QStringLiteral("Could not locate database template"));
        creationFailed();
        return;
    }

    const Outcome outcome = guarded([&] {
        auto templ = db::openDatabase(templatePath, db::OpenMode::ReadOnly);
        // Claim the path first, so a file that appeared meanwhile is never
        // written over; the copy goes into the empty file.
        QFile claim(path);
        // NewOnly fails when the file already exists.
        if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) fail();
        claim.close();
        try {
            // VACUUM INTO accepts a target file that is empty, so the claimed file can be filled.
            SQLite::Statement vacuum(*templ, "VACUUM INTO ?");
            vacuum.bind(1, nativePath(path));
            vacuum.exec();
        } catch (...) {
            // Removes the claimed empty file so a failed copy leaves nothing at the path, then
            // rethrows so guarded reports the failure.
            QFile::remove(path);
            throw;
        }
    });
    if (outcome != Outcome::Done) {
        creationFailed();
        return;
    }
    LogStatus(QStringLiteral("Database created successfully"));
    messageBox(QStringLiteral("Database created successfully"), BoxIcon::Information,
               QStringLiteral("Database Creation"));
}

} // namespace qf
