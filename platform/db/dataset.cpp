// Datasets on SQLite: open copies the whole result into memory and finishes the
// statement, so no read lock outlives the call. A plain select from one table
// also fetches each row's rowid, the key by which Edit/Post writes the row back
// with bound values (tables without a key of their own included).
#include "platform/db/dataset.h"

#include "platform/core/error.h"
#include "platform/db/connection.h"

#include <QDateTime>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <memory>

namespace platform::db {

namespace {

// Lets a unique_ptr finalize the statement on every way out, including when raise() or
// raiseSqlError() throws in the middle of a function, so no compiled statement, and no read it
// holds open, outlives an error.
struct StatementDeleter {
    void operator()(sqlite3_stmt *stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Compiles exactly one statement; trailing text other than blanks and ";" is an
// error, so that a value spliced into the text can never add a statement.
// Errors name `shown`, the statement as its caller wrote it.
Statement prepare(sqlite3 *db, const QString &sql, const QString &shown = QString())
{
    // When open() has put rowid into the text, errors still show the statement as the caller wrote
    // it.
    const QString &named = shown.isEmpty() ? sql : shown;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    // With the byte length given, SQLite compiles only the first statement and leaves `tail` just
    // past it.
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, &tail) != SQLITE_OK)
        raiseSqlError(db, named);
    Statement owned(stmt);
    // A text of blanks or comments only compiles with SQLITE_OK but yields no statement, so the
    // pointer stays null and is refused here.
    if (!owned)
        raise(QStringLiteral("SQL 语句为空。\n%1").arg(named.trimmed()));
    // Example: for "select 1; delete from t" the tail is "; delete from t", and its 'd' makes the
    // call fail before anything runs. A trailing "-- note" is refused as well, since '-' is
    // neither ';' nor a blank.
    for (const char *p = tail; p && *p; ++p) {
        if (*p != ';' && !std::isspace(static_cast<unsigned char>(*p)))
            raise(QStringLiteral("一次只能执行一条 SQL 语句。\n%1").arg(named.trimmed()));
    }
    return owned;
}

// Integers always come back as qlonglong and reals as double. asInteger() and asBoolean() switch
// on exactly those two type ids.
QVariant columnValue(sqlite3_stmt *stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
        // The byte count is passed because a text value may hold NUL bytes.
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, i)));
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt, i));
        // The QByteArray copies the bytes, which SQLite keeps only until the next step.
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt, i)));
    }
    default:
        return QVariant();
    }
}

// A blob or text at least DeferredValueBytes long, or over MaxValueBytes: not
// kept with the result. `table` is empty when the value cannot be read again
// (the result did not come from that table's rows alone).
struct LargeValue {
    // `bytes` is the stored size: UTF-8 bytes for text. `text` tells readLargeValue() whether to
    // decode what it reads.
    QString table;
    QString column;
    qint64 rowId = 0;
    qint64 bytes = 0;
    bool text = false;
    // identical() compares QVariants with ==, which for this type compares these members. A large
    // value left untouched during an edit therefore counts as unchanged, and post() does not write
    // it.
    bool operator==(const LargeValue &other) const
    {
        return table == other.table && column == other.column && rowId == other.rowId && bytes == other.bytes
               && text == other.text;
    }
};

// A held value is a marker, not data, when its type is LargeValue. It must go through
// readLargeValue() before use.
bool isLarge(const QVariant &value) { return value.metaType() == QMetaType::fromType<LargeValue>(); }

// SQLite gives no origin table or column for an expression, and "?" then stands in its place in
// messages.
QString nameOf(const char *name) { return name ? QString::fromUtf8(name) : QStringLiteral("?"); }

// A column of the current result row. `table` and `rowId` name the row when
// the result is that table's rows (its rowid selected): large values are then
// read again when used. sqlite3_column_bytes does not copy: the row holds them.
QVariant resultValue(sqlite3_stmt *stmt, int i, const QString &table, qint64 rowId)
{
    // Only blobs and texts can be large; numbers and Null are always copied.
    const int type = sqlite3_column_type(stmt, i);
    if (type == SQLITE_BLOB || type == SQLITE_TEXT) {
        const qint64 bytes = sqlite3_column_bytes(stmt, i);
        if (bytes >= DeferredValueBytes) {
            LargeValue large;
            large.column = nameOf(sqlite3_column_origin_name(stmt, i));
            const QString origin = nameOf(sqlite3_column_table_name(stmt, i));
            // Table names ignore case in SQL. A value whose origin is another table, for example
            // through a subquery, gets no rowid and cannot be read again by it.
            if (!table.isEmpty() && origin.compare(table, Qt::CaseInsensitive) == 0) {
                large.table = origin;
                large.rowId = rowId;
            }
            large.bytes = bytes;
            large.text = type == SQLITE_TEXT;
            // Example: a value of DeferredValueBytes or more from a join, but not over
            // MaxValueBytes, has no table, so it falls through and is copied like any other. A
            // value over MaxValueBytes always becomes a marker, which readLargeValue() refuses.
            if (!large.table.isEmpty() || bytes > MaxValueBytes) {
                // With no table, `column` holds "origin.column" so the refusal can still name
                // both.
                if (large.table.isEmpty())
                    large.column = origin + QLatin1Char('.') + large.column;
                return QVariant::fromValue(large);
            }
        }
    }
    return columnValue(stmt, i);
}

// Example: 3670016 bytes gives "3.5".
QString megabytes(qint64 bytes) { return QString::number(double(bytes) / (1 << 20), 'f', 1); }

// Reads a large value from the bank into one buffer of its size.
QVariant readLargeValue(Connection *connection, const LargeValue &large)
{
    // Both forms give "table.column". Splitting at the last dot of "t.c" gives "t" and "c".
    const QString dot = large.table.isEmpty() ? large.column : large.table + QLatin1Char('.') + large.column;
    const int split = dot.lastIndexOf(QLatin1Char('.'));
    // Refused values are never read. The message gives the size and the limit in MB.
    if (large.bytes > MaxValueBytes || large.table.isEmpty())
        raiseFileError(QStringLiteral("题库%1中表“%2”字段“%3”的值有 %4 MB，超过程序能接受的 %5 MB，没有读取。")
                           .arg(QStringLiteral("%1"), dot.left(split), dot.mid(split + 1), megabytes(large.bytes),
                                QString::number(MaxValueBytes >> 20)),
                       connection->databaseFile());
    sqlite3 *db = connection->handle();
    sqlite3_blob *blob = nullptr;
    const QByteArray table = large.table.toUtf8();
    const QByteArray column = large.column.toUtf8();
    // Flag 0 opens the value for reading only, in the main database, by the rowid kept when the
    // row was read.
    const int opened = sqlite3_blob_open(db, "main", table.constData(), column.constData(), large.rowId, 0, &blob);
    // A row that has gone makes the open fail. A value replaced since by one of another size is
    // caught by the byte count. A failed open leaves `blob` null, and closing a null blob does
    // nothing.
    if (opened != SQLITE_OK || sqlite3_blob_bytes(blob) != large.bytes) {
        sqlite3_blob_close(blob);
        raiseFileError(QStringLiteral("题库%1中表“%2”字段“%3”的值在读取前已被其他程序删除或修改，请重新打开。")
                           .arg(QStringLiteral("%1"), large.table, large.column),
                       connection->databaseFile());
    }
    // Left uninitialized because the read fills every byte or raises.
    QByteArray data(qsizetype(large.bytes), Qt::Uninitialized);
    const int read = sqlite3_blob_read(blob, data.data(), int(large.bytes), 0);
    sqlite3_blob_close(blob);
    if (read != SQLITE_OK)
        raiseSqlError(db, QStringLiteral("select %1 from %2 where rowid=%3").arg(large.column, large.table).arg(large.rowId));
    if (large.text)
        return QString::fromUtf8(data);
    return data;
}

// Maps a QVariant to SQLite: invalid or null to NULL, bool to 0 or 1, the integral types to int64,
// double and float to real, QByteArray to blob. Anything else goes as text, and a QDateTime
// becomes "yyyy-MM-dd hh:mm:ss".
void bindValue(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int64(stmt, index, value.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, index, value.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because `bytes` is destroyed when the
        // function returns.
        sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QString text = value.typeId() == QMetaType::QDateTime
            ? value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
            : value.toString();
        // constData() of an empty array is "", so the empty text stays text, not Null.
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

// Binds values to the statement's placeholders in order; their number must match.
void bindAll(sqlite3_stmt *stmt, const QVariantList &values, const QString &shown)
{
    // A mismatch raises before anything is bound or run, naming both counts and the statement.
    const int wanted = sqlite3_bind_parameter_count(stmt);
    if (wanted != values.size())
        raise(QStringLiteral("SQL 语句有 %1 个参数，却给了 %2 个值。\n%3")
                  .arg(wanted)
                  .arg(values.size())
                  .arg(shown.trimmed()));
    // SQLite numbers placeholders from 1.
    for (int i = 0; i < wanted; ++i)
        bindValue(stmt, i + 1, values[i]);
}

// The types for which sameValue() tries a numeric comparison.
bool isNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Used by locate(). Two nulls match, and a null never matches a value. Example: a stored qlonglong
// 3 and a wanted QString "3.0" both convert to 3.0 and match. When either side does not convert,
// the comparison falls through to bytes or text.
bool sameValue(const QVariant &stored, const QVariant &wanted, bool caseInsensitive)
{
    const bool storedNull = !stored.isValid() || stored.isNull();
    const bool wantedNull = !wanted.isValid() || wanted.isNull();
    if (storedNull || wantedNull)
        return storedNull && wantedNull;
    // A large value is not in memory and is not read for a search, so it matches nothing.
    if (isLarge(stored))
        return false;
    if (isNumeric(stored) || isNumeric(wanted)) {
        bool ok1 = false, ok2 = false;
        const double a = stored.toDouble(&ok1);
        const double b = wanted.toDouble(&ok2);
        if (ok1 && ok2)
            return a == b;
    }
    if (stored.typeId() == QMetaType::QByteArray && wanted.typeId() == QMetaType::QByteArray)
        return stored.toByteArray() == wanted.toByteArray();
    return stored.toString().compare(wanted.toString(),
                                     caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

// Edits of a modified value are written only when it really differs.
bool identical(const QVariant &a, const QVariant &b)
{
    // Unlike sameValue(), the types must be equal too. A stored qlonglong 5 set to QString "5"
    // counts as a change, and post() writes it.
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn;
    return a.typeId() == b.typeId() && a == b;
}

// Example: a"b becomes "a""b", so any name can stand in the statement as one identifier.
QString quoted(const QString &identifier)
{
    QString inner = identifier;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// Compiled once and shared. It matches the leading "select" and the blanks after it, which is
// where open() puts rowid.
const QRegularExpression &leadingSelect()
{
    static const QRegularExpression re(QStringLiteral("^\\s*select\\s+"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QString rowIdColumn = QStringLiteral("rowid");

} // namespace

// ---------------------------------------------------------------- Field

QString Field::name() const { return m_ds->fieldNames().value(m_index); }

// Uses the held value, so testing a large value for null does not read it from the bank.
bool Field::isNull() const
{
    const QVariant v = m_ds->heldValueAt(m_index);
    return !v.isValid() || v.isNull();
}

// For a large value this is the recorded byte count. Text counts its UTF-8 bytes, and numbers and
// Null give 0.
qint64 Field::size() const
{
    const QVariant v = m_ds->heldValueAt(m_index);
    if (isLarge(v))
        return v.value<LargeValue>().bytes;
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray().size();
    if (v.typeId() == QMetaType::QString)
        return v.toString().toUtf8().size();
    return 0;
}

// A large value is read from the bank on every call; nothing is cached.
QVariant Field::value() const { return m_ds->valueAt(m_index); }

namespace {

// A column's value as text: Null gives "", blobs are UTF-8, whole numbers of
// a real column show without a fraction.
QString textOf(const QVariant &v)
{
    // Example: 3.0 gives "3", 2.5 gives "2.5", and 1e20 gives "1e+20".
    if (!v.isValid() || v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        // Below 1e15 the cast to qint64 is exact and cannot overflow.
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    return v.toString();
}

} // namespace

QString Field::asString() const
{
    return textOf(m_ds->valueAt(m_index));
}

// Null gives 0, and a real is rounded half away from zero, so 2.5 gives 3. Text is tried as an
// integer and then as a real: " 7 " gives 7, "7.6" gives 8, and "abc" raises naming the field.
qint64 Field::asInteger() const
{
    const QVariant v = m_ds->valueAt(m_index);
    if (!v.isValid() || v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::Double:
        return qint64(std::llround(v.toDouble()));
    default: {
        const QString text = v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray())
                                                                  : v.toString();
        bool ok = false;
        const qint64 number = text.trimmed().toLongLong(&ok);
        if (ok)
            return number;
        const double real = text.trimmed().toDouble(&ok);
        if (ok)
            return qint64(std::llround(real));
        raise(QStringLiteral("“%1”不是有效的整数（字段 %2）。").arg(text, name()));
    }
    }
}

// Null, "false", "no", "" and "0" give false. "true" or "yes" in any case, or any numeric text not
// zero, give true.
bool Field::asBoolean() const
{
    const QVariant v = m_ds->valueAt(m_index);
    if (!v.isValid() || v.isNull())
        return false;
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return v.toLongLong() != 0;
    case QMetaType::Double:
        return v.toDouble() != 0.0;
    default: {
        const QString text = v.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
            return true;
        bool ok = false;
        const double number = text.toDouble(&ok);
        return ok && number != 0.0;
    }
    }
}

// A blob comes back as is. Anything else is its text form in UTF-8, so 3.0 gives "3".
QByteArray Field::asBytes() const
{
    const QVariant v = m_ds->valueAt(m_index);
    if (!v.isValid() || v.isNull())
        return QByteArray();
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return asString().toUtf8();
}

// Raises unless edit() was called first.
void Field::setValue(const QVariant &value) { m_ds->setValueAt(m_index, value); }

// ---------------------------------------------------------------- DataSet

DataSet::DataSet(QObject *parent) : QObject(parent) {}

DataSet::~DataSet() = default;

// Closes first, so held rows and large-value markers are never read again through a different
// connection.
void DataSet::setConnection(Connection *connection)
{
    close();
    m_connection = connection;
}

// The projection is applied in open(), so the dataset closes and the new list takes effect at the
// next open.
void DataSet::setDeclaredFields(const QStringList &names)
{
    close();
    m_declaredFields = names;
}

// Empty here: a plain DataSet never fetches rowids, and edit() refuses it. Subclasses return a
// table name to make their rows editable.
QString DataSet::editableTable() const { return QString(); }

void DataSet::open()
{
    if (m_active)
        return;
    if (!m_connection)
        raise(QStringLiteral("数据集“%1”没有连接。").arg(objectName()));
    sqlite3 *db = m_connection->handle();

    const QString statement = selectStatement();
    const QString table = editableTable();
    // Example: "select * from t" becomes "select rowid, * from t". Column 0 is then the rowid, and
    // the visible columns start at 1.
    QString sql = statement;
    if (!table.isEmpty()) {
        const QRegularExpressionMatch m = leadingSelect().match(sql);
        if (m.hasMatch())
            sql = m.captured(0) + rowIdColumn + QStringLiteral(", ") + sql.mid(m.capturedEnd());
    }
    // Rowids are used only when the text really changed, that is when a table was named and the
    // statement begins with select.
    const bool withRowId = sql != statement;

    Statement stmt = prepare(db, sql, statement);
    bindAll(stmt.get(), boundValues(), statement);
    const int columns = sqlite3_column_count(stmt.get());
    // A statement without result is refused before it runs: opening it must not
    // change the file and then fail.
    if (columns == 0)
        raise(QStringLiteral("语句不返回结果集，不能打开。\n%1").arg(statement.trimmed()));
    const int first = withRowId ? 1 : 0;
    QStringList names;
    for (int i = first; i < columns; ++i)
        names.append(QString::fromUtf8(sqlite3_column_name(stmt.get(), i)));

    QList<QVariantList> rows;
    QList<qint64> rowIds;
    // m_maxRecords 0 means no limit. Otherwise stepping stops after that many rows, and finalizing
    // the statement on return ends the read.
    while (m_maxRecords == 0 || rows.size() < m_maxRecords) {
        const int rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            raiseSqlError(db, statement);
        // The rowid is read before the columns so resultValue() can put it on large-value markers.
        const qint64 rowId = withRowId ? sqlite3_column_int64(stmt.get(), 0) : 0;
        QVariantList row;
        row.reserve(columns - first);
        for (int i = first; i < columns; ++i)
            row.append(resultValue(stmt.get(), i, withRowId ? table : QString(), rowId));
        rows.append(row);
        if (withRowId)
            rowIds.append(rowId);
    }

    // Example: declared ["B","a"] over columns a, b, c picks [1, 0], and the names become
    // ["b","a"] as the result spells them. Any declared name that is missing raises and leaves the
    // dataset closed.
    if (!m_declaredFields.isEmpty()) {
        QList<int> picks;
        for (const QString &declared : m_declaredFields) {
            int found = -1;
            for (int i = 0; i < names.size(); ++i) {
                if (names[i].compare(declared, Qt::CaseInsensitive) == 0) {
                    found = i;
                    break;
                }
            }
            if (found < 0)
                raise(QStringLiteral("%1: 找不到字段“%2”。\n%3")
                          .arg(objectName().isEmpty() ? QStringLiteral("数据集") : objectName(),
                               declared, statement.trimmed()));
            picks.append(found);
        }
        QStringList projectedNames;
        for (int i = 0; i < picks.size(); ++i)
            projectedNames.append(names[picks[i]]);
        for (QVariantList &row : rows) {
            QVariantList projected;
            projected.reserve(picks.size());
            for (int pick : picks)
                projected.append(row[pick]);
            row = projected;
        }
        names = projectedNames;
    }

    // m_columns is filled only with rowids, and post() uses it to name the columns it writes. An
    // empty m_table makes edit() refuse.
    m_names = names;
    m_columns = withRowId ? names : QStringList();
    m_rows = rows;
    m_rowIds = rowIds;
    m_table = withRowId ? table : QString();
    m_editing = false;
    m_edited.clear();
    m_active = true;
    // A fresh dataset stands on its first row with bof true. eof is true only for an empty result.
    m_row = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    // Both signals reach a linked DataSource, so views refresh their data and their position.
    emit opened();
    emit scrolled();
}

// Emits closed() only when the dataset was open. An edit in progress is dropped, not posted.
void DataSet::close()
{
    if (!m_active)
        return;
    m_active = false;
    m_editing = false;
    m_edited.clear();
    m_names.clear();
    m_columns.clear();
    m_rows.clear();
    m_rowIds.clear();
    m_table.clear();
    m_row = -1;
    m_eof = m_bof = true;
    emit closed();
}

void DataSet::ensureOpen(const char *operation) const
{
    if (!m_active)
        raise(QStringLiteral("数据集“%1”已关闭，不能执行 %2 操作。")
                  .arg(objectName(), QLatin1String(operation)));
}

// 0 when closed.
int DataSet::recordCount() const { return m_active ? int(m_rows.size()) : 0; }

// One-based; 0 when closed or when there is no row.
int DataSet::recNo() const { return m_active && m_row >= 0 ? m_row + 1 : 0; }

// Leaving a row drops an unposted edit instead of writing it. scrolled() is emitted even when the
// row stays the same.
void DataSet::moveTo(int row)
{
    if (m_editing)
        cancel();
    m_row = row;
    emit scrolled();
}

// Out-of-range numbers are clamped: 0 goes to the first row, and 99 of 5 rows goes to row 5.
void DataSet::setRecNo(int recNo)
{
    ensureOpen("RecNo");
    if (m_rows.isEmpty())
        return;
    m_bof = m_eof = false;
    moveTo(qBound(1, recNo, int(m_rows.size())) - 1);
}

// bof is set even when there are rows. eof is set only when there are none.
void DataSet::first()
{
    ensureOpen("First");
    m_bof = true;
    m_eof = m_rows.isEmpty();
    moveTo(m_rows.isEmpty() ? -1 : 0);
}

// At the last row the position stays, eof is set, any edit is dropped and no scrolled() is
// emitted. A loop stepping with next() therefore ends once eof() is true.
void DataSet::next()
{
    ensureOpen("Next");
    if (m_row + 1 < m_rows.size()) {
        m_bof = false;
        m_eof = false;
        moveTo(m_row + 1);
    } else {
        if (m_editing)
            cancel();
        m_eof = true;
    }
}

// Mirrors next(): on the first row it only sets bof.
void DataSet::prior()
{
    ensureOpen("Prior");
    if (m_row > 0) {
        m_bof = false;
        m_eof = false;
        moveTo(m_row - 1);
    } else {
        if (m_editing)
            cancel();
        m_bof = true;
    }
}

// On an empty result the position becomes -1, and both flags are set.
void DataSet::last()
{
    ensureOpen("Last");
    m_eof = true;
    m_bof = m_rows.isEmpty();
    moveTo(int(m_rows.size()) - 1);
}

// A closed dataset reads as both at the end and at the start, so a loop over it runs no times.
bool DataSet::eof() const { return !m_active || m_eof; }

bool DataSet::bof() const { return !m_active || m_bof; }

int DataSet::fieldCount() const { return m_active ? int(m_names.size()) : 0; }

QStringList DataSet::fieldNames() const { return m_names; }

// Raises for an index outside the columns instead of returning a Field that could not be read.
Field DataSet::field(int index)
{
    ensureOpen("Fields");
    if (index < 0 || index >= m_names.size())
        raise(QStringLiteral("字段序号 %1 超出范围（共 %2 个字段）。").arg(index).arg(m_names.size()));
    return Field(this, index);
}

// Does not raise when closed: it then finds nothing, because close() clears the names.
bool DataSet::hasField(const QString &name) const
{
    for (const QString &n : m_names) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Names ignore case. The returned Field keeps the index, not the name.
Field DataSet::fieldByName(const QString &name)
{
    ensureOpen("FieldByName");
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return Field(this, i);
    }
    raise(QStringLiteral("%1: 找不到字段“%2”。")
              .arg(objectName().isEmpty() ? QStringLiteral("数据集") : objectName(), name));
}

// Example: keyFields "a;b" takes two values. Rows are searched from the first, comparing held
// values, and the first match wins. With no match the position and flags stay unchanged. An
// unknown key raises through fieldByName().
bool DataSet::locate(const QString &keyFields, const QVariantList &values, bool caseInsensitive)
{
    ensureOpen("Locate");
    const QStringList keys = keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (keys.size() != values.size())
        raise(QStringLiteral("定位的字段数（%1）与值的个数（%2）不一致。").arg(keys.size()).arg(values.size()));
    QList<int> columns;
    for (const QString &key : keys)
        columns.append(fieldByName(key.trimmed()).index());
    for (int row = 0; row < m_rows.size(); ++row) {
        bool all = true;
        for (int k = 0; k < columns.size() && all; ++k)
            all = sameValue(m_rows[row][columns[k]], values[k], caseInsensitive);
        if (all) {
            m_bof = m_eof = false;
            moveTo(row);
            return true;
        }
    }
    return false;
}

// Edits go to a copy of the current row; the held rows change only in post(). A second call keeps
// the edits already made.
void DataSet::edit()
{
    ensureOpen("Edit");
    if (m_editing)
        return;
    if (m_table.isEmpty())
        raise(QStringLiteral("不能修改此数据集：结果不是来自单个数据表的行。\n%1")
                  .arg(selectStatement().trimmed()));
    if (m_row < 0)
        raise(QStringLiteral("不能修改：数据集中没有记录。"));
    m_edited = m_rows[m_row];
    m_editing = true;
}

// Only changed columns are written. When nothing changed, nothing is written, but posted() is
// still emitted.
void DataSet::post()
{
    ensureOpen("Post");
    if (!m_editing)
        return;
    const QVariantList &before = m_rows[m_row];
    QStringList sets;
    QList<int> changed;
    for (int i = 0; i < m_edited.size(); ++i) {
        if (!identical(before[i], m_edited[i])) {
            changed.append(i);
            sets.append(quoted(m_columns[i]) + QStringLiteral("=?"));
        }
    }
    if (changed.isEmpty()) {
        m_editing = false;
        m_edited.clear();
        emit posted();
        return;
    }

    sqlite3 *db = m_connection->handle();
    const qint64 rowId = m_rowIds[m_row];
    // The row is found by its rowid and by the values the changed columns had
    // when it was read, so a row that another program has changed meanwhile (or
    // a rowid that now names another row) is not overwritten.
    // A large value read before is checked by its size only.
    QString where = QStringLiteral("rowid=?");
    // "is" rather than "=" lets a Null read before match a Null still there. The cast makes
    // length() count bytes, not characters, as the marker does: a text "é" is 1 character but 2
    // bytes.
    for (int i : changed)
        where += QStringLiteral(" and ") + (isLarge(before[i]) ? QStringLiteral("length(cast(%1 as blob)) is ?")
                                                               : QStringLiteral("%1 is ?")).arg(quoted(m_columns[i]));
    // Example: changing b of "select rowid, a, b from t" gives update "t" set "b"=? where rowid=?
    // and "b" is ?. The loops below bind new values, then the rowid, then the old values, in the
    // order of those placeholders.
    const QString update = QStringLiteral("update %1 set %2 where %3")
                               .arg(quoted(m_table), sets.join(QLatin1Char(',')), where);
    {
        Statement stmt = prepare(db, update);
        int index = 1;
        for (int i : changed)
            bindValue(stmt.get(), index++, m_edited[i]);
        sqlite3_bind_int64(stmt.get(), index++, rowId);
        for (int i : changed) {
            if (isLarge(before[i]))
                sqlite3_bind_int64(stmt.get(), index++, before[i].value<LargeValue>().bytes);
            else
                bindValue(stmt.get(), index++, before[i]);
        }
        if (sqlite3_step(stmt.get()) != SQLITE_DONE)
            raiseSqlError(db, update);
        // When no row matched, this raises with editing still on and the edits kept, so the caller
        // can cancel() or change them and post again.
        if (sqlite3_changes(db) != 1)
            raise(QStringLiteral("找不到要更新的行，它可能已被其他程序修改或删除。\n%1").arg(update));
    }

    // Read the row back: the stored values after the column types and defaults
    // of the table have applied to them.
    QStringList cols;
    for (const QString &c : m_columns)
        cols.append(quoted(c));
    const QString reread = QStringLiteral("select %1 from %2 where rowid=?")
                               .arg(cols.join(QLatin1Char(',')), quoted(m_table));
    Statement stmt = prepare(db, reread);
    sqlite3_bind_int64(stmt.get(), 1, rowId);
    // If the row cannot be read back, the edited values are kept as they are. Values re-read at
    // DeferredValueBytes or more become markers again.
    QVariantList stored = m_edited;
    if (sqlite3_step(stmt.get()) == SQLITE_ROW) {
        for (int i = 0; i < stored.size(); ++i)
            stored[i] = resultValue(stmt.get(), i, m_table, rowId);
    }
    m_rows[m_row] = stored;
    m_editing = false;
    m_edited.clear();
    emit posted();
}

// Emits nothing, and the held row was never changed, so there is nothing to restore.
void DataSet::cancel()
{
    m_editing = false;
    m_edited.clear();
}

// While editing, the current row's values come from the edited copy. No row or a bad index gives
// an invalid QVariant rather than an error.
QVariant DataSet::heldValueAt(int index) const
{
    ensureOpen("Fields");
    if (m_row < 0 || index < 0 || index >= m_names.size())
        return QVariant();
    if (m_editing)
        return m_edited.value(index);
    return m_rows[m_row].value(index);
}

// Large values are read from the bank on each call.
QVariant DataSet::valueAt(int index) const
{
    const QVariant held = heldValueAt(index);
    return isLarge(held) ? readLargeValue(m_connection, held.value<LargeValue>()) : held;
}

// Lets a view show any record without moving to it. A large value shows as "" and is not read; a
// closed dataset or a bad index also gives "".
QString DataSet::textAt(int record, int index) const
{
    if (!m_active || record < 0 || record >= m_rows.size() || index < 0 || index >= m_names.size())
        return QString();
    const QVariant held = m_editing && record == m_row ? m_edited.value(index) : m_rows[record].value(index);
    return isLarge(held) ? QString() : textOf(held);
}

// Names ignore case, and a missing name gives -1.
int DataSet::indexOf(const QString &name) const
{
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The range check is against the edited copy, which has one entry per column.
void DataSet::setValueAt(int index, const QVariant &value)
{
    ensureOpen("SetFieldValue");
    if (!m_editing)
        raise(QStringLiteral("数据集不在编辑状态，不能修改字段“%1”。").arg(m_names.value(index)));
    if (index < 0 || index >= m_edited.size())
        raise(QStringLiteral("字段序号 %1 超出范围。").arg(index));
    m_edited[index] = value;
}

// ---------------------------------------------------------------- Query

Query::Query(QObject *parent) : DataSet(parent) {}

// Closes. The new text and values are used at the next open() or execSql().
void Query::setSql(const QString &sql, const QVariantList &values)
{
    close();
    m_sql = sql;
    m_values = values;
}

// For statements run for their effect. Any rows a statement returns are stepped through and
// dropped, and the dataset stays closed.
void Query::execSql()
{
    close();
    if (!connection())
        raise(QStringLiteral("查询“%1”没有连接。").arg(objectName()));
    m_rowsAffected = 0;
    m_lastInsertId = 0;
    sqlite3 *db = connection()->handle();
    Statement stmt = prepare(db, m_sql);
    bindAll(stmt.get(), m_values, m_sql);
    int rc;
    do {
        rc = sqlite3_step(stmt.get());
    } while (rc == SQLITE_ROW);
    if (rc != SQLITE_DONE)
        raiseSqlError(db, m_sql);
    // A statement that writes nothing (a select, a pragma) changed no row,
    // whatever the connection's count from an earlier statement says.
    if (sqlite3_stmt_readonly(stmt.get()))
        return;
    m_rowsAffected = sqlite3_changes(db);
    // The connection's last rowid is this statement's only when it inserted.
    static const QRegularExpression insert(QStringLiteral("^\\s*insert\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Any statement text that begins with "insert", such as "insert or replace", counts.
    if (m_rowsAffected > 0 && insert.match(m_sql).hasMatch())
        m_lastInsertId = sqlite3_last_insert_rowid(db);
}

// Example: "select a, b from t where x=?" gives "t". "select count(*) from t" gives "", because
// the column list is not plain names. A join fails the first pattern, since after the table only
// where, order by or the end may follow.
QString Query::editableTable() const
{
    // A plain "select <columns|*> from <table> [where ...] [order by ...]": no
    // joins, expressions, aggregates, distinct or grouping.
    static const QRegularExpression plain(
        QStringLiteral("^\\s*select\\s+(.+?)\\s+from\\s+([A-Za-z_][A-Za-z0-9_]*)"
                       "\\s*(?:(?:where|order\\s+by)\\b(.*))?;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression columns(
        QStringLiteral("^\\s*(?:\\*|[A-Za-z_]\\w*(?:\\.[A-Za-z_]\\w*)?"
                       "(?:\\s*,\\s*[A-Za-z_]\\w*(?:\\.[A-Za-z_]\\w*)?)*)\\s*$"));
    static const QRegularExpression grouping(QStringLiteral("\\b(?:group\\s+by|having|union)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = plain.match(m_sql);
    if (!m.hasMatch())
        return QString();
    if (!columns.match(m.captured(1)).hasMatch())
        return QString();
    const QString list = m.captured(1).trimmed();
    if (list.compare(QLatin1String("distinct"), Qt::CaseInsensitive) == 0)
        return QString();
    QString rest = m.captured(3);
    // Quoted literals are removed first, so "where name = 'group by'" is not taken for grouping.
    rest.remove(QRegularExpression(QStringLiteral("'[^']*'")));
    if (grouping.match(rest).hasMatch())
        return QString();
    // The table name as the statement spells it.
    return m.captured(2);
}

// ---------------------------------------------------------------- Table

Table::Table(QObject *parent) : DataSet(parent) {}

// Closes; the new table is read at the next open().
void Table::setTableName(const QString &name)
{
    close();
    m_tableName = name;
}

// Reopens at once only when the filter is in use. Otherwise the filter and its values wait for
// setFiltered(true) or the next open().
void Table::setFilter(const QString &filter, const QVariantList &values)
{
    m_filter = filter;
    m_filterValues = values;
    if (active() && m_filtered) {
        close();
        open();
    }
}

void Table::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    m_filtered = on;
    if (active()) {
        close();
        open();
    }
}

// Example: "a; b" gives "order by a,b". Reopening puts the dataset back on its first row.
void Table::setIndexFieldNames(const QString &names)
{
    m_indexFieldNames = names;
    if (active()) {
        close();
        open();
    }
}

// Keeps its own copy, and the base class closes and applies the list at the next open().
void Table::setDeclaredFields(const QStringList &names)
{
    m_declared = names;
    DataSet::setDeclaredFields(names);
}

// Example: table "q", filtered with "x=?", index fields "a; b" gives "select * from q where x=?
// order by a,b".
QString Table::selectStatement() const
{
    if (m_tableName.isEmpty())
        raise(QStringLiteral("数据表组件“%1”没有指定表名。").arg(objectName()));
    QString sql = QStringLiteral("select * from ") + m_tableName;
    if (m_filtered && !m_filter.trimmed().isEmpty())
        sql += QStringLiteral(" where ") + m_filter;
    QStringList order;
    for (const QString &name : m_indexFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        order.append(name.trimmed());
    if (!order.isEmpty())
        sql += QStringLiteral(" order by ") + order.join(QLatin1Char(','));
    return sql;
}

// Values are bound only when the filter is in the statement, so their count matches its
// placeholders.
QVariantList Table::boundValues() const
{
    return m_filtered && !m_filter.trimmed().isEmpty() ? m_filterValues : QVariantList();
}

// ---------------------------------------------------------------- DataSource

DataSource::DataSource(QObject *parent) : QObject(parent) {}

// Disconnects the old dataset's links first, so it no longer signals this source. dataChanged() is
// emitted even when the new dataset is null.
void DataSource::setDataSet(DataSet *dataSet)
{
    for (const auto &link : m_links)
        disconnect(link);
    m_links.clear();
    m_dataSet = dataSet;
    if (dataSet) {
        m_links.append(connect(dataSet, &DataSet::opened, this, &DataSource::dataChanged));
        m_links.append(connect(dataSet, &DataSet::closed, this, &DataSource::dataChanged));
        m_links.append(connect(dataSet, &DataSet::scrolled, this, &DataSource::dataChanged));
        m_links.append(connect(dataSet, &DataSet::posted, this, &DataSource::dataChanged));
        // When the dataset is destroyed, the pointer is cleared, so it is never used after it is
        // gone.
        m_links.append(connect(dataSet, &QObject::destroyed, this, [this] {
            m_links.clear();
            m_dataSet = nullptr;
            emit dataChanged();
        }));
    }
    emit dataChanged();
}

} // namespace platform::db
