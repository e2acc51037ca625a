// The demonstration-video player of the operation test: a borderless window
// with the movie, play/pause, stop, a seek bar that follows the movie once a
// second, full screen, a drag by the movie and a popup menu on it. One
// instance, form_Video, created hidden; the exam window loads the movie and
// shows it.
#pragma once

#include "shell/drag_strip.h"

#include <QPixmap>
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

    // The movie's path (Windows form), set by the exam window before it shows
    // the window.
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
    // Fifty frames on or back, within the movie.
    void N23Click();
    void N24Click();
    void mimgPlayMouseEnter(QObject *sender);
    void mimgPlayMouseLeave(QObject *sender);

    // The window's own drag strip: its uncovered surface this far below its top.
    static constexpr int DragStripHeight = 50;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormClose();
    // The application-wide mouse hook; true when it took the event.
    bool AEMessage(QObject *watched, QEvent *event);
    bool InWindowMode() const;
    void FocusMovie();
    void LayoutWindow();
    TMyImage *MakeButton(QWidget *parent, const QString &name, int imgIndex, const QString &hint,
                         const QRect &geometry);

    bool FDragging = false;
    QPoint FDragPointer;
    QPoint FDragOrigin;

    platform::Image *m_headLeft = nullptr;
    platform::Image *m_headBack = nullptr;
    platform::Image *m_headRight = nullptr;
    platform::Image *m_leftStrip = nullptr;
    platform::Image *m_rightStrip = nullptr;
    platform::Image *m_barBack = nullptr;
    QPixmap m_headPicture;
    QPixmap m_sidePicture;
    QPixmap m_barPicture;
    // Only the window's own surface is the strip: a press that the title strip
    // or the movie passed on to its parents is theirs, also in full screen.
    DragStrip m_dragStrip;
    // The last double click acted on, so that one click passed on from a
    // control to its parents toggles once.
    ulong m_lastDoubleClick = 0;
    bool m_haveDoubleClick = false;
};

extern Tform_Video *form_Video;
