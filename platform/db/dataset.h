// Datasets over the question bank: a static, in-memory copy of a result, with a
// current record, moved by first/next/prior/last or by its 1-based record number.
// States: closed; open and browsing (eof() when past the last row or empty);
// editing (edit() until post() or cancel()). Moving or closing while editing
// cancels the edit. Fields are found by name ignoring case, or by position.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace platform::db {

class Connection;
class DataSet;

// The largest value (a blob or a text, in bytes) the programs take from the
// bank: an archive of a paper's files or a document. Using a larger one raises,
// naming its table and column; it is never read into memory.
constexpr qint64 MaxValueBytes = qint64(64) << 20;
// A value from this size up, in a result read from one table, is not kept
// with the result: each use reads it from the bank straight into the buffer
// it is given in, once. It reads as of that moment; a row that another program
// has since deleted or changed in that column raises.
constexpr qint64 DeferredValueBytes = qint64(1) << 20;

// A handle on one column of a dataset's current record.
class Field {
public:
    Field(DataSet *dataSet, int index) : m_ds(dataSet), m_index(index) {}

    QString name() const;
    int index() const { return m_index; }

    bool isNull() const;        // Null is not the empty text
    qint64 size() const;        // bytes of a blob or text (UTF-8), without reading it; 0 otherwise
    QVariant value() const;     // null QVariant for Null
    QString asString() const;   // Null gives ""
    qint64 asInteger() const;   // Null gives 0; text is converted
    bool asBoolean() const;     // Null gives false
    QByteArray asBytes() const; // blobs; text as UTF-8

    // Only while the dataset is editing; a null QVariant stores Null.
    void setValue(const QVariant &value);
    void setAsString(const QString &text) { setValue(text); }

private:
    DataSet *m_ds;
    int m_index;
};

class DataSet : public QObject {
    Q_OBJECT
public:
    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    Connection *connection() const { return m_connection; }
    void setConnection(Connection *connection);

    void open();  // runs the statement and keeps its whole result
    void close(); // no-op when closed
    bool active() const { return m_active; }

    int recordCount() const; // 0 when closed
    int recNo() const;       // 1-based; 0 when there is no current record
    void setRecNo(int recNo); // moves to that record (clamped to 1..recordCount)

    void first();
    void next(); // past the last row: eof() becomes true, the last row stays current
    void prior();
    void last(); // the last row becomes current and eof() is true
    bool eof() const;
    bool bof() const;
    bool isEmpty() const { return recordCount() == 0; }

    int fieldCount() const;
    QStringList fieldNames() const;
    Field field(int index);                    // by position
    Field fieldByName(const QString &name);    // raises when there is no such field
    Field operator[](const QString &name) { return fieldByName(name); }
    bool hasField(const QString &name) const;

    // Moves to the first record whose key fields (";"-separated names) equal the
    // values; text compares ignoring case when caseInsensitive. Returns whether
    // one was found; the current record does not change when none is.
    bool locate(const QString &keyFields, const QVariantList &values, bool caseInsensitive = false);

    // Row edits of a single-table result: written back, with bound values, to
    // exactly the row the current record came from.
    void edit();
    void post();
    void cancel();
    bool editing() const { return m_editing; }

    // Internal: the value of a column of the current record (a deferred
    // value is read now), and that value as the result holds it.
    QVariant valueAt(int index) const;
    QVariant heldValueAt(int index) const;
    // The text of a column of any record (0-based, in the result's order),
    // as Field::asString gives it, without moving the current record: grids
    // read the records they show this way. A deferred value reads as empty.
    QString textAt(int record, int index) const;
    // The index of a field by name (case ignored); -1 when there is none.
    int indexOf(const QString &name) const;
    void setValueAt(int index, const QVariant &value);

    // Declared (persistent) fields: when set, the dataset shows exactly these
    // columns in this order, and opening fails when the result lacks one.
    QStringList declaredFields() const { return m_declaredFields; }
    void setDeclaredFields(const QStringList &names);

    // The most records the next open() reads, for look-ups that want only the
    // first rows; 0, the default, reads them all. The statement runs as it is;
    // reading stops.
    void setMaxRecords(int count) { m_maxRecords = qMax(0, count); }

    // Whether edit() is possible on the open result.
    bool canModify() const { return m_active && !m_table.isEmpty(); }

signals:
    void opened();
    void closed();
    void scrolled(); // the current record changed (also after open)
    void posted();

protected:
    // The statement the dataset runs on open.
    virtual QString selectStatement() const = 0;
    // The values bound to the statement's "?" placeholders, in order.
    virtual QVariantList boundValues() const { return {}; }
    // The table a row edit writes to; empty when the result is not editable.
    virtual QString editableTable() const;

private:
    void ensureOpen(const char *operation) const;
    void moveTo(int row);

    Connection *m_connection = nullptr;
    bool m_active = false;
    bool m_editing = false;
    bool m_eof = true;
    bool m_bof = true;
    int m_row = -1;
    QStringList m_names;
    QList<QVariantList> m_rows;
    QList<qint64> m_rowIds; // rowid of each row when the result is editable
    QString m_table;
    QVariantList m_edited;
    QStringList m_declaredFields;
    int m_maxRecords = 0;
    QStringList m_columns; // the table columns behind m_names when editable
};

// A query holding SQL text and the values bound to its "?" placeholders. Values
// never become SQL text: a text with quotes, a date or a number is stored as
// given. The number of values must match the placeholders, or running raises.
class Query : public DataSet {
    Q_OBJECT
public:
    explicit Query(QObject *parent = nullptr);

    QString sql() const { return m_sql; }
    QVariantList values() const { return m_values; }
    // Closes an open query. A null QVariant binds Null; a QDateTime binds the
    // stored date-and-time text.
    void setSql(const QString &sql, const QVariantList &values = {});

    // Runs the statement as one without result; the query stays closed.
    void execSql();
    // Of the last execSql: the rows the statement inserted, changed or deleted,
    // and the key (rowid) of the row an insert added on this connection, 0 when
    // the statement inserted nothing. Another program's inserts never show here.
    int rowsAffected() const { return m_rowsAffected; }
    qint64 lastInsertId() const { return m_lastInsertId; }

protected:
    QString selectStatement() const override { return m_sql; }
    QVariantList boundValues() const override { return m_values; }
    QString editableTable() const override;

private:
    QString m_sql;
    QVariantList m_values;
    int m_rowsAffected = 0;
    qint64 m_lastInsertId = 0;
};

// A table with an optional filter and index-field ordering, and optionally a
// declared field list (opening fails when a declared column is missing).
class Table : public DataSet {
    Q_OBJECT
public:
    explicit Table(QObject *parent = nullptr);

    QString tableName() const { return m_tableName; }
    void setTableName(const QString &name);
    QString filter() const { return m_filter; }
    // The filter's "?" placeholders take values, in order; re-opens an open table.
    void setFilter(const QString &filter, const QVariantList &values = {});
    bool filtered() const { return m_filtered; }
    void setFiltered(bool on);              // re-opens an open table
    QString indexFieldNames() const { return m_indexFieldNames; }
    void setIndexFieldNames(const QString &names); // ";"-separated
    QStringList declaredFields() const { return m_declared; }
    void setDeclaredFields(const QStringList &names);

protected:
    QString selectStatement() const override;
    QVariantList boundValues() const override;
    QString editableTable() const override { return m_tableName; }

private:
    QString m_tableName;
    QString m_filter;
    QVariantList m_filterValues;
    bool m_filtered = false;
    QString m_indexFieldNames;
    QStringList m_declared;
};

// Links a dataset to the controls that show its current record.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject *parent = nullptr);

    DataSet *dataSet() const { return m_dataSet; }
    void setDataSet(DataSet *dataSet);

signals:
    // The dataset was switched, opened, closed, moved or posted: bound controls
    // re-read their column.
    void dataChanged();

private:
    DataSet *m_dataSet = nullptr;
    QList<QMetaObject::Connection> m_links;
};

} // namespace platform::db
