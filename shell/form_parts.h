// Controls that several forms build alike: coloured grounds and texts, flat
// speed buttons, the picture bars of the review windows with their title and
// return button, the written test's result lists, the hidden document views
// that render a record into a picture, and the picture pages of the simulated
// exam start with their hint-named buttons and notices.
#pragma once

#include "platform/core/image.h"

#include <QColor>
#include <QDialog>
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
class ScrollBox;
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

// Scrolls the box for a turn of the mouse wheel: each notch (120) moves it
// thirteen lines, towards the top for a turn away from the user.
void scrollByWheel(platform::ScrollBox *box, int wheelDelta);

// A borderless picture page run modally (the welcome and login pages). Only the
// page's own buttons lead away from it: a close asked by the window system
// would end the modal run with the main window still hidden, and the page has
// no cancel button for Escape. A handler asks the page to close with Close();
// the page goes when the handler has ended (finishClose), also when a step of
// it failed.
class TModalPage : public QDialog {
    Q_OBJECT
public:
    // Named and captioned `name`; the page places itself.
    TModalPage(QWidget *parent, const QString &name);

    // Shows the page modally; returns when it has closed.
    int ShowModal();
    // Asks the page to close: it disappears when the running handler has ended.
    void Close();

protected:
    bool closeRequested() const { return m_closeRequested; }
    // Ends the modal run (result 2) if a close was asked for.
    void finishClose();

    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_closeRequested = false;
};

// A picture page's background (Image1): a bitmap of the picture folder, 639 by
// 454 from the page's top-left corner; a press on it belongs to the page.
platform::Image *pagePicture(QWidget *page, const QString &fileName);

// An image button of the hint variant: its hint names its pictures (hint +
// "-1.bmp", "-2.bmp"); transparent, as large as its picture (designed 112 by
// 40), and following the hint-variant hover protocol.
TMyImage *hintButton(QWidget *page, const QString &name, const QString &hint, const QPoint &topLeft);
