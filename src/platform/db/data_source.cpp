#include "platform/db/data_source.h"

namespace qf::db {

struct DataSource::Impl {
    QString databaseName;
    QString recordSource;
    bool readOnly = false;
};

DataSource::DataSource() : d(std::make_unique<Impl>()) {}
DataSource::~DataSource() = default;

void DataSource::setDatabaseName(const QString& path) { d->databaseName = path; }
QString DataSource::databaseName() const { return d->databaseName; }
void DataSource::setRecordSource(const QString& s) { d->recordSource = s; }
QString DataSource::recordSource() const { return d->recordSource; }
void DataSource::setReadOnly(bool r) { d->readOnly = r; }
bool DataSource::readOnly() const { return d->readOnly; }

} // namespace qf::db
