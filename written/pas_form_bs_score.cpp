// Part of the sheet, TForm_bs: its course in time, switching between answering
// and handed in, the 90-minute countdown with its time-up rules, the hand-in with
// its scoring, stored result and result list, and the leaving of the sheet.
// The sheet itself (layout, answer sheet, start and resume) is pas_form_bs.cpp.
#include "written/pas_form_bs.h"

#include "bank/DM.h"
#include "bank/pub_Function.h"
#include "bank/pub_head.h"
#include "platform/controls/radio_group.h"
#include "platform/controls/scroll_box.h"
#include "platform/core/code_pages.h"
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/core/messages.h"
#include "platform/db/connection.h"
#include "platform/window/window_front.h"
#include "shell/main.h"
#include "written/clock.h"
#include "written/pas_form_bsAnaly.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <span>

namespace {

constexpr int kChoiceCount = 35;
constexpr int kBlankCount = 15;

QByteArray gbkBytes(const QString &text)
{
    return platform::unicodeToCodePage(936, text);
}

// Equal ignoring the case of the letters a to z. Only single-byte characters
// are folded: on the stored GBK bytes the second byte of a double-byte
// character can lie in a to z, and folding it would make two different
// characters equal. Compared character by character, so that two characters
// GBK cannot encode (both stored as "?") are not taken for each other.
bool sameTextIgnoringCase(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    auto fold = [](char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c; };
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (fold(a.at(i).unicode()) != fold(b.at(i).unicode()))
            return false;
    }
    return true;
}

// A blank is right when the answer equals one of the "@"-separated alternatives
// of its standard answer, both trimmed, ignoring case.
bool blankAnswerMatches(const QString &standard, const QString &answer)
{
    QString rest = standard;
    bool found = false;
    qsizetype at;
    while (!found && (at = rest.indexOf(cAnswerSeparator)) >= 0) {
        if (sameTextIgnoringCase(trimControls(rest.left(at)), answer))
            found = true;
        else
            rest = rest.mid(at + cAnswerSeparator.size());
    }
    if (sameTextIgnoringCase(trimControls(rest), answer))
        found = true;
    return found;
}

// The width of a result column for texts of at most L bytes.
int columnWidthFor(int L)
{
    if (L <= 8)
        return 64;
    return 7 * L <= 100 ? 7 * L : 100;
}

int widestInBytes(const QVector<QString> &texts)
{
    int widest = 0;
    for (const QString &text : texts)
        widest = std::max(widest, int(gbkBytes(text).size()));
    return widest;
}

void showTime(TForm_bs *form)
{
    form->SpeedButton_Time->setText(QStringLiteral("剩余时间：") + QString::number(gMinuteLeft)
                                    + QStringLiteral("分") + QString::number(gSecondLeft)
                                    + QStringLiteral("秒"));
}

QLineEdit *focusedBlankField(TForm_bs *form)
{
    auto *edit = qobject_cast<QLineEdit *>(form->focusWidget());
    return edit && form->FBlankEdits.contains(edit) ? edit : nullptr;
}

// The time left reaches the bank at least every 15 seconds of the countdown
// (each stored answer takes it along too), so that a crash or a power cut costs
// at most that much of it; the answers still pending go with it. The store
// waits only briefly for another program's lock: on a busy bank it is left for
// the next one, and the countdown goes on. The first failure shows its box;
// failures after it stay quiet until a store succeeds again.
void StoreTimeEvery15Seconds(TForm_bs *form)
{
    if (form->FHandOff || ++form->FTimeUnstored < 15)
        return;
    // The box waits for the tick to end: the countdown must not stand still behind it.
    if (!form->TryStoreAnswers([form] { form->StoreTimeLeft(); }, true))
        form->FTimeUnstored = 0;
}

// The practice time-up: the message, then 30 minutes from its close; the
// seconds stay where the countdown has taken them meanwhile.
void PracticeTimeUp(TForm_bs *form)
{
    platform::messageBox(QStringLiteral("交卷时间已到，当前处于练习模式下，您可以继续答题"),
                         platform::MsgButtons::Ok, platform::MsgIcon::Information);
    // A sheet handed in meanwhile keeps "已经交卷".
    if (form->FHandOff)
        return;
    gMinuteLeft = 30;
    showTime(form);
}

QTreeWidgetItem *addResultRow(QTreeWidget *list, const QStringList &texts)
{
    auto *row = new QTreeWidgetItem(list, texts);
    return row;
}

// The hand-in after the question (or without it, at the exam's time-up).
// Scored and stored first, the answers still pending with it: a hand-in the
// bank does not take leaves the sheet answering, so that it can be handed in
// again or left; false when another program held the bank (said in a box).
bool handIn(TForm_bs *form)
{
    try {
        form->ScorePaper();
    } catch (const platform::db::BankBusy &) {
        // Another program holds the bank: nothing is lost, and waiting helps.
        const int pending = form->FPending.count();
        platform::messageBox(
            pending > 0 ? QStringLiteral("交卷没有完成：其他程序正在使用题库，还有%1个答案没有保存到题库。\n"
                                        "答案不会丢失，请稍后再交卷。")
                              .arg(pending)
                        : QStringLiteral("交卷没有完成：其他程序正在使用题库，请稍后再交卷。"),
            platform::MsgButtons::Ok, platform::MsgIcon::Warning);
        return false;
    }
    form->SetAnswering(false);

    QTreeWidget *list = form->ListView_Answer;
    list->clear();
    const QIcon &wrong = form->ImageList_small.at(0);
    const QIcon &right = form->ImageList_small.at(1);
    addResultRow(list, {QString(), QStringLiteral("选择题部分")});
    for (int n = 1; n <= kChoiceCount; ++n) {
        const QString user = form->FChoiceUser.value(n - 1);
        QTreeWidgetItem *row = addResultRow(
            list, {QString::number(n), form->FChoiceStd.value(n - 1),
                   trimControls(user).isEmpty() ? QStringLiteral("空缺") : user, QString()});
        row->setIcon(3, form->FChoiceRight.value(n - 1) ? right : wrong);
    }
    addResultRow(list, {QString(), QStringLiteral("填空题部分")});
    // The list always has fifteen blank rows; those past the paper's blanks
    // keep their number only, with no answers and no verdict.
    const int blanks = form->AttemptBlankCount();
    for (int k = 1; k <= kBlankCount; ++k) {
        if (k > blanks) {
            addResultRow(list, {QString::number(k), QString(), QString(), QString()});
            continue;
        }
        QString standard = form->FBlankStd.value(k - 1);
        standard.replace(cAnswerSeparator, QStringLiteral(" 或 "));
        QTreeWidgetItem *row = addResultRow(
            list, {QString::number(k), standard, form->FBlankUser.value(k - 1), QString()});
        row->setIcon(3, form->FBlankRight.value(k - 1) ? right : wrong);
    }

    const int standardWidth = columnWidthFor(widestInBytes(form->FBlankStd.mid(0, blanks)));
    const int answerWidth = columnWidthFor(widestInBytes(form->FBlankUser.mid(0, blanks)));
    list->setColumnWidth(1, standardWidth);
    list->setColumnWidth(2, answerWidth);
    int sum = 0;
    for (int c = 0; c < 4; ++c)
        sum += list->columnWidth(c);
    form->SetAnswerBoxWidth(sum + 25);

    QLabel *hint = form->lbl_AnalyHint;
    hint->move(form->width() - hint->width() - 20, hint->y());
    hint->show();
    form->FHandOff = true;
    return true;
}

} // namespace

void TForm_bs::SetAnswering(bool On)
{
    SpeedButton_Score->setEnabled(On);
    SpeedButton_Analy->setEnabled(!On);
    if (On) {
        for (platform::RadioGroup *group : scBox_answer->findChildren<platform::RadioGroup *>()) {
            group->setItemIndex(-1);
            group->setParentColor();
        }
        for (QLineEdit *edit : scBox_answer->findChildren<QLineEdit *>())
            edit->setText(QString());
        ListView_Answer->hide();
        ShowAnswerSheet(true);
        SetAnswerBoxWidth(200);
        gMinuteLeft = 90;
        gSecondLeft = 0;
        FTimeUnstored = 0;
        FStoreFailed = false;
        showTime(this);
        // A running countdown keeps its rhythm; a stopped one ticks a second later.
        StartCountdown();
        Label_TotalScore->setText(QStringLiteral("    "));
        Label_ChoiceScore->setText(QStringLiteral("    "));
        Label1_BlankScore->setText(QStringLiteral("    "));
    } else {
        ShowAnswerSheet(false);
        ListView_Answer->show();
        SetAnswerBoxWidth(300);
        SpeedButton_Time->setText(QStringLiteral("已经交卷"));
        Timer->stop();
    }
}

void TForm_bs::ScorePaper()
{
    FChoiceRight = QVector<bool>(kChoiceCount, false);
    FBlankRight = QVector<bool>(kBlankCount, false);
    FChoiceStd.resize(std::max<qsizetype>(FChoiceStd.size(), kChoiceCount));
    FChoiceUser.resize(std::max<qsizetype>(FChoiceUser.size(), kChoiceCount));
    FBlankStd.resize(std::max<qsizetype>(FBlankStd.size(), kBlankCount));
    FBlankUser.resize(std::max<qsizetype>(FBlankUser.size(), kBlankCount));

    int choiceScore = 0;
    for (int n = 1; n <= kChoiceCount; ++n) {
        if (FChoiceUser[n - 1] == FChoiceStd[n - 1]) {
            FChoiceRight[n - 1] = true;
            choiceScore += ScoreOfItem(n, cChoiceScoreBounds, cChoiceScorePoints);
        }
    }

    // Only the blanks the attempt has are scored: the sheet's fields past them
    // have no standard answer, and an empty one would take an empty field for
    // right.
    const int blanks = AttemptBlankCount();
    int blankScore = 0;
    for (int k = 1; k <= kBlankCount; ++k) {
        FBlankUser[k - 1] = trimControls(FBlankUser[k - 1]);
        if (k <= blanks && blankAnswerMatches(FBlankStd[k - 1], FBlankUser[k - 1])) {
            FBlankRight[k - 1] = true;
            blankScore += ScoreOfItem(k, cBlankScoreBounds, cBlankScorePoints);
        }
    }

    const int total = choiceScore + blankScore;

    // The stored flag is the database's own comparison of the two texts: it knows
    // no alternatives and no trimming. The answers still pending, the flags and
    // the result are stored together, the answers first, waiting as long as any
    // statement waits for another program; an attempt without answer rows is
    // not scored.
    StoreAnswers(DM_Exam->conn->busyTimeout(), [total] {
        ExecQuery(DM_Exam->qryExec,
                  QStringLiteral("update tbl_ExamQuestion set Exam_qCorrect=(Exam_qStdAnswer=Exam_UserAnswer) "
                                 "Where Exam_ID=?"),
                  {gExamID});
        if (DM_Exam->qryExec->rowsAffected() == 0)
            platform::raise(QStringLiteral("本次练习没有答题记录，不能评分。"));
        ExecQuery(DM_Exam->qryExec,
                  QStringLiteral("Update tbl_ExamMain set Exam_HandOFF=True,Exam_Score=?,Exam_EndTime=? where Exam_ID=?"),
                  {total, DateTimeText(Now()), gExamID});
        if (DM_Exam->qryExec->rowsAffected() != 1)
            platform::raise(QStringLiteral("成绩没有保存：找不到本次练习的记录。"));
    });

    Label_TotalScore->setText(QString::number(total));
    Label_ChoiceScore->setText(QString::number(choiceScore));
    Label1_BlankScore->setText(QString::number(blankScore));
}

void TForm_bs::StoreTimeLeft()
{
    ExecQuery(DM_Exam->qryExec, QStringLiteral("Update tbl_ExamMain set Minute_left=?,Second_Left=? where Exam_ID=?"),
              {gMinuteLeft, gSecondLeft, gExamID});
    if (DM_Exam->qryExec->rowsAffected() != 1)
        platform::raise(QStringLiteral("剩余时间没有保存：找不到本次练习的记录。"));
    FTimeUnstored = 0;
}

void TForm_bs::SpeedButton_ScoreClick()
{
    if (QLineEdit *field = focusedBlankField(this))
        BlankEditExit(field);
    const QChar cr(13);
    const QString question = QStringLiteral("您是否确定交卷？") + cr + cr
                             + QStringLiteral("提示：交卷后系统将自动评分，并在窗口右部列出题目的答案") + cr
                             + QStringLiteral("双击右边列表框中相应的题目编号,可以查看该题目的答案分析") + cr
                             + QStringLiteral("并且左边的试卷部分也会跳到相应试题！");
    if (platform::messageBox(question, platform::MsgButtons::YesNo, platform::MsgIcon::None)
        != platform::MsgResult::Yes)
        return;
    // The exam's time-up may have handed the paper in while the question was
    // open; a second hand-in would only overwrite the end time.
    if (FHandOff)
        return;
    handIn(this);
}

void TForm_bs::TimerTimer()
{
    if (gSecondLeft == 0) {
        gMinuteLeft = gMinuteLeft - 1;
        gSecondLeft = 59;
    } else {
        gSecondLeft = gSecondLeft - 1;
        if (gMinuteLeft == 0 && gSecondLeft == 0) {
            // The rule follows the main window's module now, not the attempt's kind.
            if (MainForm && MainForm->Mimg_Exam->Selected) {
                Timer->stop();
                platform::messageBox(QStringLiteral("考试时间已到，系统将自动进行评分"),
                                     platform::MsgButtons::Ok, platform::MsgIcon::None);
                if (QLineEdit *field = focusedBlankField(this))
                    BlankEditExit(field);
                if (handIn(this))
                    SpeedButton_Analy->setEnabled(true);
                return;
            }
            // Shown once this tick has ended: a timer never ticks into its own
            // running slot, and the countdown goes on below zero while the
            // message is open.
            QMetaObject::invokeMethod(this, [this] { PracticeTimeUp(this); }, Qt::QueuedConnection);
        }
    }
    // At time-up the message's close shows the time: 0分0秒 is never shown.
    if (gMinuteLeft != 0 || gSecondLeft != 0)
        showTime(this);
    StoreTimeEvery15Seconds(this);
}

void TForm_bs::SpeedButton3Click()
{
    // A blank the bank does not take shows its box; the sheet can be left all the same.
    if (QLineEdit *field = focusedBlankField(this))
        platform::guard([&] { BlankEditExit(field); });
    close();
}

void TForm_bs::FormCloseQuery(bool &CanClose)
{
    if (FHandOff) {
        CanClose = platform::messageBox(QStringLiteral("确定要退出笔试并返回主界面吗？"),
                                        platform::MsgButtons::YesNo, platform::MsgIcon::None)
                   == platform::MsgResult::Yes;
        return;
    }
    if (platform::messageBox(QStringLiteral("你还没有交卷，确定要退出笔试并返回主界面吗？"),
                             platform::MsgButtons::YesNo, platform::MsgIcon::None)
        != platform::MsgResult::Yes) {
        CanClose = false;
        return;
    }
    // The field being typed in, every answer still pending and the time left,
    // in one write.
    if (QLineEdit *field = focusedBlankField(this))
        NoteBlank(field);
    try {
        StoreAnswers(DM_Exam->conn->busyTimeout(), [this] { StoreTimeLeft(); });
        CanClose = true;
        return;
    } catch (const platform::Error &error) {
        const bool busy = dynamic_cast<const platform::db::BankBusy *>(&error) != nullptr;
        const int pending = FPending.count();
        if (pending == 0) {
            // Only the time left: the resumption counts down from the time last
            // stored, at most 15 seconds of the countdown earlier.
            if (busy)
                platform::messageBox(QStringLiteral("其他程序正在使用题库，剩余时间没有保存；"
                                                    "恢复现场时将从上一次保存的剩余时间继续。"),
                                     platform::MsgButtons::Ok, platform::MsgIcon::Warning);
            else
                platform::errorBox(error.message());
            CanClose = true;
        } else if (busy) {
            // Answers are never left behind for a busy bank: it is free again soon.
            platform::messageBox(QStringLiteral("现在不能退出：其他程序正在使用题库，还有%1个答案没有保存到题库。\n"
                                                "请稍后再退出，题库空闲时答案会自动保存。")
                                     .arg(pending),
                                 platform::MsgButtons::Ok, platform::MsgIcon::Warning);
            CanClose = false;
        } else {
            // A bank that takes no write (read-only, a full or failing disk)
            // would keep the student on the sheet for ever: leaving is the
            // student's choice, knowing what it costs.
            CanClose = platform::messageBox(QStringLiteral("还有%1个答案无法保存到题库：\n%2\n\n"
                                                           "不保存这些答案，仍然退出笔试吗？")
                                                .arg(QString::number(pending), error.message()),
                                            platform::MsgButtons::YesNo, platform::MsgIcon::Warning)
                       == platform::MsgResult::Yes;
            if (CanClose) {
                FPending.clear();
                ShowPending();
            }
        }
    }
}

void TForm_bs::FormClose()
{
    if (!FHandOff) {
        // The field being typed in is stored first: moving the focus to the
        // field that already has it would not leave it.
        if (QLineEdit *field = focusedBlankField(this))
            platform::guard([&] { BlankEditExit(field); });
        if (!FBlankEdits.isEmpty())
            FBlankEdits[0]->setFocus(Qt::OtherFocusReason);
    }
    FAnalyDrawn = false;
    if (Form_bsAnaly && Form_bsAnaly->isVisible())
        Form_bsAnaly->close();
    lbl_AnalyHint->hide();
    FHandOff = false;
    // The countdown belongs to the sheet on screen: a closed sheet's time stands
    // still (its remaining time was stored by the leave question).
    Timer->stop();
    if (MainForm)
        platform::bringToFront(MainForm);
}

void TForm_bs::closeEvent(QCloseEvent *event)
{
    // An error in the question or the statement leaves the sheet open.
    event->ignore();
    bool CanClose = true;
    FormCloseQuery(CanClose);
    if (!CanClose)
        return;
    FormClose();
    event->accept();
}
