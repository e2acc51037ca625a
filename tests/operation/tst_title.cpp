// The operation test's title bar: its place and contents, the 90-minute
// countdown, the two time-up rules (hand-in in the exam module, one message and
// 30 more minutes elsewhere), the exam-window switch and the exit.
#include "bank/DM.h"
#include "bank/pub_head.h"
#include "operation/Pas_Form_Video.h"
#include "operation/opexam_forms.h"
#include "operation/pas_form_exam.h"
#include "operation/pas_form_init.h"
#include "operation/pas_form_title.h"
#include "operation/pas_from_analy.h"
#include "platform/core/guard.h"
#include "platform/core/image.h"
#include "platform/doc/fonts.h"
#include "platform/media/media_player.h"
#include "shell/main.h"
#include "tests/support/program_folder.h"
#include "tests/support/program_forms.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/test_main.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <memory>

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;
using testing_support::ScriptedMessages;
using testing_support::TempProgramFolder;

namespace {

void tick(int times)
{
    for (int i = 0; i < times; ++i)
        Form_title->Timer_jishiTimer();
}

QWidget *barChild(const QString &name)
{
    return Form_title->findChild<QWidget *>(name);
}

void selectModule(TMyImage *image)
{
    MainForm->Mimg_ExciseClick(image);
}

} // namespace

class tst_title : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void createdHiddenAtTheTopCentre();
    void countdown_data();
    void countdown();
    void timerDrivesTheCountdown();
    void showHidesTheWaitingNoteAndRestarts();
    void examTimeUpHandsIn();
    void handInStopsTheCountdown();
    void practiceTimeUpAddsHalfAnHour();
    void practiceTimeUpMessageLeavesTheCountdownRunning();
    void exit_data();
    void exit();
    void switchShowsAndHidesTheExamWindow();
    void frontClicksLeaveAHiddenWindowHidden_data();
    void frontClicksLeaveAHiddenWindowHidden();
    void minimisedExamWindowComesBack_data();
    void minimisedExamWindowComesBack();
    void frontClicksActivateTheWindowOverTheExamWindow_data();
    void frontClicksActivateTheWindowOverTheExamWindow();

private:
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<TempProgramFolder> m_folder;
};

void tst_title::initTestCase()
{
    m_messages = std::make_unique<ScriptedMessages>();
    platform::installFontSubstitutes();
    platform::MediaPlayer::setWaveOutDeviceCountOverride(0);
    // The data module finds no bank beside the test program: one error box.
    m_folder = testing_support::dataModuleInTempFolder(OpexamForms());
    QVERIFY(m_folder);
}

void tst_title::cleanupTestCase()
{
    OpexamForms().free();
    m_folder.reset();
    m_messages.reset();
}

// Each case starts from a program that has just started, with the main window
// shown in its practice module: a bank of its own and the forms made anew.
void tst_title::init()
{
    QVERIFY(testing_support::renewProgramFolder(m_folder));
    gCurrentModule = 0;
    gCountdownMinute = 90;
    gCountdownSecond = 0;
    QVERIFY(testing_support::remakeForms(OpexamForms(), {"MainForm"}));
    // The main window sets the paths from the program's folder again.
    m_folder->apply();
    QVERIFY(testing_support::remakeForms(OpexamForms(),
                                         {"Form_exam", "form_Video", "form_analy", "Form_title", "Form_init"}));
    MainForm->show();
    m_messages->clear();
    m_messages->onShow({});
}

void tst_title::createdHiddenAtTheTopCentre()
{
    // A fresh bar: the one of the fixture may have been shown already.
    TForm_title bar;
    QVERIFY(bar.isHidden());
    QVERIFY(!bar.Timer_jishi->isActive());
    QCOMPARE(bar.Timer_jishi->interval(), 1000);
    QVERIFY(bar.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(bar.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!bar.parentWidget());
    QCOMPARE(bar.y(), 0);
    QCOMPARE(bar.x(), (QGuiApplication::primaryScreen()->geometry().width() - bar.width()) / 2);
    QCOMPARE(bar.Label_number->text(), QStringLiteral("3405826437582643"));
    QCOMPARE(bar.Label_name->text(), QStringLiteral("模拟"));
    QCOMPARE(bar.Label_show->text(), QStringLiteral("隐藏窗口"));
    QCOMPARE(bar.Label2->text(), QStringLiteral("退出"));
    // A blue form; the panels on it and their texts in the standard colours.
    QVERIFY(bar.autoFillBackground());
    QCOMPARE(bar.palette().color(QPalette::Window), QColor(Qt::blue));
    for (QFrame *panel : {bar.Panel1, bar.Panel2, bar.Panel3, bar.Panel4}) {
        QVERIFY(panel->autoFillBackground());
        QCOMPARE(panel->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
    }
    for (QLabel *label : {bar.Label_show, bar.Label_number, bar.Label_name, bar.Label_time, bar.Label2})
        QCOMPARE(label->palette().color(QPalette::WindowText),
                 QApplication::palette().color(QPalette::WindowText));
}

void tst_title::countdown_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("shown");
    QTest::newRow("at the show") << 0 << "90分0秒";
    QTest::newRow("first second") << 1 << "89分59秒";
    QTest::newRow("one minute") << 60 << "89分0秒";
    QTest::newRow("61st tick") << 61 << "88分59秒";
    QTest::newRow("last second") << 5399 << "0分1秒";
    QTest::newRow("nothing left") << 5400 << "0分0秒";
}

void tst_title::countdown()
{
    QFETCH(int, ticks);
    QFETCH(QString, shown);
    Form_title->show();
    QVERIFY(Form_title->Timer_jishi->isActive());
    tick(ticks);
    QCOMPARE(Form_title->Label_time->text(), shown);
    QVERIFY(Form_title->Timer_jishi->isActive());
    QVERIFY(m_messages->shown().isEmpty());
}

void tst_title::timerDrivesTheCountdown()
{
    Form_title->show();
    QTRY_COMPARE_WITH_TIMEOUT(Form_title->Label_time->text(), QStringLiteral("89分59秒"), 5000);
}

void tst_title::showHidesTheWaitingNoteAndRestarts()
{
    Form_title->show();
    tick(125);
    QCOMPARE(Form_title->Label_time->text(), QStringLiteral("87分55秒"));
    Form_title->hide();
    Form_init->show();
    Form_title->show();
    QVERIFY(Form_init->isHidden());
    QCOMPARE(Form_title->Label_time->text(), QStringLiteral("90分0秒"));
    QCOMPARE(gCountdownMinute, 90);
    QCOMPARE(gCountdownSecond, 0);
    QVERIFY(Form_title->Timer_jishi->isActive());
}

void tst_title::examTimeUpHandsIn()
{
    selectModule(MainForm->Mimg_Exam);
    QVERIFY(MainForm->Mimg_Exam->Selected);
    Form_exam->SetExamMode();
    QVERIFY(!Form_exam->Nanalyse->isEnabled());
    Form_title->show();
    tick(5400);
    QCOMPARE(Form_title->Label_time->text(), QStringLiteral("0分0秒"));
    QVERIFY(!Form_exam->Nanalyse->isEnabled());
    tick(1);
    QVERIFY(!Form_title->Timer_jishi->isActive());
    QCOMPARE(Form_title->Label_time->text(), QStringLiteral("已交卷"));
    QVERIFY(Form_exam->Nanalyse->isEnabled());
    QVERIFY(Form_exam->NVideo->isEnabled());
    QVERIFY(Form_exam->NViewAnswer->isEnabled());
    QVERIFY2(m_messages->shown().isEmpty(), qPrintable(m_messages->texts().join('\n')));
}

void tst_title::handInStopsTheCountdown()
{
    selectModule(MainForm->Mimg_Exam);
    Form_exam->SetExamMode();
    Form_title->show();
    tick(30);
    Form_exam->N_handinClick();
    QVERIFY(!Form_title->Timer_jishi->isActive());
    QCOMPARE(Form_title->Label_time->text(), QStringLiteral("已交卷"));
    QVERIFY(m_messages->shown().isEmpty());
}

void tst_title::practiceTimeUpAddsHalfAnHour()
{
    QVERIFY(!MainForm->Mimg_Exam->Selected);
    Form_title->show();
    tick(5401);
    // The message comes once the tick has ended.
    QVERIFY(m_messages->shown().isEmpty());
    QTRY_COMPARE(m_messages->shown().size(), 1);
    const testing_support::ShownBox box = m_messages->shown().first();
    QCOMPARE(box.text, QStringLiteral("交卷时间已到，当前处于练习模式下，您可以继续答题"));
    QCOMPARE(box.caption, QStringLiteral("Oravik"));
    QCOMPARE(box.buttons, MsgButtons::Ok);
    QCOMPARE(box.icon, MsgIcon::Information);
    QCOMPARE(Form_title->Label_time->text(), QStringLiteral("30分59秒"));
    QVERIFY(Form_title->Timer_jishi->isActive());

    // The next time-up comes 31 minutes later, with its own single message.
    tick(1859);
    QCOMPARE(Form_title->Label_time->text(), QStringLiteral("0分0秒"));
    QCoreApplication::processEvents();
    QCOMPARE(m_messages->shown().size(), 1);
    tick(1);
    QTRY_COMPARE(m_messages->shown().size(), 2);
    QCOMPARE(Form_title->Label_time->text(), QStringLiteral("30分59秒"));

    // Ticks while the message is open count on below zero and raise no second
    // message; its close gives 30 minutes and leaves the seconds.
    QStringList shownWhileOpen;
    m_messages->onShow([&](const testing_support::ShownBox &) {
        for (int i = 0; i < 3; ++i) {
            tick(1);
            shownWhileOpen << Form_title->Label_time->text();
        }
        QCoreApplication::processEvents();
    });
    tick(1860);
    QTRY_COMPARE(m_messages->shown().size(), 3);
    QCOMPARE(shownWhileOpen, (QStringList{QStringLiteral("-1分58秒"), QStringLiteral("-1分57秒"),
                                          QStringLiteral("-1分56秒")}));
    QCOMPARE(Form_title->Label_time->text(), QStringLiteral("30分56秒"));
    QCoreApplication::processEvents();
    QCOMPARE(m_messages->shown().size(), 3);
}

// The bar's own timer, quickened: it goes on ticking while the practice
// time-up message is open, as a real box's loop delivers its ticks.
void tst_title::practiceTimeUpMessageLeavesTheCountdownRunning()
{
    QString shownWhileOpen;
    int secondsAtClose = -1;
    m_messages->onShow([&](const testing_support::ShownBox &) {
        if (!QTest::qWaitFor([] { return gCountdownMinute == -1 && gCountdownSecond <= 55; }, 20000))
            return;
        shownWhileOpen = Form_title->Label_time->text();
        secondsAtClose = gCountdownSecond;
        Form_title->Timer_jishi->start(60 * 60 * 1000); // no tick between the close and the checks
    });
    Form_title->show();
    gCountdownMinute = 0;
    gCountdownSecond = 2;
    Form_title->Timer_jishi->start(20);

    QTRY_COMPARE_WITH_TIMEOUT(m_messages->shown().size(), 1, 20000);
    QVERIFY2(shownWhileOpen.startsWith(QStringLiteral("-1分")), qPrintable(shownWhileOpen));
    QVERIFY2(shownWhileOpen != QStringLiteral("-1分59秒"), qPrintable(shownWhileOpen));
    QCOMPARE(gCountdownMinute, 30);
    QCOMPARE(Form_title->Label_time->text(), QStringLiteral("30分%1秒").arg(secondsAtClose));
}

void tst_title::exit_data()
{
    QTest::addColumn<QString>("clickOn");
    QTest::addColumn<QString>("openWindow");
    QTest::addColumn<int>("answer"); // -1: no question expected
    QTest::addColumn<bool>("leaves");
    QTest::newRow("video open") << "Image3" << "video" << -1 << false;
    QTest::newRow("commentary open") << "Label2" << "commentary" << -1 << false;
    QTest::newRow("answered No") << "Label2" << "" << int(MsgResult::No) << false;
    QTest::newRow("answered Yes, icon") << "Image3" << "" << int(MsgResult::Yes) << true;
    QTest::newRow("answered Yes, label") << "Label2" << "" << int(MsgResult::Yes) << true;
}

void tst_title::exit()
{
    QFETCH(QString, clickOn);
    QFETCH(QString, openWindow);
    QFETCH(int, answer);
    QFETCH(bool, leaves);
    MainForm->hide();
    Form_exam->show();
    Form_title->show();
    if (openWindow == QLatin1String("video"))
        form_Video->show();
    if (openWindow == QLatin1String("commentary"))
        form_analy->show();
    if (answer >= 0)
        m_messages->answer(MsgResult(answer));
    tick(10);

    QWidget *target = barChild(clickOn);
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton);

    if (answer < 0) {
        QVERIFY(m_messages->shown().isEmpty());
    } else {
        QCOMPARE(m_messages->shown().size(), 1);
        QCOMPARE(m_messages->shown().first().text, QStringLiteral("您确定要退出考试并返回主界面吗？"));
        QCOMPARE(m_messages->shown().first().buttons, MsgButtons::YesNo);
        QCOMPARE(m_messages->shown().first().icon, MsgIcon::Information);
    }
    QCOMPARE(Form_title->isVisible(), !leaves);
    QCOMPARE(Form_exam->isVisible(), !leaves);
    QCOMPARE(MainForm->isVisible(), leaves);
    // A left attempt's countdown ends with it; one that goes on keeps counting.
    QCOMPARE(Form_title->Timer_jishi->isActive(), !leaves);
    QCOMPARE(Form_title->Label_time->text(), QStringLiteral("89分50秒"));
    if (leaves) {
        Form_title->show();
        QCOMPARE(Form_title->Label_time->text(), QStringLiteral("90分0秒"));
        QVERIFY(Form_title->Timer_jishi->isActive());
    }
}

void tst_title::switchShowsAndHidesTheExamWindow()
{
    Form_exam->show();
    Form_title->show();
    // Closed with its own close box, the exam window is offered back.
    Form_exam->close();
    QVERIFY(Form_exam->isHidden());
    QCOMPARE(Form_title->Label_show->text(), QStringLiteral("显示窗口"));
    QTest::mouseClick(Form_title->Label_show, Qt::LeftButton);
    QVERIFY(Form_exam->isVisible());
    QCOMPARE(Form_title->Label_show->text(), QStringLiteral("隐藏窗口"));
    QTest::mouseClick(Form_title->Label_show, Qt::LeftButton);
    QVERIFY(Form_exam->isHidden());
    QCOMPARE(Form_title->Label_show->text(), QStringLiteral("显示窗口"));
    // The next attempt shows the exam window again: the switch offers to hide it.
    Form_title->hide();
    Form_title->show();
    QCOMPARE(Form_title->Label_show->text(), QStringLiteral("隐藏窗口"));
    QVERIFY(m_messages->shown().isEmpty());
}

void tst_title::frontClicksLeaveAHiddenWindowHidden_data()
{
    QTest::addColumn<QString>("clickOn");
    for (const char *name : {"Label_number", "Label_name", "Image1", "Label_time", "Image2", "Panel3"})
        QTest::newRow(name) << name;
}

void tst_title::frontClicksLeaveAHiddenWindowHidden()
{
    QFETCH(QString, clickOn);
    Form_title->show();
    QWidget *target = barChild(clickOn);
    QVERIFY(target);
    // Panel3's own area: the strip right of the time label.
    const QPoint at = clickOn == QLatin1String("Panel3") ? QPoint(target->width() - 1, target->height() / 2)
                                                          : target->rect().center();
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    QVERIFY(Form_exam->isHidden());
    QCOMPARE(Form_title->Label_show->text(), QStringLiteral("隐藏窗口"));
    Form_exam->show();
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    QVERIFY(Form_exam->isVisible());
    QVERIFY(Form_title->isVisible());
    QVERIFY(m_messages->shown().isEmpty());
}

// Without a task bar only the bar brings a minimised exam window back: the
// switch and the front clicks restore it, whether it was left minimised on
// screen or hidden while minimised.
void tst_title::minimisedExamWindowComesBack_data()
{
    QTest::addColumn<QString>("clickOn");
    QTest::addColumn<bool>("hiddenFirst"); // hidden by the switch while minimised
    QTest::newRow("switch") << "Label_show" << false;
    QTest::newRow("switch, hidden while minimised") << "Label_show" << true;
    QTest::newRow("number") << "Label_number" << false;
    QTest::newRow("time") << "Label_time" << false;
}

void tst_title::minimisedExamWindowComesBack()
{
    QFETCH(QString, clickOn);
    QFETCH(bool, hiddenFirst);
    Form_exam->show();
    Form_title->show();
    Form_exam->showMinimized();
    QVERIFY(Form_exam->isMinimized());
    if (hiddenFirst) {
        Form_exam->hide();
        Form_title->Label_show->setText(QStringLiteral("显示窗口"));
    }

    QTest::mouseClick(barChild(clickOn), Qt::LeftButton);

    QVERIFY(Form_exam->isVisible());
    QVERIFY(!Form_exam->isMinimized());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(Form_exam));
    QCOMPARE(Form_title->Label_show->text(), QStringLiteral("隐藏窗口"));
    // A maximised window comes back maximised.
    Form_exam->showMaximized();
    Form_exam->setWindowState(Form_exam->windowState() | Qt::WindowMinimized);
    QTest::mouseClick(barChild(clickOn), Qt::LeftButton);
    QVERIFY(!Form_exam->isMinimized());
    QVERIFY(Form_exam->isMaximized());
    Form_exam->showNormal();
}

// The commentary or the video disables the exam window it is open over; the
// front clicks leave it in front and give it the focus.
void tst_title::frontClicksActivateTheWindowOverTheExamWindow_data()
{
    QTest::addColumn<QString>("open");
    QTest::newRow("commentary") << "form_analy";
    QTest::newRow("video") << "form_Video";
}

void tst_title::frontClicksActivateTheWindowOverTheExamWindow()
{
    QFETCH(QString, open);
    QWidget *front = open == QLatin1String("form_analy") ? static_cast<QWidget *>(form_analy)
                                                         : static_cast<QWidget *>(form_Video);
    Form_exam->show();
    Form_title->show();
    front->show();
    Form_exam->setEnabled(false);
    for (const char *name : {"Label_number", "Label_time"}) {
        Form_exam->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(Form_exam));
        QTest::mouseClick(barChild(QLatin1String(name)), Qt::LeftButton);
        QTRY_COMPARE(QApplication::activeWindow(), front);
    }
    front->close();
    QVERIFY(Form_exam->isEnabled());
}

ORAVIK_TEST_MAIN(tst_title)

#include "tst_title.moc"
