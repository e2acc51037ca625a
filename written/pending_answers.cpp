// The pending answers and their write: letters by statement, blanks by row
// edits of the held-open blank rows, the stored text kept unless it changes.
#include "written/pending_answers.h"

#include "bank/pub_Function.h"
#include "platform/core/error.h"
#include "platform/db/dataset.h"

namespace {

const QString kBlankKeys = QStringLiteral("Exam_ID;Exam_blIndex");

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

void PendingAnswers::clear()
{
    m_choices.clear();
    m_blanks.clear();
    m_heldRowsBehind = false;
}

void PendingAnswers::setChoice(int index, const QString &letter) { m_choices.insert(index, letter); }

void PendingAnswers::setBlank(int index, const QString &text) { m_blanks.insert(index, text); }

void PendingAnswers::dropChoice(int index) { m_choices.remove(index); }

bool PendingAnswers::needsWrite(platform::db::Query *heldRows, int examID) const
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

PendingAnswers::Written PendingAnswers::write(platform::db::Query *statements, platform::db::Query *heldRows,
                                              int examID)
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
    // Read as the bank holds them now, within the caller's transaction: a row
    // another program took away is missing then, not found stale.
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

void PendingAnswers::stored(const Written &written)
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
