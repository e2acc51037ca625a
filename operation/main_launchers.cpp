// opexam's launchers: the practice module's three action images (a paper from
// the chooser, by the clock, or the paper of the latest operation attempt) and
// the exam module's login image. A practice draw announces the paper, then
// starts the attempt in the exam window beside the title bar.
#include "operation/main_launchers.h"

#include "bank/pub_head.h"
#include "operation/pas_form_exam.h"
#include "operation/pas_form_title.h"
#include "operation/pas_from_welcome.h"
#include "platform/core/error.h"
#include "platform/core/messages.h"
#include "platform/window/window_front.h"
#include "shell/launcher_papers.h"
#include "shell/main.h"

#include <QPushButton>

namespace {

// The operation papers and attempts.
const QString kOperation = QStringLiteral("02");

void announce(const QString &text)
{
    platform::messageBox(text, platform::MsgButtons::Ok, platform::MsgIcon::None);
}

// The practice start shared by the three draws; paperNo is the chooser's row
// for the fixed draw (the other draws have set gPaperNo already), or 0.
void StartPractice(TMainForm &main, const QString &Code, int paperNo = 0)
{
    // The attempt row, the candidate folder and the first questions, as one.
    Form_exam->BeginAttempt(Code);
    if (paperNo > 0)
        gPaperNo = paperNo;
    Form_title->show();
    // Practice offers the commentary, the videos and the answer files from the
    // start and has no hand-in.
    Form_exam->SetPracticeMode();
    platform::bringToFront(Form_exam);
    main.hide();
}

// The first action image: a paper from the chooser.
void fixedClick(TMainForm &main)
{
    if (gCurrentModule != 1)
        return;
    const std::optional<LauncherPaper> paper = ChoosePaper(kOperation);
    if (!paper)
        return;
    announce(QStringLiteral("您将使用“") + paper->name + QStringLiteral("”进行上机练习！"));
    StartPractice(main, paper->code, paper->recNo);
}

// The second: a paper by the clock.
void randomClick(TMainForm &main)
{
    if (gCurrentModule != 1)
        return;
    // Raises when the bank holds no operation paper: nothing is started.
    const LauncherPaper paper = DrawPaper(kOperation);
    announce(QStringLiteral("您将使用“") + paper.name + QStringLiteral("”进行上机练习！"));
    StartPractice(main, paper.code);
}

// The third: the paper of the latest operation attempt again.
void repeatClick(TMainForm &main)
{
    if (gCurrentModule != 1)
        return;
    // The latest operation attempt, practice or exam alike.
    const std::optional<QString> latest = LatestAttemptPaper(kOperation);
    if (!latest) {
        announce(QStringLiteral("您以前没有进行过上机练习或考试，无法抽取上次的试题！"));
        return;
    }
    const QString code = *latest;
    // The paper's number, which names its videos, is the code's third character.
    const QChar third = code.size() >= 3 ? code.at(2) : QChar();
    if (third < QLatin1Char('0') || third > QLatin1Char('9'))
        platform::raise(QStringLiteral("“") + (third.isNull() ? QString() : QString(third))
                        + QStringLiteral("”不是有效的整数值"));
    const int paperNo = third.unicode() - '0';
    // A paper taken out of the bank since has no files to unpack: no attempt
    // is started on it.
    const std::optional<QString> name = PaperName(code, kOperation);
    if (!name) {
        announce(QStringLiteral("上次使用过的试卷已不在试题库中，无法抽取上次的试题！"));
        return;
    }
    gPaperNo = paperNo;
    announce(QStringLiteral("您将继续使用上次使用过的“") + *name + QStringLiteral("”进行上机练习！"));
    StartPractice(main, code);
}

// The exam module's login image: the welcome page, then the login.
void startClick(TMainForm &main)
{
    main.hide();
    form_Welcome->ShowModal();
}

} // namespace

MainLaunchers OpexamLaunchers()
{
    return {fixedClick, randomClick, repeatClick, startClick};
}
