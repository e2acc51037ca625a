// The written attempt and all its statements; see written_attempt.h. Every
// value reaches the bank bound to its statement. The blank answers go through
// the data module's query held open on the attempt's blank rows.
#include "written/written_attempt.h"

#include "bank/DM.h"
#include "bank/pub_Function.h"
#include "bank/pub_head.h"
#include "platform/core/error.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "written/clock.h"

#include <QMap>

int gMinuteLeft = 0;
int gSecondLeft = 0;

namespace {

constexpr int kChoiceCount = WrittenAttempt::ChoiceCount;
constexpr int kBlankCount = WrittenAttempt::BlankFieldCount;

// How long an answer's store, and the countdown's store of the time left, wait
// for another program's lock before they leave the answers pending (ms): long
// enough for another program's short write, short enough not to be felt.
constexpr int kQuickStoreWait = 250;

// The time left is stored at least this often (seconds of countdown), so that a
// crash or a power cut costs at most that much of it.
constexpr int kTimeStoreSeconds = 15;

// The attempt's blank rows, held open for the answer sheet; bound: the attempt.
const char *const kHeldOpenBlankRows = "select Exam_ID,Exam_blIndex,Exam_qStdAnswer,Exam_userAnswer from "
                                       "tbl_ExamQuestion where Exam_ID=? and Exam_qtable='tbl_Blank'";

const QString kBlankKeys = QStringLiteral("Exam_ID;Exam_blIndex");

// One answer row a paper asks for: a choice question, or one blank of a
// fill-in question with its part of the standard answer.
struct PaperItem {
    qint64 recId;
    qint64 qNo;
    QString answer;
};

struct PaperItems {
    QList<PaperItem> choices; // numbered 1 to 35, in question order
    QList<PaperItem> blanks;  // in blank-index order, at most 15
};

// The answer rows of a paper: its choice questions numbered 1 to 35 (another
// number has no place on the sheet) and its blanks, each fill-in answer split
// at "#" (every part a blank, empty ones too), the first fifteen of the paper.
PaperItems ReadPaperItems(platform::db::Query *qryRead, const QString &code)
{
    PaperItems paper;
    OpenQuery(qryRead, "select Rec_ID,Rec_QNo,Rec_Answer,Rec_Score from tbl_Choice where Rec_ExamID=? "
                       "order by Rec_QNo",
              {code});
    for (; !qryRead->eof(); qryRead->next()) {
        const qint64 qNo = qryRead->fieldByName("Rec_QNo").asInteger();
        if (qNo >= 1 && qNo <= kChoiceCount)
            paper.choices.append({qryRead->fieldByName("Rec_ID").asInteger(), qNo,
                                  qryRead->fieldByName("Rec_Answer").asString()});
    }
    OpenQuery(qryRead, "select Rec_ID,Rec_QNo,Rec_Answer,Rec_Score from tbl_Blank where Rec_ExamID=? "
                       "order by Rec_QNo",
              {code});
    for (; !qryRead->eof(); qryRead->next()) {
        const qint64 recId = qryRead->fieldByName("Rec_ID").asInteger();
        const qint64 qNo = qryRead->fieldByName("Rec_QNo").asInteger();
        for (const QString &part : qryRead->fieldByName("Rec_Answer").asString().split(cBlankSeparator)) {
            if (paper.blanks.size() < kBlankCount)
                paper.blanks.append({recId, qNo, part});
        }
    }
    return paper;
}

// The value a blank's row is to hold for text, or nothing when the stored one
// stays: blanks only over a Null leave it Null, blanks only over an answer
// make it empty, and a text that equals the stored one once trimmed leaves it.
bool changesStored(const platform::db::Field &stored, const QString &text, QString *value)
{
    const QString trimmed = trimControls(text);
    if (trimmed.isEmpty()) {
        *value = QString("");
        return !stored.isNull();
    }
    *value = text;
    return stored.asString() != trimmed;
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

} // namespace

QString trimControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

// ---- The answers the bank has not taken yet -------------------------------------

// An answer given is noted here first and leaves once a write that holds it has
// been committed; when the bank refuses the write (another program holds it, a
// full disk) the answer stays for the next one, so nothing given is lost to a
// busy bank.
class WrittenAttempt::Pending {
public:
    // What one write held: the letters and texts it stored.
    struct Written {
        QMap<int, QString> choices;
        QMap<int, QString> blanks;
    };

    void clear()
    {
        m_choices.clear();
        m_blanks.clear();
        m_heldRowsBehind = false;
    }

    // Choice question index + 1 answered with letter; blank index + 1 left with
    // text as typed. A later answer to the same item replaces the earlier.
    void setChoice(int index, const QString &letter) { m_choices.insert(index, letter); }
    void setBlank(int index, const QString &text) { m_blanks.insert(index, text); }
    void dropChoice(int index) { m_choices.remove(index); }

    bool isEmpty() const { return m_choices.isEmpty() && m_blanks.isEmpty(); }
    int count() const { return int(m_choices.size() + m_blanks.size()); }
    bool hasChoice(int index) const { return m_choices.contains(index); }
    bool hasBlank(int index) const { return m_blanks.contains(index); }

    // Whether storing them writes to the bank: a letter does; a blank only when
    // its text is to change the stored one (always after a write that failed,
    // since the held rows may then say more than the bank holds).
    bool needsWrite(platform::db::Query *heldRows, int examID) const
    {
        if (!m_choices.isEmpty() || (m_heldRowsBehind && !m_blanks.isEmpty()))
            return true;
        if (!heldRows->active())
            return !m_blanks.isEmpty();
        for (auto it = m_blanks.cbegin(); it != m_blanks.cend(); ++it) {
            // A blank without its row is written too, to say so.
            if (!heldRows->locate(kBlankKeys, {examID, it.key() + 1}))
                return true;
            QString value;
            if (changesStored(heldRows->fieldByName(QStringLiteral("Exam_userAnswer")), it.value(), &value))
                return true;
        }
        return false;
    }

    // Writes every pending answer of the attempt examID inside the caller's
    // transaction: a letter by its statement, a blank by a row edit of the
    // attempt's held-open blank rows (read again first, as the bank holds them
    // now). Raises at the first answer the bank does not take. An answer whose
    // row is gone leaves, since it can never be stored, and the message says so.
    Written write(platform::db::Query *statements, platform::db::Query *heldRows, int examID)
    {
        Written written;
        for (auto it = m_choices.cbegin(); it != m_choices.cend(); ++it) {
            const int n = it.key();
            ExecQuery(statements,
                      "update tbl_ExamQuestion set Exam_userAnswer=? where Exam_ID=? and Exam_qNo=? and Exam_Qtype='01'",
                      {it.value(), examID, n + 1});
            if (statements->rowsAffected() == 0) {
                m_choices.remove(n);
                platform::raise(QStringLiteral("第%1题的答案没有保存：本次练习中没有这道题的答题记录。").arg(n + 1));
            }
            written.choices.insert(n, it.value());
        }
        if (m_blanks.isEmpty())
            return written;
        // Read as the bank holds them now, within the caller's transaction: a
        // row another program took away is missing then, not found stale.
        heldRows->close();
        heldRows->open();
        m_heldRowsBehind = false;
        for (auto it = m_blanks.cbegin(); it != m_blanks.cend(); ++it) {
            const int k = it.key();
            if (!heldRows->locate(kBlankKeys, {examID, k + 1})) {
                m_blanks.remove(k);
                platform::raise(QStringLiteral("第%1空的答案没有保存：本次练习中没有这个空的答题记录。").arg(k + 1));
            }
            heldRows->edit();
            platform::db::Field answer = heldRows->fieldByName(QStringLiteral("Exam_userAnswer"));
            QString value;
            if (changesStored(answer, it.value(), &value))
                answer.setAsString(value);
            try {
                heldRows->post();
            } catch (...) {
                heldRows->cancel();
                throw;
            }
            written.blanks.insert(k, it.value());
        }
        return written;
    }

    // The caller's transaction was committed: what it wrote is stored and
    // leaves (an answer given again since stays).
    void stored(const Written &written)
    {
        for (auto it = written.choices.cbegin(); it != written.choices.cend(); ++it) {
            if (m_choices.value(it.key()) == it.value())
                m_choices.remove(it.key());
        }
        for (auto it = written.blanks.cbegin(); it != written.blanks.cend(); ++it) {
            if (m_blanks.contains(it.key()) && m_blanks.value(it.key()) == it.value())
                m_blanks.remove(it.key());
        }
    }
    // The caller's transaction was rolled back: the held rows may hold edits
    // that the bank does not, so needsWrite() no longer trusts them.
    void notStored() { m_heldRowsBehind = true; }

private:
    QMap<int, QString> m_choices;
    QMap<int, QString> m_blanks;
    bool m_heldRowsBehind = false;
};

// ---- The attempt ------------------------------------------------------------------

WrittenAttempt::WrittenAttempt()
    : FChoiceStd(kChoiceCount), FChoiceUser(kChoiceCount), FBlankStd(kBlankCount), FBlankUser(kBlankCount),
      FBlankQNo(kBlankCount), FChoiceRight(kChoiceCount), FBlankRight(kBlankCount), FPending(new Pending)
{
}

WrittenAttempt::~WrittenAttempt() = default;

void WrittenAttempt::StartPaper(const QString &Code, const QString &Execise)
{
    using platform::db::Query;
    Query *qryRead = DM_Exam->qryRead;
    Query *qryExec = DM_Exam->qryExec;
    Query *qry_question = DM_Exam->qry_question;

    // The attempt row and all its answer rows reach the bank together or not
    // at all: a start that fails half-way leaves no attempt to resume, and the
    // attempt had before stays.
    try {
        platform::db::Transaction transaction(DM_Exam->conn);
        // The time left goes in with the row, so that an attempt broken off
        // before its first stored answer resumes at the full countdown.
        ExecQuery(qryExec,
                  "insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_Execise,Exam_StartTime,Minute_Left,"
                  "Second_Left) values(?,'01',?,?,?,?)",
                  {Code, Execise, DateTimeText(Now()), CountdownMinutes, 0});
        // The key of the row this insert added, not the largest key: another
        // program may add an attempt at the same moment.
        const int examID = int(qryExec->lastInsertId());

        const PaperItems paper = ReadPaperItems(qryRead, Code);
        if (paper.choices.isEmpty() && paper.blanks.isEmpty())
            platform::raise(QStringLiteral("试题库中没有试卷“%1”的试题，不能开始练习！").arg(Code));
        for (const PaperItem &choice : paper.choices)
            ExecQuery(qryExec,
                      "insert into tbl_ExamQuestion(Exam_ID,Exam_Qtype,Exam_qTable,Exam_tblID,Exam_qNo,"
                      "Exam_qStdAnswer) values(?,'01','tbl_Choice',?,?,?)",
                      {examID, choice.recId, choice.qNo, choice.answer});
        for (int k = 0; k < paper.blanks.size(); ++k)
            ExecQuery(qryExec,
                      "insert into tbl_ExamQuestion(Exam_ID,Exam_Qtype,Exam_qTable,Exam_tblID,Exam_qNo,"
                      "Exam_blIndex) values(?,'02','tbl_Blank',?,?,?)",
                      {examID, paper.blanks[k].recId, paper.blanks[k].qNo, k + 1});

        // The standard answers of the blanks go in by row edits. The query
        // stays open: the answer sheet stores the blanks through it.
        OpenQuery(qry_question, kHeldOpenBlankRows, {examID});
        qry_question->first();
        while (!qry_question->eof()) {
            const qint64 index = qry_question->fieldByName("Exam_blIndex").asInteger();
            if (index >= 1 && index <= paper.blanks.size()) {
                qry_question->edit();
                qry_question->fieldByName("Exam_qStdAnswer").setAsString(paper.blanks[index - 1].answer);
                qry_question->post();
            }
            qry_question->next();
        }
        transaction.commit();

        gExamID = examID;
        FExamID = examID;
        FExecise = Execise;
        FChoiceStd.fill(QString());
        FChoiceUser.fill(QString());
        FBlankStd.fill(QString());
        FBlankUser.fill(QString());
        for (const PaperItem &choice : paper.choices)
            FChoiceStd[choice.qNo - 1] = choice.answer;
        for (int k = 0; k < paper.blanks.size(); ++k) {
            FBlankStd[k] = paper.blanks[k].answer;
            FBlankQNo[k] = int(paper.blanks[k].qNo);
        }
        FBlankCount = int(paper.blanks.size());
        FTimeUnstored = 0;
        FPending->clear();
    } catch (...) {
        // Its rows may be those of the attempt that was rolled back.
        qry_question->close();
        throw;
    }
}

WrittenAttempt::Restored WrittenAttempt::RestorePaper()
{
    using platform::db::Query;
    Query *qryRead = DM_Exam->qryRead;

    OpenFirstRecord(qryRead, "select * from tbl_ExamMain where Exam_Type='01' order by Exam_ID Desc");
    if (qryRead->isEmpty())
        return Restored::NoAttempt;
    if (qryRead->fieldByName("Exam_HandOFF").asBoolean())
        return Restored::HandedIn;

    const int examID = int(qryRead->fieldByName("Exam_ID").asInteger());
    const QString code = qryRead->fieldByName("Exam_Code").asString();
    const QString execise = qryRead->fieldByName("Exam_Execise").asString();
    const int minuteLeft = int(qryRead->fieldByName("Minute_Left").asInteger());
    const int secondLeft = int(qryRead->fieldByName("Second_Left").asInteger());

    // An attempt lacking answer rows of its paper (a bank another program
    // wrote may hold one) could take no answer nor be scored: it is not
    // resumed.
    const PaperItems paper = ReadPaperItems(qryRead, code);
    auto rowsOfKind = [&](const char *kind) {
        OpenQuery(qryRead, "select count(*) from tbl_ExamQuestion where Exam_ID=? and Exam_Qtype=?",
                  {examID, QString::fromLatin1(kind)});
        return qryRead->field(0).asInteger();
    };
    const qint64 choiceRows = rowsOfKind("01");
    const qint64 blankRows = rowsOfKind("02");
    if (choiceRows + blankRows == 0 || choiceRows < paper.choices.size() || blankRows < paper.blanks.size())
        return Restored::Incomplete;

    gExamID = examID;
    gExamCode = code;
    FExamID = examID;
    FExecise = execise;
    gMinuteLeft = minuteLeft;
    gSecondLeft = secondLeft;
    FBlankCount = int(qMin<qint64>(blankRows, kBlankCount));
    FTimeUnstored = 0;
    FPending->clear();

    // Entries that no row of the attempt names keep what they held.
    OpenQuery(qryRead, "select * from tbl_ExamQuestion where Exam_Qtype='01' and Exam_ID=? order by Exam_qNo",
              {examID});
    while (!qryRead->eof()) {
        const qint64 q = qryRead->fieldByName("Exam_qNo").asInteger();
        if (q >= 1 && q <= kChoiceCount) {
            FChoiceStd[q - 1] = qryRead->fieldByName("Exam_qStdAnswer").asString();
            FChoiceUser[q - 1] = qryRead->fieldByName("Exam_UserAnswer").asString();
        }
        qryRead->next();
    }

    OpenQuery(qryRead, "select * from tbl_ExamQuestion where Exam_Qtype='02' and Exam_ID=? order by Exam_qNo",
              {examID});
    while (!qryRead->eof()) {
        const qint64 b = qryRead->fieldByName("Exam_blIndex").asInteger();
        if (b >= 1 && b <= kBlankCount) {
            FBlankStd[b - 1] = qryRead->fieldByName("Exam_qStdAnswer").asString();
            FBlankUser[b - 1] = qryRead->fieldByName("Exam_UserAnswer").asString();
            FBlankQNo[b - 1] = int(qryRead->fieldByName("Exam_qNo").asInteger());
        }
        qryRead->next();
    }

    // From now on the resumed attempt's blanks are stored through it.
    OpenQuery(DM_Exam->qry_question, kHeldOpenBlankRows, {examID});
    return Restored::Yes;
}

void WrittenAttempt::StoreChoicesAgain(const QList<int> &questions)
{
    // None answered: nothing is written, so that a bank that takes no write
    // still resumes.
    if (questions.isEmpty())
        return;
    for (int n : questions)
        FPending->setChoice(n, FChoiceUser.value(n));
    try {
        Store(DM_Exam->conn->busyTimeout(), [this] { WriteTimeLeft(); });
    } catch (...) {
        // They are in the bank already: nothing of them waits.
        for (int n : questions)
            FPending->dropChoice(n);
        throw;
    }
}

void WrittenAttempt::AnswerChoice(int n, const QString &letter)
{
    const QString before = FChoiceUser.value(n);
    const bool beforePending = FPending->hasChoice(n);
    FChoiceUser[n] = letter;
    FPending->setChoice(n, letter);
    try {
        StoreAnswers();
    } catch (const platform::db::BankBusy &) {
        throw; // pending: it goes with the next store
    } catch (...) {
        FChoiceUser[n] = before;
        if (beforePending)
            FPending->setChoice(n, before);
        else
            FPending->dropChoice(n);
        throw;
    }
}

bool WrittenAttempt::NoteBlank(int k, const QString &text)
{
    if (k < 0 || k >= kBlankCount)
        return false;
    const QString before = FBlankUser[k];
    FBlankUser[k] = text;
    // A field beyond the attempt's blanks has no row: nothing is stored for it.
    if (k >= FBlankCount)
        return false;
    // The text stored (or known) already: leaving the field changes nothing.
    if (text == before && !FPending->hasBlank(k))
        return false;
    FPending->setBlank(k, text);
    return true;
}

bool WrittenAttempt::StoreAnswers()
{
    if (!FPending->needsWrite(DM_Exam->qry_question, FExamID)) {
        // Only texts that are stored already: nothing to write.
        FPending->clear();
        return false;
    }
    Store(kQuickStoreWait, [this] { WriteTimeLeft(); });
    return true;
}

void WrittenAttempt::StoreTimeLeft()
{
    // Counted from this try whatever comes of it: a store the bank refuses is
    // tried again 15 seconds on.
    FTimeUnstored = 0;
    Store(kQuickStoreWait, [this] { WriteTimeLeft(); });
}

void WrittenAttempt::StoreOnLeaving()
{
    Store(DM_Exam->conn->busyTimeout(), [this] { WriteTimeLeft(); });
}

void WrittenAttempt::GiveUpPending()
{
    FPending->clear();
}

void WrittenAttempt::SetTimeLeft(int minutes, int seconds)
{
    gMinuteLeft = minutes;
    gSecondLeft = seconds;
    FTimeUnstored = 0;
}

bool WrittenAttempt::TimeStoreDue()
{
    return ++FTimeUnstored >= kTimeStoreSeconds;
}

WrittenAttempt::Score WrittenAttempt::ScorePaper()
{
    FChoiceRight.fill(false);
    FBlankRight.fill(false);

    Score score;
    for (int n = 1; n <= kChoiceCount; ++n) {
        if (FChoiceUser[n - 1] == FChoiceStd[n - 1]) {
            FChoiceRight[n - 1] = true;
            score.choices += ScoreOfItem(n, cChoiceScoreBounds, cChoiceScorePoints);
        }
    }

    // Only the blanks the attempt has are scored: the sheet's fields past them
    // have no standard answer, and an empty one would take an empty field for
    // right.
    for (int k = 1; k <= kBlankCount; ++k) {
        FBlankUser[k - 1] = trimControls(FBlankUser[k - 1]);
        if (k <= FBlankCount && blankAnswerMatches(FBlankStd[k - 1], FBlankUser[k - 1])) {
            FBlankRight[k - 1] = true;
            score.blanks += ScoreOfItem(k, cBlankScoreBounds, cBlankScorePoints);
        }
    }
    score.total = score.choices + score.blanks;

    // The stored flag is the database's own comparison of the two texts: it
    // knows no alternatives and no trimming. The answers still pending, the
    // flags and the result are stored together, the answers first; an attempt
    // without answer rows is not scored.
    Store(DM_Exam->conn->busyTimeout(), [this, total = score.total] {
        ExecQuery(DM_Exam->qryExec,
                  "update tbl_ExamQuestion set Exam_qCorrect=(Exam_qStdAnswer=Exam_UserAnswer) Where Exam_ID=?",
                  {FExamID});
        if (DM_Exam->qryExec->rowsAffected() == 0)
            platform::raise(QStringLiteral("本次练习没有答题记录，不能评分。"));
        ExecQuery(DM_Exam->qryExec,
                  "Update tbl_ExamMain set Exam_HandOFF=True,Exam_Score=?,Exam_EndTime=? where Exam_ID=?",
                  {total, DateTimeText(Now()), FExamID});
        if (DM_Exam->qryExec->rowsAffected() != 1)
            platform::raise(QStringLiteral("成绩没有保存：找不到本次练习的记录。"));
    });
    return score;
}

bool WrittenAttempt::HasPending() const { return !FPending->isEmpty(); }

int WrittenAttempt::PendingCount() const { return FPending->count(); }

bool WrittenAttempt::ChoicePending(int n) const { return FPending->hasChoice(n); }

bool WrittenAttempt::BlankPending(int k) const { return FPending->hasBlank(k); }

void WrittenAttempt::Store(int busyMs, const std::function<void()> &then)
{
    Pending::Written written;
    try {
        platform::db::BusyWait wait(DM_Exam->conn, busyMs);
        platform::db::Transaction transaction(DM_Exam->conn);
        written = FPending->write(DM_Exam->qryRead, DM_Exam->qry_question, FExamID);
        then();
        transaction.commit();
    } catch (...) {
        FPending->notStored();
        throw;
    }
    FPending->stored(written);
}

void WrittenAttempt::WriteTimeLeft()
{
    ExecQuery(DM_Exam->qryExec, "Update tbl_ExamMain set Minute_left=?,Second_Left=? where Exam_ID=?",
              {gMinuteLeft, gSecondLeft, FExamID});
    if (DM_Exam->qryExec->rowsAffected() != 1)
        platform::raise(QStringLiteral("剩余时间没有保存：找不到本次练习的记录。"));
    FTimeUnstored = 0;
}
