// The written-test sheet as a student walks it: starting and resuming an attempt,
// the paper's layout, choosing letters, typing blanks and the mouse wheel, over a
// copy of the bank with three small papers of our own added.
#include "bank/DM.h"
#include "bank/pub_head.h"
#include "platform/controls/radio_group.h"
#include "platform/controls/scroll_box.h"
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/db/dataset.h"
#include "platform/doc/dbrichview.h"
#include "platform/doc/fonts.h"
#include "shell/creation_steps.h"
#include "shell/pas_frame_blank.h"
#include "shell/pas_frame_choice.h"
#include "tests/support/program_folder.h"
#include "tests/support/program_forms.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/test_main.h"
#include "written/clock.h"
#include "written/main_launchers.h"
#include "written/pas_form_bs.h"
#include "written/penexam_forms.h"

#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScrollBar>
#include <QElapsedTimer>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>

#include <sqlite3.h>

#include <memory>

using platform::MsgButtons;
using platform::MsgIcon;
using testing_support::ScriptedMessages;
using testing_support::TempProgramFolder;

namespace {

// Three papers: T01 with three fill-in questions whose answers make five blanks
// (two, one, and two with an empty last one), T02 with five one-blank questions,
// T03 without fill-in questions. Question 5 of T01 is several lines high.
QString fixturePapers()
{
    QString sql;
    const char *codes[] = {"T01", "T02", "T03"};
    for (const char *code : codes) {
        sql += QStringLiteral("insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type) values('%1','Paper %1','01');")
                   .arg(QLatin1String(code));
        for (int q = 1; q <= 35; ++q) {
            const QString title = (q == 5 && QLatin1String(code) == QLatin1String("T01"))
                                      ? QStringLiteral("Tall question\nline 2\nline 3\nline 4\nline 5\nline 6")
                                      : QStringLiteral("Question %1 of %2").arg(q).arg(QLatin1String(code));
            sql += QStringLiteral("insert into tbl_Choice(Rec_ExamID,Rec_QNo,Rec_Title,Answer_A,Answer_B,"
                                  "Answer_C,Answer_D,Rec_Answer,Rec_Analy) values('%1',%2,'%3','a%2','b%2',"
                                  "'c%2','d%2','%4','why %2');")
                       .arg(QLatin1String(code))
                       .arg(q)
                       .arg(title)
                       .arg(QChar('A' + (q - 1) % 4));
        }
    }
    const char *t01[] = {"first@1st#second", "it''s@x", "end#"};
    for (int q = 1; q <= 3; ++q)
        sql += QStringLiteral("insert into tbl_Blank(Rec_ExamID,Rec_QNo,Rec_Title,Rec_Answer) "
                              "values('T01',%1,'Blank question %1','%2');")
                   .arg(q)
                   .arg(QLatin1String(t01[q - 1]));
    for (int q = 1; q <= 5; ++q)
        sql += QStringLiteral("insert into tbl_Blank(Rec_ExamID,Rec_QNo,Rec_Title,Rec_Answer) "
                              "values('T02',%1,'T02 blank %1','w%1');")
                   .arg(q);
    return sql;
}

// One value read back through the program's own connection.
using testing_support::boundValues;
using testing_support::dbValue;

int dbCount(const QString &where)
{
    return dbValue("select count(*) from tbl_ExamQuestion where " + where).toInt();
}

QVariant userAnswer(const QString &where)
{
    return dbValue("select Exam_userAnswer from tbl_ExamQuestion where " + where);
}

// Whether a control lies wholly within the visible part of its scroll box.
bool inView(platform::ScrollBox *box, QWidget *control)
{
    const QRect rect(control->mapTo(box->viewport(), QPoint(0, 0)), control->size());
    return rect.top() >= 0 && rect.bottom() < box->viewport()->height();
}

// The statements the bank runs on the program's connection while it lives,
// as SQLite prepared them: their texts, without the values bound to them.
class StatementLog {
public:
    StatementLog() : m_db(DM_Exam->conn->handle())
    {
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &StatementLog::traced, this);
    }
    ~StatementLog() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    StatementLog(const StatementLog &) = delete;
    StatementLog &operator=(const StatementLog &) = delete;

    QStringList texts;
    // Whether the connection is still the one watched (it was never reopened).
    bool sameConnection() const { return DM_Exam->conn->handle() == m_db; }

private:
    static int traced(unsigned, void *self, void *statement, void *)
    {
        static_cast<StatementLog *>(self)->texts << QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statement)));
        return 0;
    }
    sqlite3 *m_db;
};

} // namespace

class tst_form_bs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void framesMadeAheadServeTheFirstLayout();
    void bankDocumentCharacters();
    void restoreBeforeAnyLayout();
    void startPaperWritesAttemptAndRows();
    void startPaperOnDeliveredPaper();
    void blankSplit_data();
    void blankSplit();
    void statementsBindEveryValue();
    void layoutStacksFramesWithoutGaps();
    void layoutReusesFramesAndHidesSurplus();
    void layoutScrollsBothSidesToTop();
    void choiceClickStoresAndScrolls_data();
    void choiceClickStoresAndScrolls();
    void blankLeaveStores_data();
    void blankLeaveStores();
    void blankEnterScrollsToItsQuestion();
    void surplusBlankFieldStoresNothing();
    void restoreRefusals_data();
    void restoreRefusals();
    void restoreBringsBackAnswersAndTime();
    void restoreWithoutSavedTimeGivesZero();
    void restoreEndsAtAStoringError();
    void showAnswerSheetHidesSheetOnly();
    void splitterMovesTheBorder();
    void mouseWheel_data();
    void mouseWheel();
    void underlinedLabelsShowTheirLine();
    void bottomButtonsCarryPictures();
    void titleShowsTheWholeName();
    void boldSongTextInBoldSongFace_data();
    void boldSongTextInBoldSongFace();
    void bankTextShowsAsWritten();

private:
    void startAndLoad(const QString &code, const QString &kind = QStringLiteral("01"));
    void typeIntoBlank(int index, const QString &text);
    void clearSheet();

    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<TempProgramFolder> m_folder;
    TForm_bs *m_form = nullptr;
};

void tst_form_bs::initTestCase()
{
    m_messages = std::make_unique<ScriptedMessages>();
    platform::installFontSubstitutes();
    m_folder = testing_support::dataModuleInTempFolder(PenexamForms());
    QVERIFY(m_folder);
}

void tst_form_bs::cleanupTestCase()
{
    PenexamForms().free();
    m_form = nullptr;
    m_folder.reset();
    m_messages.reset();
}

// Every test on a bank of its own and a sheet made anew, shown and active: no
// paper laid out yet, no frames, no attempt.
void tst_form_bs::init()
{
    QString error;
    QVERIFY2(testing_support::renewProgramFolder(m_folder, fixturePapers(), &error), qPrintable(error));
    gClock = [] { return QDateTime(QDate(2026, 3, 4), QTime(9, 8, 7)); };
    QVERIFY(testing_support::remakeForms(PenexamForms(), {"Form_bs"}));
    m_form = Form_bs;
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    m_messages->onShow({});
    m_messages->clear();
}

void tst_form_bs::startAndLoad(const QString &code, const QString &kind)
{
    m_form->StartPaper(code, kind);
    m_form->LoadPaper();
}

// Types into blank field index and leaves it for another field, as a user would.
void tst_form_bs::typeIntoBlank(int index, const QString &text)
{
    QLineEdit *edit = m_form->FBlankEdits[index];
    m_form->scBox_answer->scrollInView(edit);
    QTest::mouseClick(edit, Qt::LeftButton);
    QTRY_VERIFY(edit->hasFocus());
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    QLineEdit *other = m_form->FBlankEdits[index == 14 ? 13 : 14];
    m_form->scBox_answer->scrollInView(other);
    QTest::mouseClick(other, Qt::LeftButton);
    QTRY_VERIFY(other->hasFocus());
}

// What a new attempt's answering mode does to the sheet: no letters, no colour,
// empty fields.
void tst_form_bs::clearSheet()
{
    for (platform::RadioGroup *group : m_form->FChoiceGroups) {
        group->setItemIndex(-1);
        group->setParentColor();
    }
    for (QLineEdit *edit : m_form->FBlankEdits)
        edit->clear();
}

// Question frames made ahead, while the main window is read, are no frames of
// a paper until the first layout takes them; it makes none of its own then.
void tst_form_bs::framesMadeAheadServeTheFirstLayout()
{
    QVERIFY(gChoiceFrames.isEmpty());
    for (int i = 0; i < TForm_bs::PreparedFrameSlices; ++i)
        m_form->PrepareChoiceFrames();
    QVERIFY(gChoiceFrames.isEmpty());
    const QList<TFrame_Choice *> ahead = m_form->findChildren<TFrame_Choice *>();
    QCOMPARE(ahead.size(), 35);
    for (TFrame_Choice *frame : ahead)
        QVERIFY(frame->isHidden());
    m_form->PrepareChoiceFrames(); // all there: nothing more
    QCOMPARE(m_form->findChildren<TFrame_Choice *>().size(), 35);

    startAndLoad(QStringLiteral("T01"));
    QCOMPARE(m_form->findChildren<TFrame_Choice *>().size(), 35);
    for (int i = 0; i < 35; ++i) {
        QVERIFY(ahead.contains(gChoiceFrames[i]));
        QCOMPARE(gChoiceFrames[i]->objectName(), QStringLiteral("Frame_Choice%1").arg(i));
        QVERIFY(gChoiceFrames[i]->isVisible());
    }
}

// What the faces are read for ahead of the first paper: the characters the
// bank's documents are written in, each once, in the order met, ASCII left
// out, text and blobs alike; a select that fails gives none, and no box.
void tst_form_bs::bankDocumentCharacters()
{
    QCOMPARE(BankDocumentCharacters(QStringLiteral("select '题目 A 题', '目的' union all select null, x'e7ad94'")),
             QStringLiteral("题目的答"));
    QCOMPARE(BankDocumentCharacters(QStringLiteral("select Rec_Title from no_such_table")), QString());
    QVERIFY(m_messages->shown().isEmpty());
}

// Resuming first thing in the run: no frame exists yet, and placing the restored
// letters must neither crash nor scroll to a frame.
void tst_form_bs::restoreBeforeAnyLayout()
{
    QVERIFY(gChoiceFrames.isEmpty());
    m_form->StartPaper(QStringLiteral("T01"), QStringLiteral("01"));
    const int attempt = gExamID;
    QVERIFY(m_folder->exec(QStringLiteral("update tbl_ExamQuestion set Exam_userAnswer='C' where Exam_ID=%1 "
                                          "and Exam_qNo=4 and Exam_Qtype='01'")
                               .arg(attempt)));
    QVERIFY(m_form->RestorePaper());
    QCOMPARE(m_form->FChoiceGroups[3]->itemIndex(), 2);
    QCOMPARE(m_form->FChoiceGroups[3]->color(), QColor(0, 128, 128));
    QVERIFY(gChoiceFrames.isEmpty());
    m_form->LoadPaper();
    QCOMPARE(gChoiceFrames.size(), 35);
}

void tst_form_bs::startPaperWritesAttemptAndRows()
{
    // An earlier attempt in the run, answered: its answers are not the new one's.
    m_form->StartPaper(QStringLiteral("T01"), QStringLiteral("01"));
    m_form->FChoiceGroups[0]->setItemIndex(0);
    m_form->FBlankEdits[0]->setText(QStringLiteral("stale"));
    m_form->BlankEditExit(m_form->FBlankEdits[0]);
    QCOMPARE(m_form->Attempt().BlankUser()[0], QStringLiteral("stale"));
    const int before = dbValue(QStringLiteral("select max(Exam_ID) from tbl_ExamMain")).toInt();
    m_form->StartPaper(QStringLiteral("T01"), QStringLiteral("02"));

    QVERIFY(gExamID > before);
    QCOMPARE(dbValue(QStringLiteral("select Exam_Code||'|'||Exam_Type||'|'||Exam_Execise||'|'||Exam_StartTime "
                                    "from tbl_ExamMain where Exam_ID=%1")
                         .arg(gExamID))
                 .toString(),
             QStringLiteral("T01|01|02|2026-03-04 09:08:07"));
    QVERIFY(dbValue(QStringLiteral("select Exam_HandOFF from tbl_ExamMain where Exam_ID=%1").arg(gExamID)).toInt() == 0);

    // 35 choice rows with their letters, nothing answered.
    const QString attempt = QStringLiteral("Exam_ID=%1").arg(gExamID);
    QCOMPARE(dbCount(attempt + " and Exam_Qtype='01' and Exam_qTable='tbl_Choice'"), 35);
    QCOMPARE(dbCount(attempt + " and Exam_userAnswer is not null"), 0);
    for (int q = 1; q <= 35; ++q) {
        const QString letter(QChar('A' + (q - 1) % 4));
        QCOMPARE(m_form->Attempt().ChoiceStd()[q - 1], letter);
        QCOMPARE(dbValue(QStringLiteral("select Exam_qStdAnswer from tbl_ExamQuestion where %1 and "
                                        "Exam_Qtype='01' and Exam_qNo=%2")
                             .arg(attempt)
                             .arg(q))
                     .toString(),
                 letter);
    }
    QCOMPARE(dbValue(QStringLiteral("select count(*) from tbl_ExamQuestion q join tbl_Choice c on "
                                    "c.Rec_ID=q.Exam_tblID where q.%1 and q.Exam_Qtype='01' and "
                                    "c.Rec_QNo=q.Exam_qNo and c.Rec_ExamID='T01'")
                         .arg(attempt))
                 .toInt(),
             35);

    // One row per "#"-part, empty parts counted; quote and "@" kept as they are.
    struct Blank {
        int qNo;
        const char *std;
    };
    const Blank blanks[] = {{1, "first@1st"}, {1, "second"}, {2, "it's@x"}, {3, "end"}, {3, ""}};
    QCOMPARE(dbCount(attempt + " and Exam_Qtype='02' and Exam_qTable='tbl_Blank'"), 5);
    for (int k = 1; k <= 5; ++k) {
        const Blank &blank = blanks[k - 1];
        QCOMPARE(m_form->Attempt().BlankStd()[k - 1], QString::fromUtf8(blank.std));
        QCOMPARE(m_form->Attempt().BlankQNo()[k - 1], blank.qNo);
        QCOMPARE(dbValue(QStringLiteral("select Exam_qNo||'|'||Exam_qStdAnswer from tbl_ExamQuestion "
                                        "where %1 and Exam_blIndex=%2")
                             .arg(attempt)
                             .arg(k))
                     .toString(),
                 QStringLiteral("%1|%2").arg(blank.qNo).arg(QString::fromUtf8(blank.std)));
    }
    QCOMPARE(m_form->Attempt().BlankStd()[5], QString());
    QCOMPARE(m_form->Attempt().ChoiceUser()[0], QString());
    QCOMPARE(m_form->Attempt().BlankUser()[0], QString());

    // The blank rows are held open for the answer sheet.
    QVERIFY(DM_Exam->qry_question->active());
    QCOMPARE(DM_Exam->qry_question->recordCount(), 5);
}

// A delivered written paper gives 35 choice rows and one row per blank.
void tst_form_bs::startPaperOnDeliveredPaper()
{
    const QString code =
        dbValue(QStringLiteral("select Exam_ID from tbl_ExamInfo where Exam_Type='01' and Exam_ID not like 'T0%' "
                               "order by Exam_ID"))
            .toString();
    if (code.isEmpty())
        QSKIP("the bank holds no delivered written paper");
    platform::db::Query blanks;
    blanks.setConnection(DM_Exam->conn);
    blanks.setSql("select Rec_Answer from tbl_Blank where Rec_ExamID='" + code + "'");
    blanks.open();
    int expected = 0;
    for (; !blanks.eof(); blanks.next())
        expected += blanks.field(0).asString().count(QLatin1Char('#')) + 1;
    startAndLoad(code);
    QCOMPARE(dbCount(QStringLiteral("Exam_ID=%1 and Exam_Qtype='01'").arg(gExamID)), 35);
    QCOMPARE(dbCount(QStringLiteral("Exam_ID=%1 and Exam_Qtype='02'").arg(gExamID)), qMin(expected, 15));
    QCOMPARE(dbCount(QStringLiteral("Exam_ID=%1 and Exam_qStdAnswer is null").arg(gExamID)), 0);
    QCOMPARE(gExamCode, code);
}

void tst_form_bs::blankSplit_data()
{
    QTest::addColumn<QStringList>("answers"); // Rec_Answer of fill-in questions 1, 2, ...
    QTest::addColumn<QStringList>("parts");   // the blanks' standard answers in index order
    QTest::addColumn<QList<int>>("questions"); // the blanks' question numbers
    QTest::newRow("two separators enclose an empty blank") << QStringList{"a##b"} << QStringList{"a", "", "b"}
                                                           << QList<int>{1, 1, 1};
    QTest::newRow("leading separator") << QStringList{"#x"} << QStringList{"", "x"} << QList<int>{1, 1};
    QTest::newRow("a lone separator is two empty blanks") << QStringList{"#"} << QStringList{"", ""}
                                                          << QList<int>{1, 1};
    QTest::newRow("empty answer is one blank") << QStringList{""} << QStringList{""} << QList<int>{1};
    QTest::newRow("across questions") << QStringList{"a@b#c", "d", "e#"} << QStringList{"a@b", "c", "d", "e", ""}
                                      << QList<int>{1, 1, 2, 3, 3};
    QTest::newRow("past fifteen blanks only the first fifteen")
        << QStringList{"1#2#3#4#5#6#7#8", "9#10#11#12#13#14#15#16#17"}
        << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"}
        << QList<int>{1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2};
}

// How the fill-in answers become blanks: one per "#"-part, empty parts counted.
void tst_form_bs::blankSplit()
{
    QFETCH(QStringList, answers);
    QFETCH(QStringList, parts);
    QFETCH(QList<int>, questions);
    static int paper = 0;
    const QString code = QStringLiteral("S%1").arg(++paper);
    QString sql = QStringLiteral("insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type) values('%1','Split','09');").arg(code);
    for (int q = 1; q <= answers.size(); ++q)
        sql += QStringLiteral("insert into tbl_Blank(Rec_ExamID,Rec_QNo,Rec_Title,Rec_Answer) values('%1',%2,'q','%3');")
                   .arg(code)
                   .arg(q)
                   .arg(answers[q - 1]);
    QVERIFY(m_folder->exec(sql));

    m_form->StartPaper(code, QStringLiteral("01"));
    QCOMPARE(dbCount(QStringLiteral("Exam_ID=%1 and Exam_Qtype='02'").arg(gExamID)), parts.size());
    for (int k = 0; k < 15; ++k) {
        QCOMPARE(m_form->Attempt().BlankStd()[k], parts.value(k));
        if (k >= parts.size())
            continue;
        QCOMPARE(m_form->Attempt().BlankQNo()[k], questions[k]);
        QCOMPARE(dbValue(QStringLiteral("select Exam_qNo||'|'||Exam_qStdAnswer from tbl_ExamQuestion where "
                                        "Exam_ID=%1 and Exam_blIndex=%2")
                             .arg(gExamID)
                             .arg(k + 1))
                     .toString(),
                 QStringLiteral("%1|%2").arg(questions[k]).arg(parts[k]));
    }
}

// A paper whose code and answers would break statement text spliced from them,
// walked from its start to its hand-in: the bank gets every value as it is,
// the sheet shows that paper and no other, and not one statement the bank ran
// on the way holds a value in its text.
void tst_form_bs::statementsBindEveryValue()
{
    const QString code = QStringLiteral("Q'1");
    QString sql = QStringLiteral("insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type) values('Q''1','Quoted','01');");
    for (int q = 1; q <= 35; ++q)
        sql += QStringLiteral("insert into tbl_Choice(Rec_ExamID,Rec_QNo,Rec_Title,Rec_Answer) values('Q''1',%1,"
                              "'Quoted %1','%2');")
                   .arg(q)
                   .arg(QChar('A' + (q - 1) % 4));
    sql += QStringLiteral("insert into tbl_Blank(Rec_ExamID,Rec_QNo,Rec_Title,Rec_Answer) values"
                          "('Q''1',1,'Quoted blank 1','it''s#a''b@c'),('Q''1',2,'Quoted blank 2','x');");
    QVERIFY(m_folder->exec(sql));
    const QStringList values{code, QStringLiteral("Quoted"), QStringLiteral("it's"), QStringLiteral("a'b"),
                             QStringLiteral("o'k")};

    StatementLog log;
    m_form->StartPaper(code, QStringLiteral("01"));
    const int attempt = gExamID;
    QCOMPARE(dbValue(QStringLiteral("select Exam_Code from tbl_ExamMain where Exam_ID=?"), {attempt}).toString(), code);
    QCOMPARE(dbValue(QStringLiteral("select group_concat(Exam_qStdAnswer,'|') from (select Exam_qStdAnswer from "
                                    "tbl_ExamQuestion where Exam_ID=? and Exam_Qtype='02' order by Exam_blIndex)"),
                     {attempt})
                 .toString(),
             QStringLiteral("it's|a'b@c|x"));
    QCOMPARE(dbValue(QStringLiteral("select count(*) from tbl_ExamQuestion where Exam_ID=? and Exam_Qtype='01'"),
                     {attempt})
                 .toInt(),
             35);

    // The sheet shows this paper's questions: 35 choices and its two fill-in questions.
    m_form->LoadPaper();
    QCOMPARE(gExamCode, code);
    QCOMPARE(gBlankFrames[1]->isHidden(), false);
    QVERIFY(!gBlankFrames[2] || gBlankFrames[2]->isHidden());
    QCOMPARE(gChoiceFrames[34]->lbl_test->text(), QStringLiteral("35."));

    // Question 7's letter and a blank with a quote, stored in their own rows.
    m_form->scBox_answer->scrollInView(m_form->FChoiceGroups[6]);
    QTest::mouseClick(m_form->FChoiceGroups[6]->button(2), Qt::LeftButton);
    typeIntoBlank(1, QStringLiteral("o'k"));
    QCOMPARE(dbValue(QStringLiteral("select group_concat(Exam_qNo||':'||Exam_userAnswer,'|') from tbl_ExamQuestion "
                                    "where Exam_ID=? and Exam_userAnswer is not null"),
                     {attempt})
                 .toString(),
             QStringLiteral("7:C|1:o'k")); // blank 2 is question 1's

    // Resumed, the attempt comes back as stored; handed in, it is scored by it.
    clearSheet();
    QVERIFY(m_form->RestorePaper());
    QCOMPARE(gExamID, attempt);
    QCOMPARE(gExamCode, code);
    QCOMPARE(m_form->FBlankEdits[1]->text(), QStringLiteral("o'k"));
    QCOMPARE(m_form->FChoiceGroups[6]->itemIndex(), 2);
    m_form->ScorePaper();
    QCOMPARE(m_form->Label_TotalScore->text(), QStringLiteral("2"));
    QCOMPARE(dbValue(QStringLiteral("select Exam_HandOFF||'|'||Exam_Score from tbl_ExamMain where Exam_ID=?"), {attempt})
                 .toString(),
             QStringLiteral("1|2"));
    QCOMPARE(dbValue(QStringLiteral("select count(*) from tbl_ExamQuestion where Exam_ID=? and Exam_qCorrect<>0"),
                     {attempt})
                 .toInt(),
             1);

    // The checks above bind their values too.
    QVERIFY(log.sameConnection());
    QVERIFY(log.texts.size() > 35);
    const QRegularExpression key(QStringLiteral("Exam_ID\\s*=\\s*%1\\b").arg(attempt));
    for (const QString &text : std::as_const(log.texts)) {
        for (QString value : values) {
            QVERIFY2(!text.contains(value), qPrintable(text));
            QVERIFY2(!text.contains(value.replace(QLatin1Char('\''), QLatin1String("''"))), qPrintable(text));
        }
        QVERIFY2(!text.contains(key), qPrintable(text));
    }
}

void tst_form_bs::layoutStacksFramesWithoutGaps()
{
    startAndLoad(QStringLiteral("T01"));
    QCOMPARE(gExamCode, QStringLiteral("T01"));
    platform::ScrollBox *box = m_form->ScrollBox_back;
    const int C = box->clientWidth();
    const int B = box->width();
    QVERIFY(C < B);
    QCOMPARE(m_form->pnl_Choice->text(), QStringLiteral("一、选择题(每题2分，共70分)"));
    QCOMPARE(m_form->pnl_Blank->text(), QStringLiteral("二、填空题(每空2分，共30分)"));

    int y = m_form->pnl_Choice->y() + m_form->pnl_Choice->height();
    QCOMPARE(y, 121);
    for (int i = 0; i < 35; ++i) {
        TFrame_Choice *frame = gChoiceFrames[i];
        QVERIFY(frame && frame->isVisible());
        QCOMPARE(frame->objectName(), QStringLiteral("Frame_Choice%1").arg(i));
        QCOMPARE(frame->geometry(), QRect(0, y, C - 40, frame->height()));
        QCOMPARE(frame->lbl_test->text(), QStringLiteral("%1.").arg(i + 1));
        int sum = 0;
        for (QWidget *panel : {frame->Panel_Test, frame->Panel_A, frame->Panel_B, frame->Panel_C, frame->Panel_D}) {
            QCOMPARE(panel->y(), sum);
            sum += panel->height();
        }
        QCOMPARE(frame->height(), sum);
        QCOMPARE(frame->Panel_Test->height(), frame->img_Choice->height());
        y += frame->height();
    }
    // The tall question pushes everything below it down.
    QVERIFY(gChoiceFrames[4]->Panel_Test->height() > gChoiceFrames[3]->Panel_Test->height() + 30);
    QCOMPARE(m_form->dbrv_Choice->width(), B - 100);
    QCOMPARE(m_form->DBRV_D->width(), B - 100);
    QCOMPARE(m_form->DBRV_Blank->width(), B - 100);

    QCOMPARE(m_form->pnl_Blank->geometry(), QRect(0, y, C, 41));
    y += 41;
    for (int i = 0; i < 3; ++i) {
        TFrame_Blank *frame = gBlankFrames[i];
        QVERIFY(frame && frame->isVisible());
        QCOMPARE(frame->objectName(), QStringLiteral("Frame_blank%1").arg(i));
        QCOMPARE(frame->geometry(), QRect(0, y, C - 40, frame->Panel_Test->height()));
        QCOMPARE(frame->lbl_test->text(), QStringLiteral("%1.").arg(i + 1));
        y += frame->height();
    }
    QCOMPARE(gBlankFrames.size(), 15);
    // The page scrolls to the end of the last frame.
    QCOMPARE(box->contents()->height(), y);
}

void tst_form_bs::layoutReusesFramesAndHidesSurplus()
{
    startAndLoad(QStringLiteral("T02"));
    const QVector<TFrame_Choice *> choiceFrames = gChoiceFrames;
    QVector<TFrame_Blank *> blankFrames = gBlankFrames;
    for (int i = 0; i < 5; ++i)
        QVERIFY(blankFrames[i] && blankFrames[i]->isVisible());
    for (int i = 5; i < 15; ++i)
        QVERIFY(!blankFrames[i] || blankFrames[i]->isHidden());

    // Three questions after five: frames 4 and 5 hidden, the rest moved up.
    startAndLoad(QStringLiteral("T01"));
    QCOMPARE(gChoiceFrames, choiceFrames);
    QCOMPARE(gBlankFrames, blankFrames);
    for (int i = 0; i < 3; ++i)
        QVERIFY(gBlankFrames[i]->isVisible());
    QVERIFY(gBlankFrames[3]->isHidden());
    QVERIFY(gBlankFrames[4]->isHidden());
    TFrame_Choice *last = gChoiceFrames[34];
    QCOMPARE(m_form->pnl_Blank->y(), last->y() + last->height());
    QCOMPARE(gBlankFrames[0]->y(), m_form->pnl_Blank->y() + 41);
    QCOMPARE(gBlankFrames[2]->lbl_test->text(), QStringLiteral("3."));
    TFrame_Blank *third = gBlankFrames[2];
    QCOMPARE(m_form->ScrollBox_back->contents()->height(), third->y() + third->height());

    // No fill-in questions: every blank frame hidden, the heading still placed.
    startAndLoad(QStringLiteral("T03"));
    for (int i = 0; i < 5; ++i)
        QVERIFY(gBlankFrames[i]->isHidden());
    QCOMPARE(m_form->pnl_Blank->y(), gChoiceFrames[34]->y() + gChoiceFrames[34]->height());

    // Five again: the hidden frames come back at their new places.
    startAndLoad(QStringLiteral("T02"));
    QCOMPARE(gBlankFrames, blankFrames);
    for (int i = 0; i < 5; ++i) {
        QVERIFY(gBlankFrames[i]->isVisible());
        QCOMPARE(gBlankFrames[i]->lbl_test->text(), QStringLiteral("%1.").arg(i + 1));
    }
    QCOMPARE(gBlankFrames[4]->y(), gBlankFrames[3]->y() + gBlankFrames[3]->height());
}

void tst_form_bs::layoutScrollsBothSidesToTop()
{
    startAndLoad(QStringLiteral("T01"));
    // A result list left from a handed-in paper, and both sides scrolled down.
    m_form->ListView_Answer->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("1"), QStringLiteral("A")}));
    m_form->ListView_Answer->setColumnWidth(1, 100);
    m_form->SetAnswerBoxWidth(300);
    m_form->ScrollBox_back->setVertPosition(3000);
    m_form->scBox_answer->setVertPosition(1500);
    QVERIFY(m_form->ScrollBox_back->vertPosition() > 0);

    startAndLoad(QStringLiteral("T02"));
    QCOMPARE(m_form->ScrollBox_back->vertPosition(), 0);
    QVERIFY(inView(m_form->scBox_answer, m_form->Label1));
    QCOMPARE(m_form->ListView_Answer->topLevelItemCount(), 0);
    QCOMPARE(m_form->ListView_Answer->columnWidth(0), 40);
    QCOMPARE(m_form->ListView_Answer->columnWidth(1), 67);
    QCOMPARE(m_form->ListView_Answer->columnWidth(2), 67);
    QCOMPARE(m_form->ListView_Answer->columnWidth(3), 40);
    QCOMPARE(m_form->scBox_answer->width(), 225);
    QCOMPARE(m_form->scBox_answer->x() + 225, m_form->width());
}

void tst_form_bs::choiceClickStoresAndScrolls_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("B in question 7 shows question 8") << 6 << 1 << "B" << true;
    QTest::newRow("A in question 1 shows question 2") << 0 << 0 << "A" << true;
    QTest::newRow("D in question 34 shows question 35") << 33 << 3 << "D" << true;
    QTest::newRow("C in question 35 scrolls nothing") << 34 << 2 << "C" << false;
}

void tst_form_bs::choiceClickStoresAndScrolls()
{
    QFETCH(int, group);
    QFETCH(int, button);
    QFETCH(QString, letter);
    QFETCH(bool, scrolls);
    startAndLoad(QStringLiteral("T01"));
    clearSheet();
    platform::RadioGroup *radio = m_form->FChoiceGroups[group];
    QCOMPARE(radio->title(), QStringLiteral("试题%1").arg(group + 1));
    QCOMPARE(radio->geometry(), QRect(5, 80 + 50 * group, 150, 40));
    m_form->scBox_answer->scrollInView(radio);
    const int before = m_form->ScrollBox_back->vertPosition();

    QTest::mouseClick(radio->button(button), Qt::LeftButton);

    QCOMPARE(radio->itemIndex(), button);
    QCOMPARE(radio->color(), QColor(0, 128, 128));
    QCOMPARE(m_form->Attempt().ChoiceUser()[group], letter);
    QCOMPARE(userAnswer(QStringLiteral("Exam_ID=%1 and Exam_Qtype='01' and Exam_qNo=%2").arg(gExamID).arg(group + 1))
                 .toString(),
             letter);
    QCOMPARE(dbCount(QStringLiteral("Exam_ID=%1 and Exam_userAnswer is not null").arg(gExamID)), 1);
    if (scrolls)
        QVERIFY(inView(m_form->ScrollBox_back, gChoiceFrames[group + 1]));
    else
        QCOMPARE(m_form->ScrollBox_back->vertPosition(), before);

    // Another letter in the same group replaces the stored one.
    const int other = (button + 1) % 4;
    QTest::mouseClick(radio->button(other), Qt::LeftButton);
    QCOMPARE(userAnswer(QStringLiteral("Exam_ID=%1 and Exam_Qtype='01' and Exam_qNo=%2").arg(gExamID).arg(group + 1))
                 .toString(),
             QString(QChar('A' + other)));
    // Clicking the chosen letter again cannot take the choice back.
    QTest::mouseClick(radio->button(other), Qt::LeftButton);
    QCOMPARE(radio->itemIndex(), other);
}

void tst_form_bs::blankLeaveStores_data()
{
    QTest::addColumn<QString>("first");  // typed and left first; null: never
    QTest::addColumn<QString>("second"); // typed and left then
    QTest::addColumn<QVariant>("stored");
    const QVariant null;
    QTest::newRow("nothing typed stays Null") << QString() << "" << null;
    QTest::newRow("blanks only stay Null") << QString() << "   " << null;
    QTest::newRow("new answer") << QString() << "abc" << QVariant("abc");
    QTest::newRow("quote and at stored unchanged") << QString() << "it's@x" << QVariant("it's@x");
    QTest::newRow("removed answer becomes empty") << "abc" << "" << QVariant("");
    QTest::newRow("blanks over an answer make it empty") << "abc" << "  " << QVariant("");
    QTest::newRow("changed answer kept with its blanks") << "abc" << " abd " << QVariant(" abd ");
    QTest::newRow("same answer with blanks stores nothing") << "abc" << "  abc" << QVariant("abc");
    QTest::newRow("letter case is a change") << "abc" << "ABC" << QVariant("ABC");
}

void tst_form_bs::blankLeaveStores()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QVariant, stored);
    startAndLoad(QStringLiteral("T01"));
    clearSheet();
    if (!first.isNull())
        typeIntoBlank(1, first);
    typeIntoBlank(1, second);

    QCOMPARE(m_form->Attempt().BlankUser()[1], second);
    const QVariant value = userAnswer(QStringLiteral("Exam_ID=%1 and Exam_blIndex=2").arg(gExamID));
    QCOMPARE(value.isNull(), stored.isNull());
    if (!stored.isNull())
        QCOMPARE(value.toString(), stored.toString());
    // Only blank 2's row was written.
    QCOMPARE(dbCount(QStringLiteral("Exam_ID=%1 and Exam_blIndex<>2 and Exam_userAnswer is not null").arg(gExamID)), 0);
}

void tst_form_bs::blankEnterScrollsToItsQuestion()
{
    startAndLoad(QStringLiteral("T01"));
    m_form->ScrollBox_back->setVertPosition(0);
    // Blank 3 belongs to fill-in question 2.
    QLineEdit *edit = m_form->FBlankEdits[2];
    m_form->scBox_answer->scrollInView(edit);
    QTest::mouseClick(edit, Qt::LeftButton);
    QTRY_VERIFY(edit->hasFocus());
    QVERIFY(inView(m_form->ScrollBox_back, gBlankFrames[1]));
    QVERIFY(!inView(m_form->ScrollBox_back, gChoiceFrames[0]));
    QTest::mouseClick(m_form->FBlankEdits[14], Qt::LeftButton);
}

// T01 has five blanks: field 10 has no row and no question of this paper;
// entering it scrolls nothing, leaving it writes no row at all.
void tst_form_bs::surplusBlankFieldStoresNothing()
{
    startAndLoad(QStringLiteral("T01"));
    m_form->ScrollBox_back->setVertPosition(0);
    typeIntoBlank(9, QStringLiteral("stray"));
    QCOMPARE(m_form->ScrollBox_back->vertPosition(), 0);
    QCOMPARE(m_form->Attempt().BlankUser()[9], QStringLiteral("stray"));
    QCOMPARE(dbCount(QStringLiteral("Exam_ID=%1 and Exam_userAnswer is not null").arg(gExamID)), 0);
    QCOMPARE(dbCount(QStringLiteral("Exam_ID=%1").arg(gExamID)), 40);
    QCOMPARE(m_messages->shown().size(), 0);
}

void tst_form_bs::restoreRefusals_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("text");
    QTest::newRow("no written attempt")
        << "update tbl_ExamMain set Exam_Type='09' where Exam_Type='01';"
           "insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_Execise) values('X','02','01');"
        << "你还没有进行过笔试练习，不能进行恢复现场操作！";
    QTest::newRow("latest handed in, an earlier one open")
        << "insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_Execise,Exam_HandOFF) values('T01','01','01',0);"
           "insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_Execise,Exam_HandOFF) values('T01','01','02',1);"
        << "抱歉，你上次笔试练习已经交卷，不能进行恢复现场操作！";
}

void tst_form_bs::restoreRefusals()
{
    QFETCH(QString, setup);
    QFETCH(QString, text);
    QVERIFY(m_folder->exec(setup));
    gExamID = 4242;
    gExamCode = QStringLiteral("keep");
    gMinuteLeft = 11;
    gSecondLeft = 22;
    m_messages->clear();

    QVERIFY(!m_form->RestorePaper());

    QCOMPARE(DM_Exam->qryRead->sql(),
             QStringLiteral("select * from tbl_ExamMain where Exam_Type='01' order by Exam_ID Desc"));
    QCOMPARE(m_messages->shown().size(), 1);
    const testing_support::ShownBox box = m_messages->shown().first();
    QCOMPARE(box.text, text);
    QCOMPARE(box.caption, QStringLiteral("Oravik"));
    QCOMPARE(box.buttons, MsgButtons::Ok);
    QCOMPARE(box.icon, MsgIcon::None);
    QCOMPARE(gExamID, 4242);
    QCOMPARE(gExamCode, QStringLiteral("keep"));
    QCOMPARE(gMinuteLeft, 11);
    QCOMPARE(gSecondLeft, 22);
}

void tst_form_bs::restoreBringsBackAnswersAndTime()
{
    // Attempt A on T01: question 3 answered "C", blanks 1 and 3 typed.
    startAndLoad(QStringLiteral("T01"));
    clearSheet();
    const int attemptA = gExamID;
    QTest::mouseClick(m_form->FChoiceGroups[2]->button(2), Qt::LeftButton);
    typeIntoBlank(0, QStringLiteral("first"));
    typeIntoBlank(2, QStringLiteral("it's"));
    QVERIFY(m_folder->exec(
        QStringLiteral("update tbl_ExamMain set Minute_Left=37,Second_Left=12 where Exam_ID=%1").arg(attemptA)));

    // Attempt B started later in the run (then counted as another program's),
    // so that the held-open blank rows belong to B when A is resumed.
    startAndLoad(QStringLiteral("T02"));
    const int attemptB = gExamID;
    QVERIFY(m_folder->exec(QStringLiteral("update tbl_ExamMain set Exam_Type='02' where Exam_ID=%1").arg(attemptB)));
    clearSheet();
    m_messages->clear();

    QVERIFY(m_form->RestorePaper());
    QVERIFY(m_messages->shown().isEmpty());
    QCOMPARE(gExamID, attemptA);
    QCOMPARE(gExamCode, QStringLiteral("T01"));
    QCOMPARE(gMinuteLeft, 37);
    QCOMPARE(gSecondLeft, 12);
    QCOMPARE(m_form->Attempt().ChoiceUser()[2], QStringLiteral("C"));
    QCOMPARE(m_form->Attempt().ChoiceStd()[2], QStringLiteral("C"));
    QCOMPARE(m_form->Attempt().BlankStd()[2], QStringLiteral("it's@x"));
    QCOMPARE(m_form->Attempt().BlankQNo().mid(0, 5), QVector<int>({1, 1, 2, 3, 3}));

    // The restored letter is selected and coloured; the others are not.
    QCOMPARE(m_form->FChoiceGroups[2]->itemIndex(), 2);
    QCOMPARE(m_form->FChoiceGroups[2]->color(), QColor(0, 128, 128));
    QCOMPARE(m_form->FChoiceGroups[3]->itemIndex(), -1);
    QVERIFY(m_form->FChoiceGroups[3]->parentColor());
    QCOMPARE(m_form->FBlankEdits[0]->text(), QStringLiteral("first"));
    QCOMPARE(m_form->FBlankEdits[1]->text(), QString());
    QCOMPARE(m_form->FBlankEdits[2]->text(), QStringLiteral("it's"));
    // Placing the letter stored it again, unchanged.
    QCOMPARE(userAnswer(QStringLiteral("Exam_ID=%1 and Exam_Qtype='01' and Exam_qNo=3").arg(attemptA)).toString(),
             QStringLiteral("C"));

    // A blank typed now lands in A's row, not in B's.
    m_form->LoadPaper();
    typeIntoBlank(1, QStringLiteral("second"));
    QCOMPARE(userAnswer(QStringLiteral("Exam_ID=%1 and Exam_blIndex=2").arg(attemptA)).toString(),
             QStringLiteral("second"));
    QCOMPARE(dbCount(QStringLiteral("Exam_ID=%1 and Exam_userAnswer is not null").arg(attemptB)), 0);
}

void tst_form_bs::restoreWithoutSavedTimeGivesZero()
{
    // A start stores the full countdown with its row.
    m_form->StartPaper(QStringLiteral("T03"), QStringLiteral("01"));
    gMinuteLeft = 12;
    gSecondLeft = 5;
    QVERIFY(m_form->RestorePaper());
    QCOMPARE(gMinuteLeft, 90);
    QCOMPARE(gSecondLeft, 0);
    // A row whose time was never stored reads as none left.
    QVERIFY(m_folder->exec(
        QStringLiteral("update tbl_ExamMain set Minute_Left=NULL,Second_Left=NULL where Exam_ID=%1").arg(gExamID)));
    QVERIFY(m_form->RestorePaper());
    QCOMPARE(gMinuteLeft, 0);
    QCOMPARE(gSecondLeft, 0);
}

// Storing a restored letter fails (the bank refuses writes): the resumption
// ends there with the error for its caller to show, once, and does not
// report success.
void tst_form_bs::restoreEndsAtAStoringError()
{
    m_form->StartPaper(QStringLiteral("T01"), QStringLiteral("01"));
    QVERIFY(m_folder->exec(QStringLiteral("update tbl_ExamQuestion set Exam_userAnswer='B' where Exam_ID=%1 and "
                                          "Exam_Qtype='01' and Exam_qNo in (3,5,9)")
                               .arg(gExamID)));
    clearSheet();
    QVERIFY(m_folder->exec(QStringLiteral("create trigger refuse_answers before update of Exam_userAnswer on "
                                          "tbl_ExamQuestion begin select raise(abort, 'refused'); end;")));
    m_messages->clear();
    bool raised = false;
    bool result = false;
    try {
        result = m_form->RestorePaper();
    } catch (const platform::Error &) {
        raised = true;
    }
    QVERIFY(m_folder->exec(QStringLiteral("drop trigger refuse_answers")));
    QVERIFY(raised);
    QVERIFY(!result);
    QCOMPARE(m_messages->shown().size(), 0);
    // The sheet shows none of it; the bank keeps the letters.
    QCOMPARE(m_form->FChoiceGroups[2]->itemIndex(), -1);
    QCOMPARE(m_form->FChoiceGroups[8]->itemIndex(), -1);
    QCOMPARE(dbCount(QStringLiteral("Exam_ID=%1 and Exam_userAnswer='B'").arg(gExamID)), 3);
}

void tst_form_bs::showAnswerSheetHidesSheetOnly()
{
    QWidget *sheet = m_form->scBox_answer->contents();
    m_form->ShowAnswerSheet(false);
    const QList<QWidget *> controls = sheet->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    int hidden = 0;
    for (QWidget *control : controls) {
        if (control == m_form->ListView_Answer)
            continue;
        QVERIFY2(control->isHidden(), qPrintable(control->objectName()));
        ++hidden;
    }
    // "答 题 纸", two headings, 35 groups, 15 numbers, 15 fields, the spacer.
    QCOMPARE(hidden, 1 + 2 + 35 + 15 + 15 + 1);
    QVERIFY(m_form->ListView_Answer->isHidden());
    m_form->ShowAnswerSheet(true);
    for (QWidget *control : controls)
        QCOMPARE(control->isHidden(), control == m_form->ListView_Answer);
    QVERIFY(!m_form->FBlankEdits[14]->isHidden());
}

// Dragging the splitter left widens the answer box; the paper takes the rest.
void tst_form_bs::splitterMovesTheBorder()
{
    m_form->SetAnswerBoxWidth(225);
    QWidget *splitter = m_form->Splitter1;
    QCOMPARE(splitter->x() + splitter->width(), m_form->scBox_answer->x());
    const QPoint grip(1, splitter->height() / 2);
    QTest::mousePress(splitter, Qt::LeftButton, Qt::NoModifier, grip);
    QMouseEvent move(QEvent::MouseMove, QPointF(grip - QPoint(60, 0)), QPointF(splitter->mapToGlobal(grip - QPoint(60, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(splitter, &move);
    QTest::mouseRelease(splitter, Qt::LeftButton, Qt::NoModifier, splitter->mapFromGlobal(move.globalPosition().toPoint()));
    QCOMPARE(m_form->scBox_answer->width(), 285);
    QCOMPARE(m_form->scBox_answer->x() + 285, m_form->width());
    QCOMPARE(m_form->Panel3->width(), m_form->width() - 285 - splitter->width());
    QCOMPARE(m_form->ScrollBox_back->width(), m_form->Panel3->width());
    m_form->SetAnswerBoxWidth(225);
}

void tst_form_bs::mouseWheel_data()
{
    QTest::addColumn<QString>("over"); // paper, sheet or list
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("lines");   // lines moved, + down, - up
    QTest::addColumn<bool>("direct"); // the handler called as such, not by an event
    QTest::newRow("paper notch up") << "paper" << 120 << -13 << false;
    QTest::newRow("paper notch down") << "paper" << -120 << 13 << false;
    QTest::newRow("paper small up") << "paper" << 5 << -1 << false;
    QTest::newRow("paper small down") << "paper" << -5 << 1 << false;
    QTest::newRow("paper two notches down") << "paper" << -240 << 25 << false;
    // No event has a zero vertical delta (that is a sideways wheel).
    QTest::newRow("paper zero") << "paper" << 0 << -1 << true;
    QTest::newRow("sheet notch down") << "sheet" << -120 << 1 << false;
    QTest::newRow("sheet notch up") << "sheet" << 120 << -1 << false;
    QTest::newRow("sheet big down") << "sheet" << -600 << 1 << false;
    QTest::newRow("result list") << "list" << -120 << 0 << false;
    QTest::newRow("result list by the handler") << "list" << -120 << 0 << true;
}

void tst_form_bs::mouseWheel()
{
    QFETCH(QString, over);
    QFETCH(int, delta);
    QFETCH(int, lines);
    QFETCH(bool, direct);
    startAndLoad(QStringLiteral("T01"));
    const bool list = over == QLatin1String("list");
    m_form->ListView_Answer->setVisible(list);
    m_form->ShowAnswerSheet(!list);
    platform::ScrollBox *box = over == QLatin1String("paper") ? m_form->ScrollBox_back : m_form->scBox_answer;
    box->setVertPosition(400);
    const int paperBefore = m_form->ScrollBox_back->vertPosition();
    const int sheetBefore = m_form->scBox_answer->vertPosition();

    // The event goes to whatever lies under the pointer; the form decides.
    QWidget *target = list ? m_form->ListView_Answer->viewport() : box->viewport();
    const QPoint local(target->width() / 2, target->height() / 2);
    const QPoint formPos = m_form->mapFromGlobal(target->mapToGlobal(local));
    bool handled = false;
    if (direct) {
        m_form->FormMouseWheel(delta, formPos, handled);
        QCOMPARE(handled, over == QLatin1String("paper"));
    } else {
        QWheelEvent event(QPointF(local), QPointF(target->mapToGlobal(local)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }

    if (over == QLatin1String("paper")) {
        QCOMPARE(m_form->ScrollBox_back->vertPosition(), paperBefore + 8 * lines);
        QCOMPARE(m_form->scBox_answer->vertPosition(), sheetBefore);
    } else {
        QCOMPARE(m_form->scBox_answer->vertPosition(), sheetBefore + 8 * lines);
        QCOMPARE(m_form->ScrollBox_back->vertPosition(), paperBefore);
    }
    m_form->ListView_Answer->hide();
    m_form->ShowAnswerSheet(true);
}

// The three "模拟" of the top bar: the underline lies inside the label, a dark
// line under the whole text.
void tst_form_bs::underlinedLabelsShowTheirLine()
{
    QList<QLabel *> labels;
    for (QLabel *label : m_form->Panel1->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (label->text() == QStringLiteral("模拟"))
            labels << label;
    QCOMPARE(labels.size(), 3);
    for (QLabel *label : labels) {
        QVERIFY(label->font().underline());
        QVERIFY(label->geometry().bottom() < m_form->Panel1->height());
        const QImage image = label->grab().toImage();
        const int textWidth = QFontMetrics(label->font()).horizontalAdvance(label->text());
        bool line = false;
        for (int y = image.height() / 2; y < image.height() && !line; ++y) {
            int dark = 0;
            for (int x = 0; x < textWidth && x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
            line = dark >= textWidth * 9 / 10;
        }
        QVERIFY2(line, qPrintable(QStringLiteral("no underline at x %1").arg(label->x())));
    }
}

// "交    卷", "答案分析" and "返    回": flat buttons of 100 by 25 with a
// picture beside the caption, its bar-coloured ground see-through.
void tst_form_bs::bottomButtonsCarryPictures()
{
    for (QToolButton *button : {m_form->SpeedButton_Score, m_form->SpeedButton_Analy, m_form->SpeedButton3}) {
        QCOMPARE(button->size(), QSize(100, 25));
        QVERIFY(button->autoRaise());
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        const QImage glyph = button->icon().pixmap(16, 16).toImage();
        QVERIFY2(!glyph.isNull(), qPrintable(button->objectName()));
        QCOMPARE(qAlpha(glyph.pixel(0, 15)), 0);
        int ink = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ink += qAlpha(glyph.pixel(x, y)) == 255 ? 1 : 0;
        QVERIFY(ink > 10);
    }
    QVERIFY(m_form->SpeedButton_Time->icon().isNull());
}

void tst_form_bs::boldSongTextInBoldSongFace_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("face");
    QTest::newRow("paper title") << "lbl_Title" << "Noto Serif CJK SC";
    QTest::newRow("choice caption") << "pnl_Choice" << "Noto Serif CJK SC";
    QTest::newRow("fill-in caption") << "pnl_Blank" << "Noto Serif CJK SC";
    QTest::newRow("remaining time") << "SpeedButton_Time" << "Noto Serif CJK SC";
    QTest::newRow("time note, not bold") << "Label11" << "AR PL UMing CN";
}

// The title is a carriage return and the paper's name: the name shows whole
// in the 40-pixel label, its glyphs not cut at the label's lower edge.
void tst_form_bs::titleShowsTheWholeName()
{
    QLabel *title = m_form->lbl_Title;
    title->setText(QChar(13) + QStringLiteral("笔试模拟试卷四"));
    QCOMPARE(title->height(), 40);
    const QImage image = title->grab().toImage();
    auto inkInRow = [&image](int y) {
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
        return false;
    };
    bool ink = false;
    for (int y = 0; y < image.height(); ++y)
        ink = ink || inkInRow(y);
    QVERIFY(ink);
    QVERIFY(!inkInRow(image.height() - 1));
}

void tst_form_bs::boldSongTextInBoldSongFace()
{
    QFETCH(QString, name);
    QFETCH(QString, face);
    auto *widget = m_form->findChild<QWidget *>(name);
    QVERIFY(widget);
    const QFontInfo info(widget->font());
    QCOMPARE(info.family(), face);
    QCOMPARE(info.bold(), face.startsWith(QLatin1String("Noto")));
}

// A paper's name and a question's number are the bank's text as it is: text
// that reads as HTML (tables nested 24 deep, which Qt's layout would never
// finish) shows as written, at once. A number that is no number is refused when
// the paper starts; a paper laid out again (resumed) over a changed bank shows it.
void tst_form_bs::bankTextShowsAsWritten()
{
    const QString nested = QStringLiteral("<table><tr><td>").repeated(24) + QStringLiteral("x");
    QVERIFY(m_folder->exec(QStringLiteral("insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type) values('H01','%1','01');"
                                          "insert into tbl_Choice(Rec_ExamID,Rec_QNo,Rec_Title,Rec_Answer) "
                                          "values('H01',1,'q','A');")
                               .arg(nested)));
    QElapsedTimer clock;
    clock.start();
    StartWrittenAttempt(QStringLiteral("H01"), nested, QStringLiteral("01"));
    QCoreApplication::processEvents(); // painted
    QVERIFY(m_folder->exec(QStringLiteral("update tbl_Choice set Rec_QNo='%1' where Rec_ExamID='H01'").arg(nested)));
    m_form->LoadPaper();
    QCoreApplication::processEvents();
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(m_form->lbl_Title->text(), QLatin1Char('\r') + nested);
    QCOMPARE(gChoiceFrames[0]->lbl_test->text(), nested + QLatin1Char('.'));
}

ORAVIK_TEST_MAIN(tst_form_bs)

#include "tst_form_bs.moc"
