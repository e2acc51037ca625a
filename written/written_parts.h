// The controls the written test's forms build alike: the result lists of the
// sheet and the result viewer, the hidden document views that render a record
// into a picture, the wheel's scrolling of their paper and commentary boxes,
// and the Windows colour their answer boxes were designed with.
#pragma once

#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

class QTreeWidget;
class QWidget;

namespace platform {
class DBRichView;
class RVStyle;
class ScrollBox;
namespace db {
class DataSource;
}
} // namespace platform

// The ground of the answer boxes.
inline const QColor clGradientActiveCaption(185, 209, 234);

// A result list of the written test: four columns under the given titles,
// whole rows picked one at a time, nothing editable, pale yellow with grid
// lines and 16-pixel verdict icons; in its own font (column titles included)
// where one is given, else in its parent's.
QTreeWidget *resultList(QWidget *parent, const QStringList &titles, const std::optional<QFont> &font = {});

// A hidden document view that renders one field of the source's current record
// in the style, laid out at the given size's width.
platform::DBRichView *hiddenDocumentView(QWidget *parent, const QString &name, const QSize &size,
                                         platform::db::DataSource *source, const QString &field,
                                         platform::RVStyle *style);

// Scrolls the box for a turn of the mouse wheel: each notch (120) moves it
// thirteen lines, towards the top for a turn away from the user.
void scrollByWheel(platform::ScrollBox *box, int wheelDelta);
