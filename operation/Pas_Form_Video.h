// The demonstration-video player of the operation test: a borderless window
// with the movie, play/pause, stop, a seek bar that follows the movie once a
// second, full screen, a drag by the movie and a popup menu on it. One
// instance, form_Video, created hidden.
#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

class TMyImage;
class QLabel;
class QMenu;
class QAction;
class QTimer;
namespace platform {
class FlashPlayer;
class TrackBar;
class Image;
} // namespace platform

// 1 while the player is in full-screen mode, 0 in window mode.
extern int gVideoFullScreen;

class Tform_Video : public QWidget {
    Q_OBJECT
public:
    explicit Tform_Video(QWidget *parent = nullptr);
    ~Tform_Video() override;

    QString MovieFile;

    QWidget *pnlHead = nullptr;
    QLabel *lblTitle = nullptr;
    TMyImage *MyImage1 = nullptr;
    QWidget *pnl_Client = nullptr;
    QWidget *pnlBar = nullptr;
    TMyImage *mimgPlay = nullptr;
    TMyImage *mimgStop = nullptr;
    TMyImage *mimgClose = nullptr;
    TMyImage *mimgFullscreen = nullptr;
    platform::TrackBar *tBarVideo = nullptr;
    QWidget *pnlVideo = nullptr;
    platform::FlashPlayer *SFA = nullptr;
    QTimer *TimVideo = nullptr;
    QMenu *pma = nullptr;
    QAction *N2 = nullptr;
    QAction *N23 = nullptr;
    QAction *N24 = nullptr;
    QAction *nFullScreen = nullptr;
    QAction *N42 = nullptr;

    void mimgPlayClick();
    void mimgPauseClick();
    void mimgStopClick();
    void mimgCloseClick();
    void TimVideoTimer();
    void tBarVideoMouseDown();
    void tBarVideoMouseUp();
    void nFullScreenClick();
    void N23Click();
    void N24Click();
    void mimgPlayMouseEnter(QObject *sender);
    void mimgPlayMouseLeave(QObject *sender);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void FormClose();
    bool AEMessage(QObject *watched, QEvent *event);

    bool FDragging = false;
    QPoint FDragPointer;
    QPoint FDragOrigin;
};

extern Tform_Video *form_Video;
