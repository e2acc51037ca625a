// penexam's launchers: the main window's three action images in the practice
// module (a paper from the chooser, by the clock, or the last one again) and in
// the review module (practice log, resume, wrong-answer review), and the exam
// module's start image. Each draw announces the paper, then starts the attempt.
#include "written/main_launchers.h"

#include "bank/pub_head.h"
#include "platform/core/messages.h"
#include "platform/window/window_front.h"
#include "shell/launcher_papers.h"
#include "shell/main.h"
#include "written/clock.h"
#include "written/pas_form_Log.h"
#include "written/pas_form_bs.h"

#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QToolButton>

namespace {

// The written papers and attempts.
const QString kWritten = QStringLiteral("01");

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
    const std::optional<LauncherPaper> paper = ChoosePaper(kWritten);
    if (!paper)
        return;
    announce(QStringLiteral("您将使用“") + paper->name + QStringLiteral("”进行笔试练习！"));
    StartWrittenAttempt(paper->code, paper->name, QStringLiteral("01"));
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
        Form_bs->lbl_Title->setText(QChar(13) + PaperName(gExamCode, kWritten).value_or(QString()));
        Form_bs->LoadPaper();
        Form_bs->ResumeAnswering();
        ShowSheetModal();
        return;
    }
    const LauncherPaper paper = DrawPaper(kWritten);
    announce(QStringLiteral("您将使用“") + paper.name + QStringLiteral("”进行笔试练习！"));
    StartWrittenAttempt(paper.code, paper.name, QStringLiteral("01"));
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
    // The latest written attempt, practice or exam, handed in or not.
    const std::optional<QString> code = LatestAttemptPaper(kWritten);
    if (!code) {
        announce(QStringLiteral("您以前没有进行过笔试练习或考试，无法抽取上次的试题！"));
        return;
    }
    // A paper taken out of the bank since has no questions to start on.
    const std::optional<QString> name = PaperName(*code, kWritten);
    if (!name) {
        announce(QStringLiteral("上次使用过的试卷已不在试题库中，无法抽取上次的试题！"));
        return;
    }
    announce(QStringLiteral("您将继续使用上次使用过的“") + *name + QStringLiteral("”进行笔试练习！"));
    StartWrittenAttempt(*code, *name, QStringLiteral("01"));
    ShowSheet();
    main.hide();
}

// The exam module's start image: an exam on a paper by the clock.
void startClick(TMainForm &main)
{
    const LauncherPaper paper = DrawPaper(kWritten);
    announce(QStringLiteral("您将使用“") + paper.name + QStringLiteral("”进行笔试模拟考试！"));
    StartWrittenAttempt(paper.code, paper.name, QStringLiteral("02"));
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
