// The video player window: its look, opening from the exam window (and the box
// in its place for a movie that cannot be played), play/pause,
// stop, the ways to close it, seeking with the bar, the fifty-frame steps, full
// screen, the mouse hook (double click anywhere, bar in full screen, popup,
// drag) and the hover of its buttons.
#include "bank/DM.h"
#include "bank/pub_head.h"
#include "bank/test_hooks.h"
#include "operation/Pas_Form_Video.h"
#include "operation/opexam_forms.h"
#include "operation/pas_form_exam.h"
#include "operation/pas_form_title.h"
#include "operation/pas_from_analy.h"
#include "platform/controls/track_bar.h"
#include "platform/core/guard.h"
#include "platform/core/paths.h"
#include "platform/doc/fonts.h"
#include "platform/movie/flash_player.h"
#include "shell/MyImage.h"
#include "tests/operation/costly_movies.h"
#include "tests/support/program_folder.h"
#include "tests/support/program_forms.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/test_main.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

using testing_support::ScriptedMessages;
using testing_support::TempProgramFolder;

namespace {

// A mouse event as the window system would deliver it to widget, at a point of
// the widget; the global position follows the widget's place on the screen.
void sendMouse(QWidget *widget, QEvent::Type type, QPoint local, Qt::MouseButton button,
               Qt::MouseButtons buttons, ulong timestamp = 0)
{
    QMouseEvent event(type, QPointF(local), QPointF(widget->mapToGlobal(local)), button, buttons, Qt::NoModifier);
    event.setTimestamp(timestamp);
    QApplication::sendEvent(widget, &event);
}

QRect screenRect() { return QGuiApplication::primaryScreen()->geometry(); }

} // namespace

class tst_form_video : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void windowLooksAsDesigned_data();
    void windowLooksAsDesigned();
    void openingPlaysAndTheBarFollows();
    void movieThatCannotPlay_data();
    void movieThatCannotPlay();
    void playButtonToggles();
    void stopAndPause();
    void closing_data();
    void closing();
    void seeking();
    void stepItems_data();
    void stepItems();
    void fullScreenToggle();
    void doubleClickAnywhereTogglesOnce();
    void fullScreenBarFollowsThePointer();
    void rightClickOnTheMovieShowsThePopup();
    void dragByTheMovie();
    void sideStripsDragWithinFiftyPixels();
    void closedInFullScreenOpensInFullScreen();
    void staysInFrontOfTheExamWindow();

private:
    void openVideo(int paper, int type);
    void backToWindowMode();

    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<TempProgramFolder> m_folder;
    QStringList m_loads;
};

void tst_form_video::initTestCase()
{
    m_messages = std::make_unique<ScriptedMessages>();
    platform::installFontSubstitutes();
    m_folder = testing_support::dataModuleInTempFolder(OpexamForms());
    QVERIFY(m_folder);
    gSkinLoadObserver = [this](const QString &path) { m_loads << path; };
}

// Each case meets the player as a program that has just started: its forms
// made anew, in window mode.
void tst_form_video::init()
{
    QVERIFY(testing_support::renewProgramFolder(m_folder));
    gVideoFullScreen = 0;
    QVERIFY(testing_support::remakeForms(OpexamForms(), {"Form_exam", "form_Video", "form_analy", "Form_title"}));
    m_messages->clear();
    m_loads.clear();
}

void tst_form_video::cleanup()
{
    form_Video->close();
    backToWindowMode();
    Form_exam->setEnabled(true);
    Form_exam->hide();
}

void tst_form_video::cleanupTestCase()
{
    gSkinLoadObserver = nullptr;
    OpexamForms().free();
    m_folder.reset();
}

void tst_form_video::openVideo(int paper, int type)
{
    gPaperNo = paper;
    gQuestionType = type;
    Form_exam->NVideoClick();
    QVERIFY(QTest::qWaitForWindowExposed(form_Video));
}

void tst_form_video::backToWindowMode()
{
    if (gVideoFullScreen == 1) {
        form_Video->nFullScreenClick();
        form_Video->close();
    }
}

void tst_form_video::windowLooksAsDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("imgIndex");
    QTest::addColumn<QString>("hint");
    QTest::newRow("close in the title") << "MyImage1" << QRect(775, 6, 16, 15) << 23 << "停止";
    QTest::newRow("play") << "mimgPlay" << QRect(51, 7, 47, 47) << 18 << "播放";
    QTest::newRow("stop") << "mimgStop" << QRect(111, 20, 34, 26) << 19 << "停止";
    QTest::newRow("back") << "mimgClose" << QRect(145, 20, 28, 26) << 21 << "返回";
    QTest::newRow("full screen") << "mimgFullscreen" << QRect(173, 20, 33, 26) << 20 << "全屏";
}

void tst_form_video::windowLooksAsDesigned()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(int, imgIndex);
    QFETCH(QString, hint);
    Tform_Video *v = form_Video;
    QVERIFY(v->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(v->size(), QSize(800, 686));
    QCOMPARE(v->pnlHead->height(), 26);
    QCOMPARE(v->pnlBar->height(), 58);
    QCOMPARE(v->lblTitle->pos(), QPoint(31, 6));
    QCOMPARE(v->lblTitle->font().pixelSize(), 16);
    QVERIFY(v->lblTitle->font().bold());
    QCOMPARE(v->tBarVideo->geometry(), QRect(235, 21, 274, 28));
    QCOMPARE(v->tBarVideo->minimum(), 0);
    QCOMPARE(v->TimVideo->interval(), 1000);
    QVERIFY(!v->TimVideo->isActive());

    auto *button = v->findChild<TMyImage *>(name);
    QVERIFY(button);
    QCOMPARE(button->geometry(), geometry);
    QCOMPARE(button->ImgIndex, imgIndex);
    QCOMPARE(button->hint(), hint);
    QCOMPARE(button->tag(), 1);
    QVERIFY(!button->pixmap().isNull());

    QStringList items;
    for (QAction *action : v->pma->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(items, (QStringList{"暂停", "-", "快进50帧", "快退50帧", "-", "全屏方式", "-", "返回"}));
}

void tst_form_video::openingPlaysAndTheBarFollows()
{
    openVideo(3, 2);
    QVERIFY(form_Video->SFA->Playing());
    QCOMPARE(form_Video->SFA->ScaleMode(), 2);
    QVERIFY(form_Video->tBarVideo->maximum() > 10);
    QVERIFY(!Form_exam->isEnabled());
    // The bar takes the movie's frame on the timer's ticks.
    QTRY_VERIFY_WITH_TIMEOUT(form_Video->tBarVideo->position() > 0, 6000);
    form_Video->SFA->Stop();
    form_Video->TimVideoTimer();
    QCOMPARE(form_Video->tBarVideo->position(), form_Video->SFA->FrameNum());
}

void tst_form_video::movieThatCannotPlay_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing" << QStringLiteral("找不到这个文件");
    QTest::newRow("too costly to paint") << "costly" << QStringLiteral("第 1 帧要画的内容太多");
    QTest::newRow("link to /dev/zero") << "zero" << QStringLiteral("这不是一个普通文件");
}

void tst_form_video::movieThatCannotPlay()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    // A program folder of its own, with the movie of paper 3, type 2 as the row wants it.
    QTemporaryDir program;
    QVERIFY(QDir().mkdir(program.filePath(QStringLiteral("Video"))));
    const QString movie = program.filePath(QStringLiteral("Video/03-02.swf"));
    if (kind == QLatin1String("costly")) {
        QFile file(movie);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(costly_movies::turnedGiantBitmap(1000, 120));
    } else if (kind == QLatin1String("zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), movie));
    }
    const QString appPath = gAppPath;
    gAppPath = program.path();
    gPaperNo = 3;
    gQuestionType = 2;
    Form_exam->show();
    Form_exam->NVideo->trigger(); // as the menu runs it, under the event guard
    gAppPath = appPath;

    QCOMPARE(m_messages->texts().size(), 1);
    const QString text = m_messages->texts().constFirst();
    QVERIFY2(text.startsWith(QStringLiteral("无法播放影片“") + platform::windowsPath(movie) + QStringLiteral("”："))
                 && text.contains(reason),
             qPrintable(text));
    QVERIFY(!form_Video->isVisible());
    QVERIFY(Form_exam->isEnabled());
    QVERIFY(!form_Video->TimVideo->isActive());

    // The next movie that can play opens as ever.
    m_messages->clear();
    openVideo(3, 2);
    QVERIFY(m_messages->texts().isEmpty());
    QVERIFY(form_Video->SFA->TotalFrames() > 0);
    QVERIFY(!Form_exam->isEnabled());
}

void tst_form_video::playButtonToggles()
{
    openVideo(1, 1);
    TMyImage *play = form_Video->mimgPlay;
    play->setTag(2); // the pointer is over it when it is clicked
    QTest::mouseClick(play, Qt::LeftButton);
    QVERIFY(!form_Video->SFA->Playing());
    QCOMPARE(play->ImgIndex, 17);
    QCOMPARE(play->hint(), QStringLiteral("播放"));
    QCOMPARE(m_loads.last(), gPicturePath + QStringLiteral("播放-1.bmp"));
    QCOMPARE(play->tag(), 2);
    const int halted = form_Video->SFA->FrameNum();
    QTest::qWait(300);
    QCOMPARE(form_Video->SFA->FrameNum(), halted);

    QTest::mouseClick(play, Qt::LeftButton);
    QVERIFY(form_Video->SFA->Playing());
    QCOMPARE(play->ImgIndex, 18);
    QCOMPARE(play->hint(), QStringLiteral("暂停"));
    QCOMPARE(m_loads.last(), gPicturePath + QStringLiteral("暂停-1.bmp"));
    QCOMPARE(play->tag(), 2);
}

void tst_form_video::stopAndPause()
{
    openVideo(1, 1);
    QTRY_VERIFY_WITH_TIMEOUT(form_Video->SFA->FrameNum() > 1, 6000);
    form_Video->TimVideoTimer();
    QVERIFY(form_Video->tBarVideo->position() > 0);
    const int playIndex = form_Video->mimgPlay->ImgIndex;

    QTest::mouseClick(form_Video->mimgStop, Qt::LeftButton);
    QVERIFY(!form_Video->SFA->Playing());
    QCOMPARE(form_Video->SFA->FrameNum(), 0);
    QCOMPARE(form_Video->tBarVideo->position(), 0);
    QCOMPARE(form_Video->mimgPlay->ImgIndex, playIndex);

    form_Video->SFA->Play();
    form_Video->N2->trigger();
    QVERIFY(!form_Video->SFA->Playing());
    QCOMPARE(form_Video->mimgPlay->ImgIndex, playIndex);
}

void tst_form_video::closing_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("title close button") << "MyImage1";
    QTest::newRow("bar back button") << "mimgClose";
    QTest::newRow("popup back") << "N42";
    QTest::newRow("any other close") << "close";
}

void tst_form_video::closing()
{
    QFETCH(QString, way);
    openVideo(2, 3);
    QVERIFY(!Form_exam->isEnabled());
    if (way == QLatin1String("N42"))
        form_Video->N42->trigger();
    else if (way == QLatin1String("close"))
        form_Video->close();
    else
        QTest::mouseClick(form_Video->findChild<TMyImage *>(way), Qt::LeftButton);
    QVERIFY(!form_Video->isVisible());
    QVERIFY(!form_Video->SFA->Playing());
    QVERIFY(!form_Video->TimVideo->isActive());
    QVERIFY(Form_exam->isEnabled());
    // Hidden, the hook does nothing: a double click elsewhere stays a double click.
    sendMouse(Form_exam, QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton, 777);
    QCOMPARE(gVideoFullScreen, 0);
}

void tst_form_video::seeking()
{
    openVideo(1, 2);
    platform::FlashPlayer *movie = form_Video->SFA;
    platform::TrackBar *bar = form_Video->tBarVideo;
    movie->Stop();
    movie->setFrameNum(10);
    bar->setPosition(10);

    // Press and release on the thumb of a halted movie: nothing jumps.
    const QPoint thumb = bar->thumbRect().center();
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
    QVERIFY(!form_Video->TimVideo->isActive());
    QTest::mouseRelease(bar, Qt::LeftButton, {}, thumb);
    QCOMPARE(movie->FrameNum(), 10);
    QVERIFY(!movie->Playing());
    QVERIFY(form_Video->TimVideo->isActive());

    // Press, move, release: the movie goes to the released frame and plays.
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
    QMouseEvent move(QEvent::MouseMove, QPointF(bar->width() * 3 / 4, thumb.y()),
                     QPointF(bar->mapToGlobal(QPoint(bar->width() * 3 / 4, thumb.y()))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    const int target = bar->position();
    QVERIFY(target > 10);
    QVERIFY(target <= bar->maximum());
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() * 3 / 4, thumb.y()));
    QCOMPARE(movie->FrameNum(), std::min(target, movie->TotalFrames() - 1));
    QVERIFY(movie->Playing());
    QVERIFY(form_Video->TimVideo->isActive());

    // While it plays, a click on the thumb takes the movie back to the bar's frame.
    movie->Stop();
    movie->setFrameNum(30);
    form_Video->TimVideoTimer();
    movie->Play();
    const QPoint at = bar->thumbRect().center();
    QTest::mousePress(bar, Qt::LeftButton, {}, at);
    QTRY_VERIFY_WITH_TIMEOUT(movie->FrameNum() > 30, 6000);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
    QCOMPARE(movie->FrameNum(), 30);
}

void tst_form_video::stepItems_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("expected"); // -1: the last frame
    QTest::newRow("fifty on") << "N23" << 5 << 55;
    QTest::newRow("on, past the end") << "N23" << 60 << -1;
    QTest::newRow("fifty back") << "N24" << 60 << 10;
    QTest::newRow("back, before the start") << "N24" << 20 << 0;
}

void tst_form_video::stepItems()
{
    QFETCH(QString, item);
    QFETCH(int, from);
    QFETCH(int, expected);
    openVideo(1, 1);
    platform::FlashPlayer *movie = form_Video->SFA;
    QVERIFY(movie->TotalFrames() > 55 && movie->TotalFrames() < 110);
    movie->Stop();
    movie->setFrameNum(from);
    form_Video->findChild<QAction *>(item)->trigger();
    const int frame = expected < 0 ? movie->TotalFrames() - 1 : expected;
    QCOMPARE(movie->FrameNum(), frame);
    QCOMPARE(form_Video->tBarVideo->position(), frame);
    QVERIFY(movie->Playing());
}

void tst_form_video::fullScreenToggle()
{
    openVideo(1, 3);
    form_Video->SFA->Stop(); // a paused movie plays on after a toggle
    QTest::mouseClick(form_Video->mimgFullscreen, Qt::LeftButton);
    QCOMPARE(gVideoFullScreen, 1);
    QCOMPARE(form_Video->geometry(), screenRect());
    QVERIFY(form_Video->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(form_Video->isVisible());
    QVERIFY(!form_Video->pnlHead->isVisible());
    QVERIFY(!form_Video->pnlBar->isVisible());
    QCOMPARE(form_Video->nFullScreen->text(), QStringLiteral("窗口方式"));
    QCOMPARE(form_Video->mimgFullscreen->hint(), QStringLiteral("返回窗口方式"));
    QCOMPARE(form_Video->SFA->ScaleMode(), 0);
    QVERIFY(form_Video->SFA->Playing());
    // The movie fills the screen but for the two side strips.
    QCOMPARE(form_Video->SFA->width(), screenRect().width() - 8);

    form_Video->SFA->Stop();
    form_Video->nFullScreen->trigger();
    QCOMPARE(gVideoFullScreen, 0);
    const QRect screen = screenRect();
    QCOMPARE(form_Video->geometry(),
             QRect((screen.width() - 808) / 2, (screen.height() - 714) / 2, 808, 714));
    QVERIFY(!form_Video->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(form_Video->pnlHead->isVisible());
    QVERIFY(form_Video->pnlBar->isVisible());
    QCOMPARE(form_Video->nFullScreen->text(), QStringLiteral("全屏方式"));
    QCOMPARE(form_Video->mimgFullscreen->hint(), QStringLiteral("全屏播放"));
    QCOMPARE(form_Video->SFA->ScaleMode(), 2);
    QVERIFY(form_Video->SFA->Playing());
}

void tst_form_video::doubleClickAnywhereTogglesOnce()
{
    openVideo(2, 1);
    // On the movie: the event goes on to the movie's parents, yet toggles once.
    sendMouse(form_Video->SFA, QEvent::MouseButtonDblClick, QPoint(50, 50), Qt::LeftButton, Qt::LeftButton, 1001);
    QCOMPARE(gVideoFullScreen, 1);
    QCOMPARE(form_Video->geometry(), screenRect());
    // On another window of the program.
    Form_exam->show();
    sendMouse(Form_exam, QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton, 1002);
    QCOMPARE(gVideoFullScreen, 0);
    QCOMPARE(form_Video->size(), QSize(808, 714));
    // A right double click is not the toggle.
    sendMouse(form_Video->SFA, QEvent::MouseButtonDblClick, QPoint(50, 50), Qt::RightButton, Qt::RightButton, 1003);
    QCOMPARE(gVideoFullScreen, 0);
}

void tst_form_video::fullScreenBarFollowsThePointer()
{
    openVideo(2, 2);
    form_Video->nFullScreenClick();
    QVERIFY(!form_Video->pnlBar->isVisible());
    const int h = form_Video->height();
    // Within the bottom 58 pixels of the screen: shown; above them: hidden.
    sendMouse(form_Video->SFA, QEvent::MouseMove,
              form_Video->SFA->mapFromGlobal(QPoint(100, form_Video->y() + h - 10)), Qt::NoButton, Qt::NoButton);
    QVERIFY(form_Video->pnlBar->isVisible());
    sendMouse(form_Video->SFA, QEvent::MouseMove,
              form_Video->SFA->mapFromGlobal(QPoint(100, form_Video->y() + h - 100)), Qt::NoButton, Qt::NoButton);
    QVERIFY(!form_Video->pnlBar->isVisible());
    // In window mode the pointer does not move the bar.
    form_Video->nFullScreenClick();
    sendMouse(form_Video->SFA, QEvent::MouseMove, QPoint(10, 10), Qt::NoButton, Qt::NoButton);
    QVERIFY(form_Video->pnlBar->isVisible());
}

void tst_form_video::rightClickOnTheMovieShowsThePopup()
{
    openVideo(3, 3);
    const QPoint at(120, 80);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(form_Video->SFA->mapToGlobal(at)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    // The hook takes the event: the movie control never sees it.
    QVERIFY(qApp->notify(form_Video->SFA, &press));
    QTRY_VERIFY(form_Video->pma->isVisible());
    QCOMPARE(form_Video->pma->pos(), form_Video->SFA->mapToGlobal(at));
    form_Video->pma->hide();
}

void tst_form_video::dragByTheMovie()
{
    openVideo(1, 2);
    const QPoint origin = form_Video->pos();
    sendMouse(form_Video->SFA, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
    QVERIFY(form_Video->SFA->hasFocus() || QGuiApplication::focusWindow() != form_Video->windowHandle());
    sendMouse(form_Video->SFA, QEvent::MouseMove, QPoint(130, 120), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(form_Video->pos(), origin + QPoint(30, 20));
    sendMouse(form_Video->SFA, QEvent::MouseButtonRelease, QPoint(100, 100), Qt::LeftButton, Qt::NoButton);
    const QPoint dropped = form_Video->pos();
    sendMouse(form_Video->SFA, QEvent::MouseMove, QPoint(160, 160), Qt::NoButton, Qt::NoButton);
    QCOMPARE(form_Video->pos(), dropped);

    // No drag in full-screen mode.
    form_Video->nFullScreenClick();
    sendMouse(form_Video->SFA, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
    sendMouse(form_Video->SFA, QEvent::MouseMove, QPoint(140, 140), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(form_Video->pos(), screenRect().topLeft());
    sendMouse(form_Video->SFA, QEvent::MouseButtonRelease, QPoint(140, 140), Qt::LeftButton, Qt::NoButton);
}

void tst_form_video::sideStripsDragWithinFiftyPixels()
{
    openVideo(1, 3);
    // The side strips are the window's own surface: a press there reaches it.
    QCOMPARE(form_Video->childAt(1, 40), nullptr);
    const QPoint origin = form_Video->pos();
    sendMouse(form_Video, QEvent::MouseButtonPress, QPoint(1, 50), Qt::LeftButton, Qt::LeftButton);
    sendMouse(form_Video, QEvent::MouseMove, QPoint(21, 60), Qt::NoButton, Qt::LeftButton);
    sendMouse(form_Video, QEvent::MouseButtonRelease, QPoint(21, 60), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(form_Video->pos(), origin + QPoint(20, 10));
    // Below the strip the surface is no caption.
    const QPoint moved = form_Video->pos();
    sendMouse(form_Video, QEvent::MouseButtonPress, QPoint(1, 51), Qt::LeftButton, Qt::LeftButton);
    sendMouse(form_Video, QEvent::MouseMove, QPoint(31, 71), Qt::NoButton, Qt::LeftButton);
    sendMouse(form_Video, QEvent::MouseButtonRelease, QPoint(31, 71), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(form_Video->pos(), moved);

    // A press that the title strip passes on to the window is not on the
    // window's own surface, though within fifty pixels of its top.
    sendMouse(form_Video->lblTitle, QEvent::MouseButtonPress, QPoint(40, 10), Qt::LeftButton, Qt::LeftButton);
    sendMouse(form_Video, QEvent::MouseMove, QPoint(80, 90), Qt::NoButton, Qt::LeftButton);
    sendMouse(form_Video, QEvent::MouseButtonRelease, QPoint(80, 90), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(form_Video->pos(), moved);
    // Full screen: the movie reaches the screen's top, and still no drag.
    form_Video->nFullScreenClick();
    sendMouse(form_Video->SFA, QEvent::MouseButtonPress, QPoint(100, 10), Qt::LeftButton, Qt::LeftButton);
    sendMouse(form_Video, QEvent::MouseMove, QPoint(140, 60), Qt::NoButton, Qt::LeftButton);
    sendMouse(form_Video, QEvent::MouseButtonRelease, QPoint(140, 60), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(form_Video->pos(), screenRect().topLeft());
}

void tst_form_video::closedInFullScreenOpensInFullScreen()
{
    openVideo(1, 1);
    form_Video->nFullScreenClick();
    form_Video->mimgCloseClick();
    QVERIFY(Form_exam->isEnabled());
    openVideo(2, 2);
    QCOMPARE(gVideoFullScreen, 1);
    QCOMPARE(form_Video->geometry(), screenRect());
    QVERIFY(!form_Video->pnlHead->isVisible());
    QCOMPARE(form_Video->SFA->ScaleMode(), 2); // until the next toggle
}

// A window of the exam window's, which the window manager keeps in front of it,
// in both modes: the full-screen toggle makes a new native window.
void tst_form_video::staysInFrontOfTheExamWindow()
{
    Form_exam->show();
    openVideo(1, 1);
    QVERIFY(!Form_exam->isEnabled());
    QVERIFY(form_Video->isEnabled());
    // A dialog-type window: the only type the window manager is told this for.
    QCOMPARE(form_Video->windowType(), Qt::Dialog);
    QCOMPARE(form_Video->windowHandle()->transientParent(), Form_exam->windowHandle());
    for (int toggle = 0; toggle < 2; ++toggle) {
        form_Video->nFullScreenClick();
        QVERIFY(form_Video->isVisible());
        QCOMPARE(form_Video->windowType(), Qt::Dialog);
        QCOMPARE(form_Video->windowHandle()->transientParent(), Form_exam->windowHandle());
    }
}

ORAVIK_TEST_MAIN_STUDENT_SCREEN(tst_form_video)

#include "tst_form_video.moc"
