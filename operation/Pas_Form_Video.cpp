// The video player's components and handlers: play/pause, stop, close, the
// seek bar and its timer, the full-screen toggle, the mouse hook over every
// window of the program, and the drag strip of the window's own surface.
#include "operation/Pas_Form_Video.h"

#include "bank/pub_head.h"
#include "operation/pas_form_exam.h"
#include "platform/controls/track_bar.h"
#include "platform/core/image.h"
#include "platform/movie/flash_player.h"
#include "platform/window/form_geometry.h"
#include "platform/window/window_front.h"
#include "shell/MyImage.h"
#include "shell/form_look.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

// nFullScreenClick sets it to 1 or 0, and AEMessage reads it to refuse a drag while in full
// screen.
int gVideoFullScreen = 0;
// The single player window; the destructor clears it only while it still names that instance.
Tform_Video *form_Video = nullptr;

namespace {

// Height of the title strip; LayoutWindow uses 0 in its place while the strip is hidden in full
// screen.
constexpr int kHeadHeight = 26;
// Width of each side strip, which also insets pnl_Client by this much on both sides.
constexpr int kStripWidth = 4;
// Fixed height of the control bar. In full screen it also sets the height of the bottom band where
// the bar reappears.
constexpr int kBarHeight = 58;

QRect ScreenRect()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    // Falls back to 1024 by 768 when no primary screen is reported, so the full-screen geometry is
    // never empty.
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

// A picture for decoration only: mouse events pass through it to the widget beneath.
platform::Image *Picture(QWidget *parent, const QString &name, const QString &file)
{
    auto *image = new platform::Image(parent);
    image->setObjectName(name);
    image->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    LoadCarriedPicture(image, gPicturePath + file);
    return image;
}

} // namespace

Tform_Video::Tform_Video(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_dragStrip(this, DragStripHeight, DragStrip::Surface::OwnSurface)
{
    // A dialog-type window, which the window manager keeps in front of the exam
    // window it belongs to.
    setObjectName(QStringLiteral("form_Video"));
    // Tracking delivers mouse moves without a pressed button, which the hover handling and the
    // full-screen bar rely on.
    setMouseTracking(true);

    pnlHead = new QWidget(this);
    pnlHead->setObjectName(QStringLiteral("pnlHead"));
    m_headBack = Picture(pnlHead, QStringLiteral("imgHeadBack"), QStringLiteral("video_title.bmp"));
    // The loaded picture is kept apart, so each layout scales from the original rather than from
    // an already stretched copy.
    m_headPicture = m_headBack->pixmap();
    m_headLeft = Picture(pnlHead, QStringLiteral("imgHeadLeft"), QStringLiteral("video_title_left.bmp"));
    m_headLeft->setGeometry(0, 0, 23, kHeadHeight);
    m_headRight = Picture(pnlHead, QStringLiteral("imgHeadRight"), QStringLiteral("video_title_right.bmp"));
    lblTitle = new QLabel(pnlHead);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setFont(songti(16, true));
    lblTitle->setStyleSheet(QStringLiteral("color: navy; background: transparent;"));
    lblTitle->setGeometry(31, 6, 400, 18);
    MyImage1 = MakeButton(pnlHead, QStringLiteral("MyImage1"), 23, QStringLiteral("停止"), QRect(775, 6, 16, 15));
    connect(MyImage1, &platform::Image::clicked, this, &Tform_Video::mimgCloseClick);

    m_leftStrip = Picture(this, QStringLiteral("imgLeftStrip"), QStringLiteral("video_side.bmp"));
    m_sidePicture = m_leftStrip->pixmap();
    m_rightStrip = Picture(this, QStringLiteral("imgRightStrip"), QStringLiteral("video_side.bmp"));

    pnl_Client = new QWidget(this);
    pnl_Client->setObjectName(QStringLiteral("pnl_Client"));
    pnl_Client->setMouseTracking(true);
    pnlVideo = new QWidget(pnl_Client);
    pnlVideo->setObjectName(QStringLiteral("pnlVideo"));
    pnlVideo->setMouseTracking(true);
    pnlVideo->setFocusPolicy(Qt::ClickFocus);
    SFA = new platform::FlashPlayer(pnlVideo);
    SFA->setObjectName(QStringLiteral("SFA"));
    SFA->setMouseTracking(true);
    SFA->setFocusPolicy(Qt::ClickFocus);
    // A margin-free layout keeps the player filling pnlVideo at every size.
    auto *videoLayout = new QVBoxLayout(pnlVideo);
    videoLayout->setContentsMargins(0, 0, 0, 0);
    videoLayout->addWidget(SFA);

    pnlBar = new QWidget(pnl_Client);
    pnlBar->setObjectName(QStringLiteral("pnlBar"));
    pnlBar->setFixedHeight(kBarHeight);
    m_barBack = Picture(pnlBar, QStringLiteral("imgBarBack"), QStringLiteral("video_bar.bmp"));
    m_barPicture = m_barBack->pixmap();
    mimgPlay = MakeButton(pnlBar, QStringLiteral("mimgPlay"), 18, QStringLiteral("播放"), QRect(51, 7, 47, 47));
    connect(mimgPlay, &platform::Image::clicked, this, &Tform_Video::mimgPlayClick);
    mimgStop = MakeButton(pnlBar, QStringLiteral("mimgStop"), 19, QStringLiteral("停止"), QRect(111, 20, 34, 26));
    connect(mimgStop, &platform::Image::clicked, this, &Tform_Video::mimgStopClick);
    mimgClose = MakeButton(pnlBar, QStringLiteral("mimgClose"), 21, QStringLiteral("返回"), QRect(145, 20, 28, 26));
    connect(mimgClose, &platform::Image::clicked, this, &Tform_Video::mimgCloseClick);
    mimgFullscreen =
        MakeButton(pnlBar, QStringLiteral("mimgFullscreen"), 20, QStringLiteral("全屏"), QRect(173, 20, 33, 26));
    connect(mimgFullscreen, &platform::Image::clicked, this, &Tform_Video::nFullScreenClick);
    tBarVideo = new platform::TrackBar(pnlBar);
    tBarVideo->setObjectName(QStringLiteral("tBarVideo"));
    tBarVideo->setGeometry(235, 21, 274, 28);
    tBarVideo->setMinimum(0);
    // Stopping the timer during a press keeps the once-a-second update from moving the thumb under
    // the pointer; the release restarts it.
    connect(tBarVideo, &platform::TrackBar::mouseDown, this, [this] { tBarVideoMouseDown(); });
    connect(tBarVideo, &platform::TrackBar::mouseUp, this, [this] { tBarVideoMouseUp(); });

    auto *clientLayout = new QVBoxLayout(pnl_Client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);
    // Stretch 1 gives the video all spare height, and the bar keeps its fixed height below it.
    clientLayout->addWidget(pnlVideo, 1);
    clientLayout->addWidget(pnlBar);

    TimVideo = new QTimer(this);
    TimVideo->setObjectName(QStringLiteral("TimVideo"));
    // The constructor does not start the timer; tBarVideoMouseUp does.
    TimVideo->setInterval(1000);
    connect(TimVideo, &QTimer::timeout, this, &Tform_Video::TimVideoTimer);

    // Opens only on a right press on the player, through AEMessage.
    pma = new QMenu(this);
    pma->setObjectName(QStringLiteral("pma"));
    N2 = pma->addAction(QStringLiteral("暂停"), this, &Tform_Video::mimgPauseClick);
    N2->setObjectName(QStringLiteral("N2"));
    pma->addSeparator();
    N23 = pma->addAction(QStringLiteral("快进50帧"), this, &Tform_Video::N23Click);
    N23->setObjectName(QStringLiteral("N23"));
    N24 = pma->addAction(QStringLiteral("快退50帧"), this, &Tform_Video::N24Click);
    N24->setObjectName(QStringLiteral("N24"));
    pma->addSeparator();
    nFullScreen = pma->addAction(QStringLiteral("全屏方式"), this, &Tform_Video::nFullScreenClick);
    nFullScreen->setObjectName(QStringLiteral("nFullScreen"));
    pma->addSeparator();
    N42 = pma->addAction(QStringLiteral("返回"), this, &Tform_Video::mimgCloseClick);
    N42->setObjectName(QStringLiteral("N42"));

    // Window mode's client size of 800 by 686, centred; LayoutWindow then places the children for
    // it.
    platform::setFormDesign(this, {QSize(800, 686), platform::FormDesign::Size::Client,
                                   platform::FormDesign::Place::Centred, {}});
    LayoutWindow();

    // Every event of the application passes through eventFilter while this window exists; the
    // destructor removes the filter first thing.
    qApp->installEventFilter(this);
}

Tform_Video::~Tform_Video()
{
    qApp->removeEventFilter(this);
    if (form_Video == this)
        form_Video = nullptr;
}

// Gives each bar and title button Tag 1, the hint as both hint and tooltip, its "-1.bmp" skin
// picture, and the hover handlers that show and hide the hint popup.
TMyImage *Tform_Video::MakeButton(QWidget *parent, const QString &name, int imgIndex, const QString &hint,
                                  const QRect &geometry)
{
    auto *button = new TMyImage(parent);
    button->setObjectName(name);
    button->ImgIndex = imgIndex;
    button->setTag(1);
    button->setHint(hint);
    button->setToolTip(hint);
    button->setGeometry(geometry);
    button->setAutoSize(true);
    LoadCarriedPicture(button, SkinFile(button, QStringLiteral("-1.bmp")));
    button->OnMouseEnter = [this](QObject *sender) { mimgPlayMouseEnter(sender); };
    button->OnMouseLeave = [this](QObject *sender) { mimgPlayMouseLeave(sender); };
    return button;
}

void Tform_Video::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutWindow();
}

void Tform_Video::LayoutWindow()
{
    // isVisibleTo counts the head's own shown state even before the window is shown. For an 800 by
    // 686 window with the head shown, the strips are 4 by 660 and pnl_Client sits at (4, 26) with
    // size 792 by 660; in full screen head is 0, so the client starts at the top.
    const int head = pnlHead->isVisibleTo(this) ? kHeadHeight : 0;
    pnlHead->setGeometry(0, 0, width(), kHeadHeight);
    m_headBack->setGeometry(0, 0, width(), kHeadHeight);
    if (!m_headPicture.isNull())
        m_headBack->setPixmap(m_headPicture.scaled(m_headBack->size()));
    m_headRight->setGeometry(width() - 7, 0, 7, kHeadHeight);
    // Raised so the stretched back picture cannot cover them.
    m_headLeft->raise();
    m_headRight->raise();
    lblTitle->raise();
    MyImage1->raise();
    const QRect left(0, head, kStripWidth, height() - head);
    m_leftStrip->setGeometry(left);
    m_rightStrip->setGeometry(width() - kStripWidth, head, kStripWidth, height() - head);
    if (!m_sidePicture.isNull()) {
        m_leftStrip->setPixmap(m_sidePicture.scaled(left.size()));
        m_rightStrip->setPixmap(m_sidePicture.scaled(left.size()));
    }
    pnl_Client->setGeometry(kStripWidth, head, width() - 2 * kStripWidth, height() - head);
    m_barBack->setGeometry(0, 0, width() - 2 * kStripWidth, kBarHeight);
    if (!m_barPicture.isNull())
        m_barBack->setPixmap(m_barPicture.scaled(m_barBack->size()));
    // Sent beneath the bar's buttons and track bar, which were created after it.
    m_barBack->lower();
}

// ---- Buttons -----------------------------------------------------------------

void Tform_Video::mimgPlayClick()
{
    // The button shows what the next click does; its hover Tag stays.
    if (SFA->Playing()) {
        // While playing, the button switches to offer play (image 17) and the movie stops;
        // otherwise it offers pause (image 18) and the movie plays.
        mimgPlay->ImgIndex = 17;
        SkinLoad(mimgPlay, gPicturePath + QStringLiteral("播放") + QStringLiteral("-1.bmp"));
        mimgPlay->setHint(QStringLiteral("播放"));
        mimgPlay->setToolTip(QStringLiteral("播放"));
        SFA->Stop();
    } else {
        mimgPlay->ImgIndex = 18;
        SkinLoad(mimgPlay, gPicturePath + QStringLiteral("暂停") + QStringLiteral("-1.bmp"));
        mimgPlay->setHint(QStringLiteral("暂停"));
        mimgPlay->setToolTip(QStringLiteral("暂停"));
        SFA->Play();
    }
}

void Tform_Video::mimgPauseClick()
{
    SFA->Stop();
}

void Tform_Video::mimgStopClick()
{
    SFA->Stop();
    // Stop alone keeps the current frame; rewinding and zeroing the bar send both back to the
    // start.
    SFA->Rewind();
    tBarVideo->setPosition(0);
}

void Tform_Video::mimgCloseClick()
{
    TimVideo->stop();
    SFA->Stop();
    // close() runs closeEvent, whose FormClose stops the movie and the timer again and enables the
    // exam window.
    close();
}

void Tform_Video::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
}

void Tform_Video::FormClose()
{
    SFA->Stop();
    TimVideo->stop();
    // Form_exam may be null, so it is checked before being enabled.
    if (Form_exam)
        Form_exam->setEnabled(true);
}

// ---- Seek bar ------------------------------------------------------------------

void Tform_Video::TimVideoTimer()
{
    // Each tick moves the thumb to the player's current frame, so the bar follows the movie.
    tBarVideo->setPosition(SFA->FrameNum());
}

void Tform_Video::tBarVideoMouseDown()
{
    TimVideo->stop();
}

void Tform_Video::tBarVideoMouseUp()
{
    // Seeks and plays only when the thumb was left off the current frame; the timer resumes either
    // way.
    if (SFA->FrameNum() != tBarVideo->position()) {
        SFA->setFrameNum(tBarVideo->position());
        SFA->Play();
    }
    TimVideo->start();
}

void Tform_Video::N23Click()
{
    // Clamped to the last frame: from frame 980 of 1000 it seeks to 1000, not 1030.
    SFA->setFrameNum(std::min(SFA->FrameNum() + 50, SFA->TotalFrames()));
    SFA->Play();
    tBarVideo->setPosition(SFA->FrameNum());
}

void Tform_Video::N24Click()
{
    // Clamped at 0: from frame 30 it seeks to 0, not -20.
    SFA->setFrameNum(std::max(SFA->FrameNum() - 50, 0));
    SFA->Play();
    tBarVideo->setPosition(SFA->FrameNum());
}

// ---- Full screen -----------------------------------------------------------------

bool Tform_Video::InWindowMode() const
{
    // The mode is read from the menu item's caption: "全屏方式" shows in window mode and "窗口方式" in
    // full screen, so changing either caption changes this test.
    return nFullScreen->text().startsWith(QStringLiteral("全"));
}

void Tform_Video::FocusMovie()
{
    // Focus goes to the panel first and then to the player, so the player ends up holding it.
    pnlVideo->setFocus();
    SFA->setFocus();
}

void Tform_Video::nFullScreenClick()
{
    // Read before setWindowFlags, which hides the window.
    const bool wasVisible = isVisible();
    const QRect screen = ScreenRect();
    if (InWindowMode()) {
        gVideoFullScreen = 1;
        // In full screen the window stays above others and loses its head and bar; the bar comes
        // back on hover through AEMessage.
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        pnlHead->hide();
        pnlBar->hide();
        // The whole screen, not only its available area.
        platform::clearFormDesign(this);
        setGeometry(screen);
        nFullScreen->setText(QStringLiteral("窗口方式"));
        mimgFullscreen->setHint(QStringLiteral("返回窗口方式"));
        mimgFullscreen->setToolTip(QStringLiteral("返回窗口方式"));
        SFA->setScaleMode(platform::FlashPlayer::ShowAll);
    } else {
        gVideoFullScreen = 0;
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        pnlHead->show();
        pnlBar->show();
        // Window mode returns at a client size of 808 by 714, centred.
        platform::setFormDesign(this, {QSize(808, 714), platform::FormDesign::Size::Client,
                                       platform::FormDesign::Place::Centred, {}});
        nFullScreen->setText(QStringLiteral("全屏方式"));
        mimgFullscreen->setHint(QStringLiteral("全屏播放"));
        mimgFullscreen->setToolTip(QStringLiteral("全屏播放"));
        SFA->setScaleMode(platform::FlashPlayer::ExactFit);
    }
    // Needed because the head's visibility just changed, so head becomes 0 or 26.
    LayoutWindow();
    // Changing the window's flags takes it off the screen, and its native
    // window with it.
    if (wasVisible)
        platform::showInFrontOf(this, Form_exam);
    FocusMovie();
    SFA->hide();
    SFA->show();
    // Every toggle ends with the movie playing, even when it was paused before.
    SFA->Play();
}

// ---- Hover ---------------------------------------------------------------------

void Tform_Video::mimgPlayMouseEnter(QObject *sender)
{
    // The cast holds for the buttons MakeButton builds, the only ones given these handlers here.
    SkinHintPopupEnter(static_cast<TMyImage *>(sender));
}

void Tform_Video::mimgPlayMouseLeave(QObject *sender)
{
    SkinHintPopupLeave(static_cast<TMyImage *>(sender));
}

// ---- The mouse hook --------------------------------------------------------------

bool Tform_Video::eventFilter(QObject *watched, QEvent *event)
{
    // While the window is hidden, every event passes through untouched.
    if (!isVisible())
        return false;
    return AEMessage(watched, event);
}

bool Tform_Video::AEMessage(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        if (!watched->isWidgetType())
            return false;
        const QPoint pointer = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        // Moves the window by the pointer's travel since the press. Pressed at (500, 300) with the
        // window at (100, 50), a pointer at (520, 310) moves the window to (120, 60).
        if (FDragging)
            move(FDragOrigin + (pointer - FDragPointer));
        // In full screen the bar shows only while the pointer is in the bottom band: on a 768-high
        // screen with the 58-high bar, only for y above 710.
        if (!InWindowMode())
            pnlBar->setVisible(pointer.y() > height() - pnlBar->height());
        return false;
    }
    case QEvent::MouseButtonPress: {
        if (!watched->isWidgetType())
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            if (InWindowMode())
                FocusMovie();
            // A drag starts only outside full screen and only from a press on the player itself.
            if (gVideoFullScreen != 1 && watched == SFA) {
                FDragPointer = mouse->globalPosition().toPoint();
                FDragOrigin = pos();
                FDragging = true;
            }
        } else if (mouse->button() == Qt::RightButton && watched == SFA) {
            // The menu opens at the pointer, and returning true consumes the press, so the player
            // never receives it.
            pma->popup(mouse->globalPosition().toPoint());
            return true;
        } else if (mouse->button() == Qt::MiddleButton && !InWindowMode()) {
            FocusMovie();
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        // A left release on any widget ends a drag, wherever the drag began.
        if (watched->isWidgetType() && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            FDragging = false;
        return false;
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!watched->isWidgetType() || mouse->button() != Qt::LeftButton)
            return false;
        // A double click that no control takes goes on to the parents: act once.
        if (m_haveDoubleClick && m_lastDoubleClick == mouse->timestamp())
            return false;
        // The filter sees the same event again as it climbs to each parent; the stored timestamp
        // makes those copies return early instead of toggling again.
        m_haveDoubleClick = true;
        m_lastDoubleClick = mouse->timestamp();
        nFullScreenClick();
        return false;
    }
    default:
        return false;
    }
}
