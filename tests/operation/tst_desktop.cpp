// opexam's windows on a desktop with a window manager (openbox), as the student
// meets them: the commentary and the video stay in front of the exam window they
// disable, however that window is raised; the title bar brings a minimised exam
// window back; a tap on a drag strip leaves its window where it is. Run by
// tests/support/on_desktop.sh: offscreen none of this can be seen.
#include "bank/pub_head.h"
#include "operation/Pas_Form_Video.h"
#include "operation/opexam_forms.h"
#include "operation/pas_form_exam.h"
#include "operation/pas_form_title.h"
#include "operation/pas_from_analy.h"
#include "platform/doc/fonts.h"
#include "platform/media/media_player.h"
#include "shell/main.h"
#include "shell/paper_choice.h"
#include "tests/support/program_folder.h"
#include "tests/support/program_forms.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/test_main.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QWindow>

#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

using testing_support::ScriptedMessages;
using testing_support::TempProgramFolder;

namespace {

// How long the window manager may take to act on a request; generous, since the
// suite runs many programs side by side.
constexpr int kWindowManagerWait = 10000;

xcb_connection_t *connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow()
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

xcb_atom_t atom(const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection(), xcb_intern_atom(connection(), 0, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

QList<quint32> property32(xcb_window_t window, const char *name, xcb_atom_t type)
{
    QList<quint32> values;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection(), xcb_get_property(connection(), 0, window, atom(name), type, 0, 1024), nullptr);
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply));
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            values << data[i];
    }
    std::free(reply);
    return values;
}

bool windowManagerRuns()
{
    return !property32(rootWindow(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).isEmpty();
}

// The windows the window manager manages, from the bottom to the top.
QList<quint32> stacking()
{
    return property32(rootWindow(), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
}

bool inFrontOf(QWidget *front, QWidget *behind)
{
    const QList<quint32> order = stacking();
    const qsizetype f = order.indexOf(quint32(front->winId()));
    const qsizetype b = order.indexOf(quint32(behind->winId()));
    return f >= 0 && b >= 0 && f > b;
}

// The state the window manager gives the window: 1 shown, 3 minimised, 0 (or
// none) withdrawn.
int wmState(QWidget *window)
{
    const xcb_atom_t state = atom("WM_STATE");
    const QList<quint32> values = property32(quint32(window->winId()), "WM_STATE", state);
    return values.isEmpty() ? 0 : int(values.first());
}

// Where the window's client area is on the screen, as the X server has it.
QPoint placeOnScreen(QWidget *window)
{
    xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(
        connection(),
        xcb_translate_coordinates(connection(), xcb_window_t(window->winId()), rootWindow(), 0, 0), nullptr);
    const QPoint place = reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint(-1, -1);
    std::free(reply);
    return place;
}

bool shownByWindowManager(QWidget *window)
{
    return QTest::qWaitForWindowExposed(window) && QTest::qWaitFor([window] { return wmState(window) == 1; }, kWindowManagerWait);
}

} // namespace

class tst_desktop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void windowOverTheExamWindowStaysInFront_data();
    void windowOverTheExamWindowStaysInFront();
    void minimisedExamWindowComesBack_data();
    void minimisedExamWindowComesBack();
    void tapOnDragStripLeavesTheWindow_data();
    void tapOnDragStripLeavesTheWindow();

private:
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<TempProgramFolder> m_folder;
};

void tst_desktop::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !connection())
        QFAIL("runs on an X desktop with a window manager: tests/support/on_desktop.sh");
    QTRY_VERIFY_WITH_TIMEOUT(windowManagerRuns(), 20000);
    m_messages = std::make_unique<ScriptedMessages>();
    platform::installFontSubstitutes();
    platform::MediaPlayer::setWaveOutDeviceCountOverride(0);
    m_folder = testing_support::dataModuleInTempFolder(OpexamForms());
    QVERIFY(m_folder);
}

void tst_desktop::cleanupTestCase()
{
    OpexamForms().free();
    m_folder.reset();
    m_messages.reset();
}

// Each case starts from a program that has just started: a bank of its own
// and the forms made anew, the current paper a delivered operation paper with
// its commentary rows and its first video.
void tst_desktop::init()
{
    QVERIFY(testing_support::renewProgramFolder(m_folder));
    gCurrentModule = 0;
    QVERIFY(testing_support::remakeForms(OpexamForms(), {"MainForm"}));
    m_folder->apply();
    QVERIFY(testing_support::remakeForms(OpexamForms(),
                                         {"fmPaperChoice", "Form_exam", "form_Video", "form_analy", "Form_title"}));
    gExamCode = testing_support::dbValue(
                    QStringLiteral("select Exam_ID from tbl_ExamInfo where Exam_Type='02' order by Exam_ID"))
                    .toString();
    QVERIFY(!gExamCode.isEmpty());
    gPaperNo = 1;
    gQuestionType = 1;
    m_messages->clear();
}

// The windows a case opened go before the next case makes its own.
void tst_desktop::cleanup()
{
    for (QWidget *window : {static_cast<QWidget *>(form_analy), static_cast<QWidget *>(form_Video)}) {
        if (window->isVisible())
            window->close();
    }
}

void tst_desktop::windowOverTheExamWindowStaysInFront_data()
{
    QTest::addColumn<bool>("video");
    QTest::newRow("commentary") << false;
    QTest::newRow("video") << true;
}

// The window manager raises the exam window when its frame is clicked (or when
// the program asks it to); the window open over it goes up with it. The title
// bar's number and time give it the focus.
void tst_desktop::windowOverTheExamWindowStaysInFront()
{
    QFETCH(bool, video);
    Form_exam->show();
    Form_title->show();
    QVERIFY(shownByWindowManager(Form_exam));
    QWidget *front = video ? static_cast<QWidget *>(form_Video) : static_cast<QWidget *>(form_analy);
    if (video)
        Form_exam->NVideoClick();
    else
        Form_exam->NanalyseClick();
    QVERIFY2(m_messages->shown().isEmpty(), qPrintable(m_messages->texts().join('\n')));
    QVERIFY(shownByWindowManager(front));
    QTRY_VERIFY_WITH_TIMEOUT(inFrontOf(front, Form_exam), kWindowManagerWait);

    Form_exam->raise();
    QTest::qWait(500); // what the window manager does with it
    QVERIFY(inFrontOf(front, Form_exam));

    for (QLabel *label : {Form_title->Label_number, Form_title->Label_time}) {
        Form_exam->activateWindow();
        QTest::mouseClick(label, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), front, kWindowManagerWait);
        QTest::qWait(200);
        QVERIFY(inFrontOf(front, Form_exam));
    }
}

void tst_desktop::minimisedExamWindowComesBack_data()
{
    QTest::addColumn<QString>("click");
    QTest::newRow("switch") << "Label_show";
    QTest::newRow("number") << "Label_number";
}

// Minimised by the window manager, the exam window comes back shown and in front
// at one click on the title bar.
void tst_desktop::minimisedExamWindowComesBack()
{
    QFETCH(QString, click);
    Form_exam->show();
    Form_title->show();
    QVERIFY(shownByWindowManager(Form_exam));
    Form_exam->showMinimized();
    QTRY_COMPARE_WITH_TIMEOUT(wmState(Form_exam), 3, kWindowManagerWait);

    QTest::mouseClick(Form_title->findChild<QLabel *>(click), Qt::LeftButton);

    QTRY_COMPARE_WITH_TIMEOUT(wmState(Form_exam), 1, kWindowManagerWait);
    QTRY_VERIFY_WITH_TIMEOUT(!Form_exam->isMinimized(), kWindowManagerWait);
    QCOMPARE(Form_title->Label_show->text(), QStringLiteral("隐藏窗口"));
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget *>(Form_exam), kWindowManagerWait);
}

void tst_desktop::tapOnDragStripLeavesTheWindow_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QPoint>("at"); // in the strip, on the window's own surface
    QTest::newRow("main window") << "MainForm" << QPoint(600, 50);
    QTest::newRow("paper chooser") << "fmPaperChoice" << QPoint(2, 30);
    QTest::newRow("video, side strip") << "form_Video" << QPoint(1, 40);
}

// A press and a release at once, then the pointer moves on: the window stays.
// (A move the window manager started on the press would follow the pointer
// until the next click.)
void tst_desktop::tapOnDragStripLeavesTheWindow()
{
    QFETCH(QString, window);
    QFETCH(QPoint, at);
    QWidget *form = nullptr;
    for (QWidget *candidate : QApplication::topLevelWidgets()) {
        if (candidate->objectName() == window)
            form = candidate;
    }
    QVERIFY(form);
    form->show();
    QVERIFY(shownByWindowManager(form));
    QCOMPARE(form->childAt(at), nullptr);
    const QPoint before = placeOnScreen(form);
    QCursor::setPos(form->mapToGlobal(at));
    QTest::qWait(100);

    QTest::mousePress(form->windowHandle(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, {}, at);
    for (const QPoint &step : {QPoint(60, 40), QPoint(120, 90)}) {
        QCursor::setPos(form->mapToGlobal(at) + step);
        QTest::qWait(300);
    }

    QCOMPARE(placeOnScreen(form), before);
}

ORAVIK_TEST_MAIN(tst_desktop)

#include "tst_desktop.moc"
