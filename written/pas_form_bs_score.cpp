// Part of the sheet, TForm_bs: its course in time, switching between answering
// and handed in, the 90-minute countdown with its time-up rules, the hand-in
// with its scores and result list (the attempt scores and stores,
// written_attempt.cpp), and the leaving of the sheet. The sheet itself
// (layout, answer sheet, start and resume) is pas_form_bs.cpp.
#include "written/pas_form_bs.h"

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

constexpr int kChoiceCount = WrittenAttempt::ChoiceCount;
constexpr int kBlankCount = WrittenAttempt::BlankFieldCount;

QByteArray gbkBytes(const QString &text)
{
    return platform::unicodeToCodePage(936, text);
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
void StoreTimeEvery15Seconds(TForm_bs *form, WrittenAttempt &attempt)
{
    if (form->FHandOff || !attempt.TimeStoreDue())
        return;
    // The box waits for the tick to end: the countdown must not stand still behind it.
    form->TryStore(
        [&attempt] {
            attempt.StoreTimeLeft();
            return true;
        },
        true);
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
        const int pending = form->Attempt().PendingCount();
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
    const WrittenAttempt &attempt = form->Attempt();
    const QIcon &wrong = form->ImageList_small.at(0);
    const QIcon &right = form->ImageList_small.at(1);
    addResultRow(list, {QString(), QStringLiteral("选择题部分")});
    for (int n = 1; n <= kChoiceCount; ++n) {
        const QString user = attempt.ChoiceUser().value(n - 1);
        QTreeWidgetItem *row = addResultRow(
            list, {QString::number(n), attempt.ChoiceStd().value(n - 1),
                   trimControls(user).isEmpty() ? QStringLiteral("空缺") : user, QString()});
        row->setIcon(3, attempt.ChoiceRight().value(n - 1) ? right : wrong);
    }
    addResultRow(list, {QString(), QStringLiteral("填空题部分")});
    // The list always has fifteen blank rows; those past the paper's blanks
    // keep their number only, with no answers and no verdict.
    const int blanks = attempt.BlankCount();
    for (int k = 1; k <= kBlankCount; ++k) {
        if (k > blanks) {
            addResultRow(list, {QString::number(k), QString(), QString(), QString()});
            continue;
        }
        QString standard = attempt.BlankStd().value(k - 1);
        standard.replace(cAnswerSeparator, QStringLiteral(" 或 "));
        QTreeWidgetItem *row = addResultRow(
            list, {QString::number(k), standard, attempt.BlankUser().value(k - 1), QString()});
        row->setIcon(3, attempt.BlankRight().value(k - 1) ? right : wrong);
    }

    const int standardWidth = columnWidthFor(widestInBytes(attempt.BlankStd().mid(0, blanks)));
    const int answerWidth = columnWidthFor(widestInBytes(attempt.BlankUser().mid(0, blanks)));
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
        m_attempt.SetTimeLeft(WrittenAttempt::CountdownMinutes, 0);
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

void TForm_bs::ResumeAnswering()
{
    SpeedButton_Score->setEnabled(true);
    SpeedButton_Analy->setEnabled(m_attempt.Execise() == QStringLiteral("01"));
    ListView_Answer->hide();
    ShowAnswerSheet(true);
    lbl_AnalyHint->hide();
    // The scores of a paper handed in earlier in this run belong to another attempt.
    Label_TotalScore->setText(QStringLiteral("    "));
    Label_ChoiceScore->setText(QStringLiteral("    "));
    Label1_BlankScore->setText(QStringLiteral("    "));
    // A remaining time that was never stored reads 0:00; such a countdown has no
    // time left, so its first tick is the time-up.
    if (gMinuteLeft < 0 || (gMinuteLeft == 0 && gSecondLeft <= 0))
        m_attempt.SetTimeLeft(0, 1);
    showTime(this);
    StartCountdown();
}

void TForm_bs::ScorePaper()
{
    // The verdicts, and the answers still pending, the flags and the result
    // stored together; then the scores shown.
    WrittenAttempt::Score score;
    try {
        score = m_attempt.ScorePaper();
    } catch (...) {
        ShowPending();
        throw;
    }
    StoreSucceeded();
    ShowPending();
    Label_TotalScore->setText(QString::number(score.total));
    Label_ChoiceScore->setText(QString::number(score.choices));
    Label1_BlankScore->setText(QString::number(score.blanks));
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
    StoreTimeEvery15Seconds(this, m_attempt);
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
        m_attempt.NoteBlank(field->property("Tag").toInt(), field->text());
    try {
        m_attempt.StoreOnLeaving();
        StoreSucceeded();
        ShowPending();
        CanClose = true;
        return;
    } catch (const platform::Error &error) {
        ShowPending();
        const bool busy = dynamic_cast<const platform::db::BankBusy *>(&error) != nullptr;
        const int pending = m_attempt.PendingCount();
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
                m_attempt.GiveUpPending();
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
