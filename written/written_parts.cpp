// The written test's shared controls, made and dressed in one place.
#include "written/written_parts.h"

#include "platform/controls/scroll_box.h"
#include "platform/doc/dbrichview.h"

#include <QHeaderView>
#include <QPalette>
#include <QTreeWidget>

#include <cstdlib>

namespace {

// The ground of the result lists.
const QColor clInfoBk(255, 255, 225);

// The result lists: pale yellow with grid lines; the picked row in the
// highlight colours, so that its texts stay readable.
QString resultListStyleSheet()
{
    return QStringLiteral(
        "QTreeWidget { background: #ffffe1; }"
        "QTreeWidget::item { border-right: 1px solid #c0c0c0; border-bottom: 1px solid #c0c0c0; }"
        "QTreeWidget::item:selected { background: palette(highlight); color: palette(highlighted-text); }");
}

} // namespace

QTreeWidget *resultList(QWidget *parent, const QStringList &titles, const std::optional<QFont> &font)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QStringLiteral("ListView_Answer"));
    list->setColumnCount(4);
    list->setHeaderLabels(titles);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setIconSize(QSize(16, 16));
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    // The font goes before the style sheet: set after it, it does not reach
    // the column titles.
    if (font)
        list->setFont(*font);
    list->setStyleSheet(resultListStyleSheet());
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, clInfoBk);
    list->setPalette(palette);
    return list;
}

platform::DBRichView *hiddenDocumentView(QWidget *parent, const QString &name, const QSize &size,
                                         platform::db::DataSource *source, const QString &field,
                                         platform::RVStyle *style)
{
    auto *view = new platform::DBRichView(parent);
    view->setObjectName(name);
    view->hide();
    view->resize(size);
    view->setStyle(style);
    view->setDataField(field);
    view->setDataSource(source);
    return view;
}

void scrollByWheel(platform::ScrollBox *box, int wheelDelta)
{
    const int lines = std::abs(wheelDelta) / 10 + 1;
    for (int i = 0; i < lines; ++i) {
        if (wheelDelta >= 0)
            box->lineUp();
        else
            box->lineDown();
    }
}
