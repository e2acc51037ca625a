// The parts of opexam's simulated exam start: the borderless picture pages run
// modally (welcome, login), their background pictures and hint-named image
// buttons, and the small notices shown beside the login without a modal run.
#pragma once

#include "platform/core/image.h"

#include <QDialog>
#include <QPoint>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class TMyImage;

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
