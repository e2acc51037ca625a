// The written-test sheet: the paper on the left, the answer sheet on the right,
// the scores along the top, the buttons and the countdown along the bottom.
// One instance, Form_bs, is created hidden at start and reused for every paper:
// starting and resuming an attempt, laying out its paper, storing each answer
// the moment it is given, the countdown, the hand-in and the result list.
// The class is written in three parts: pas_form_bs.cpp, pas_form_bs_score.cpp
// and pas_form_bs_drawing.cpp (see the sections below).
#pragma once

#include "shell/form_parts.h"
#include "written/pending_answers.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QList>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;
class QTreeWidget;
class QCloseEvent;
class QWheelEvent;

class TFrame_Choice;
class TFrame_Blank;

namespace platform {
class Image;
class RadioGroup;
class ScrollBox;
class DBRichView;
class RVStyle;
namespace db {
class DataSource;
}
} // namespace platform

class TForm_bs : public QWidget {
    Q_OBJECT
public:
    // Whole: the whole form and its creation handler (FormCreate) at once;
    // InParts: the window with its bars and the paper's side only, and its
    // creator runs BuildRightSide (the answer box, the timer, the document
    // views and the event links) and then FormCreate, as the program's start
    // does in three slices of idle work.
    enum class Making { Whole, InParts };
    explicit TForm_bs(QWidget *parent = nullptr, Making making = Making::Whole);
    ~TForm_bs() override;

    // ---- Components -------------------------------------------------------
    // Top bar: fixed labels and the three score labels.
    QWidget *Panel1 = nullptr;
    BarPicture *Image1 = nullptr;
    QWidget *Panel2 = nullptr;
    QLabel *Label_TotalScore = nullptr;
    QLabel *Label_ChoiceScore = nullptr;
    QLabel *Label1_BlankScore = nullptr;

    // Bottom bar: the buttons, the time text and the hint shown after hand-in.
    QWidget *Panel_info = nullptr;
    BarPicture *Image3 = nullptr;
    QToolButton *SpeedButton_Score = nullptr; // "交    卷"
    QToolButton *SpeedButton_Analy = nullptr; // "答案分析"
    QToolButton *SpeedButton3 = nullptr;      // "返    回"
    QToolButton *SpeedButton_Time = nullptr;  // the remaining time, no click handler
    QLabel *lbl_AnalyHint = nullptr;

    // The paper on the left.
    QWidget *Panel3 = nullptr;
    platform::ScrollBox *ScrollBox_back = nullptr;
    QWidget *pnl_Title = nullptr;
    QLabel *lbl_Title = nullptr;
    QLabel *Label11 = nullptr;
    QLabel *pnl_Choice = nullptr;
    QLabel *pnl_Blank = nullptr;

    // The movable border between the paper and the answer box.
    QWidget *Splitter1 = nullptr;

    // The answer box on the right: the answer sheet, then the result list.
    platform::ScrollBox *scBox_answer = nullptr;
    QLabel *Label1 = nullptr; // "答 题 纸"
    QTreeWidget *ListView_Answer = nullptr;
    QList<QIcon> ImageList_small; // 16x16: 0 red cross (wrong), 1 green tick (right)

    QTimer *Timer = nullptr; // 1000 ms, disabled until a paper starts

    // Hidden document views and their data sources and styles.
    platform::db::DataSource *ds_Choice = nullptr;
    platform::db::DataSource *ds_Blank = nullptr;
    platform::RVStyle *RVS_Choice = nullptr;
    platform::RVStyle *RVS_Blank = nullptr;
    platform::RVStyle *RVS_A = nullptr;
    platform::RVStyle *RVS_B = nullptr;
    platform::RVStyle *RVS_C = nullptr;
    platform::RVStyle *RVS_D = nullptr;
    platform::DBRichView *dbrv_Choice = nullptr;
    platform::DBRichView *DBRV_A = nullptr;
    platform::DBRichView *DBRV_B = nullptr;
    platform::DBRichView *DBRV_C = nullptr;
    platform::DBRichView *DBRV_D = nullptr;
    platform::DBRichView *DBRV_Blank = nullptr;
    platform::DBRichView *DBRV_Analy = nullptr;

    // ---- The attempt on the sheet -----------------------------------------
    bool FAnalyDrawn = false;                     // whole-paper commentary drawn
    QVector<platform::RadioGroup *> FChoiceGroups; // 35, item i = question i + 1
    QVector<QLineEdit *> FBlankEdits;              // 15, item i = blank i + 1
    QVector<QString> FChoiceStd;                   // 35 standard letters
    QVector<QString> FBlankStd;                    // 15 standard blank answers ("@" kept)
    QVector<QString> FChoiceUser;                  // 35 candidate letters, "" unanswered
    QVector<QString> FBlankUser;                   // 15 candidate blank texts
    QVector<int> FBlankQNo;                        // 15 question numbers of the blanks
    QVector<bool> FChoiceRight;                    // 35 verdicts of the last scoring
    QVector<bool> FBlankRight;                     // 15 verdicts of the last scoring
    bool FHandOff = false;                         // the paper has been handed in
    int FBlankCount = 0;                           // blanks of the attempt, each with its row
    int FTimeUnstored = 0;                         // countdown seconds since the time left was stored
    PendingAnswers FPending;                       // answers given that the bank has not taken yet
    bool FStoreFailed = false;                     // a failed store was reported; none succeeded since
    QList<TFrame_Choice *> FReadyChoiceFrames;     // made ahead, not yet taken by a paper

    // ---- Creation, start and resume, layout, answer sheet (pas_form_bs.cpp)
    void BuildRightSide();
    void FormCreate();
    // Made ahead of the first paper while the main window is read: the
    // question frames, in PreparedFrameSlices slices, which the first paper's
    // layout then takes.
    void PrepareChoiceFrames();
    static constexpr int PreparedFrameSlices = 7;
    void BuildAnswerSheet();
    void StartPaper(const QString &Code, const QString &Execise);
    bool RestorePaper();
    void LoadPaper();
    int RenderRichView(platform::DBRichView *View, platform::Image *Image);
    void ShowAnswerSheet(bool Value);
    void ChoiceGroupClick(platform::RadioGroup *Sender);
    void BlankEditEnter(QLineEdit *Sender);
    void BlankEditExit(QLineEdit *Sender);
    // The first half of BlankEditExit: the field's text becomes the candidate's
    // answer; true when it is to be stored (a blank of the attempt whose text
    // changed or still waits to be stored), which is then pending.
    bool NoteBlank(QLineEdit *Sender);
    // MousePos in the form's coordinates; Handled in and out.
    void FormMouseWheel(int WheelDelta, const QPoint &MousePos, bool &Handled);

    // scBox_answer.Width := Value (the answer box is right-aligned beside the
    // splitter; the paper takes the rest).
    void SetAnswerBoxWidth(int Value);

    // How many blanks the attempt on the sheet has (0 to 15): the blank rows it
    // was started or resumed with, whatever the held-open blank-answer query
    // holds meanwhile. The sheet's fields and the result list's rows past them
    // belong to no blank of this paper.
    int AttemptBlankCount() const;

    // Stores every pending answer in one write, with `then` (by default the
    // time left) in the same write, waiting at most busyMs for another
    // program's lock. Raises when the bank does not take it (BankBusy when
    // another program holds it): the answers then stay pending.
    void StoreAnswers(int busyMs, const std::function<void()> &then = {});
    // StoreAnswers for a store the student is not waiting for (the
    // countdown's, or a leave that changes nothing itself), waiting only
    // briefly; false when it failed. A failure shows its box only when it is
    // the first since a store succeeded, once the running event is over when
    // `later` (a countdown tick must not stand still behind it).
    bool TryStoreAnswers(const std::function<void()> &then, bool later);
    // Starts the countdown's one-second timer unless it runs (a running one
    // keeps its rhythm); its ticks are counted from now.
    void StartCountdown();

    // ---- Countdown, hand-in, scoring, leaving (pas_form_bs_score.cpp) -----
    void SetAnswering(bool On);
    // Writes gMinuteLeft and gSecondLeft into the attempt's row; raises when
    // the bank does not take it or the row is gone.
    void StoreTimeLeft();
    void ScorePaper();
    void SpeedButton_ScoreClick();
    void TimerTimer();
    void SpeedButton3Click();
    void FormCloseQuery(bool &CanClose);
    void FormClose();

    // ---- The commentary drawings (pas_form_bs_drawing.cpp) -------------------
    void SpeedButton_AnalyClick();
    void ListView_AnswerDblClick();

protected:
    // Runs FormCloseQuery and, when allowed, FormClose (pas_form_bs_score.cpp).
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // An answer just noted: stored at once with whatever else is pending,
    // waiting only briefly; on a bank another program holds it stays pending.
    void StoreGivenAnswer();
    // The box of a store that failed, unless one was shown since the last
    // store that succeeded (see TryStoreAnswers).
    void ReportStoreFailure(const QString &error, bool busy, bool later);
    void ShowPending(); // marks the pending answers on the sheet
    // Takes every countdown tick due by the clock: ticks the program could not
    // take on time (it was kept waiting) are taken at the next one.
    void RunDueTicks();
    void LayoutClient();   // places the bars, the paper, the splitter, the answer box
    void LayoutPaperTop(); // keeps the top-aligned panels of the paper at full width
    bool routeWheel(QObject *watched, QWheelEvent *wheel); // true when the form took it
    int m_answerBoxWidth = 224;
    int m_laidOutWidth = 0; // the width the bars were last laid out at
    QElapsedTimer m_clock;       // monotonic, since the form was made
    qint64 m_countdownStart = 0; // m_clock's time of the countdown's start
    qint64 m_ticksTaken = 0;     // ticks taken since then
    int m_countdownTimerId = 0;  // the timer run they belong to
};

extern TForm_bs *Form_bs;

// The attempt's frames and countdown, one of each for the program.
extern QVector<TFrame_Choice *> gChoiceFrames; // 35, item i = choice question i + 1
extern QVector<TFrame_Blank *> gBlankFrames;   // 15, item i = fill-in question i + 1
extern int gMinuteLeft;
extern int gSecondLeft;
