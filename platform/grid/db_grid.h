// A read-only data grid bound to a data source: one row per record of the
// dataset, the given columns, no title row and, unless asked for, no indicator
// column. The grid's current row and the dataset's record number follow each
// other both ways, and the current row is always the highlighted one. The
// cells are read from the dataset when they are drawn, so a list of thousands
// of records costs no more to show than the rows in view.
#pragma once

#include "platform/db/dataset.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTableView>

namespace platform {

class DBGridModel;

class DBGrid : public QTableView {
    Q_OBJECT
public:
    struct Column {
        QString fieldName;
        int width = 64;
    };

    explicit DBGrid(QWidget *parent = nullptr);

    db::DataSource *dataSource() const { return m_source; }
    void setDataSource(db::DataSource *source);

    QList<Column> columns() const { return m_columns; }
    void setColumns(const QList<Column> &columns);

    // Reads the dataset again (its records, then the current one).
    void refresh();

    // The indicator column left of the rows, 11 pixels wide: a marker on the
    // current row and nothing on the others.
    void setIndicator(bool on);

    int rowCount() const;
    int columnCount() const;
    int currentRow() const; // -1 when none
    QString text(int row, int column) const; // what the cell shows
    void setHorizontalHeaderLabels(const QStringList &labels);

signals:
    void currentRowChanged(int row);

protected:
    // A press outside the rows leaves the current row and its highlight.
    void mousePressEvent(QMouseEvent *event) override;

private:
    void onDataChanged();
    void onCurrentRowChanged(int row);
    void syncCurrentRow();
    void keepCurrentRowSelected();
    void applyColumnWidths();

    DBGridModel *m_model;
    QPointer<db::DataSource> m_source;
    QPointer<db::DataSet> m_shown; // the dataset the rows were read from
    QList<Column> m_columns;
    int m_rows = 0; // the record count when last read
    bool m_reading = false;
};

} // namespace platform
