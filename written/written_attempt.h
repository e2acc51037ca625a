// The written attempt on the sheet, without widgets: its key, the standard and
// the candidate's answers, its blanks, the time left, the answers the bank has
// not taken yet, and every statement of the attempt (start, resume, the answer
// and time stores, the hand-in with its scoring), each operation one write.
// The sheet (pas_form_bs) shows the attempt and hands it the student's input;
// the countdown's ticks, what the sheet shows and every box are the sheet's.
#pragma once

#include <QList>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

// The time left of the attempt on the sheet, one for the program: whole minutes
// and the seconds part. The sheet's countdown runs them down; a start and a
// resume set them, and the stores below write them into the attempt's row.
extern int gMinuteLeft;
extern int gSecondLeft;

// Leading and trailing characters with codes up to 32 removed (not Unicode's
// wider idea of white space): how blank answers are compared and shown.
QString trimControls(const QString &text);

class WrittenAttempt {
public:
    static constexpr int ChoiceCount = 35;      // a paper's choice questions, the sheet's groups
    static constexpr int BlankFieldCount = 15;  // the most blanks a paper has, the sheet's fields
    static constexpr int CountdownMinutes = 90; // the time of a paper

    WrittenAttempt();
    ~WrittenAttempt();
    WrittenAttempt(const WrittenAttempt &) = delete;
    WrittenAttempt &operator=(const WrittenAttempt &) = delete;

    // ---- Starting and resuming -----------------------------------------------
    // A new attempt of kind Execise ("01" practice, "02" exam) on paper Code:
    // its row and one row per choice question and per blank, with the full
    // time left, in one write. Its standard answers are the paper's, nothing is
    // answered, and it is the current attempt (gExamID). Raises when the bank
    // does not take it or the paper has no questions; the attempt had before
    // stays then.
    void StartPaper(const QString &Code, const QString &Execise);

    enum class Restored {
        Yes,        // the latest written attempt is the current one again
        NoAttempt,  // there is no written attempt
        HandedIn,   // the latest written attempt was handed in
        Incomplete, // it lacks rows of its paper: it could take no answer
    };
    // The latest written attempt back as stored: its answers, its standard
    // answers, its time left (gMinuteLeft, gSecondLeft), gExamID and gExamCode.
    // Reads only; a refusal changes nothing.
    Restored RestorePaper();
    // The letters of questions (index + 1) that the sheet shows anew after a
    // resume, stored again with the time left in one write (the bank holds them
    // already), waiting as long as any statement for another program's lock.
    // Raises when the bank does not take them.
    void StoreChoicesAgain(const QList<int> &questions);

    // ---- Answering -------------------------------------------------------------
    // Choice question n + 1 answered with letter: remembered and stored at once
    // with every answer still pending and the time left. On a bank another
    // program holds (BankBusy, raised after a short wait) the letter stays
    // pending for the next store; refused for another cause, the letter there
    // was before stays the answer, and the error is raised.
    void AnswerChoice(int n, const QString &letter);
    // Blank k + 1 left with text as typed: the candidate's answer from now on.
    // True when it is to be stored (a blank of the attempt whose text changed
    // or still waits to be stored); it is pending then.
    bool NoteBlank(int k, const QString &text);
    // Every pending answer and the time left in one write, waiting only briefly
    // for another program's lock; false when there was nothing to write (the
    // answers pending held what the bank holds). Raises when the bank does not
    // take it (BankBusy when another program holds it): the answers stay pending.
    bool StoreAnswers();
    // The countdown's store: the time left, with every pending answer, waiting
    // only briefly; raises as StoreAnswers.
    void StoreTimeLeft();
    // The store on leaving the sheet: every pending answer and the time left,
    // waiting as long as any statement.
    void StoreOnLeaving();
    // The answers still pending are given up (leaving a bank that takes no write).
    void GiveUpPending();

    // ---- The time left ------------------------------------------------------------
    // The time left set (a paper's full time, or what a resume counts down
    // from); the seconds since the time was stored count from here.
    void SetTimeLeft(int minutes, int seconds);
    // One second of countdown gone by; true when the time left is due to be
    // stored again (every 15 seconds of countdown since it last was).
    bool TimeStoreDue();
    int SecondsSinceTimeStored() const { return FTimeUnstored; }

    // ---- Handing in -------------------------------------------------------------
    struct Score {
        int choices = 0;
        int blanks = 0;
        int total = 0;
    };
    // Scores the answers (choices exactly, blanks trimmed against every "@"-
    // alternative ignoring the case of a to z; only the attempt's own blanks),
    // keeps the verdicts and the trimmed blank answers, and stores every
    // pending answer, the bank's own right/wrong flags and the result in one
    // write, waiting as long as any statement. Raises when the bank does not
    // take it or the attempt has no rows; nothing of it is stored then.
    Score ScorePaper();

    // ---- Reading ---------------------------------------------------------------
    int ExamID() const { return FExamID; }
    QString Execise() const { return FExecise; }
    // How many blanks the attempt has (0 to 15): the sheet's fields and the
    // result list's rows past them belong to no blank of this paper.
    int BlankCount() const { return FBlankCount; }
    // Index i is choice question i + 1, or blank i + 1 across the paper.
    const QVector<QString> &ChoiceStd() const { return FChoiceStd; }   // the standard letters
    const QVector<QString> &ChoiceUser() const { return FChoiceUser; } // the candidate's, "" unanswered
    const QVector<QString> &BlankStd() const { return FBlankStd; }     // "@"-alternatives joined
    const QVector<QString> &BlankUser() const { return FBlankUser; }   // as typed; trimmed by scoring
    const QVector<int> &BlankQNo() const { return FBlankQNo; }         // the blank's question number
    const QVector<bool> &ChoiceRight() const { return FChoiceRight; }  // the verdicts of the last scoring
    const QVector<bool> &BlankRight() const { return FBlankRight; }

    bool HasPending() const;
    int PendingCount() const;
    bool ChoicePending(int n) const;
    bool BlankPending(int k) const;

private:
    class Pending;
    // Writes every pending answer and then `then` in one transaction, waiting
    // at most busyMs for another program's lock; the pending answers written
    // leave once it is committed.
    void Store(int busyMs, const std::function<void()> &then);
    void WriteTimeLeft();

    int FExamID = 0;
    QString FExecise;
    QVector<QString> FChoiceStd;
    QVector<QString> FChoiceUser;
    QVector<QString> FBlankStd;
    QVector<QString> FBlankUser;
    QVector<int> FBlankQNo;
    QVector<bool> FChoiceRight;
    QVector<bool> FBlankRight;
    int FBlankCount = 0;
    int FTimeUnstored = 0; // countdown seconds since the time left was stored
    std::unique_ptr<Pending> FPending; // the answers given that the bank has not taken yet
};
