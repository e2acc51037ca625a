// The read-only data grid: a model over the dataset's records, read cell by
// cell as the view draws them, and the current row kept in step with the
// record number.
#include "platform/grid/db_grid.h"

#include "platform/db/dataset.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace platform {

namespace {

// The indicator column: plain sections, the current row's with a small black
// triangle pointing at it.
class IndicatorHeader : public QHeaderView {
public:
    // The header only marks the current row, so its sections take no clicks, show no highlight and
    // keep one fixed height.
    explicit IndicatorHeader(DBGrid *grid) : QHeaderView(Qt::Vertical, grid), m_grid(grid)
    {
        setSectionsClickable(false);
        setHighlightSections(false);
        setSectionResizeMode(QHeaderView::Fixed);
    }

protected:
    // Each section is drawn as a plain header first, and the triangle is added only for the
    // current row; with no current row, currentRow() gives -1 and no section gets it.
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = logicalIndex;
        style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
        if (logicalIndex != m_grid->currentRow())
            return;
        // Saving and restoring the painter keeps the brush and pen from reaching the sections
        // drawn after this one.
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::black);
        const QPoint c = rect.center();
        // For a section centred at (10, 10) the points are (8, 6), (12, 10) and (8, 14): a
        // triangle 4 pixels wide and 8 tall, pointing right.
        painter->drawPolygon(QPolygon({QPoint(c.x() - 2, c.y() - 4), QPoint(c.x() + 2, c.y()),
                                       QPoint(c.x() - 2, c.y() + 4)}));
        painter->restore();
    }

private:
    DBGrid *m_grid;
};

} // namespace

// The dataset's records as rows and the grid's columns; nothing is copied.
class DBGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Field names are looked up once here, so data() needs only an index per cell. A missing or
    // inactive dataset gives -1 for every column and no records. The begin/end reset pair makes
    // the view drop its old indexes.
    void reset(db::DataSet *dataSet, const QList<DBGrid::Column> &columns)
    {
        beginResetModel();
        m_dataSet = dataSet;
        m_fields.clear();
        for (const DBGrid::Column &column : columns)
            m_fields << (dataSet && dataSet->active() ? dataSet->indexOf(column.fieldName) : -1);
        m_records = dataSet && dataSet->active() ? dataSet->recordCount() : 0;
        endResetModel();
    }

    // Marks every cell as changed at once. The check avoids building index(-1, ...) when there are
    // no records or no columns.
    void valuesChanged()
    {
        if (m_records > 0 && !m_fields.isEmpty())
            emit dataChanged(index(0, 0), index(m_records - 1, int(m_fields.size()) - 1));
    }

    void setLabels(const QStringList &labels)
    {
        m_labels = labels;
        if (!m_fields.isEmpty())
            emit headerDataChanged(Qt::Horizontal, 0, int(m_fields.size()) - 1);
    }

    // The model is a flat table, so only the invisible root has rows.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_records; }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_fields.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() || !m_dataSet)
            return {};
        // Columns past the field list or with an unknown field read as an empty string.
        const int field = m_fields.value(index.column(), -1);
        return field < 0 ? QString() : m_dataSet->textAt(index.row(), field);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    // Vertical sections have empty labels; the row marker comes from IndicatorHeader's painting
    // instead.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal)
            return m_labels.value(section);
        return QString();
    }

private:
    // QPointer turns null if the dataset is destroyed, and data() then returns nothing.
    QPointer<db::DataSet> m_dataSet;
    QList<int> m_fields;
    QStringList m_labels;
    int m_records = 0;
};


DBGrid::DBGrid(QWidget *parent) : QTableView(parent), m_model(new DBGridModel(this))
{
    setModel(m_model);
    horizontalHeader()->setVisible(false);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(true);
    setTabKeyNavigation(true);
    setWordWrap(false);
    // The view's current row is passed on as a row number, or -1 when nothing is current.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { onCurrentRowChanged(current.isValid() ? current.row() : -1); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { keepCurrentRowSelected(); });
}

void DBGrid::setIndicator(bool on)
{
    // The cast keeps a second call from swapping in another header or adding another update
    // connection. The row height is copied over so the new header keeps the old one.
    if (on && !dynamic_cast<IndicatorHeader *>(verticalHeader())) {
        const int rowHeight = verticalHeader()->defaultSectionSize();
        setVerticalHeader(new IndicatorHeader(this));
        verticalHeader()->setDefaultSectionSize(rowHeight);
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // The marker moves with the current row.
        connect(this, &DBGrid::currentRowChanged, verticalHeader()->viewport(), qOverload<>(&QWidget::update));
    }
    // The width is set whether the header is shown or hidden.
    verticalHeader()->setFixedWidth(11);
    verticalHeader()->setVisible(on);
}

int DBGrid::rowCount() const
{
    return m_model->rowCount();
}

int DBGrid::columnCount() const
{
    return m_model->columnCount();
}

int DBGrid::currentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

QString DBGrid::text(int row, int column) const
{
    return m_model->index(row, column).data(Qt::DisplayRole).toString();
}

void DBGrid::setHorizontalHeaderLabels(const QStringList &labels)
{
    m_model->setLabels(labels);
}

// A click below the last row or right of the last column is swallowed, so it cannot clear the
// current row.
void DBGrid::mousePressEvent(QMouseEvent *event)
{
    if (!indexAt(event->position().toPoint()).isValid()) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

// Whatever takes the highlight away (a control-click on the current row), the
// current row keeps it.
void DBGrid::keepCurrentRowSelected()
{
    const int row = currentRow();
    // selectRow emits selectionChanged again, and m_reading stops that from re-entering this
    // method.
    if (m_reading || row < 0 || selectionModel()->isRowSelected(row, QModelIndex()))
        return;
    m_reading = true;
    selectRow(row);
    m_reading = false;
}

void DBGrid::setDataSource(db::DataSource *source)
{
    // Every connection from the old source to this grid is dropped, so a source that was replaced
    // no longer triggers refreshes.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source)
        connect(m_source, &db::DataSource::dataChanged, this, &DBGrid::onDataChanged);
    refresh();
}

void DBGrid::setColumns(const QList<Column> &columns)
{
    m_columns = columns;
    refresh();
}

void DBGrid::applyColumnWidths()
{
    for (int c = 0; c < m_columns.size(); ++c)
        setColumnWidth(c, m_columns[c].width);
}

void DBGrid::refresh()
{
    // While m_reading is set, the current-row changes caused by the reset are not written back to
    // the dataset. The posted connection is remade only when the dataset changes, so it is never
    // doubled.
    m_reading = true;
    db::DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    if (ds != m_shown) {
        if (m_shown)
            disconnect(m_shown, &db::DataSet::posted, this, nullptr);
        // An edited record shows its new values.
        if (ds)
            connect(ds, &db::DataSet::posted, this, [this] { m_model->valuesChanged(); });
    }
    m_shown = ds;
    m_model->reset(ds, m_columns);
    m_rows = m_model->rowCount();
    applyColumnWidths();
    m_reading = false;
    syncCurrentRow();
}

void DBGrid::onDataChanged()
{
    // When the grid itself moves the dataset's record, onCurrentRowChanged sets m_reading, and the
    // change that follows is ignored here.
    if (m_reading)
        return;
    db::DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    const int count = ds && ds->active() ? ds->recordCount() : 0;
    // A dataset opened again reads its records anew, even as many as before.
    if (ds != m_shown || !ds || count != m_rows || !ds->active() || count == 0)
        refresh();
    else
        syncCurrentRow();
}

void DBGrid::syncCurrentRow()
{
    db::DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    // recNo counts from 1, so recNo 3 selects row 2; an out-of-range value clears the current
    // index.
    const int row = ds && ds->active() ? ds->recNo() - 1 : -1;
    m_reading = true;
    if (row >= 0 && row < rowCount())
        setCurrentIndex(m_model->index(row, qMax(0, currentIndex().column())));
    else
        setCurrentIndex(QModelIndex());
    m_reading = false;
    // The signal is emitted here because onCurrentRowChanged stays silent while m_reading is set.
    emit currentRowChanged(currentRow());
}

void DBGrid::onCurrentRowChanged(int row)
{
    if (!m_reading)
        emit currentRowChanged(row);
    if (m_reading || row < 0)
        return;
    db::DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    // The grid's 0-based row becomes the dataset's 1-based record number, and it is written only
    // when it differs.
    if (ds && ds->active() && ds->recNo() != row + 1) {
        m_reading = true;
        ds->setRecNo(row + 1);
        m_reading = false;
    }
}

} // namespace platform
