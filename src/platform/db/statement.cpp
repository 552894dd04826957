/*
 * Wraps one prepared statement of the SQLite C interface. Values go in through storedForm, which
 * narrows any QVariant to one of five stored kinds, and bind, which picks the matching bind call;
 * they come out through value, or through integer, text, textInto and utf8, which read a cell
 * without building a QVariant. A run is step until false, then reset; a failed step resets the
 * statement before it throws, so it can run again. Errors carry the connection's extended code
 * when it has one.
 */
#include "platform/db/statement.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <sqlite3.h>

#include "platform/db/connection.h"
#include "platform/db/key_list.h"

namespace qf::db {

// Every integer kind and bool become qlonglong, so true is stored as 1; float becomes double; a
// date time is written to the second, with any fraction dropped; anything else goes through
// toString, and a null result becomes an empty string, so it binds as text rather than Null.
QVariant storedForm(const QVariant& value)
{
    if (!value.isValid()) return {};
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Float:
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QByteArray:
        return value.toByteArray();
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default: {
        const QString text = value.toString();
        return text.isNull() ? QStringLiteral("") : text;
    }
    }
}

Statement::Statement(sqlite3* db, const QString& sql) : m_db(db)
{
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    // Only the first statement of the text is prepared; tail points at whatever follows it, which
    // trailingText gives back.
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, &tail);
    if (rc != SQLITE_OK) fail(rc);
    if (tail) m_trailing = QString::fromUtf8(tail);
    // Text holding no statement, such as only whitespace or a comment, prepares without error yet
    // gives no handle.
    if (!m_stmt) throw DbError(ErrorCode::Other, QStringLiteral("Empty SQL statement"));
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

void Statement::fail(int resultCode) const
{
    // The extended code tells more than the bare result code; the bare code serves only when the
    // connection reports none.
    throw engineError(sqlite3_extended_errcode(m_db) ? sqlite3_extended_errcode(m_db) : resultCode,
                      QString::fromUtf8(sqlite3_errmsg(m_db)));
}

void Statement::bind(int index, const QVariant& value)
{
    const QVariant stored = storedForm(value);
    // Each stored kind has its own bind call; an invalid stored value binds Null.
    int rc = SQLITE_OK;
    if (!stored.isValid()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else if (stored.metaType().id() == QMetaType::LongLong) {
        rc = sqlite3_bind_int64(m_stmt, index, stored.toLongLong());
    } else if (stored.metaType().id() == QMetaType::Double) {
        rc = sqlite3_bind_double(m_stmt, index, stored.toDouble());
    } else if (stored.metaType().id() == QMetaType::QByteArray) {
        const QByteArray bytes = stored.toByteArray();
        // A null pointer would store Null, so an empty blob gets a real one.
        rc = sqlite3_bind_blob64(m_stmt, index, bytes.isEmpty() ? "" : bytes.constData(),
                                 sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    } else {
        // As with blobs, an empty text gets a real pointer so it binds as an empty text and not
        // Null; SQLITE_TRANSIENT makes the engine copy the bytes before the local array goes away.
        const QByteArray text = stored.toString().toUtf8();
        rc = sqlite3_bind_text64(m_stmt, index, text.isEmpty() ? "" : text.constData(),
                                 sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    if (rc != SQLITE_OK) fail(rc);
}

void Statement::bindInteger(int index, qint64 value)
{
    const int rc = sqlite3_bind_int64(m_stmt, index, value);
    if (rc != SQLITE_OK) fail(rc);
}

void Statement::bindKeyList(int index, const KeyList& list)
{
    // The list goes in as a typed pointer with no destructor, so the engine never frees it, and
    // only a reader that asks for the kKeyListPointer type receives it.
    const int rc = sqlite3_bind_pointer(m_stmt, index, const_cast<KeyList*>(&list), kKeyListPointer, nullptr);
    if (rc != SQLITE_OK) fail(rc);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Code and message are read before the reset, so the error thrown is the one from this step.
    const int code = sqlite3_extended_errcode(m_db);
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_reset(m_stmt);
    throw engineError(code ? code : rc, message);
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    // Clearing the bindings leaves every parameter Null for the next run, so no value from an
    // earlier run carries over.
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QVariant Statement::value(int column) const
{
    // Integer gives qlonglong, real gives double, blob gives QByteArray, and text gives QString.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(m_stmt, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, column);
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(m_stmt, column);
        const int size = sqlite3_column_bytes(m_stmt, column);
        return QByteArray(static_cast<const char*>(data), size);
    }
    default: {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        const int size = sqlite3_column_bytes(m_stmt, column);
        // An empty text comes back as an empty and not a null QString, so it stays apart from
        // Null.
        if (!data || size == 0) return QStringLiteral("");
        return QString::fromUtf8(data, size);
    }
    }
}

qint64 Statement::integer(int column) const
{
    // The value's own accessors: one call to the statement instead of two.
    sqlite3_value* stored = sqlite3_column_value(m_stmt, column);
    // Integers come straight out; any other kind converts as QVariant::toLongLong does, so Null
    // gives 0.
    if (sqlite3_value_type(stored) == SQLITE_INTEGER) return sqlite3_value_int64(stored);
    return value(column).toLongLong();
}

QString Statement::text(int column) const
{
    // Null gives a null QString while an empty text gives an empty one; other kinds convert
    // through value().
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_TEXT: {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        const int size = sqlite3_column_bytes(m_stmt, column);
        if (!data || size == 0) return QStringLiteral("");
        return QString::fromUtf8(data, size);
    }
    default:
        return value(column).toString();
    }
}

void Statement::textInto(int column, QString& into) const
{
    // The value's own accessors: one call to the statement for the cell
    // instead of one for each of its type, text and size.
    sqlite3_value* value = sqlite3_column_value(m_stmt, column);
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_INTEGER) {
        // In decimal, as QString::number writes it.
        const qint64 number = sqlite3_value_int64(value);
        // The magnitude is taken as unsigned, so the smallest qint64 works too: negating it as a
        // signed value would overflow.
        quint64 rest = number < 0 ? 0 - quint64(number) : quint64(number);
        // The largest magnitude has 19 digits; with the sign that is 20, within 24.
        char digits[24];
        int count = 0;
        // Digits come out lowest first, so -42 gives 2, 4, then the sign, and they are copied out
        // reversed.
        do {
            digits[count++] = char('0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        if (number < 0) digits[count++] = '-';
        into.resize(count);
        QChar* out = into.data();
        for (int i = 0; i < count; ++i) out[i] = QLatin1Char(digits[count - 1 - i]);
        return;
    }
    if (type != SQLITE_TEXT) {
        into = text(column);
        return;
    }
    const auto* data = sqlite3_value_text(value);
    const int size = sqlite3_value_bytes(value);
    if (!data || size == 0) {
        // Empty, never null, as text() gives it.
        if (into.isNull())
            into = QStringLiteral("");
        else
            into.resize(0);
        return;
    }
    // Plain ASCII is widened in place; any other text goes through the full
    // decoder, as text() does.
    into.resize(size);
    QChar* out = into.data();
    for (int i = 0; i < size; ++i) {
        // Bytes below 0x80 map one to one onto characters; at the first byte of 0x80 or above,
        // what was copied is dropped and the whole text is decoded afresh.
        if (data[i] >= 0x80) {
            into = QString::fromUtf8(reinterpret_cast<const char*>(data), size);
            return;
        }
        out[i] = QLatin1Char(char(data[i]));
    }
}

std::optional<QByteArrayView> Statement::utf8(int column) const
{
    sqlite3_value* value = sqlite3_column_value(m_stmt, column);
    // Only a stored text qualifies; numbers, blobs and Null give none and are not converted.
    if (sqlite3_value_type(value) != SQLITE_TEXT) return std::nullopt;
    const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return QByteArrayView(data, sqlite3_value_bytes(value));
}

bool Statement::isReadOnly() const { return sqlite3_stmt_readonly(m_stmt) != 0; }

// The count belongs to the connection: it tells the last INSERT, UPDATE or DELETE run on it by any
// statement, not only by this one.
int Statement::changes() const { return sqlite3_changes(m_db); }

qint64 Statement::lastInsertRowId() const { return sqlite3_last_insert_rowid(m_db); }

} // namespace qf::db
