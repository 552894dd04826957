#pragma once
// A data source binds a database file and a record source (a table name or
// SQL) and opens a record set on it afresh for each operation.

#include <QString>
#include <memory>

namespace qf::db {

class DataSource {
public:
    DataSource();
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    void setDatabaseName(const QString& path);
    QString databaseName() const;
    void setRecordSource(const QString& tableOrSql);
    QString recordSource() const;
    void setReadOnly(bool readOnly);
    bool readOnly() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace qf::db
