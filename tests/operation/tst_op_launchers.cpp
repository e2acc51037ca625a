// opexam's launchers and program block: the creation order at start, the three
// practice draws (their messages, the attempt they start and the windows they
// show and hide), the repeat draw's refusals, and the exam-start image.
#include "bank/DM.h"
#include "bank/clock.h"
#include "bank/pub_head.h"
#include "operation/Pas_Form_Video.h"
#include "operation/opexam_forms.h"
#include "operation/pas_form_begin.h"
#include "operation/pas_form_black.h"
#include "operation/pas_form_black2.h"
#include "operation/pas_form_dialog.h"
#include "operation/pas_form_exam.h"
#include "operation/pas_form_init.h"
#include "operation/pas_form_login.h"
#include "operation/pas_form_title.h"
#include "operation/pas_from_analy.h"
#include "operation/pas_from_welcome.h"
#include "platform/core/guard.h"
#include "platform/core/image.h"
#include "platform/core/paths.h"
#include "platform/db/dataset.h"
#include "platform/doc/fonts.h"
#include "platform/media/media_player.h"
#include "shell/main.h"
#include "shell/paper_choice.h"
#include "tests/support/bank_rows.h"
#include "tests/support/environment.h"
#include "tests/support/program_folder.h"
#include "tests/support/program_forms.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/test_main.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

using platform::MsgButtons;
using platform::MsgIcon;
using testing_support::attemptCount;
using testing_support::latestAttempt;
using testing_support::Paper;
using testing_support::paperOfType;
using testing_support::ScriptedMessages;
using testing_support::TempProgramFolder;

namespace {

const QString kOperation = QStringLiteral("02");

// Seven operation papers: the delivered three and four more made from the
// first one (same files, no questions).
QString papersFixture()
{
    QString sql;
    for (int i = 4; i <= 7; ++i)
        sql += QStringLiteral("insert into tbl_ExamInfo select 'SJ%1','extra %1',Exam_Subject,Exam_Time,Exam_Type,"
                              "Exam_FileName,Exam_File,Exam_AnswerFileName,Exam_AnswerFile "
                              "from tbl_ExamInfo where Exam_ID='SJ1';")
                   .arg(i);
    return sql;
}

// Records, in order, the announcement and the windows shown and hidden by a
// draw, and how many attempts the bank held when the paper was announced.
class StartSteps : public QObject {
public:
    explicit StartSteps(ScriptedMessages *messages)
    {
        for (QWidget *w : std::initializer_list<QWidget *>{Form_exam, Form_title, MainForm, form_Welcome})
            w->installEventFilter(this);
        messages->onShow([this](const testing_support::ShownBox &box) {
            if (box.icon == MsgIcon::Error)
                return;
            steps << QStringLiteral("announced");
            attemptsAtAnnounce = attemptCount(kOperation);
        });
    }
    ~StartSteps() override
    {
        for (QWidget *w : std::initializer_list<QWidget *>{Form_exam, Form_title, MainForm, form_Welcome})
            w->removeEventFilter(this);
    }

    QStringList steps;
    int attemptsAtAnnounce = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
            return false;
        const QString what = event->type() == QEvent::Show ? QStringLiteral(" shown") : QStringLiteral(" hidden");
        const QString name = watched == Form_exam      ? QStringLiteral("Form_exam")
                             : watched == Form_title   ? QStringLiteral("Form_title")
                             : watched == MainForm     ? QStringLiteral("MainForm")
                                                       : QStringLiteral("form_Welcome");
        steps << name + what;
        return false;
    }
};

} // namespace

class tst_op_launchers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void fixedDraw_data();
    void fixedDraw();
    void randomDraw();
    void repeatDraw_data();
    void repeatDraw();
    void actionsOutsidePracticeDoNothing();
    void failedPracticeStartLeavesNoAttempt();
    void noOperationPapers_data();
    void noOperationPapers();
    void examStartHidesMainBeforeWelcome();

private:
    void click(TMyImage *image);
    void selectModule(TMyImage *image);
    void verifyPracticeStarted(const StartSteps &order, int before, const Paper &paper);
    void verifyNothingStarted(int before);

    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<TempProgramFolder> m_folder;
};

// The program block's order; each step creates the instance it is named after
// and only that one. The data module finds no bank beside the test program (one
// error box); the throw-away folder's bank takes over before the forms.
void tst_op_launchers::initTestCase()
{
    m_messages = std::make_unique<ScriptedMessages>();
    platform::installFontSubstitutes();
    platform::MediaPlayer::setWaveOutDeviceCountOverride(0);

    const QList<CreationStep> steps = OpexamForms().steps();
    const QList<std::pair<QString, std::function<bool()>>> created = {
        {"DM_Exam", [] { return DM_Exam != nullptr; }},
        {"MainForm", [] { return MainForm != nullptr; }},
        {"fmPaperChoice", [] { return fmPaperChoice != nullptr; }},
        {"Form_exam", [] { return Form_exam != nullptr; }},
        {"form_Video", [] { return form_Video != nullptr; }},
        {"form_analy", [] { return form_analy != nullptr; }},
        {"Form_title", [] { return Form_title != nullptr; }},
        {"Form_init", [] { return Form_init != nullptr; }},
        {"Form_login", [] { return Form_login != nullptr; }},
        {"Form_black", [] { return Form_black != nullptr; }},
        {"Form_black2", [] { return Form_black2 != nullptr; }},
        {"Form_begin", [] { return Form_begin != nullptr; }},
        {"Form_dialog", [] { return Form_dialog != nullptr; }},
        {"form_Welcome", [] { return form_Welcome != nullptr; }},
    };
    QCOMPARE(steps.size(), created.size());
    for (qsizetype i = 0; i < steps.size(); ++i)
        QCOMPARE(steps[i].name, created[i].first);

    for (qsizetype i = 0; i < steps.size(); ++i) {
        platform::guard(steps[i].create);
        for (qsizetype j = 0; j < created.size(); ++j)
            QVERIFY2(created[j].second() == (j <= i), qPrintable(steps[i].name + " / " + created[j].first));
        if (i == 0) {
            QCOMPARE(m_messages->shown().size(), 1);
            QCOMPARE(m_messages->shown().first().icon, MsgIcon::Error);
            m_folder = std::make_unique<TempProgramFolder>();
            QVERIFY(m_folder->isValid());
            m_folder->apply();
            m_messages->clear();
        }
    }
    QVERIFY2(m_messages->shown().isEmpty(), qPrintable(m_messages->texts().join('\n')));

    const QList<QWidget *> hidden = {fmPaperChoice, Form_exam, form_Video, form_analy, Form_title, Form_init,
                                     Form_login, Form_black, Form_black2, Form_begin, Form_dialog,
                                     form_Welcome};
    for (QWidget *form : hidden)
        QVERIFY2(form->isHidden(), qPrintable(form->objectName()));
    QCOMPARE(gCurrentModule, 1);
}

void tst_op_launchers::cleanupTestCase()
{
    FreeOpexamForms();
    for (QWidget *form : std::initializer_list<QWidget *>{MainForm, Form_exam, Form_title, form_Welcome})
        QVERIFY(!form);
    QVERIFY(!DM_Exam);
    m_folder.reset();
    m_messages.reset();
}

// Each case starts from a program that has just started: a bank of its own
// with the test's papers, the forms made anew in the program's order, the main
// window shown in its practice module.
void tst_op_launchers::init()
{
    QString error;
    QVERIFY2(testing_support::renewProgramFolder(m_folder, papersFixture(), &error), qPrintable(error));
    gCurrentModule = 0;
    QStringList forms = OpexamForms().names();
    forms.removeOne(QStringLiteral("DM_Exam"));
    QVERIFY(testing_support::remakeForms(OpexamForms(), forms));
    // The main window's creation set the paths from the program's folder.
    m_folder->apply();
    MainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(MainForm));
    selectModule(MainForm->Mimg_Excise);
    // As after an exam attempt that was not handed in: practice must undo it.
    Form_exam->SetExamMode();
    m_messages->clear();
}

void tst_op_launchers::cleanup()
{
    m_messages->onShow({});
    m_messages->clear();
    Form_title->Timer_jishi->stop();
    Form_title->hide();
    Form_exam->hide();
}

void tst_op_launchers::click(TMyImage *image)
{
    QVERIFY(image->isVisible());
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(5, 5));
}

void tst_op_launchers::selectModule(TMyImage *image)
{
    if (!image->Selected)
        click(image);
    QVERIFY(image->Selected);
}

void tst_op_launchers::verifyPracticeStarted(const StartSteps &order, int before, const Paper &paper)
{
    // Announced before anything is stored or shown; the bar and the exam window
    // come up, then the main window goes.
    QCOMPARE(order.steps, (QStringList{"announced", "Form_title shown", "Form_exam shown", "MainForm hidden"}));
    QCOMPARE(order.attemptsAtAnnounce, before);
    const testing_support::ShownBox box = m_messages->shown().first();
    QCOMPARE(box.caption, QStringLiteral("Oravik"));
    QCOMPARE(box.buttons, MsgButtons::Ok);
    QCOMPARE(box.icon, MsgIcon::None);

    QCOMPARE(attemptCount(kOperation), before + 1);
    QCOMPARE(latestAttempt("Exam_Code"), paper.code);
    QCOMPARE(latestAttempt("Exam_Type"), QStringLiteral("02"));
    QCOMPARE(latestAttempt("Exam_Execise"), QStringLiteral("01"));
    QCOMPARE(gExamCode, paper.code);
    QCOMPARE(gQuestionType, 1);
    QVERIFY(QDir(platform::nativePath(gStudentPath)).exists());

    QVERIFY(Form_exam->isVisible());
    QVERIFY(Form_exam->imgTitle->isVisibleTo(Form_exam));
    QVERIFY(!Form_exam->N_handin->isVisible());
    QVERIFY(Form_exam->Nanalyse->isEnabled());
    QVERIFY(Form_exam->NVideo->isEnabled());
    QVERIFY(Form_exam->NViewAnswer->isEnabled());
    QVERIFY(Form_title->isVisible());
    QVERIFY(Form_title->Timer_jishi->isActive());
    QCOMPARE(Form_title->Label_time->text(), QStringLiteral("90分0秒"));
    QVERIFY(MainForm->isHidden());
}

void tst_op_launchers::verifyNothingStarted(int before)
{
    QCOMPARE(attemptCount(kOperation), before);
    QVERIFY(Form_exam->isHidden());
    QVERIFY(Form_title->isHidden());
    QVERIFY(MainForm->isVisible());
}

void tst_op_launchers::fixedDraw_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("third paper chosen") << true;
    QTest::newRow("chooser cancelled") << false;
}

void tst_op_launchers::fixedDraw()
{
    QFETCH(bool, ok);
    const int before = attemptCount(kOperation);
    gPaperNo = 0;
    int listed = -1;
    QTimer::singleShot(0, this, [&] {
        listed = fmPaperChoice->qry_Paper->recordCount();
        fmPaperChoice->qry_Paper->setRecNo(3);
        QTest::mouseClick(ok ? fmPaperChoice->Myimage1 : fmPaperChoice->Myimage2, Qt::LeftButton, {},
                          QPoint(5, 5));
    });
    StartSteps order(m_messages.get());

    click(MainForm->mimgFixed);

    QCOMPARE(listed, 7); // the operation papers only
    QVERIFY(fmPaperChoice->isHidden());
    if (!ok) {
        QVERIFY(m_messages->shown().isEmpty());
        QCOMPARE(gPaperNo, 0);
        verifyNothingStarted(before);
        return;
    }
    const Paper paper = paperOfType(kOperation, 3);
    QCOMPARE(m_messages->texts(), QStringList{"您将使用“" + paper.name + "”进行上机练习！"});
    QCOMPARE(gPaperNo, 3);
    verifyPracticeStarted(order, before, paper);
}

// 10 × 100 + 20 × 100 + 30 × 1000 + 400 = 33400; 33400 mod 7 = 3: the fourth paper.
void tst_op_launchers::randomDraw()
{
    gClock = [] { return QDateTime(QDate(2026, 7, 8), QTime(10, 20, 30, 400)); };
    const int before = attemptCount(kOperation);
    StartSteps order(m_messages.get());

    click(MainForm->mimgRandom);

    gClock = [] { return QDateTime::currentDateTime(); };
    const Paper paper = paperOfType(kOperation, 4);
    QCOMPARE(gPaperNo, 4);
    QCOMPARE(m_messages->texts(), QStringList{"您将使用“" + paper.name + "”进行上机练习！"});
    verifyPracticeStarted(order, before, paper);
}

void tst_op_launchers::repeatDraw_data()
{
    QTest::addColumn<QString>("attempts"); // the operation attempts' paper codes, oldest first
    QTest::addColumn<QString>("message");  // empty: the standard error box
    QTest::addColumn<int>("paperNo");      // 0: nothing starts

    QTest::newRow("no operation attempt")
        << "" << "您以前没有进行过上机练习或考试，无法抽取上次的试题！" << 0;
    // The latest attempt decides, practice or exam alike; the number is the
    // code's third character, not the paper's place in the list.
    QTest::newRow("latest is an exam attempt") << "SJ1,SJ3" << "您将继续使用上次使用过的“上机模拟试卷三”进行上机练习！" << 3;
    QTest::newRow("number from the code") << "SJ6" << "您将继续使用上次使用过的“extra 6”进行上机练习！" << 6;
    QTest::newRow("third character not a digit") << "SJX" << "" << 0;
    QTest::newRow("code too short") << "SJ" << "" << 0;
    QTest::newRow("paper no longer in the bank")
        << "SJ9" << "上次使用过的试卷已不在试题库中，无法抽取上次的试题！" << 0;
}

void tst_op_launchers::repeatDraw()
{
    QFETCH(QString, attempts);
    QFETCH(QString, message);
    QFETCH(int, paperNo);
    // Written attempts never count, even when they are the latest.
    QString sql = QStringLiteral("delete from tbl_ExamMain;");
    int n = 0;
    for (const QString &code : attempts.split(',', Qt::SkipEmptyParts))
        sql += QStringLiteral("insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_Execise) values('%1','02','%2');")
                   .arg(code, ++n % 2 ? QStringLiteral("01") : QStringLiteral("02"));
    sql += QStringLiteral("insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_Execise) values('BS02','01','01');");
    QString error;
    QVERIFY2(m_folder->exec(sql, &error), qPrintable(error));
    const int before = attemptCount(kOperation);
    gPaperNo = 0;
    StartSteps order(m_messages.get());

    click(MainForm->mimgRepeat);

    QCOMPARE(m_messages->shown().size(), 1);
    if (message.isEmpty()) {
        QCOMPARE(m_messages->shown().first().icon, MsgIcon::Error);
    } else {
        QCOMPARE(m_messages->texts(), QStringList{message});
        QCOMPARE(m_messages->shown().first().icon, MsgIcon::None);
    }
    QCOMPARE(gPaperNo, paperNo);
    if (paperNo == 0) {
        verifyNothingStarted(before);
        return;
    }
    const QString code = attempts.split(',').last();
    verifyPracticeStarted(order, before, {code, QString()});
}

// A practice start on a paper whose archive is broken shows the error and
// leaves no attempt: the repeat draw then offers the paper of the attempt before.
void tst_op_launchers::failedPracticeStartLeavesNoAttempt()
{
    QString error;
    QVERIFY2(m_folder->exec(QStringLiteral(
                                "delete from tbl_ExamMain;"
                                "insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_Execise) values('SJ2','02','01');"
                                "insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type,Exam_File) "
                                "values('SJ8','broken','02',X'504B0304DEADBEEF');"),
                            &error),
             qPrintable(error));
    QTimer::singleShot(0, this, [] {
        fmPaperChoice->qry_Paper->setRecNo(8);
        QTest::mouseClick(fmPaperChoice->Myimage1, Qt::LeftButton, {}, QPoint(5, 5));
    });
    click(MainForm->mimgFixed);
    QVERIFY(m_folder->exec(QStringLiteral("delete from tbl_ExamInfo where Exam_ID='SJ8'")));

    QCOMPARE(m_messages->shown().size(), 2); // the announcement, then the error
    QCOMPARE(m_messages->shown().last().icon, MsgIcon::Error);
    verifyNothingStarted(1);

    m_messages->clear();
    StartSteps order(m_messages.get());
    click(MainForm->mimgRepeat);
    const Paper second = paperOfType(kOperation, 2);
    QCOMPARE(m_messages->texts(), QStringList{"您将继续使用上次使用过的“" + second.name + "”进行上机练习！"});
    verifyPracticeStarted(order, 1, second);
}

// The action images are hidden in the exam module and lie under the browser in
// the manual and contact modules; their handlers do nothing there.
void tst_op_launchers::actionsOutsidePracticeDoNothing()
{
    const int before = attemptCount(kOperation);
    for (TMyImage *module : {MainForm->Mimg_Exam, MainForm->Mimg_manual, MainForm->mimg_Contact}) {
        selectModule(module);
        m_messages->clear();
        MainForm->mimgFixedClick();
        MainForm->mimgRandomClick();
        MainForm->mimgRepeatClick();
        QVERIFY(m_messages->shown().isEmpty());
        QVERIFY(fmPaperChoice->isHidden());
        verifyNothingStarted(before);
    }
}

// A bank without operation papers: the clock draw and the fixed draw both
// refuse with the same error box, before any chooser opens, and start nothing.
void tst_op_launchers::noOperationPapers_data()
{
    QTest::addColumn<bool>("fixed");
    QTest::newRow("random draw") << false;
    QTest::newRow("fixed draw") << true;
}

void tst_op_launchers::noOperationPapers()
{
    QFETCH(bool, fixed);
    QVERIFY(m_folder->exec(QStringLiteral("update tbl_ExamInfo set Exam_Type='92' where Exam_Type='02'")));
    const int before = attemptCount(kOperation);
    bool chooserOpened = false;
    QTimer::singleShot(0, this, [&] {
        if (!fmPaperChoice->isVisible())
            return;
        chooserOpened = true;
        QTest::mouseClick(fmPaperChoice->Myimage1, Qt::LeftButton, {}, QPoint(5, 5));
    });

    click(fixed ? MainForm->mimgFixed : MainForm->mimgRandom);
    QVERIFY(m_folder->exec(QStringLiteral("update tbl_ExamInfo set Exam_Type='02' where Exam_Type='92'")));

    QVERIFY(!chooserOpened);
    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown().first().icon, MsgIcon::Error);
    QCOMPARE(m_messages->shown().first().text, QStringLiteral("试题库中没有可以抽取的试卷！"));
    verifyNothingStarted(before);
}

void tst_op_launchers::examStartHidesMainBeforeWelcome()
{
    selectModule(MainForm->Mimg_Exam);
    QVERIFY(MainForm->mimgStartBishi->isVisible());
    const int before = attemptCount(kOperation);
    bool mainHiddenAtWelcome = false;
    bool welcomeModal = false;
    QTimer::singleShot(0, this, [&] {
        mainHiddenAtWelcome = MainForm->isHidden();
        welcomeModal = form_Welcome->isVisible() && form_Welcome->isModal();
        // The page's own way back to the main window.
        QTest::mouseClick(form_Welcome->mimg_Exit, Qt::LeftButton, {}, QPoint(5, 5));
    });

    click(MainForm->mimgStartBishi);

    QVERIFY(mainHiddenAtWelcome);
    QVERIFY(welcomeModal);
    QVERIFY(form_Welcome->isHidden());
    QVERIFY(MainForm->isVisible());
    QVERIFY(m_messages->shown().isEmpty());
    QCOMPARE(attemptCount(kOperation), before);
}

int main(int argc, char *argv[])
{
    // The candidate folder lies on drive C: a drive of the test's own.
    testing_support::WinePrefix prefix;
    return testing_support::runTests<tst_op_launchers>(argc, argv);
}

#include "tst_op_launchers.moc"
