#include "platform/db/data_source.h"

namespace qf::db {

DbError::DbError(ErrorCode code, const QString& message)
    : std::runtime_error(message.toStdString()), m_code(code)
{
}

QString DbError::message() const { return QString::fromStdString(what()); }

struct DataSource::Impl {
    QString databaseName;
    QString recordSource;
    RecordsetType type = RecordsetType::Dynaset;
    bool readOnly = false;
};

DataSource::DataSource() : d(std::make_unique<Impl>()) {}
DataSource::~DataSource() = default;

void DataSource::setDatabaseName(const QString& path) { d->databaseName = path; }
QString DataSource::databaseName() const { return d->databaseName; }
void DataSource::setRecordSource(const QString& s) { d->recordSource = s; }
QString DataSource::recordSource() const { return d->recordSource; }
void DataSource::setRecordsetType(RecordsetType t) { d->type = t; }
RecordsetType DataSource::recordsetType() const { return d->type; }
void DataSource::setReadOnly(bool r) { d->readOnly = r; }
bool DataSource::readOnly() const { return d->readOnly; }

Recordset& DataSource::Refresh() { throw DbError(ErrorCode::Other, QStringLiteral("record access is not built yet")); }
Recordset& DataSource::recordset() { throw DbError(ErrorCode::NoCurrentRow, QStringLiteral("no record set is open")); }
bool DataSource::isOpen() const { return false; }
void DataSource::close() {}

} // namespace qf::db
