// The read-only data grid: reads all records of its dataset into rows and keeps
// the current row and the record number in step.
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
    explicit IndicatorHeader(QTableWidget *grid) : QHeaderView(Qt::Vertical, grid), m_grid(grid)
    {
        setSectionsClickable(false);
        setHighlightSections(false);
        setSectionResizeMode(QHeaderView::Fixed);
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = logicalIndex;
        style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
        if (logicalIndex != m_grid->currentRow())
            return;
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::black);
        const QPoint c = rect.center();
        painter->drawPolygon(QPolygon({QPoint(c.x() - 2, c.y() - 4), QPoint(c.x() + 2, c.y()),
                                       QPoint(c.x() - 2, c.y() + 4)}));
        painter->restore();
    }

private:
    QTableWidget *m_grid;
};

} // namespace

DBGrid::DBGrid(QWidget *parent) : QTableWidget(parent)
{
    horizontalHeader()->setVisible(false);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(true);
    setTabKeyNavigation(true);
    setWordWrap(false);
    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { onCurrentRowChanged(row); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { keepCurrentRowSelected(); });
}

void DBGrid::setIndicator(bool on)
{
    if (on && !dynamic_cast<IndicatorHeader *>(verticalHeader())) {
        const int rowHeight = verticalHeader()->defaultSectionSize();
        setVerticalHeader(new IndicatorHeader(this));
        verticalHeader()->setDefaultSectionSize(rowHeight);
        // The marker moves with the current row.
        connect(this, &QTableWidget::currentCellChanged, verticalHeader()->viewport(),
                qOverload<>(&QWidget::update));
    }
    verticalHeader()->setFixedWidth(11);
    verticalHeader()->setVisible(on);
}

void DBGrid::mousePressEvent(QMouseEvent *event)
{
    if (!indexAt(event->position().toPoint()).isValid()) {
        event->accept();
        return;
    }
    QTableWidget::mousePressEvent(event);
}

// Whatever takes the highlight away (a control-click on the current row), the
// current row keeps it.
void DBGrid::keepCurrentRowSelected()
{
    const int row = currentRow();
    if (m_reading || row < 0 || selectionModel()->isRowSelected(row, QModelIndex()))
        return;
    m_reading = true;
    selectRow(row);
    m_reading = false;
}

void DBGrid::setDataSource(db::DataSource *source)
{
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

void DBGrid::refresh()
{
    m_reading = true;
    db::DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    if (ds != m_shown) {
        if (m_shown)
            disconnect(m_shown, &db::DataSet::posted, this, &DBGrid::refresh);
        // An edited record shows its new values.
        if (ds)
            connect(ds, &db::DataSet::posted, this, &DBGrid::refresh);
    }
    m_shown = ds;
    clear();
    setColumnCount(int(m_columns.size()));
    for (int c = 0; c < m_columns.size(); ++c)
        setColumnWidth(c, m_columns[c].width);
    if (!ds || !ds->active()) {
        setRowCount(0);
        m_reading = false;
        return;
    }
    // The dataset shows one record at a time: walk it and come back.
    const int count = ds->recordCount();
    const int current = ds->recNo();
    setRowCount(count);
    for (int r = 0; r < count; ++r) {
        ds->setRecNo(r + 1);
        for (int c = 0; c < m_columns.size(); ++c) {
            const QString text = ds->hasField(m_columns[c].fieldName)
                                     ? ds->fieldByName(m_columns[c].fieldName).asString()
                                     : QString();
            auto *item = new QTableWidgetItem(text);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            setItem(r, c, item);
        }
    }
    if (count > 0)
        ds->setRecNo(current > 0 ? current : 1);
    m_reading = false;
    syncCurrentRow();
}

void DBGrid::onDataChanged()
{
    if (m_reading)
        return;
    db::DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    const int count = ds && ds->active() ? ds->recordCount() : 0;
    if (ds != m_shown || !ds || count != rowCount())
        refresh();
    else
        syncCurrentRow();
}

void DBGrid::syncCurrentRow()
{
    db::DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    const int row = ds && ds->active() ? ds->recNo() - 1 : -1;
    m_reading = true;
    if (row >= 0 && row < rowCount())
        setCurrentCell(row, qMax(0, currentColumn()));
    else
        setCurrentCell(-1, -1);
    m_reading = false;
}

void DBGrid::onCurrentRowChanged(int row)
{
    if (m_reading || row < 0)
        return;
    db::DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    if (ds && ds->active() && ds->recNo() != row + 1) {
        m_reading = true;
        ds->setRecNo(row + 1);
        m_reading = false;
    }
}

} // namespace platform
