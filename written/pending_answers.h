// The answers of the attempt on the written-test sheet that the bank has not
// taken yet, and the write that stores them. An answer given is noted here
// first and leaves once a write that holds it has been committed; when the bank
// refuses the write (another program holds it, a full disk) the answer stays
// for the next one, so nothing given is lost to a busy bank. No widgets: the
// sheet shows which answers are pending and when to write.
#pragma once

#include <QMap>
#include <QString>

namespace platform::db {
class Query;
}

class PendingAnswers {
public:
    // What one write held: the letters and texts it stored.
    struct Written {
        QMap<int, QString> choices;
        QMap<int, QString> blanks;
    };

    // Nothing pending (a new attempt on the sheet).
    void clear();

    // Choice question index + 1 answered with letter; blank index + 1 left with
    // text as typed. A later answer to the same item replaces the earlier.
    void setChoice(int index, const QString &letter);
    void setBlank(int index, const QString &text);
    // The choice is no longer to be stored (the sheet shows its stored letter again).
    void dropChoice(int index);

    bool isEmpty() const { return m_choices.isEmpty() && m_blanks.isEmpty(); }
    int count() const { return int(m_choices.size() + m_blanks.size()); }
    bool hasChoice(int index) const { return m_choices.contains(index); }
    bool hasBlank(int index) const { return m_blanks.contains(index); }

    // Whether storing them writes to the bank: a letter does; a blank only when
    // its text is to change the stored one (always after a write that failed,
    // since the held rows may then say more than the bank holds).
    bool needsWrite(platform::db::Query *heldRows, int examID) const;

    // Writes every pending answer of the attempt examID inside the caller's
    // transaction: a letter by its statement run on `statements`, a blank by a
    // row edit of `heldRows`, the attempt's blank rows held open (read again
    // first, as the bank holds them). Raises at the first answer the bank
    // does not take. An answer whose row is gone leaves, since it can never
    // be stored, and the message says so.
    Written write(platform::db::Query *statements, platform::db::Query *heldRows, int examID);

    // The caller's transaction was committed: what it wrote is stored and
    // leaves (an answer given again since stays).
    void stored(const Written &written);
    // The caller's transaction was rolled back: the held rows may hold edits
    // that the bank does not, so needsWrite() no longer trusts them.
    void notStored() { m_heldRowsBehind = true; }

private:
    QMap<int, QString> m_choices;
    QMap<int, QString> m_blanks;
    bool m_heldRowsBehind = false;
};

// Leading and trailing characters with codes up to 32 removed (not Unicode's
// wider idea of white space).
QString trimControls(const QString &text);
