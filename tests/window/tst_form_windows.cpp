// Every form of a program, created as the program creates them, shown on a 1024
// by 768 screen whose window manager frames each framed window: each form takes
// its designed size (the outer size or the client area, as its design says), at
// its designed place moved in just enough to lie wholly on the screen; and the
// image buttons of each form swap their skin pictures under the pointer. Each
// case makes its program's data module and forms afresh.
#include "bank/DM.h"
#include "bank/pub_head.h"
#include "bank/test_hooks.h"
#include "platform/core/guard.h"
#include "platform/doc/fonts.h"
#include "platform/media/media_player.h"
#include "platform/window/form_geometry.h"
#include "shell/MyImage.h"
#include "tests/support/program_folder.h"
#include "tests/support/program_forms.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/test_main.h"

#include "operation/opexam_forms.h"
#include "written/penexam_forms.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <memory>

using testing_support::ScriptedMessages;
using testing_support::TempProgramFolder;

namespace {

CreationList programForms(const QString &program)
{
    return program == QLatin1String("penexam") ? PenexamForms() : OpexamForms();
}

// What the desktop's window manager puts around a sizeable window.
const QMargins kFrame(1, 20, 1, 5);
const QRect kScreen(0, 0, 1024, 768);

// A row of a table for one program: its tag names the program.
QTestData &row(const char *program, const char *tag)
{
    return QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(program), QLatin1String(tag))))
           << QString::fromLatin1(program);
}

QWidget *form(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name)
            return widget;
    }
    return nullptr;
}

} // namespace

class tst_form_windows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void designedSizeAndPlace_data();
    void designedSizeAndPlace();
    void captionButtons_data();
    void captionButtons();
    void skinHover_data();
    void skinHover();

private:
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<TempProgramFolder> m_folder;
    QString m_program; // whose forms are made
};

void tst_form_windows::initTestCase()
{
    m_messages = std::make_unique<ScriptedMessages>();
    platform::installFontSubstitutes();
    platform::MediaPlayer::setWaveOutDeviceCountOverride(0);
    platform::setFrameOverride(kFrame);
}

void tst_form_windows::cleanupTestCase()
{
    platform::setFrameOverride(std::nullopt);
}

// The case's program, made as it starts: the data module first, then the
// program folder, then the forms.
void tst_form_windows::init()
{
    QFETCH(QString, program);
    m_program = program;
    m_messages->clear();
    m_folder = testing_support::dataModuleInTempFolder(programForms(m_program));
    QVERIFY(m_folder);
    QVERIFY(programForms(m_program).createFrom(QStringLiteral("MainForm")));
}

void tst_form_windows::cleanup()
{
    programForms(m_program).free();
    m_folder.reset();
}

void tst_form_windows::designedSizeAndPlace_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("outer");
    QTest::addColumn<QSize>("client");
    // Borderless: the outer size is the client area.
    row("penexam", "main window, centred") << "MainForm" << QRect(112, 84, 800, 600) << QSize(800, 600);
    row("opexam", "main window, centred") << "MainForm" << QRect(112, 84, 800, 600) << QSize(800, 600);
    row("penexam", "paper chooser, centred") << "fmPaperChoice" << QRect(388, 226, 247, 315) << QSize(247, 315);
    row("opexam", "paper chooser, centred") << "fmPaperChoice" << QRect(388, 226, 247, 315) << QSize(247, 315);
    // Outer sizes.
    row("opexam", "exam window, centred") << "Form_exam" << QRect(186, 139, 652, 490) << QSize(650, 465);
    row("opexam", "commentary, centred") << "form_analy" << QRect(192, 144, 640, 480) << QSize(638, 455);
    row("opexam", "empty-number notice, where designed")
        << "Form_black" << QRect(307, 196, 337, 130) << QSize(335, 105);
    row("opexam", "login notice, centred") << "Form_black2" << QRect(344, 319, 336, 130) << QSize(334, 105);
    // Client areas, framed.
    row("opexam", "confirmation, centred") << "Form_dialog" << QRect(373, 302, 277, 163) << QSize(275, 138);
    // Client areas, borderless.
    row("opexam", "video, centred") << "form_Video" << QRect(112, 41, 800, 686) << QSize(800, 686);
    row("opexam", "title bar, at the top") << "Form_title" << QRect(286, 0, 451, 21) << QSize(451, 21);
    row("opexam", "waiting note, centred") << "Form_init" << QRect(399, 368, 226, 32) << QSize(226, 32);
    row("opexam", "login page, centred") << "Form_login" << QRect(192, 157, 639, 454) << QSize(639, 454);
    row("opexam", "exam notice page, centred") << "Form_begin" << QRect(192, 157, 639, 454) << QSize(639, 454);
    row("opexam", "welcome page, where designed")
        << "form_Welcome" << QRect(324, 176, 631, 427) << QSize(631, 427);
    // Outer sizes.
    row("penexam", "sheet, the work area, maximised") << "Form_bs" << kScreen << QSize(1022, 743);
    row("penexam", "commentary, where designed")
        << "Form_bsAnaly" << QRect(190, 179, 657, 475) << QSize(655, 450);
    // Designed at 381, 128, it would reach x = 1085.
    row("penexam", "result viewer, moved onto the screen")
        << "Form_Answer" << QRect(320, 128, 704, 572) << QSize(702, 547);
    row("penexam", "practice log, centred") << "form_Log" << QRect(182, 149, 659, 469) << QSize(657, 444);
}

void tst_form_windows::designedSizeAndPlace()
{
    QFETCH(QString, name);
    QFETCH(QRect, outer);
    QFETCH(QSize, client);
    QWidget *window = form(name);
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // A maximised form is the window manager's; its design is its size once restored.
    const QRect placed = window->isMaximized() ? window->normalGeometry() : window->geometry();
    QCOMPARE(placed.marginsAdded(platform::formFrame(window)), outer);
    QCOMPARE(placed.size(), client);
    QVERIFY(kScreen.contains(outer));
    window->hide();
}

// The caption of every framed form: its buttons, and whether the frame can be
// pulled to another size. "None" is a caption without any button.
void tst_form_windows::captionButtons_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("close");
    QTest::addColumn<bool>("minimise");
    QTest::addColumn<bool>("maximise");
    QTest::addColumn<bool>("resizable");
    row("opexam", "exam window: all three") << "Form_exam" << true << true << true << true;
    row("opexam", "commentary: close only") << "form_analy" << true << false << false << true;
    row("opexam", "empty-number notice: none, resizable") << "Form_black" << false << false << false << true;
    row("opexam", "unknown-number notice: none, resizable") << "Form_black2" << false << false << false << true;
    row("opexam", "confirmation: none, dialog border") << "Form_dialog" << false << false << false << false;
    // The sheet hides or blocks the main window: no minimise either.
    row("penexam", "sheet: close and maximise") << "Form_bs" << true << false << true << true;
    row("penexam", "commentary: close only") << "Form_bsAnaly" << true << false << false << true;
    // Shown modally: no minimise.
    row("penexam", "result viewer: close and maximise") << "Form_Answer" << true << false << true << true;
    row("penexam", "practice log: close and maximise") << "form_Log" << true << false << true << true;
}

void tst_form_windows::captionButtons()
{
    QFETCH(QString, name);
    QFETCH(bool, close);
    QFETCH(bool, minimise);
    QFETCH(bool, maximise);
    QFETCH(bool, resizable);
    QWidget *window = form(name);
    QVERIFY(window);
    // Only the buttons named: a customised caption, so that Qt adds none of its own.
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(!flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QCOMPARE(flags.testFlag(Qt::WindowCloseButtonHint), close);
    QCOMPARE(flags.testFlag(Qt::WindowSystemMenuHint), close);
    QCOMPARE(flags.testFlag(Qt::WindowMinimizeButtonHint), minimise);
    QCOMPARE(flags.testFlag(Qt::WindowMaximizeButtonHint), maximise);
    QCOMPARE(window->minimumSize() != window->maximumSize(), resizable);

    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const bool wasMaximised = window->isMaximized();
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // What a window manager reads: the Motif functions (minimise 8, maximise
        // 16, close 32). A frame of fixed size is told by the size hints instead.
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("_MOTIF_WM_HINTS")});
        QVERIFY(xprop.waitForFinished(5000));
        const QStringList hints = QString::fromLatin1(xprop.readAllStandardOutput()).section('=', 1).split(',');
        QVERIFY2(hints.size() == 5, qPrintable(hints.join(',')));
        QVERIFY(hints[0].trimmed().toUInt(nullptr, 16) & 1);
        const uint functions = hints[1].trimmed().toUInt(nullptr, 16);
        QCOMPARE(bool(functions & 8), minimise);
        QCOMPARE(bool(functions & 16), maximise);
        QCOMPARE(bool(functions & 32), close);
    }
    // A window manager that draws the buttons anyway cannot minimise or
    // maximise the form through them: the form comes back.
    window->setWindowState(Qt::WindowMinimized);
    if (minimise) {
        QVERIFY(window->isMinimized());
    } else {
        QTRY_VERIFY(!window->isMinimized());
        QVERIFY(window->isVisible());
    }
    window->setWindowState(Qt::WindowMaximized);
    if (maximise)
        QVERIFY(window->isMaximized());
    else
        QTRY_VERIFY(!window->isMaximized());
    window->setWindowState(wasMaximised ? Qt::WindowMaximized : Qt::WindowNoState);
    window->hide();
}

// The pointer over a form's image button, as the window system tells it: enter,
// enter again, leave. A skin button shows its hover picture once and its normal
// one again on leaving; a hint button reloads the pictures of its hint each time.
void tst_form_windows::skinHover_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("stem");
    QTest::addColumn<bool>("hint");
    row("opexam", "commentary, back") << "form_analy" << "mimgLogin" << "A返回" << false;
    row("opexam", "video, play") << "form_Video" << "mimgPlay" << "暂停" << false;
    row("opexam", "video, stop") << "form_Video" << "mimgStop" << "停止" << false;
    row("opexam", "video, back") << "form_Video" << "mimgClose" << "返回" << false;
    row("opexam", "video, full screen") << "form_Video" << "mimgFullscreen" << "全屏" << false;
    row("opexam", "video, title close") << "form_Video" << "MyImage1" << "关闭" << false;
    row("opexam", "login, check") << "Form_login" << "mimg_Test" << "dl考号验证" << true;
    row("opexam", "login, exit") << "Form_login" << "mimg_Exit" << "dl退出登录" << true;
    row("opexam", "welcome, start") << "form_Welcome" << "MyImage1" << "dl开始登录" << true;
    row("opexam", "welcome, exit") << "form_Welcome" << "mimg_Exit" << "dl退出系统" << true;
    row("penexam", "commentary, back") << "Form_bsAnaly" << "mimgLogin" << "A返回" << false;
    row("penexam", "result viewer, back") << "Form_Answer" << "mimgLogin" << "A返回" << false;
    row("penexam", "practice log, back") << "form_Log" << "mimgLogin" << "A返回" << false;
}

void tst_form_windows::skinHover()
{
    QFETCH(QString, name);
    QFETCH(QString, button);
    QFETCH(QString, stem);
    QFETCH(bool, hint);
    QWidget *window = form(name);
    QVERIFY(window);
    auto *image = window->findChild<TMyImage *>(button);
    QVERIFY(image);
    const int tag = image->tag();
    m_messages->clear();
    QStringList loads;
    gSkinLoadObserver = [&loads](const QString &path) { loads << path; };
    QStringList tags;
    for (int i = 0; i < 2; ++i) {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), image->mapToGlobal(QPointF(1, 1)));
        QApplication::sendEvent(image, &enter);
        tags << QString::number(image->tag());
    }
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(image, &leave);
    tags << QString::number(image->tag());
    gSkinLoadObserver = nullptr;

    const QString hover = gPicturePath + stem + QStringLiteral("-2.bmp");
    const QString normal = gPicturePath + stem + QStringLiteral("-1.bmp");
    if (hint) {
        QCOMPARE(loads, (QStringList{hover, hover, normal}));
        const QString same = QString::number(tag);
        QCOMPARE(tags, (QStringList{same, same, same}));
    } else {
        QCOMPARE(loads, (QStringList{hover, normal}));
        QCOMPARE(tags, (QStringList{"2", "2", "1"}));
    }
    QVERIFY(!image->Selected);
    QVERIFY2(m_messages->shown().isEmpty(), qPrintable(m_messages->texts().join('\n')));
}

ORAVIK_TEST_MAIN_STUDENT_SCREEN(tst_form_windows)

#include "tst_form_windows.moc"
