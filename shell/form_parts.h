// Controls that several forms build alike: coloured grounds and texts, flat
// speed buttons, the picture bars of the review windows with their title and
// return button, the written test's result lists, the hidden document views
// that render a record into a picture, and the small notices beside a page.
#pragma once

#include "platform/core/image.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;
class TMyImage;

namespace platform {
class DBRichView;
class RVStyle;
namespace db {
class DataSource;
}
} // namespace platform

// A ground of the colour behind the widget's children.
void setBackground(QWidget *widget, const QColor &colour);

// The colour of the widget's texts, a button's caption included.
void setTextColour(QWidget *widget, const QColor &colour);

// A flat button with a caption, raised while the pointer is over it.
QToolButton *speedButton(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry);

// The background of a window's bar: a bitmap of the picture folder, shown
// stretched over the bar. A missing file leaves the bar plain.
class BarPicture : public platform::Image {
    Q_OBJECT
public:
    BarPicture(QWidget *bar, const QString &name, const QString &fileName);

    // Covers the bar from its top-left corner at the given size, the bitmap
    // stretched to it; called whenever the bar changes size.
    void stretchTo(const QSize &size);

private:
    QPixmap m_bitmap; // as read, before any stretching
};

// The title on a bar's picture: bold 宋体 16 in white, at (130, 7), as wide as
// its text.
QLabel *barTitle(QWidget *bar, const QString &text);

// The "返回" image button (image 24) on a bar, 40 by 38 at the given place,
// following the standard hover protocol. Its click is the form's to connect.
TMyImage *returnButton(QWidget *bar, const QPoint &topLeft);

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

// A small notice shown beside a page without a modal run: a dialog-type window
// without caption buttons, so that the window manager keeps it in front of the
// page it is made transient for; bold 新宋体 12, its 32-pixel icon at the top
// left, and a line telling the candidate number the simulation accepts. The
// notice places its message, the line and its buttons itself.
class TNoticeForm : public QWidget {
    Q_OBJECT
public:
    // Named and captioned `name` until FormCreate; the icon is a bitmap of the
    // picture folder.
    TNoticeForm(QWidget *parent, const QString &name, const QString &iconFile);

    platform::Image *Image1 = nullptr; // icon
    QLabel *label_hint = nullptr;      // the accepted number
    QPushButton *Button_ok = nullptr;  // "确定"

protected:
    // The application's title as caption, and the accepted number.
    void FormCreate();
};
