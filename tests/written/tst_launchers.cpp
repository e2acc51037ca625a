// penexam's launchers and program block: the creation order at start, the draw
// by the clock, each launcher's message and the attempt it starts in the
// practice, exam and review modules, and the resumption of an open attempt.
#include "bank/DM.h"
#include "bank/pub_head.h"
#include "platform/controls/radio_group.h"
#include "platform/controls/scroll_box.h"
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/core/messages.h"
#include "platform/db/dataset.h"
#include "platform/doc/fonts.h"
#include "platform/media/media_player.h"
#include "shell/main.h"
#include "shell/paper_choice.h"
#include "tests/support/bank_rows.h"
#include "tests/support/program_folder.h"
#include "tests/support/program_forms.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/test_main.h"
#include "written/clock.h"
#include "written/main_launchers.h"
#include "written/pas_form_Answer.h"
#include "written/pas_form_Log.h"
#include "written/pas_form_bs.h"
#include "written/pas_form_bsAnaly.h"
#include "written/penexam_forms.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <utility>

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;
using testing_support::attemptCount;
using testing_support::dbValue;
using testing_support::latestAttempt;
using testing_support::Paper;
using testing_support::paperCount;
using testing_support::paperOfType;
using testing_support::ScriptedMessages;
using testing_support::TempProgramFolder;

namespace {

QDateTime at(int h, int m, int s, int ms)
{
    return QDateTime(QDate(2026, 7, 8), QTime(h, m, s, ms));
}

void setClock(const QDateTime &moment)
{
    gClock = [moment] { return moment; };
}

// Papers of two made-up types beside the delivered ones: seven of type "07" and
// one of type "09".
QString drawFixture()
{
    QString sql;
    for (int i = 1; i <= 7; ++i)
        sql += QStringLiteral("insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type) values('P%1','seven %1','07');")
                   .arg(i);
    sql += QStringLiteral("insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type) values('Q1','only one','09');");
    return sql;
}

const QString kWritten = QStringLiteral("01");

// Records, in order, when the sheet is shown and when the main window is
// hidden, and what stood on screen and in the bank when the paper was announced.
class StartSteps : public QObject {
public:
    explicit StartSteps(ScriptedMessages *messages)
    {
        Form_bs->installEventFilter(this);
        MainForm->installEventFilter(this);
        messages->onShow([this](const testing_support::ShownBox &) {
            steps << QStringLiteral("announced");
            sheetHiddenAtAnnounce = Form_bs->isHidden();
            mainVisibleAtAnnounce = MainForm->isVisible();
            attemptsAtAnnounce = attemptCount(kWritten);
        });
    }
    ~StartSteps() override
    {
        Form_bs->removeEventFilter(this);
        MainForm->removeEventFilter(this);
    }

    QStringList steps;
    bool sheetHiddenAtAnnounce = false;
    bool mainVisibleAtAnnounce = false;
    int attemptsAtAnnounce = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == Form_bs && event->type() == QEvent::Show)
            steps << QStringLiteral("sheet shown");
        else if (watched == MainForm && event->type() == QEvent::Hide)
            steps << QStringLiteral("main hidden");
        return false;
    }
};

} // namespace

class tst_launchers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void drawByClock_data();
    void drawByClock();
    void drawWithoutPapersRaises();
    void reviewWithoutWrittenAttempts();
    void fixedDraw_data();
    void fixedDraw();
    void randomDraw();
    void drawsWithoutWrittenPapersCreateNothing_data();
    void drawsWithoutWrittenPapersCreateNothing();
    void repeatTakesLatestAttempt();
    void repeatOfAPaperGoneCreatesNothing();
    void examStart();
    void reviewOpensPracticeLog_data();
    void reviewOpensPracticeLog();
    void resume_data();
    void resume();
    void resumeRefusedAfterHandIn();
    void resumedSheetLeavesCommentaryUsable();

private:
    void selectModule(TMyImage *image);
    void click(TMyImage *image);

    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<TempProgramFolder> m_folder;
};

// The program block's steps, run as the program runs them; the data module first
// finds no bank beside the test program, which shows one error box and the start
// goes on.
void tst_launchers::initTestCase()
{
    m_messages = std::make_unique<ScriptedMessages>();
    platform::installFontSubstitutes();
    platform::MediaPlayer::setWaveOutDeviceCountOverride(0);

    const QList<CreationStep> steps = PenexamForms().steps();
    QCOMPARE(PenexamForms().names(), (QStringList{"DM_Exam", "MainForm", "Form_bsAnaly", "fmPaperChoice",
                                                  "form_Log", "Form_Answer", "Form_bs"}));

    QVERIFY(platform::guard(steps[0].create));
    QVERIFY(DM_Exam);
    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown().first().icon, MsgIcon::Error);
    QCOMPARE(platform::applicationTitle(), QStringLiteral("Oravik"));
    m_folder = std::make_unique<TempProgramFolder>();
    QVERIFY(m_folder->isValid());
    m_folder->apply();
    QString error;
    QVERIFY2(m_folder->exec(drawFixture(), &error), qPrintable(error));
    m_messages->clear();

    // Each step creates the instance it is named after, and only that one.
    const QList<std::pair<QString, std::function<bool()>>> created = {
        {"MainForm", [] { return MainForm != nullptr; }},
        {"Form_bsAnaly", [] { return Form_bsAnaly != nullptr; }},
        {"fmPaperChoice", [] { return fmPaperChoice != nullptr; }},
        {"form_Log", [] { return form_Log != nullptr; }},
        {"Form_Answer", [] { return Form_Answer != nullptr; }},
        {"Form_bs", [] { return Form_bs != nullptr; }},
    };
    for (qsizetype i = 1; i < steps.size(); ++i) {
        QVERIFY(platform::guard(steps[i].create));
        for (qsizetype j = 0; j < created.size(); ++j)
            QVERIFY2(created[j].second() == (j < i), qPrintable(steps[i].name + " / " + created[j].first));
    }
    QVERIFY2(m_messages->shown().isEmpty(), qPrintable(m_messages->texts().join('\n')));
    QVERIFY(MainForm && Form_bsAnaly && fmPaperChoice && form_Log && Form_Answer && Form_bs);
    for (QWidget *form : std::initializer_list<QWidget *>{Form_bsAnaly, fmPaperChoice, form_Log, Form_Answer, Form_bs})
        QVERIFY(form->isHidden());
    QCOMPARE(Form_bs->windowTitle(), QStringLiteral("Oravik"));
    QCOMPARE(Form_bsAnaly->windowTitle(), QStringLiteral("Oravik"));
}

void tst_launchers::cleanupTestCase()
{
    FreePenexamForms();
    m_folder.reset();
    m_messages.reset();
}

// Every test on a bank of its own and a sheet made anew, from the main window
// in the practice module.
void tst_launchers::init()
{
    QString error;
    QVERIFY2(testing_support::renewProgramFolder(m_folder, drawFixture(), &error), qPrintable(error));
    QVERIFY(testing_support::remakeForms(PenexamForms(), {"Form_bs"}));
    form_Log->hide();
    MainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(MainForm));
    selectModule(MainForm->Mimg_Excise);
    m_messages->onShow({});
    m_messages->clear();
}

void tst_launchers::cleanup()
{
    m_messages->onShow({});
    Form_bs->Timer->stop();
}

void tst_launchers::selectModule(TMyImage *image)
{
    if (!image->Selected)
        click(image);
    QVERIFY(image->Selected);
}

void tst_launchers::click(TMyImage *image)
{
    QVERIFY(image->isVisible());
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(5, 5));
}

void tst_launchers::drawByClock_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QDateTime>("clock");
    QTest::addColumn<int>("record");

    QTest::newRow("worked example") << "07" << at(10, 20, 30, 456) << 4;
    QTest::newRow("one minute past midnight") << "07" << at(0, 1, 0, 0) << 3;
    QTest::newRow("one o'clock weighs as a minute") << "07" << at(1, 0, 0, 0) << 3;
    QTest::newRow("midnight") << "07" << at(0, 0, 0, 0) << 1;
    QTest::newRow("last moment of the day") << "07" << at(23, 59, 59, 999) << 6;
    QTest::newRow("the only paper") << "09" << at(13, 14, 15, 161) << 1;
    QTest::newRow("written papers") << "01" << at(0, 0, 0, 1) << 2;
}

void tst_launchers::drawByClock()
{
    QFETCH(QString, type);
    QFETCH(QDateTime, clock);
    QFETCH(int, record);
    setClock(clock);
    gPaperNo = 0;

    DrawPaperByClock(type);

    QCOMPARE(gPaperNo, record);
    QCOMPARE(DM_Exam->qryRead->recNo(), record);
    // Records are numbered in the order the bank returns them.
    platform::db::Query papers;
    papers.setConnection(DM_Exam->conn);
    papers.setSql(QStringLiteral("select * from tbl_ExamInfo where Exam_Type='%1'").arg(type));
    papers.open();
    papers.setRecNo(record);
    QCOMPARE(DM_Exam->qryRead->field(0).asString(), papers.field(0).asString());
    QCOMPARE(DM_Exam->qryRead->fieldByName("Exam_Name").asString(), papers.fieldByName("Exam_Name").asString());
}

void tst_launchers::drawWithoutPapersRaises()
{
    gPaperNo = 5;
    QVERIFY_THROWS_EXCEPTION(platform::Error, DrawPaperByClock(QStringLiteral("77")));
    QCOMPARE(gPaperNo, 5);
}

// Before any written attempt (an operation attempt does not count): the repeat
// draw and the resume refuse with their messages and change nothing.
void tst_launchers::reviewWithoutWrittenAttempts()
{
    QVERIFY(m_folder->exec(QStringLiteral("delete from tbl_ExamQuestion; delete from tbl_ExamMain;"
                                          "insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_Execise) "
                                          "values('SJ1','02','01')")));
    QCOMPARE(attemptCount(kWritten), 0);

    click(MainForm->mimgRepeat);
    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("您以前没有进行过笔试练习或考试，无法抽取上次的试题！")});
    QCOMPARE(m_messages->shown().first().buttons, MsgButtons::Ok);
    QCOMPARE(m_messages->shown().first().icon, MsgIcon::None);

    m_messages->clear();
    selectModule(MainForm->mimg_History);
    m_messages->clear();
    click(MainForm->mimgRandom);
    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("你还没有进行过笔试练习，不能进行恢复现场操作！")});

    QCOMPARE(attemptCount(kWritten), 0);
    QVERIFY(Form_bs->isHidden());
    QVERIFY(MainForm->isVisible());
}

void tst_launchers::fixedDraw_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("paper chosen") << true;
    QTest::newRow("chooser cancelled") << false;
}

void tst_launchers::fixedDraw()
{
    QFETCH(bool, ok);
    const int before = attemptCount(kWritten);
    int listed = -1;
    QTimer::singleShot(0, this, [&] {
        listed = fmPaperChoice->qry_Paper->recordCount();
        fmPaperChoice->qry_Paper->setRecNo(2);
        QTest::mouseClick(ok ? fmPaperChoice->Myimage1 : fmPaperChoice->Myimage2, Qt::LeftButton, {},
                          QPoint(5, 5));
    });

    StartSteps order(m_messages.get());

    click(MainForm->mimgFixed);

    QCOMPARE(listed, paperCount(kWritten)); // the written papers only
    QVERIFY(fmPaperChoice->isHidden());
    if (!ok) {
        QVERIFY(m_messages->shown().isEmpty());
        QCOMPARE(attemptCount(kWritten), before);
        QVERIFY(Form_bs->isHidden());
        QVERIFY(MainForm->isVisible());
        return;
    }
    const Paper paper = paperOfType(kWritten, 2);
    QCOMPARE(m_messages->texts(), QStringList{"您将使用“" + paper.name + "”进行笔试练习！"});
    // Announced before the attempt starts; like the other draws this one hides
    // the main window once the sheet is shown.
    QCOMPARE(order.steps, (QStringList{"announced", "sheet shown", "main hidden"}));
    QVERIFY(order.sheetHiddenAtAnnounce);
    QCOMPARE(order.attemptsAtAnnounce, before);
    QCOMPARE(m_messages->shown().first().caption, QStringLiteral("Oravik"));
    QCOMPARE(m_messages->shown().first().buttons, MsgButtons::Ok);
    QCOMPARE(m_messages->shown().first().icon, MsgIcon::None);
    QCOMPARE(attemptCount(kWritten), before + 1);
    QCOMPARE(latestAttempt("Exam_Code", kWritten), paper.code);
    QCOMPARE(latestAttempt("Exam_Execise", kWritten), QStringLiteral("01"));
    QCOMPARE(Form_bs->lbl_Title->text(), "\r" + paper.name);
    QVERIFY(Form_bs->isVisible());
    QVERIFY(!Form_bs->isModal());
    QVERIFY(Form_bs->SpeedButton_Score->isEnabled());
    QVERIFY(Form_bs->SpeedButton_Analy->isEnabled());
    QVERIFY(Form_bs->Timer->isActive());
    QCOMPARE(Form_bs->SpeedButton_Time->text(), QStringLiteral("剩余时间：90分0秒"));
    QVERIFY(MainForm->isHidden());
}

void tst_launchers::randomDraw()
{
    setClock(at(0, 0, 0, 1)); // seed 1: the second written paper
    const Paper paper = paperOfType(kWritten, 2);
    const int before = attemptCount(kWritten);
    StartSteps order(m_messages.get());

    click(MainForm->mimgRandom);

    // The paper is announced before anything starts; the sheet is shown, then
    // the main window hidden.
    QCOMPARE(order.steps, (QStringList{"announced", "sheet shown", "main hidden"}));
    QVERIFY(order.sheetHiddenAtAnnounce);
    QVERIFY(order.mainVisibleAtAnnounce);
    QCOMPARE(order.attemptsAtAnnounce, before);

    QCOMPARE(gPaperNo, 2);
    QCOMPARE(m_messages->texts(), QStringList{"您将使用“" + paper.name + "”进行笔试练习！"});
    QCOMPARE(latestAttempt("Exam_Code", kWritten), paper.code);
    QCOMPARE(latestAttempt("Exam_Execise", kWritten), QStringLiteral("01"));
    QCOMPARE(latestAttempt("Exam_StartTime", kWritten), DateTimeText(at(0, 0, 0, 1)));
    QCOMPARE(Form_bs->lbl_Title->text(), "\r" + paper.name);
    QVERIFY(Form_bs->isVisible());
    QVERIFY(Form_bs->SpeedButton_Analy->isEnabled());
    QVERIFY(MainForm->isHidden());
}

void tst_launchers::drawsWithoutWrittenPapersCreateNothing_data()
{
    QTest::addColumn<QString>("launcher");
    QTest::newRow("fixed draw") << "fixed";
    QTest::newRow("random draw") << "random";
    QTest::newRow("exam start") << "exam";
}

// A bank without written papers: every draw refuses with the same box, shows
// no chooser and creates nothing.
void tst_launchers::drawsWithoutWrittenPapersCreateNothing()
{
    QFETCH(QString, launcher);
    QVERIFY(m_folder->exec(QStringLiteral("update tbl_ExamInfo set Exam_Type='91' where Exam_Type='01'")));
    const int before = attemptCount(kWritten);
    bool chooserShown = false;
    QTimer::singleShot(0, this, [&] {
        chooserShown = fmPaperChoice->isVisible();
        if (chooserShown)
            fmPaperChoice->reject();
    });
    if (launcher == QLatin1String("exam"))
        selectModule(MainForm->Mimg_Exam);
    m_messages->clear();

    click(launcher == QLatin1String("fixed") ? MainForm->mimgFixed
          : launcher == QLatin1String("random") ? MainForm->mimgRandom
                                                : MainForm->mimgStartBishi);
    QVERIFY(m_folder->exec(QStringLiteral("update tbl_ExamInfo set Exam_Type='01' where Exam_Type='91'")));

    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("试题库中没有可以抽取的试卷！")});
    QCOMPARE(m_messages->shown().first().icon, MsgIcon::Error);
    QVERIFY(!chooserShown);
    QCOMPARE(attemptCount(kWritten), before);
    QVERIFY(Form_bs->isHidden());
    QVERIFY(MainForm->isVisible());
}

// The latest written attempt counts whatever it was: here an exam attempt that
// was handed in; the repeat is always a practice attempt.
void tst_launchers::repeatTakesLatestAttempt()
{
    const Paper paper = paperOfType(kWritten, paperCount(kWritten));
    QVERIFY(m_folder->exec(QStringLiteral("insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_Execise,Exam_HandOFF) "
                                          "values('%1','01','02',1)").arg(paper.code)));
    const int before = attemptCount(kWritten);
    StartSteps order(m_messages.get());

    click(MainForm->mimgRepeat);

    QCOMPARE(order.steps, (QStringList{"announced", "sheet shown", "main hidden"}));
    QVERIFY(order.sheetHiddenAtAnnounce);
    QCOMPARE(order.attemptsAtAnnounce, before);

    QCOMPARE(m_messages->texts(), QStringList{"您将继续使用上次使用过的“" + paper.name + "”进行笔试练习！"});
    QCOMPARE(m_messages->shown().first().icon, MsgIcon::None);
    QCOMPARE(attemptCount(kWritten), before + 1);
    QCOMPARE(latestAttempt("Exam_Code", kWritten), paper.code);
    QCOMPARE(latestAttempt("Exam_Execise", kWritten), QStringLiteral("01"));
    QCOMPARE(Form_bs->lbl_Title->text(), "\r" + paper.name);
    QVERIFY(Form_bs->isVisible());
    QVERIFY(Form_bs->SpeedButton_Analy->isEnabled());
    QVERIFY(MainForm->isHidden());
}

// The latest attempt's paper has left the bank since: nothing to start on.
void tst_launchers::repeatOfAPaperGoneCreatesNothing()
{
    QVERIFY(m_folder->exec(QStringLiteral("insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_Execise) "
                                          "values('GONE','01','01')")));
    const int before = attemptCount(kWritten);

    click(MainForm->mimgRepeat);

    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("上次使用过的试卷已不在试题库中，无法抽取上次的试题！")});
    QCOMPARE(m_messages->shown().first().icon, MsgIcon::None);
    QCOMPARE(attemptCount(kWritten), before);
    QVERIFY(Form_bs->isHidden());
    QVERIFY(MainForm->isVisible());
}

void tst_launchers::examStart()
{
    selectModule(MainForm->Mimg_Exam);
    m_messages->clear();
    setClock(at(0, 0, 0, 0)); // seed 0: the first written paper
    const Paper paper = paperOfType(kWritten, 1);
    const int before = attemptCount(kWritten);
    StartSteps order(m_messages.get());

    click(MainForm->mimgStartBishi);

    QCOMPARE(order.steps, (QStringList{"announced", "sheet shown", "main hidden"}));
    QVERIFY(order.sheetHiddenAtAnnounce);
    QVERIFY(order.mainVisibleAtAnnounce);
    QCOMPARE(order.attemptsAtAnnounce, before);

    QCOMPARE(m_messages->texts(), QStringList{"您将使用“" + paper.name + "”进行笔试模拟考试！"});
    QCOMPARE(latestAttempt("Exam_Code", kWritten), paper.code);
    QCOMPARE(latestAttempt("Exam_Execise", kWritten), QStringLiteral("02"));
    QCOMPARE(Form_bs->lbl_Title->text(), "\r" + paper.name);
    QVERIFY(Form_bs->isVisible());
    QVERIFY(Form_bs->SpeedButton_Score->isEnabled());
    QVERIFY(!Form_bs->SpeedButton_Analy->isEnabled()); // until hand-in
    QCOMPARE(Form_bs->SpeedButton_Time->text(), QStringLiteral("剩余时间：90分0秒"));
    QVERIFY(MainForm->isHidden());
}

void tst_launchers::reviewOpensPracticeLog_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("caption");
    QTest::newRow("practice log") << "mimgFixed" << "练习日志";
    QTest::newRow("wrong-answer review") << "mimgRepeat" << "错题回顾";
}

void tst_launchers::reviewOpensPracticeLog()
{
    QFETCH(QString, image);
    QFETCH(QString, caption);
    selectModule(MainForm->mimg_History);
    const int before = attemptCount(kWritten);
    bool shownModally = false;
    QString shownCaption;
    QTimer::singleShot(0, this, [&] {
        shownModally = form_Log->isVisible() && form_Log->isModal();
        shownCaption = form_Log->windowTitle();
        form_Log->reject();
    });

    click(MainForm->findChild<TMyImage *>(image));

    QVERIFY(shownModally);
    QCOMPARE(shownCaption, caption);
    QVERIFY(form_Log->isHidden());
    QVERIFY(m_messages->shown().isEmpty());
    QCOMPARE(attemptCount(kWritten), before);
    QVERIFY(MainForm->isVisible());
    QVERIFY(Form_bs->isHidden());
}

void tst_launchers::resume_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("stored"); // the time left in the row: "m:s", "null", or "" as the start left it
    QTest::addColumn<QString>("timeShown");
    QTest::addColumn<QString>("afterTick");

    QTest::newRow("practice with time saved") << "01" << "37:12" << "剩余时间：37分12秒" << "剩余时间：37分11秒";
    QTest::newRow("exam with a minute boundary") << "02" << "5:0" << "剩余时间：5分0秒" << "剩余时间：4分59秒";
    // Broken off before anything stored the time again: the start stored the full countdown.
    QTest::newRow("nothing stored since the start") << "01" << "" << "剩余时间：90分0秒" << "剩余时间：89分59秒";
    // Never saved (an attempt from before the start stored it): no time left,
    // so the first tick is the time-up, which in the review module follows the
    // practice rule.
    QTest::newRow("time never saved") << "01" << "null" << "剩余时间：0分1秒" << "剩余时间：30分0秒";
    // An exam attempt resumed from the review module follows the practice rule too:
    // the rule goes by the module selected, not by the attempt's kind.
    QTest::newRow("exam, time never saved") << "02" << "null" << "剩余时间：0分1秒" << "剩余时间：30分0秒";
}

void tst_launchers::resume()
{
    QFETCH(QString, kind);
    QFETCH(QString, stored);
    QFETCH(QString, timeShown);
    QFETCH(QString, afterTick);

    // A sheet handed in earlier in the run leaves its scores behind.
    Form_bs->Label_TotalScore->setText(QStringLiteral("88"));
    const Paper paper = paperOfType(kWritten, 2);
    Form_bs->StartPaper(paper.code, kind);
    const int attempt = gExamID;
    QVERIFY(m_folder->exec(QStringLiteral("update tbl_ExamQuestion set Exam_userAnswer='C' where Exam_ID=%1 and "
                                          "Exam_Qtype='01' and Exam_qNo=4;"
                                          "update tbl_ExamQuestion set Exam_userAnswer='line' where Exam_ID=%1 and "
                                          "Exam_blIndex=2;")
                               .arg(attempt)));
    if (!stored.isEmpty()) {
        const QStringList parts = stored == QLatin1String("null") ? QStringList{"NULL", "NULL"} : stored.split(':');
        QVERIFY(m_folder->exec(QStringLiteral("update tbl_ExamMain set Minute_Left=%1,Second_Left=%2 where Exam_ID=%3")
                                   .arg(parts[0], parts[1])
                                   .arg(attempt)));
    }
    gExamID = 0;
    gExamCode.clear();
    const int before = attemptCount(kWritten);
    selectModule(MainForm->mimg_History);
    m_messages->clear();

    struct Seen {
        bool visible = false, modal = false, mainVisible = false, listHidden = false, scoreEnabled = false,
             analyEnabled = false, timerActive = false, heldWhileMinimised = false;
        QString title, time, afterTick, total, blank;
        int letter = -2;
    } seen;
    QTimer::singleShot(0, this, [&] {
        seen.visible = Form_bs->isVisible();
        seen.modal = Form_bs->isModal();
        seen.mainVisible = MainForm->isVisible();
        seen.title = Form_bs->lbl_Title->text();
        seen.time = Form_bs->SpeedButton_Time->text();
        seen.listHidden = Form_bs->ListView_Answer->isHidden();
        seen.scoreEnabled = Form_bs->SpeedButton_Score->isEnabled();
        seen.analyEnabled = Form_bs->SpeedButton_Analy->isEnabled();
        seen.timerActive = Form_bs->Timer->isActive();
        seen.total = Form_bs->Label_TotalScore->text();
        seen.letter = Form_bs->FChoiceGroups[3]->itemIndex();
        seen.blank = Form_bs->FBlankEdits[1]->text();
        Form_bs->Timer->stop();
        Form_bs->TimerTimer();
        QCoreApplication::processEvents(); // a time-up's message comes after the tick
        seen.afterTick = Form_bs->SpeedButton_Time->text();
        // Minimised, the sheet still holds the launcher.
        Form_bs->showMinimized();
        QTimer::singleShot(0, this, [&] {
            seen.heldWhileMinimised = true;
            Form_bs->showMaximized();
            m_messages->clear();
            Form_bs->close(); // answered Yes: stores the time left
        });
    });

    click(MainForm->mimgRandom);

    // The launcher returned only after the sheet was closed.
    QVERIFY(seen.visible);
    QVERIFY(seen.heldWhileMinimised);
    QVERIFY(Form_bs->isHidden());
    QVERIFY(seen.modal);
    QVERIFY(!Form_bs->isModal());
    QVERIFY(seen.mainVisible);
    QCOMPARE(gExamID, attempt);
    QCOMPARE(seen.title, "\r" + paper.name);
    QCOMPARE(seen.time, timeShown);
    QCOMPARE(seen.afterTick, afterTick);
    QVERIFY(seen.listHidden);
    QVERIFY(seen.scoreEnabled);
    QCOMPARE(seen.analyEnabled, kind == QStringLiteral("01"));
    QVERIFY(seen.timerActive);
    QCOMPARE(seen.total, QStringLiteral("    "));
    QCOMPARE(seen.letter, 2);
    QCOMPARE(seen.blank, QStringLiteral("line"));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("你还没有交卷，确定要退出笔试并返回主界面吗？")});
    QCOMPARE(attemptCount(kWritten), before); // the same attempt goes on
    QCOMPARE(dbValue(QStringLiteral("select Minute_Left from tbl_ExamMain where Exam_ID=%1").arg(attempt)).toInt(),
             gMinuteLeft);
    QCOMPARE(dbValue(QStringLiteral("select Second_Left from tbl_ExamMain where Exam_ID=%1").arg(attempt)).toInt(),
             gSecondLeft);
    QVERIFY(MainForm->isVisible());
}

// Only the latest written attempt can be resumed: an open earlier one does not
// help once a later one was handed in.
void tst_launchers::resumeRefusedAfterHandIn()
{
    QVERIFY(m_folder->exec(QStringLiteral("insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_Execise,Exam_HandOFF) "
                                          "values('%1','01','01',0);"
                                          "insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_Execise,Exam_HandOFF) "
                                          "values('%2','01','01',1);")
                               .arg(paperOfType(kWritten, 1).code, paperOfType(kWritten, 2).code)));
    selectModule(MainForm->mimg_History);
    m_messages->clear();

    click(MainForm->mimgRandom);

    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("抱歉，你上次笔试练习已经交卷，不能进行恢复现场操作！")});
    QVERIFY(Form_bs->isHidden());
    QVERIFY(MainForm->isVisible());
}

// Clicks through the window system, as a student's click arrives: a window
// that a modal one blocks does not receive it.
static void clickThroughWindow(QWidget *widget, QPoint at)
{
    QWidget *form = widget->window();
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, widget->mapTo(form, at));
}

// The resumed sheet runs modally; the commentary it opens is its own window and
// takes input beside it: its scroll bar scrolls, its return button closes it,
// and the sheet answers clicks while it is open.
void tst_launchers::resumedSheetLeavesCommentaryUsable()
{
    Form_bs->StartPaper(paperOfType(kWritten, 1).code, QStringLiteral("01"));
    selectModule(MainForm->mimg_History);
    m_messages->clear();

    struct Seen {
        bool modal = false, shown = false, ownWindow = false, closed = false, sheetAnswered = false;
        int scrolledFrom = -1, scrolledTo = -1;
    } seen;
    QTimer::singleShot(0, this, [&] {
        seen.modal = QGuiApplication::modalWindow() == Form_bs->windowHandle();
        clickThroughWindow(Form_bs->SpeedButton_Analy, QPoint(10, 10));
        QTRY_VERIFY_WITH_TIMEOUT(Form_bsAnaly->isVisible(), 10000);
        QVERIFY(QTest::qWaitForWindowExposed(Form_bsAnaly));
        seen.shown = true;
        // A dialog-type window of the sheet's: the window manager keeps it in
        // front of the sheet it belongs to.
        seen.ownWindow = Form_bsAnaly->windowHandle()->transientParent() == Form_bs->windowHandle()
                         && Form_bsAnaly->windowType() == Qt::Dialog;

        QScrollBar *bar = Form_bsAnaly->scBox_Analy->verticalScrollBar();
        seen.scrolledFrom = bar->value();
        clickThroughWindow(bar, QPoint(bar->width() / 2, bar->height() - bar->width() - 10));
        seen.scrolledTo = bar->value();

        // The sheet beside it still answers.
        platform::RadioGroup *group = Form_bs->FChoiceGroups[0];
        Form_bs->scBox_answer->scrollInView(group);
        clickThroughWindow(group->button(1), QPoint(5, 5));
        seen.sheetAnswered = group->itemIndex() == 1;

        clickThroughWindow(Form_bsAnaly->mimgLogin, QPoint(10, 10));
        seen.closed = Form_bsAnaly->isHidden();
        m_messages->answer(MsgResult::Yes);
        Form_bs->close();
    });

    click(MainForm->mimgRandom);

    QVERIFY(seen.modal);
    QVERIFY(seen.shown);
    QVERIFY(seen.ownWindow);
    QVERIFY2(seen.scrolledTo > seen.scrolledFrom, qPrintable(QStringLiteral("%1 -> %2").arg(seen.scrolledFrom).arg(seen.scrolledTo)));
    QVERIFY(seen.sheetAnswered);
    QVERIFY(seen.closed);
    QVERIFY(Form_bs->isHidden());
    QVERIFY(Form_bsAnaly->isHidden());
}

ORAVIK_TEST_MAIN(tst_launchers)

#include "tst_launchers.moc"
