/*
 * Builds database files of the current design. createSchemaDatabase makes a file and applies the
 * schema, removing the half-made file when the schema fails. writeDatabaseTemplate builds under a
 * temporary name and renames it over the target. Failures come out as db::DbError.
 */
#include "core/database/database_template.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <SQLiteCpp/Exception.h>
#include <filesystem>
#include <system_error>

#include "core/database/schema.h"
#include "platform/db/connection.h"
#include "platform/db/data_source.h"

namespace qf {

void createSchemaDatabase(const QString& path)
{
    auto db = db::createDatabase(path);
    try {
        createSchema(*db);
    } catch (const SQLite::Exception& e) {
        // The connection is closed before the file is removed.
        db.reset();
        QFile::remove(path);
        throw db::DbError(db::ErrorCode::Other, QString::fromUtf8(e.what()));
    }
}

void writeDatabaseTemplate(const QString& path)
{
    // A name of this writer's own: two builds at once never share one.
    const QString temporary = path + QStringLiteral(".new") + QString::number(QCoreApplication::applicationPid());
    // Clears a temporary left by an earlier writer with the same process id.
    QFile::remove(temporary);
    createSchemaDatabase(temporary);
    std::error_code error;
    // The rename replaces an existing file at path.
    std::filesystem::rename(QFile::encodeName(temporary).toStdString(),
                            QFile::encodeName(path).toStdString(), error);
    if (error) {
        QFile::remove(temporary);
        throw db::DbError(db::ErrorCode::Other,
                          QStringLiteral("Cannot replace %1: %2")
                              .arg(path, QString::fromStdString(error.message())));
    }
}

} // namespace qf
