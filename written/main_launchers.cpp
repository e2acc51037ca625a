// penexam's launchers: the main window's three action images in the practice
// module (a paper from the chooser, by the clock, or the last one again) and in
// the review module (practice log, resume, wrong-answer review), and the exam
// module's start image. Each draw announces the paper, then starts the attempt.
#include "written/main_launchers.h"

#include "bank/DM.h"
#include "bank/draw_paper.h"
#include "bank/pub_Function.h"
#include "bank/pub_head.h"
#include "platform/core/error.h"
#include "platform/core/messages.h"
#include "platform/window/window_front.h"
#include "shell/main.h"
#include "shell/paper_choice.h"
#include "written/clock.h"
#include "written/pas_form_Log.h"
#include "written/pas_form_bs.h"

#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QToolButton>

namespace {

const QString kWrittenPapers = QStringLiteral("select * from tbl_ExamInfo where Exam_Type='01'");

void announce(const QString &text)
{
    platform::messageBox(text, platform::MsgButtons::Ok, platform::MsgIcon::None);
}

// Ends a local event loop when the watched window is hidden (not when it is
// only minimised).
class HideWatcher : public QObject {
public:
    explicit HideWatcher(QEventLoop *loop) : m_loop(loop) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && !static_cast<QWidget *>(watched)->isVisible())
            m_loop->quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop *m_loop;
};

// The practice log in one of its two roles, modally over the main window.
void openPracticeLog(Tform_Log::Role role)
{
    form_Log->Open(role);
}

// The first action image: a paper from the chooser, or the practice log.
void fixedClick(TMainForm &main)
{
    if (gCurrentModule != 1) {
        openPracticeLog(Tform_Log::Role::PracticeLog);
        return;
    }
    OpenQuery(fmPaperChoice->qry_Paper, kWrittenPapers);
    // Without a written paper there is nothing to choose: refused as the random
    // draw refuses, and nothing is created.
    if (fmPaperChoice->qry_Paper->isEmpty())
        platform::raise(QStringLiteral("试题库中没有可以抽取的试卷！"));
    if (fmPaperChoice->exec() != 1)
        return;
    const QString code = fmPaperChoice->qry_Paper->field(0).asString();
    const QString name = fmPaperChoice->qry_Paper->fieldByName(QStringLiteral("Exam_Name")).asString();
    announce(QStringLiteral("您将使用“") + name + QStringLiteral("”进行笔试练习！"));
    StartWrittenAttempt(code, name, QStringLiteral("01"));
    ShowSheet();
    // Like the other draws: a second paper cannot be started under a running one.
    main.hide();
}

// The second: a paper by the clock, or the resume of the latest attempt.
void randomClick(TMainForm &main)
{
    if (gCurrentModule != 1) {
        // Resume the latest written attempt when it was not handed in: its
        // answers and time left, the title, the paper, the sheet answering
        // from there, shown over the main window until it closes.
        if (!Form_bs->RestorePaper())
            return;
        OpenQuery(DM_Exam->qryRead, QStringLiteral("select Exam_Name from tbl_ExamInfo where Exam_ID=? and Exam_Type='01'"),
                  {gExamCode});
        Form_bs->lbl_Title->setText(QChar(13)
                                    + DM_Exam->qryRead->fieldByName(QStringLiteral("Exam_Name")).asString());
        Form_bs->LoadPaper();
        Form_bs->ResumeAnswering();
        ShowSheetModal();
        return;
    }
    DrawPaperByClock(QStringLiteral("01"));
    const QString code = DM_Exam->qryRead->field(0).asString();
    const QString name = DM_Exam->qryRead->fieldByName(QStringLiteral("Exam_Name")).asString();
    announce(QStringLiteral("您将使用“") + name + QStringLiteral("”进行笔试练习！"));
    StartWrittenAttempt(code, name, QStringLiteral("01"));
    ShowSheet();
    main.hide();
}

// The third: the latest paper again, or the wrong-answer review.
void repeatClick(TMainForm &main)
{
    if (gCurrentModule != 1) {
        openPracticeLog(Tform_Log::Role::WrongReview);
        return;
    }
    OpenFirstRecord(DM_Exam->qryRead,
                    QStringLiteral("select * from tbl_ExamMain Where Exam_Type='01' order by Exam_ID Desc"));
    if (DM_Exam->qryRead->isEmpty()) {
        announce(QStringLiteral("您以前没有进行过笔试练习或考试，无法抽取上次的试题！"));
        return;
    }
    // The latest written attempt, practice or exam, handed in or not.
    const QString code = DM_Exam->qryRead->field(1).asString();
    OpenQuery(DM_Exam->qryRead, QStringLiteral("select Exam_Name from tbl_ExamInfo where Exam_ID=? and Exam_Type='01'"),
              {code});
    // A paper taken out of the bank since has no questions to start on.
    if (DM_Exam->qryRead->isEmpty()) {
        announce(QStringLiteral("上次使用过的试卷已不在试题库中，无法抽取上次的试题！"));
        return;
    }
    const QString name = DM_Exam->qryRead->fieldByName(QStringLiteral("Exam_Name")).asString();
    announce(QStringLiteral("您将继续使用上次使用过的“") + name + QStringLiteral("”进行笔试练习！"));
    StartWrittenAttempt(code, name, QStringLiteral("01"));
    ShowSheet();
    main.hide();
}

// The exam module's start image: an exam on a paper by the clock.
void startClick(TMainForm &main)
{
    DrawPaperByClock(QStringLiteral("01"));
    const QString code = DM_Exam->qryRead->field(0).asString();
    const QString name = DM_Exam->qryRead->fieldByName(QStringLiteral("Exam_Name")).asString();
    announce(QStringLiteral("您将使用“") + name + QStringLiteral("”进行笔试模拟考试！"));
    StartWrittenAttempt(code, name, QStringLiteral("02"));
    ShowSheet();
    main.hide();
}

} // namespace

void StartWrittenAttempt(const QString &Code, const QString &Name, const QString &Execise)
{
    Form_bs->lbl_Title->setText(QChar(13) + Name);
    Form_bs->StartPaper(Code, Execise);
    Form_bs->LoadPaper();
    Form_bs->SetAnswering(true);
    if (Execise == QStringLiteral("01"))
        Form_bs->SpeedButton_Analy->setEnabled(true);
}

void ShowSheet()
{
    Form_bs->showMaximized();
    platform::bringToFront(Form_bs);
}

void ShowSheetModal()
{
    QEventLoop loop;
    HideWatcher watcher(&loop);
    Form_bs->setWindowModality(Qt::ApplicationModal);
    Form_bs->installEventFilter(&watcher);
    ShowSheet();
    if (Form_bs->isVisible())
        loop.exec(QEventLoop::DialogExec);
    Form_bs->removeEventFilter(&watcher);
    Form_bs->setWindowModality(Qt::NonModal);
}

MainLaunchers PenexamLaunchers()
{
    return {fixedClick, randomClick, repeatClick, startClick};
}
