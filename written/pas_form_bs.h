// The written-test sheet: the paper on the left, the answer sheet on the right,
// the scores along the top, the buttons and the countdown along the bottom.
// One instance, Form_bs, is created hidden at start and reused for every paper:
// it lays out the paper, shows the attempt (written_attempt.h: its answers and
// every statement) and hands it each answer the moment it is given, runs the
// countdown, and shows the hand-in's result list. The class is written in
// three parts: pas_form_bs.cpp, pas_form_bs_score.cpp and
// pas_form_bs_drawing.cpp (see the sections below).
#pragma once

#include "shell/form_parts.h"
#include "written/written_attempt.h"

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

    // ---- The sheet's state ---------------------------------------------------
    bool FAnalyDrawn = false;                     // whole-paper commentary drawn
    QVector<platform::RadioGroup *> FChoiceGroups; // 35, item i = question i + 1
    QVector<QLineEdit *> FBlankEdits;              // 15, item i = blank i + 1
    bool FHandOff = false;                         // the paper on the sheet has been handed in
    bool FStoreFailed = false;                     // a failed store was reported; none succeeded since
    QList<TFrame_Choice *> FReadyChoiceFrames;     // made ahead, not yet taken by a paper

    // The attempt on the sheet: its answers, its blanks and its stores.
    const WrittenAttempt &Attempt() const { return m_attempt; }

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
    // MousePos in the form's coordinates; Handled in and out.
    void FormMouseWheel(int WheelDelta, const QPoint &MousePos, bool &Handled);

    // scBox_answer.Width := Value (the answer box is right-aligned beside the
    // splitter; the paper takes the rest).
    void SetAnswerBoxWidth(int Value);

    // A store the student is not waiting for (the countdown's, or a leave
    // that changes nothing itself); false when it failed. A failure shows its
    // box only when it is the first since a store succeeded, once the running
    // event is over when `later` (a countdown tick must not stand still
    // behind it).
    bool TryStore(const std::function<bool()> &store, bool later);

    // ---- Countdown, hand-in, scoring, leaving (pas_form_bs_score.cpp) -----
    void SetAnswering(bool On);
    // The resumed attempt's sheet made ready for answering without clearing its
    // answers: hand-in offered, the commentary for a practice attempt, the
    // answer sheet shown, and the countdown running on from the time restored.
    void ResumeAnswering();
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
    // An answer just given, stored by `store` at once with whatever else is
    // pending: on a bank another program holds it stays pending, marked, and
    // the first such failure of a while says so; another failure is raised.
    void StoreGivenAnswer(const std::function<bool()> &store);
    // After a store that went to the bank: once nothing waits any more, the
    // next failure is news again.
    void StoreSucceeded();
    // The box of a store that failed, unless one was shown since the last
    // store that succeeded (see TryStoreAnswers).
    void ReportStoreFailure(const QString &error, bool busy, bool later);
    void ShowPending(); // marks the pending answers on the sheet
    // Starts the countdown's one-second timer unless it runs (a running one
    // keeps its rhythm); its ticks are counted from now.
    void StartCountdown();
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
    WrittenAttempt m_attempt;
};

extern TForm_bs *Form_bs;

// The paper's frames, one of each for the program (the time left,
// gMinuteLeft and gSecondLeft, is the attempt's: written_attempt.h).
extern QVector<TFrame_Choice *> gChoiceFrames; // 35, item i = choice question i + 1
extern QVector<TFrame_Blank *> gBlankFrames;   // 15, item i = fill-in question i + 1
