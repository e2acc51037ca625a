// The written-test sheet's countdown, hand-in, scoring and leaving, over a copy
// of the delivered bank with a paper of our own: the verdicts of the scoring, what a hand-in stores and
// lists, both time-up rules, and the question before leaving the sheet.
#include "bank/DM.h"
#include "bank/pub_Function.h"
#include "bank/pub_head.h"
#include "platform/controls/radio_group.h"
#include "platform/controls/scroll_box.h"
#include "platform/core/guard.h"
#include "platform/core/messages.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/doc/fonts.h"
#include "platform/media/media_player.h"
#include "shell/main.h"
#include "tests/support/program_folder.h"
#include "tests/support/program_forms.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/test_main.h"
#include "written/clock.h"
#include "written/main_launchers.h"
#include "written/pas_form_bs.h"
#include "written/pas_form_bsAnaly.h"
#include "written/penexam_forms.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextCodec>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;
using testing_support::ScriptedMessages;
using testing_support::TempProgramFolder;

namespace {

// The whole text of the Yes/No question that the score button raises. The tests compare it whole,
// "\r" breaks included, so any change of wording or line breaks fails every hand-in test that
// checks it.
const QString kHandInQuestion = QStringLiteral(
    "您是否确定交卷？\r\r提示：交卷后系统将自动评分，并在窗口右部列出题目的答案\r"
    "双击右边列表框中相应的题目编号,可以查看该题目的答案分析\r并且左边的试卷部分也会跳到相应试题！");
// The exam time-up message comes with Ok alone and no question. The practice message below it
// comes with the Information icon instead.
const QString kExamTimeUp = QStringLiteral("考试时间已到，系统将自动进行评分");
const QString kPracticeTimeUp = QStringLiteral("交卷时间已到，当前处于练习模式下，您可以继续答题");
// The leave question has two wordings: the first while the paper is still open, the second once it
// has been handed in. leaveQuestion_data picks the expected wording by its handedIn column.
const QString kLeaveOpen = QStringLiteral("你还没有交卷，确定要退出笔试并返回主界面吗？");
const QString kLeaveHandedIn = QStringLiteral("确定要退出笔试并返回主界面吗？");

// gClock returns kStart from init onwards. Tests switch gClock to kHandIn just before handing in,
// so that Exam_EndTime can be compared with DateTimeText of a known moment.
const QDateTime kStart(QDate(2026, 5, 6), QTime(8, 30, 0));
const QDateTime kHandIn(QDate(2026, 5, 6), QTime(9, 45, 12));

// Our own paper "S01": 35 choices with the letters A, B, C, D in turn, and
// thirteen fill-in questions with fifteen blanks in all, among them alternatives,
// a quote and two questions of two blanks.
QString scoringPaper()
{
    // The values are spliced into the SQL text, not bound, so any quote inside an answer has to be
    // doubled here.
    QString sql = QStringLiteral("insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type) values('S01','S paper','01');");
    // The letter cycles as 'A' + (q - 1) % 4, so q = 1 gives A, q = 2 gives B, q = 4 gives D and q
    // = 5 gives A again. Neighbouring questions never share a letter, and a test gets a wrong
    // letter by adding one modulo 4.
    for (int q = 1; q <= 35; ++q)
        sql += QStringLiteral("insert into tbl_Choice(Rec_ExamID,Rec_QNo,Rec_Title,Answer_A,Answer_B,Answer_C,"
                              "Answer_D,Rec_Answer,Rec_Analy) values('S01',%1,'Question %1','a','b','c','d','%2',"
                              "'why');")
                   .arg(q)
                   .arg(QChar('A' + (q - 1) % 4));
    // Within an answer, "#" splits it into blanks and "@" separates alternatives for one blank.
    // Two of the thirteen answers hold a "#", so 13 + 2 = 15 blanks, one for each field of the
    // sheet. The doubled quotes leave '\0' in the bank, which handInStoresDatabaseComparison
    // checks.
    const QStringList answers = {"19", "对象@实例对象", "维护@软件维护@维护阶段", "4#3", "x", "''\\0''",
                                 "virtual", "private#public", "iomanip", "int@signed int", "++", "=0@= 0", "T"};
    // Blank positions run on across questions. Question 4 ("4#3") fills blanks 3 and 4, so
    // "''\\0''" lands at blank 6, "virtual" at blank 7 and "private" at blank 8 (all 0-based).
    for (int q = 1; q <= answers.size(); ++q)
        sql += QStringLiteral("insert into tbl_Blank(Rec_ExamID,Rec_QNo,Rec_Title,Rec_Answer,Rec_Analy) "
                              "values('S01',%1,'Blank question %1','%2','why');")
                   .arg(q)
                   .arg(answers[q - 1]);
    // Papers with fewer blanks than the sheet's fifteen fields: "S12" and "S14"
    // with 12 and 14 blanks, "SE" with 3, the last of them with an empty
    // standard answer.
    auto paper = [&sql](const QString &code, const QStringList &blankAnswers) {
        // Each extra paper gets 35 choices that all have the standard letter "A". None is ever
        // chosen, so its choice score stays 0.
        sql += QStringLiteral("insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type) values('%1','%1 paper','01');")
                   .arg(code);
        for (int q = 1; q <= 35; ++q)
            sql += QStringLiteral("insert into tbl_Choice(Rec_ExamID,Rec_QNo,Rec_Title,Answer_A,Answer_B,Answer_C,"
                                  "Answer_D,Rec_Answer,Rec_Analy) values('%1',%2,'Question %2','a','b','c','d','A',"
                                  "'why');")
                       .arg(code)
                       .arg(q);
        for (int q = 1; q <= blankAnswers.size(); ++q)
            sql += QStringLiteral("insert into tbl_Blank(Rec_ExamID,Rec_QNo,Rec_Title,Rec_Answer,Rec_Analy) "
                                  "values('%1',%2,'Blank question %2','%3','why');")
                       .arg(code)
                       .arg(q)
                       .arg(blankAnswers[q - 1]);
    };
    // Eleven answers, one of them "a#b", give 12 blanks. "l@m" is one blank with two alternatives.
    paper(QStringLiteral("S12"), {"a#b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l@m"});
    // Twelve answers with two "#" give 14 blanks.
    paper(QStringLiteral("S14"), {"a#b", "c", "d#e", "f", "g", "h", "i", "j", "k", "l", "m", "n"});
    // "q#" splits into "q" and an empty text, so SE has 3 blanks and the third one has an empty
    // standard answer.
    paper(QStringLiteral("SE"), {"p", "q#"});
    return sql;
}

// A paper of our own: its choice questions with the standard letters given, and
// one fill-in question per answer given ("#" between its blanks), every text
// bound as it is.
void addPaper(const QString &code, const QStringList &letters, const QStringList &blankAnswers)
{
    // Every value is bound as a parameter, so quotes, "@" and "#" reach the bank unchanged. All
    // rows go in under one transaction, which is committed at the end.
    platform::db::Query statement;
    statement.setConnection(DM_Exam->conn);
    platform::db::Transaction transaction(DM_Exam->conn);
    // The paper's name is its code.
    ExecQuery(&statement, QStringLiteral("insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type) values(?,?,'01')"),
              {code, code});
    // One choice row per letter given. A letter may be empty or longer than one character, and the
    // verdict and width tests depend on that.
    for (int q = 1; q <= letters.size(); ++q)
        ExecQuery(&statement,
                  QStringLiteral("insert into tbl_Choice(Rec_ExamID,Rec_QNo,Rec_Title,Answer_A,Answer_B,Answer_C,"
                                 "Answer_D,Rec_Answer,Rec_Analy) values(?,?,'Question','a','b','c','d',?,'why')"),
                  {code, q, letters[q - 1]});
    // One blank row per text given. The sheet splits a text at "#" into its blanks.
    for (int q = 1; q <= blankAnswers.size(); ++q)
        ExecQuery(&statement,
                  QStringLiteral("insert into tbl_Blank(Rec_ExamID,Rec_QNo,Rec_Title,Rec_Answer,Rec_Analy) "
                                 "values(?,?,'Blank question',?,'why')"),
                  {code, q, blankAnswers[q - 1]});
    transaction.commit();
}

// Turns raw GBK bytes into text, so that data rows can name characters by their byte values.
QString gbk(const char *bytes)
{
    return QTextCodec::codecForName("GBK")->toUnicode(QByteArray(bytes));
}

using testing_support::dbValue;

// Reads one column of the current attempt's tbl_ExamMain row. Both the column name and gExamID are
// spliced into the query.
QVariant mainColumn(const QString &column)
{
    return dbValue(QStringLiteral("select %1 from tbl_ExamMain where Exam_ID=%2").arg(column).arg(gExamID));
}

// The condition given is appended after "and" and picks one stored question of the current
// attempt.
QVariant correctFlag(const QString &where)
{
    return dbValue(QStringLiteral("select Exam_qCorrect from tbl_ExamQuestion where Exam_ID=%1 and %2")
                       .arg(gExamID)
                       .arg(where));
}

} // namespace

// QtTest runs the private slots in order and calls init and cleanup around each test function. The
// _data slots supply the rows for the slot of the same name.
class tst_form_bs_score : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void blankVerdicts_data();
    void blankVerdicts();
    void choiceVerdicts_data();
    void choiceVerdicts();
    void scoreLabels_data();
    void scoreLabels();
    void handInStoresDatabaseComparison();
    void handInAnsweredNoChangesNothing();
    void handInListsResults();
    void surplusBlanksScoreNothing_data();
    void surplusBlanksScoreNothing();
    void columnWidths_data();
    void columnWidths();
    void answeringClearsTheSheet();
    void countdownRunsDownToTimeUp();
    void examTimeUpHandsInWithoutQuestion();
    void practiceTimeUpAddsThirtyMinutes();
    void practiceTimeUpMessageLeavesTheCountdownRunning();
    void examTimeUpDuringHandInQuestion();
    void leaveQuestion_data();
    void leaveQuestion();
    void leavingStoresTheFieldBeingTyped_data();
    void leavingStoresTheFieldBeingTyped();
    void leavingClosesCommentaryAndStopsCountdown();

private:
    // Defaults to the fifteen-blank paper S01.
    void startPaper(const QString &code = QStringLiteral("S01"));
    void keepCountdownRunning();
    void typeInto(QLineEdit *edit, const QString &text);
    void answerEverything();
    void handInWithYes();

    // Intercepts every message box. answer() scripts the button returned, onShow() runs a callback
    // while a box counts as open, and shown() and texts() record what appeared.
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<TempProgramFolder> m_folder;
    // Points at the global Form_bs, which init remakes for each test. It is not owned here.
    TForm_bs *m_form = nullptr;
};

void tst_form_bs_score::initTestCase()
{
    // Installed before the data module loads, so that the data module's complaint about a missing
    // bank is captured and can be cleared.
    m_messages = std::make_unique<ScriptedMessages>();
    platform::installFontSubstitutes();
    // A device count of zero keeps the media player from producing sound output.
    platform::MediaPlayer::setWaveOutDeviceCountOverride(0);
    m_folder = testing_support::dataModuleInTempFolder(PenexamForms());
    QVERIFY(m_folder);
    m_messages->clear(); // the data module found no bank beside the test program
    // The main window and the commentary form are made once for the whole run. Only Form_bs is
    // remade per test.
    QVERIFY(PenexamForms().create({"MainForm", "Form_bsAnaly"}));
    // After clearing, creating these forms must show no message at all.
    QVERIFY2(m_messages->shown().isEmpty(), qPrintable(m_messages->texts().join('\n')));
}

void tst_form_bs_score::cleanupTestCase()
{
    // The forms are freed before the folder that holds their bank is removed.
    PenexamForms().free();
    m_form = nullptr;
    m_folder.reset();
    m_messages.reset();
}

// Every test on a bank of its own and a sheet made anew, in the practice module
// with the main window and the commentary hidden.
void tst_form_bs_score::init()
{
    QString error;
    // Gives every test a fresh bank filled by scoringPaper, so answers stored by one test never
    // reach the next.
    QVERIFY2(testing_support::renewProgramFolder(m_folder, scoringPaper(), &error), qPrintable(error));
    gClock = [] { return kStart; };
    QVERIFY(testing_support::remakeForms(PenexamForms(), {"Form_bs"}));
    m_form = Form_bs;
    // Deselecting the exam image puts the sheet in practice mode. Tests of exam behaviour set it
    // back to true.
    MainForm->Mimg_Exam->Selected = false;
    MainForm->hide();
    Form_bsAnaly->hide();
    // Drops any onShow callback left behind by the previous test before recording starts.
    m_messages->onShow({});
    m_messages->clear();
}

void tst_form_bs_score::cleanup()
{
    m_messages->onShow({});
    // Stopping the timer keeps a pending tick from reaching the next test's remade sheet.
    m_form->Timer->stop();
}

// A new practice attempt on a delivered paper, shown as the launchers leave it;
// the real one-second timer is stopped so that only the test ticks. Nothing here
// waits for the sheet to become the active window: on a loaded machine the
// platform may report that late or not at all, and every path tested works on
// the sheet's own focus field (its active control) either way.
void tst_form_bs_score::startPaper(const QString &code)
{
    // The launcher must leave the countdown running, which is checked next. It is then stopped, so
    // that only explicit TimerTimer calls advance time.
    StartWrittenAttempt(code, QStringLiteral("paper ") + code, QStringLiteral("01"));
    QVERIFY(m_form->Timer->isActive());
    m_form->Timer->stop();
    ShowSheet();
    QVERIFY(m_form->isVisible());
    // Whatever the launch showed is discarded, so tests count only their own messages.
    m_messages->clear();
}

// Starts the real countdown without letting it tick during the test: the
// checks that it goes on look at the timer, not at a second passing.
void tst_form_bs_score::keepCountdownRunning()
{
    // A one-hour interval keeps isActive() true while making it impossible for a tick to fire
    // within a test.
    m_form->Timer->start(60 * 60 * 1000);
}

// Clicks a blank field and types into it, as the candidate does; the field
// becomes the sheet's active control whether or not the window is active.
void tst_form_bs_score::typeInto(QLineEdit *edit, const QString &text)
{
    // Scrolling the field into view first makes the click land on it inside the answer scroll box.
    m_form->scBox_answer->scrollInView(edit);
    QTest::mouseClick(edit, Qt::LeftButton);
    // Waits up to 20 seconds for the click to move focus onto the field.
    QTRY_COMPARE_WITH_TIMEOUT(m_form->focusWidget(), static_cast<QWidget *>(edit), 20000);
    QTest::keyClicks(edit, text);
    // keyClicks appends, so the field must have been empty for the texts to compare equal.
    QCOMPARE(edit->text(), text);
}

// Every choice with its standard letter, every blank with its first alternative.
void tst_form_bs_score::answerEverything()
{
    for (int i = 0; i < 35; ++i)
        m_form->FChoiceGroups[i]->setItemIndex(m_form->Attempt().ChoiceStd()[i].at(0).unicode() - 'A');
    for (int k = 0; k < 15; ++k) {
        // The first "@" alternative, so "维护@软件维护@维护阶段" gives "维护". Every blank is then right on
        // the sheet.
        m_form->FBlankEdits[k]->setText(m_form->Attempt().BlankStd()[k].section(cAnswerSeparator, 0, 0));
        // Calling the exit handler directly stands in for leaving the field, which copies the text
        // into the attempt's arrays.
        m_form->BlankEditExit(m_form->FBlankEdits[k]);
    }
}

void tst_form_bs_score::handInWithYes()
{
    // The answer is scripted before the click because the question box is shown inside the click.
    m_messages->answer(MsgResult::Yes);
    QTest::mouseClick(m_form->SpeedButton_Score, Qt::LeftButton);
}

void tst_form_bs_score::blankVerdicts_data()
{
    // The rows encode the blank rule. Both the answer and each "@" alternative are trimmed of
    // surrounding blanks and tabs, inner blanks count, and only ASCII letters are folded for case.
    QTest::addColumn<QString>("standard");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("right");

    QTest::newRow("exact") << "virtual" << "virtual" << true;
    QTest::newRow("other letter case") << "virtual" << "VirTual" << true;
    QTest::newRow("surrounding blanks and tab") << "virtual" << "  virtual\t " << true;
    QTest::newRow("inner blank counts") << "signed int" << "signedint" << false;
    QTest::newRow("first alternative") << " int @ signed int " << "INT" << true;
    QTest::newRow("last alternative") << " int @ signed int " << " Signed Int" << true;
    QTest::newRow("middle alternative") << "a@b@c" << "B" << true;
    QTest::newRow("part of an alternative") << "int@signed int" << "signed" << false;
    // The answer itself is never split at "@", so "a@b" matches neither "a" nor "b".
    QTest::newRow("answer holding the separator") << "a@b" << "a@b" << false;
    // An empty alternative, in any position, accepts an empty or all-blank answer.
    QTest::newRow("empty alternative inside") << "a@@b" << "" << true;
    QTest::newRow("empty alternative first") << "@a" << "  " << true;
    QTest::newRow("empty alternative last") << "a@" << "" << true;
    QTest::newRow("empty standard, empty answer") << "" << "" << true;
    QTest::newRow("unanswered") << "a" << "" << false;
    QTest::newRow("Chinese alternative") << "对象@实例对象" << "实例对象" << true;
    QTest::newRow("Chinese differs") << "对象" << "对像" << false;
    QTest::newRow("quote kept") << "'\\0'" << " '\\0' " << true;
    QTest::newRow("full-width letter is not folded") << "a" << "ａ" << false;
    QTest::newRow("accented letter is not folded") << "é" << "É" << false;
    // Two GBK characters with the same first byte whose second bytes are 0x61 and
    // 0x41 ('a' and 'A'): different characters, never equal.
    QTest::newRow("double-byte trail in a..z") << gbk("\x81\x61") << gbk("\x81\x41") << false;
    QTest::newRow("double-byte trail, same character") << gbk("x\x81\x61y") << gbk("X\x81\x61Y") << true;
    // Characters GBK cannot encode are still told apart, and from "?".
    QTest::newRow("outside GBK, different") << QStringLiteral("\U0001F600") << QStringLiteral("\U0001F601") << false;
    // A character GBK cannot encode must not compare equal to a literal "?".
    QTest::newRow("outside GBK against ?") << QStringLiteral("?") << QStringLiteral("\u20A9") << false;
    QTest::newRow("outside GBK, same") << QStringLiteral("a\U0001F600") << QStringLiteral("A\U0001F600") << true;
}

void tst_form_bs_score::blankVerdicts()
{
    QFETCH(QString, standard);
    QFETCH(QString, answer);
    QFETCH(bool, right);
    // A paper whose one blank has that standard answer, the answer typed and left.
    addPaper(QStringLiteral("V"), QStringList(35, QStringLiteral("A")), {standard});
    // StartPaper is called directly, so the sheet is never shown and no launcher runs.
    m_form->StartPaper(QStringLiteral("V"), QStringLiteral("01"));
    m_form->FBlankEdits[0]->setText(answer);
    m_form->BlankEditExit(m_form->FBlankEdits[0]);

    m_form->ScorePaper();

    // The verdict array always has fifteen entries, even for a one-blank paper.
    QCOMPARE(m_form->Attempt().BlankRight().size(), 15);
    QCOMPARE(m_form->Attempt().BlankRight()[0], right);
    // Each right blank is worth 2, so the blank label reads "2" or "0".
    QCOMPARE(m_form->Label1_BlankScore->text(), QString::number(right ? 2 : 0));
    // The array keeps the trimmed answer from now on.
    QCOMPARE(m_form->Attempt().BlankUser()[0], answer.trimmed());
}

void tst_form_bs_score::choiceVerdicts_data()
{
    QTest::addColumn<QString>("standard");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("right");

    QTest::newRow("same letter") << "B" << "B" << true;
    QTest::newRow("other letter") << "B" << "C" << false;
    QTest::newRow("unanswered") << "B" << "" << false;
    // Choice letters are compared exactly: a lower-case standard never matches, and a trailing
    // blank is kept.
    QTest::newRow("lower-case standard") << "b" << "B" << false;
    QTest::newRow("nothing trimmed") << "B " << "B" << false;
    // With nothing chosen, an empty standard counts as right.
    QTest::newRow("empty standard, unanswered") << "" << "" << true;
}

void tst_form_bs_score::choiceVerdicts()
{
    QFETCH(QString, standard);
    QFETCH(QString, answer);
    QFETCH(bool, right);
    // Question 21's standard letter, every other one "A" and left unanswered.
    QStringList letters(35, QStringLiteral("A"));
    letters[20] = standard;
    addPaper(QStringLiteral("V"), letters, {});
    m_form->StartPaper(QStringLiteral("V"), QStringLiteral("01"));
    // An empty answer leaves question 21 unselected.
    if (!answer.isEmpty())
        m_form->FChoiceGroups[20]->setItemIndex(answer.at(0).unicode() - 'A');

    m_form->ScorePaper();

    QCOMPARE(m_form->Attempt().ChoiceRight().size(), 35);
    QCOMPARE(m_form->Attempt().ChoiceRight()[20], right);
    // Only question 21 can be right, because all the others have standard "A" and are left
    // unanswered.
    QCOMPARE(m_form->Attempt().ChoiceRight().count(true), right ? 1 : 0);
    QCOMPARE(m_form->Label_ChoiceScore->text(), QString::number(right ? 2 : 0));
}

void tst_form_bs_score::scoreLabels_data()
{
    QTest::addColumn<int>("rightChoices");
    QTest::addColumn<int>("rightBlanks");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("choices");
    QTest::addColumn<QString>("blanks");

    // At 2 points each, 35 × 2 = 70 and 15 × 2 = 30, for 100 in all. Three choices and two blanks
    // give 6 + 4 = 10.
    QTest::newRow("everything right") << 35 << 15 << "100" << "70" << "30";
    QTest::newRow("nothing answered") << 0 << 0 << "0" << "0" << "0";
    QTest::newRow("some right") << 3 << 2 << "10" << "6" << "4";
}

// Through the sheet: letters chosen and blanks typed on a paper with fifteen
// blanks, then the hand-in.
void tst_form_bs_score::scoreLabels()
{
    QFETCH(int, rightChoices);
    QFETCH(int, rightBlanks);
    startPaper();
    for (int i = 0; i < rightChoices; ++i)
        m_form->FChoiceGroups[i]->setItemIndex(m_form->Attempt().ChoiceStd()[i].at(0).unicode() - 'A');
    for (int k = 0; k < rightBlanks; ++k) {
        // The last "@" alternative, unlike answerEverything's first, so both ends of a list are
        // exercised. For k = 1 this types "实例对象".
        m_form->FBlankEdits[k]->setText(m_form->Attempt().BlankStd()[k].section(cAnswerSeparator, -1));
        m_form->BlankEditExit(m_form->FBlankEdits[k]);
    }

    handInWithYes();

    QTEST(m_form->Label_TotalScore->text(), "total");
    QTEST(m_form->Label_ChoiceScore->text(), "choices");
    QTEST(m_form->Label1_BlankScore->text(), "blanks");
    // The stored Exam_Score must equal the total label's text.
    QTEST(mainColumn(QStringLiteral("Exam_Score")).toString(), "total");
}

// The stored flag is the database's comparison of the two stored texts: no
// alternatives and no trimming, while the verdicts on the sheet know both.
void tst_form_bs_score::handInStoresDatabaseComparison()
{
    startPaper();
    // Question 1 gets its standard letter. Question 2's letter is shifted by one modulo 4, so B
    // becomes C and the answer is wrong. Question 3 stays unanswered.
    m_form->FChoiceGroups[0]->setItemIndex(m_form->Attempt().ChoiceStd()[0].at(0).unicode() - 'A');
    m_form->FChoiceGroups[1]->setItemIndex((m_form->Attempt().ChoiceStd()[1].at(0).unicode() - 'A' + 1) % 4);
    auto type = [this](int k, const QString &text) {
        m_form->FBlankEdits[k]->setText(text);
        m_form->BlankEditExit(m_form->FBlankEdits[k]);
    };
    // These checks confirm that the blank positions used below hold the expected standards before
    // any verdict relies on them.
    QCOMPARE(m_form->Attempt().BlankStd()[0], QStringLiteral("19"));
    QCOMPARE(m_form->Attempt().BlankStd()[1], QStringLiteral("对象@实例对象"));
    QCOMPARE(m_form->Attempt().BlankStd()[6], QStringLiteral("'\\0'"));
    QCOMPARE(m_form->Attempt().BlankStd()[7], QStringLiteral("virtual"));
    type(0, QStringLiteral("19"));
    type(1, QStringLiteral("实例对象"));
    // The leading blanks are trimmed on the sheet but stored as typed.
    type(6, QStringLiteral("  '\\0'"));
    type(7, QStringLiteral("VIRTUAL"));
    type(8, QStringLiteral("public"));

    // Moving the clock before the hand-in fixes the Exam_EndTime that is checked at the end.
    gClock = [] { return kHandIn; };
    handInWithYes();

    QCOMPARE(correctFlag("Exam_Qtype='01' and Exam_qNo=1").toInt(), 1);
    QCOMPARE(correctFlag("Exam_Qtype='01' and Exam_qNo=2").toInt(), 0);
    QCOMPARE(correctFlag("Exam_Qtype='01' and Exam_qNo=3").toInt(), 0); // unanswered
    QCOMPARE(correctFlag("Exam_blIndex=1").toInt(), 1);
    QVERIFY(m_form->Attempt().BlankRight()[1]);
    QCOMPARE(correctFlag("Exam_blIndex=2").toInt(), 0); // an alternative: ticked, stored wrong
    QVERIFY(m_form->Attempt().BlankRight()[6]);
    QCOMPARE(correctFlag("Exam_blIndex=7").toInt(), 0); // stored with its blanks
    QVERIFY(m_form->Attempt().BlankRight()[7]);
    QCOMPARE(correctFlag("Exam_blIndex=8").toInt(), 1); // the bank compares ignoring case
    QVERIFY(!m_form->Attempt().BlankRight()[8]);
    QCOMPARE(correctFlag("Exam_blIndex=9").toInt(), 0);
    QCOMPARE(correctFlag("Exam_blIndex=15").toInt(), 0); // unanswered

    QCOMPARE(mainColumn(QStringLiteral("Exam_HandOFF")).toInt(), 1);
    // One right choice plus the four blanks the sheet ticks (0, 1, 6 and 7): 2 + 4 × 2 = 10. The
    // stored flags play no part in the score.
    QCOMPARE(mainColumn(QStringLiteral("Exam_Score")).toInt(), 2 + 4 * 2);
    QCOMPARE(mainColumn(QStringLiteral("Exam_EndTime")).toString(), DateTimeText(kHandIn));
}

void tst_form_bs_score::handInAnsweredNoChangesNothing()
{
    startPaper();
    keepCountdownRunning();
    answerEverything();
    // With No scripted, the click must leave the attempt exactly as it was before the question.
    m_messages->answer(MsgResult::No);
    QTest::mouseClick(m_form->SpeedButton_Score, Qt::LeftButton);

    QCOMPARE(m_messages->shown().size(), 1);
    const auto &box = m_messages->shown().first();
    QCOMPARE(box.text, kHandInQuestion);
    QCOMPARE(box.caption, QStringLiteral("Oravik"));
    QCOMPARE(box.buttons, MsgButtons::YesNo);
    QCOMPARE(box.icon, MsgIcon::None);

    QVERIFY(!m_form->FHandOff);
    QVERIFY(m_form->Timer->isActive());
    QVERIFY(m_form->SpeedButton_Score->isEnabled());
    QVERIFY(m_form->ListView_Answer->isHidden());
    QVERIFY(!m_form->FChoiceGroups[0]->isHidden());
    // No tick ran, so the countdown still shows the full 90 minutes.
    QCOMPARE(m_form->SpeedButton_Time->text(), QStringLiteral("剩余时间：90分0秒"));
    // Four spaces are the labels' text before any scoring.
    QCOMPARE(m_form->Label_TotalScore->text(), QStringLiteral("    "));
    QCOMPARE(mainColumn(QStringLiteral("Exam_HandOFF")).toInt(), 0);
    // Exam_Score stays null until a hand-in, and no question's flag is set, even though every
    // answer is right.
    QVERIFY(mainColumn(QStringLiteral("Exam_Score")).isNull());
    QCOMPARE(dbValue(QStringLiteral("select count(*) from tbl_ExamQuestion where Exam_ID=%1 and "
                                    "Exam_qCorrect<>0").arg(gExamID)).toInt(),
             0);
}

void tst_form_bs_score::handInListsResults()
{
    startPaper();
    m_form->FChoiceGroups[0]->setItemIndex(m_form->Attempt().ChoiceStd()[0].at(0).unicode() - 'A');
    m_form->FChoiceGroups[1]->setItemIndex((m_form->Attempt().ChoiceStd()[1].at(0).unicode() - 'A' + 1) % 4);
    m_form->FBlankEdits[1]->setText(QStringLiteral("  实例对象 "));
    m_form->BlankEditExit(m_form->FBlankEdits[1]);
    m_form->FBlankEdits[2]->setText(QStringLiteral("wrong"));
    m_form->BlankEditExit(m_form->FBlankEdits[2]);
    // The field being typed in when the button is pressed is stored and scored.
    typeInto(m_form->FBlankEdits[0], QStringLiteral("19"));

    handInWithYes();

    QTreeWidget *list = m_form->ListView_Answer;
    QVERIFY(!list->isHidden());
    QVERIFY(m_form->FChoiceGroups[0]->isHidden());
    // 52 rows: one choice header, 35 choices, one blank header and 15 blanks (1 + 35 + 1 + 15).
    QCOMPARE(list->topLevelItemCount(), 52);
    auto text = [list](int row, int column) { return list->topLevelItem(row)->text(column); };
    auto verdict = [this, list](int row) {
        // The verdict icon in column 3 is recognised by comparing its cache key with image 1
        // (tick) and image 0 (cross). A header row has neither.
        const qint64 key = list->topLevelItem(row)->icon(3).cacheKey();
        if (key == m_form->ImageList_small[1].cacheKey())
            return QStringLiteral("tick");
        if (key == m_form->ImageList_small[0].cacheKey())
            return QStringLiteral("cross");
        return QStringLiteral("none");
    };
    QCOMPARE(text(0, 0), QString());
    QCOMPARE(text(0, 1), QStringLiteral("选择题部分"));
    QCOMPARE(text(36, 0), QString());
    QCOMPARE(text(36, 1), QStringLiteral("填空题部分"));
    QCOMPARE(verdict(0), QStringLiteral("none"));
    QCOMPARE(verdict(36), QStringLiteral("none"));
    for (int n = 1; n <= 35; ++n) {
        QCOMPARE(text(n, 0), QString::number(n));
        // Each choice row shows its number in column 0, the standard letter in column 1, no icon
        // in column 0 and no text in column 3.
        QCOMPARE(text(n, 1), m_form->Attempt().ChoiceStd()[n - 1]);
        QVERIFY(list->topLevelItem(n)->icon(0).isNull());
        QCOMPARE(text(n, 3), QString());
    }
    QCOMPARE(text(1, 2), m_form->Attempt().ChoiceStd()[0]);
    QCOMPARE(verdict(1), QStringLiteral("tick"));
    QCOMPARE(verdict(2), QStringLiteral("cross"));
    // An unanswered choice shows this fixed text in the answer column and gets a cross.
    QCOMPARE(text(3, 2), QStringLiteral("空缺"));
    QCOMPARE(verdict(3), QStringLiteral("cross"));
    for (int k = 1; k <= 15; ++k)
        QCOMPARE(text(36 + k, 0), QString::number(k));
    QCOMPARE(text(37, 1), QStringLiteral("19"));
    QCOMPARE(text(37, 2), QStringLiteral("19"));
    QCOMPARE(verdict(37), QStringLiteral("tick"));
    // The standard column joins the "@" alternatives with " 或 ". The answer column shows the
    // trimmed answer.
    QCOMPARE(text(38, 1), QStringLiteral("对象 或 实例对象"));
    QCOMPARE(text(38, 2), QStringLiteral("实例对象"));
    QCOMPARE(verdict(38), QStringLiteral("tick"));
    QCOMPARE(text(39, 1), QStringLiteral("维护 或 软件维护 或 维护阶段"));
    QCOMPARE(text(39, 2), QStringLiteral("wrong"));
    QCOMPARE(verdict(39), QStringLiteral("cross"));
    QCOMPARE(text(40, 2), QString()); // an unanswered blank is an empty cell
    QCOMPARE(verdict(40), QStringLiteral("cross"));

    // Once the paper is handed in, the time button shows a fixed text, scoring is disabled, the
    // analysis button is enabled and the countdown stops.
    QCOMPARE(m_form->SpeedButton_Time->text(), QStringLiteral("已经交卷"));
    QVERIFY(!m_form->SpeedButton_Score->isEnabled());
    QVERIFY(m_form->SpeedButton_Analy->isEnabled());
    QVERIFY(!m_form->Timer->isActive());
    QVERIFY(m_form->FHandOff);
    QVERIFY(!m_form->lbl_AnalyHint->isHidden());
    // The analysis hint sits 20 pixels in from the sheet's right edge.
    QCOMPARE(m_form->lbl_AnalyHint->x(), m_form->width() - m_form->lbl_AnalyHint->width() - 20);
}

void tst_form_bs_score::surplusBlanksScoreNothing_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("blanks");
    QTest::addColumn<bool>("answerAll");
    QTest::addColumn<QString>("total");

    QTest::newRow("12 blanks, nothing answered") << "S12" << 12 << false << "0";
    QTest::newRow("14 blanks, nothing answered") << "S14" << 14 << false << "0";
    QTest::newRow("12 blanks, every blank right") << "S12" << 12 << true << "24";
    QTest::newRow("14 blanks, every blank right") << "S14" << 14 << true << "28";
    // A real blank whose standard answer is empty takes an empty answer.
    QTest::newRow("empty standard answer") << "SE" << 3 << false << "2";
}

// The sheet's fields and the result list's rows past the paper's blanks are
// neither scored nor listed as right.
void tst_form_bs_score::surplusBlanksScoreNothing()
{
    QFETCH(QString, code);
    QFETCH(int, blanks);
    QFETCH(bool, answerAll);
    QFETCH(QString, total);
    startPaper(code);
    // The paper's blank count comes from its "#" splits, not from the sheet's fifteen fields.
    QCOMPARE(m_form->Attempt().BlankCount(), blanks);
    if (answerAll) {
        for (int k = 0; k < blanks; ++k) {
            m_form->FBlankEdits[k]->setText(m_form->Attempt().BlankStd()[k].section(cAnswerSeparator, 0, 0));
            m_form->BlankEditExit(m_form->FBlankEdits[k]);
        }
    }
    // Text typed into a field past the paper's blanks stays out of the result.
    if (answerAll) {
        // Index blanks is the first field past the paper, for example the thirteenth field for
        // S12.
        m_form->FBlankEdits[blanks]->setText(QStringLiteral("stray"));
        m_form->BlankEditExit(m_form->FBlankEdits[blanks]);
    }

    handInWithYes();

    QCOMPARE(m_form->Label_TotalScore->text(), total);
    // All choices have standard "A" and none is chosen, so the choice label is 0 and the total is
    // the blank score alone.
    QCOMPARE(m_form->Label_ChoiceScore->text(), QStringLiteral("0"));
    QCOMPARE(m_form->Label1_BlankScore->text(), total);
    QCOMPARE(mainColumn(QStringLiteral("Exam_Score")).toString(), total);
    // Exactly one stored row per real blank, and none for the surplus fields.
    QCOMPARE(dbValue(QStringLiteral("select count(*) from tbl_ExamQuestion where Exam_ID=%1 and Exam_Qtype='02'")
                         .arg(gExamID))
                 .toInt(),
             blanks);

    QTreeWidget *list = m_form->ListView_Answer;
    QCOMPARE(list->topLevelItemCount(), 52);
    const qint64 tick = m_form->ImageList_small[1].cacheKey();
    const qint64 cross = m_form->ImageList_small[0].cacheKey();
    for (int k = 1; k <= 15; ++k) {
        QTreeWidgetItem *row = list->topLevelItem(36 + k);
        QCOMPARE(row->text(0), QString::number(k));
        if (k <= blanks) {
            // A real blank is right if every blank was answered, or if its standard is empty, as
            // SE's third is.
            const bool right = answerAll || m_form->Attempt().BlankStd()[k - 1].isEmpty();
            QCOMPARE(m_form->Attempt().BlankRight()[k - 1], right);
            QCOMPARE(row->icon(3).cacheKey(), right ? tick : cross);
        } else {
            QVERIFY(!m_form->Attempt().BlankRight()[k - 1]);
            // Rows past the paper keep only their number: no icon, no standard and no answer.
            QVERIFY2(row->icon(3).isNull(), qPrintable(QString::number(k)));
            QCOMPARE(row->text(1), QString());
            QCOMPARE(row->text(2), QString());
        }
    }
}

void tst_form_bs_score::columnWidths_data()
{
    QTest::addColumn<QString>("standard");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("standardWidth");
    QTest::addColumn<int>("answerWidth");

    // The expected widths fit 64 up to eight bytes of the longest text, seven per byte beyond
    // that, and at most 100. Examples: 9 × 7 = 63, 10 × 7 = 70, 13 × 7 = 91, and 15 bytes capped
    // at 100. A Chinese character counts two bytes, so six give 12 × 7 = 84.
    QTest::newRow("short") << "abcdefgh" << "abcdefgh" << 64 << 64;
    QTest::newRow("ten bytes") << "abcdefghij" << "  abcdefghij  " << 70 << 70;
    QTest::newRow("separator counts") << "abcd@efgh" << "x" << 63 << 64;
    QTest::newRow("fourteen bytes") << "abcdefghijklmn" << "abcdefghijklm" << 98 << 91;
    QTest::newRow("fifteen bytes") << "abcdefghijklmno" << "abcdefghijklmnopqrstuvwxyz" << 100 << 100;
    QTest::newRow("Chinese counts two") << "实例对象实例" << "实例对象" << 84 << 64;
}

void tst_form_bs_score::columnWidths()
{
    QFETCH(QString, standard);
    QFETCH(QString, answer);
    QFETCH(int, standardWidth);
    QFETCH(int, answerWidth);
    // Fifteen blanks, the last with that standard answer; a long choice letter,
    // which does not count.
    QStringList blanks(14, QStringLiteral("ab"));
    blanks << standard;
    QStringList letters(35, QStringLiteral("A"));
    // Choice standards appear in column 1 too, yet this 26-letter one must not widen it.
    letters[0] = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    addPaper(QStringLiteral("W"), letters, blanks);
    startPaper(QStringLiteral("W"));
    m_form->FBlankEdits[3]->setText(answer);
    m_form->BlankEditExit(m_form->FBlankEdits[3]);

    handInWithYes();

    QTreeWidget *list = m_form->ListView_Answer;
    // The number and verdict columns stay fixed at 40.
    QCOMPARE(list->columnWidth(0), 40);
    QCOMPARE(list->columnWidth(1), standardWidth);
    QCOMPARE(list->columnWidth(2), answerWidth);
    QCOMPARE(list->columnWidth(3), 40);
    // The scroll box is the sum of the four columns plus 25. For the "short" row that is 40 + 64 +
    // 64 + 40 + 25 = 233.
    QCOMPARE(m_form->scBox_answer->width(), 40 + standardWidth + answerWidth + 40 + 25);
}

void tst_form_bs_score::answeringClearsTheSheet()
{
    startPaper();
    answerEverything();
    handInWithYes();
    QVERIFY(m_form->FHandOff);
    // The hand-in flag is reset by hand, which is the state SetAnswering(true) is called from
    // here.
    m_form->FHandOff = false;
    // One stored letter is remembered to show that clearing the sheet leaves the attempt's arrays
    // alone.
    const QString userBefore = m_form->Attempt().ChoiceUser()[4];

    m_form->SetAnswering(true);

    for (platform::RadioGroup *group : m_form->FChoiceGroups) {
        QCOMPARE(group->itemIndex(), -1);
        QVERIFY(group->parentColor());
        QVERIFY(!group->isHidden());
    }
    for (QLineEdit *edit : m_form->FBlankEdits)
        QCOMPARE(edit->text(), QString());
    QCOMPARE(m_form->Attempt().ChoiceUser()[4], userBefore); // the arrays are not touched
    QVERIFY(m_form->ListView_Answer->isHidden());
    // The answer box returns to its width of 200 before hand-in.
    QCOMPARE(m_form->scBox_answer->width(), 200);
    QVERIFY(m_form->SpeedButton_Score->isEnabled());
    QVERIFY(!m_form->SpeedButton_Analy->isEnabled());
    QCOMPARE(m_form->SpeedButton_Time->text(), QStringLiteral("剩余时间：90分0秒"));
    QVERIFY(m_form->Timer->isActive());
    // startPaper stopped the timer. SetAnswering restarts it with a one-second interval.
    QCOMPARE(m_form->Timer->interval(), 1000);
    for (QLabel *label : {m_form->Label_TotalScore, m_form->Label_ChoiceScore, m_form->Label1_BlankScore})
        QCOMPARE(label->text(), QStringLiteral("    "));
    // Clearing stored nothing: the letters of the attempt are still in the bank.
    QCOMPARE(dbValue(QStringLiteral("select count(*) from tbl_ExamQuestion where Exam_ID=%1 and "
                                    "Exam_Qtype='01' and Exam_userAnswer is not null").arg(gExamID)).toInt(),
             35);
}

void tst_form_bs_score::countdownRunsDownToTimeUp()
{
    startPaper();
    QCOMPARE(m_form->SpeedButton_Time->text(), QStringLiteral("剩余时间：90分0秒"));
    m_form->TimerTimer();
    QCOMPARE(m_form->SpeedButton_Time->text(), QStringLiteral("剩余时间：89分59秒"));
    // 90 minutes are 5400 seconds. After 5399 ticks in all, one second is left and no message has
    // come.
    for (int tick = 2; tick <= 5399; ++tick)
        m_form->TimerTimer();
    QCOMPARE(m_form->SpeedButton_Time->text(), QStringLiteral("剩余时间：0分1秒"));
    QVERIFY(m_messages->shown().isEmpty());

    // The globals are written directly. 5:08 ticks to 5:07, and 6:00 borrows a minute to 5:59.
    gMinuteLeft = 5;
    gSecondLeft = 8;
    m_form->TimerTimer();
    QCOMPARE(m_form->SpeedButton_Time->text(), QStringLiteral("剩余时间：5分7秒"));
    gMinuteLeft = 6;
    gSecondLeft = 0;
    m_form->TimerTimer();
    QCOMPARE(m_form->SpeedButton_Time->text(), QStringLiteral("剩余时间：5分59秒"));
    QVERIFY(m_messages->shown().isEmpty());
}

void tst_form_bs_score::examTimeUpHandsInWithoutQuestion()
{
    startPaper();
    // Disabling the analysis button imitates an exam attempt. The time-up hand-in must enable it
    // again.
    m_form->SpeedButton_Analy->setEnabled(false); // an exam attempt
    MainForm->Mimg_Exam->Selected = true;
    keepCountdownRunning();
    m_form->FChoiceGroups[0]->setItemIndex(m_form->Attempt().ChoiceStd()[0].at(0).unicode() - 'A');
    bool timerStoppedFirst = false;
    // Records whether the countdown had already stopped when the time-up box appeared.
    m_messages->onShow([&](const testing_support::ShownBox &) { timerStoppedFirst = !m_form->Timer->isActive(); });
    // One second left, so the next tick reaches time-up.
    gMinuteLeft = 0;
    gSecondLeft = 1;

    m_form->TimerTimer();

    QCOMPARE(m_messages->texts(), QStringList{kExamTimeUp});
    QCOMPARE(m_messages->shown().first().buttons, MsgButtons::Ok);
    QCOMPARE(m_messages->shown().first().icon, MsgIcon::None);
    QVERIFY(timerStoppedFirst);
    QVERIFY(m_form->FHandOff);
    QVERIFY(!m_form->ListView_Answer->isHidden());
    QCOMPARE(m_form->ListView_Answer->topLevelItemCount(), 52);
    QCOMPARE(m_form->SpeedButton_Time->text(), QStringLiteral("已经交卷"));
    // Only the first choice was answered right: 1 × 2 = 2.
    QCOMPARE(m_form->Label_TotalScore->text(), QStringLiteral("2"));
    QVERIFY(m_form->SpeedButton_Analy->isEnabled());
    QVERIFY(!m_form->SpeedButton_Score->isEnabled());
    QVERIFY(!m_form->Timer->isActive());
    QCOMPARE(mainColumn(QStringLiteral("Exam_HandOFF")).toInt(), 1);
}

void tst_form_bs_score::practiceTimeUpAddsThirtyMinutes()
{
    startPaper();
    gMinuteLeft = 0;
    gSecondLeft = 1;
    QStringList shownWhileOpen;
    // The countdown goes on below zero while the message is open, and no second
    // time-up comes.
    m_messages->onShow([&](const testing_support::ShownBox &box) {
        if (box.text != kPracticeTimeUp)
            return;
        m_form->TimerTimer();
        shownWhileOpen << m_form->SpeedButton_Time->text();
        m_form->TimerTimer();
        shownWhileOpen << m_form->SpeedButton_Time->text();
    });

    // This tick reaches zero. The practice message is posted and shown only after the tick
    // returns.
    m_form->TimerTimer();
    // The message comes once the tick has ended; 0分0秒 is never shown.
    QVERIFY(m_messages->shown().isEmpty());
    QVERIFY(m_form->SpeedButton_Time->text() != QStringLiteral("剩余时间：0分0秒"));
    // QTRY spins the event loop, which delivers the queued message.
    QTRY_COMPARE(m_messages->texts(), QStringList{kPracticeTimeUp});

    QCOMPARE(m_messages->shown().first().buttons, MsgButtons::Ok);
    QCOMPARE(m_messages->shown().first().icon, MsgIcon::Information);
    // Ticks while the box is open run on below zero, to -1:59 and then -1:58, and bring no second
    // time-up.
    QCOMPARE(shownWhileOpen,
             (QStringList{QStringLiteral("剩余时间：-1分59秒"), QStringLiteral("剩余时间：-1分58秒")}));
    // Closing adds the thirty minutes to the minutes only, so the 58 seconds are kept: 30分58秒.
    QCOMPARE(gMinuteLeft, 30);
    QCOMPARE(m_form->SpeedButton_Time->text(), QStringLiteral("剩余时间：30分58秒"));
    QVERIFY(!m_form->FHandOff);
    QVERIFY(m_form->SpeedButton_Score->isEnabled());
    QCOMPARE(mainColumn(QStringLiteral("Exam_HandOFF")).toInt(), 0);

    // Closed within the second, the next time-up comes 1800 ticks later.
    m_messages->onShow({});
    m_messages->clear();
    gMinuteLeft = 0;
    gSecondLeft = 1;
    m_form->TimerTimer();
    // With no callback the box closes at once, so zero seconds give 30:00.
    QTRY_COMPARE(m_form->SpeedButton_Time->text(), QStringLiteral("剩余时间：30分0秒"));
    // 1799 more ticks leave one second. processEvents flushes anything posted, and still only one
    // box has appeared.
    for (int tick = 1; tick < 1800; ++tick)
        m_form->TimerTimer();
    QCoreApplication::processEvents();
    QCOMPARE(m_messages->shown().size(), 1);
    // The 1800th tick, thirty minutes after the first time-up, brings the second message.
    m_form->TimerTimer();
    QTRY_COMPARE(m_messages->texts(), (QStringList{kPracticeTimeUp, kPracticeTimeUp}));
}

// The sheet's own timer, quickened: it goes on ticking while the practice
// time-up message is open, as a real box's loop delivers its ticks.
void tst_form_bs_score::practiceTimeUpMessageLeavesTheCountdownRunning()
{
    startPaper();
    gMinuteLeft = 0;
    // Starting at two seconds, the 20 ms timer reaches time-up after two real ticks.
    gSecondLeft = 2;
    QString shownWhileOpen;
    int secondsAtClose = -1;
    m_messages->onShow([&](const testing_support::ShownBox &box) {
        if (box.text != kPracticeTimeUp)
            return;
        // Waits inside the open box until the real timer has passed -1:56, which proves that ticks
        // are delivered meanwhile. On timeout it returns early, so the checks below fail.
        if (!QTest::qWaitFor([] { return gMinuteLeft == -1 && gSecondLeft <= 56; }, 20000))
            return;
        shownWhileOpen = m_form->SpeedButton_Time->text();
        secondsAtClose = gSecondLeft;
        // With the long interval, no tick lands between closing and the checks, so the seconds
        // stay at secondsAtClose.
        keepCountdownRunning(); // no tick between the close and the checks
    });
    m_form->Timer->start(20);

    QTRY_COMPARE_WITH_TIMEOUT(m_messages->shown().size(), 1, 20000);
    QVERIFY2(shownWhileOpen.startsWith(QStringLiteral("剩余时间：-1分")), qPrintable(shownWhileOpen));
    // Not -1:59, which proves more than one tick ran while the box was open.
    QVERIFY2(shownWhileOpen != QStringLiteral("剩余时间：-1分59秒"), qPrintable(shownWhileOpen));
    QCOMPARE(gMinuteLeft, 30);
    QCOMPARE(gSecondLeft, secondsAtClose);
    QCOMPARE(m_form->SpeedButton_Time->text(), QStringLiteral("剩余时间：30分%1秒").arg(secondsAtClose));
    QCOMPARE(m_messages->texts(), QStringList{kPracticeTimeUp});
}

// The exam's time runs out while the hand-in question is open: the paper is
// handed in then; the Yes that follows does not hand it in a second time.
void tst_form_bs_score::examTimeUpDuringHandInQuestion()
{
    startPaper();
    MainForm->Mimg_Exam->Selected = true;
    keepCountdownRunning();
    // The exam time-up fires while the question is open. The clock moves 30 seconds on afterwards,
    // so a second hand-in would show in Exam_EndTime.
    m_messages->onShow([this](const testing_support::ShownBox &box) {
        if (box.text != kHandInQuestion)
            return;
        gClock = [] { return kHandIn; };
        gMinuteLeft = 0;
        gSecondLeft = 1;
        m_form->TimerTimer();
        gClock = [] { return kHandIn.addSecs(30); };
    });

    QTest::mouseClick(m_form->SpeedButton_Score, Qt::LeftButton); // answered Yes

    // The time-up box appears inside the question, and nothing is shown after the Yes.
    QCOMPARE(m_messages->texts(), (QStringList{kHandInQuestion, kExamTimeUp}));
    QVERIFY(m_form->FHandOff);
    QCOMPARE(m_form->ListView_Answer->topLevelItemCount(), 52);
    QCOMPARE(m_form->SpeedButton_Time->text(), QStringLiteral("已经交卷"));
    QCOMPARE(mainColumn(QStringLiteral("Exam_HandOFF")).toInt(), 1);
    // The end time is the time-up moment, so the Yes stored nothing more.
    QCOMPARE(mainColumn(QStringLiteral("Exam_EndTime")).toString(), DateTimeText(kHandIn));
}

void tst_form_bs_score::leaveQuestion_data()
{
    QTest::addColumn<bool>("handedIn");
    QTest::addColumn<bool>("byCloseBox");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");

    QTest::newRow("open, return button, yes") << false << false << true << kLeaveOpen;
    QTest::newRow("open, return button, no") << false << false << false << kLeaveOpen;
    QTest::newRow("open, close box, yes") << false << true << true << kLeaveOpen;
    QTest::newRow("open, close box, no") << false << true << false << kLeaveOpen;
    QTest::newRow("handed in, return button, yes") << true << false << true << kLeaveHandedIn;
    QTest::newRow("handed in, close box, no") << true << true << false << kLeaveHandedIn;
}

void tst_form_bs_score::leaveQuestion()
{
    QFETCH(bool, handedIn);
    QFETCH(bool, byCloseBox);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    startPaper();
    keepCountdownRunning();
    // A handed-in case hands the paper in first and discards that question.
    if (handedIn) {
        handInWithYes();
        m_messages->clear();
    }
    // The main window is hidden so that its visibility afterwards reflects the leave alone.
    MainForm->hide();
    // The remaining time stored is the one at the moment of the answer.
    m_messages->onShow([](const testing_support::ShownBox &) {
        gMinuteLeft = 37;
        gSecondLeft = 12;
    });
    m_messages->answer(yes ? MsgResult::Yes : MsgResult::No);

    // The close box goes through close(). The return button is SpeedButton3.
    if (byCloseBox)
        m_form->close();
    else
        QTest::mouseClick(m_form->SpeedButton3, Qt::LeftButton);

    QCOMPARE(m_messages->texts(), QStringList{question});
    QCOMPARE(m_messages->shown().first().buttons, MsgButtons::YesNo);
    QCOMPARE(m_messages->shown().first().icon, MsgIcon::None);
    // Yes hides the sheet and shows the main window, and No leaves both as they were.
    QCOMPARE(m_form->isVisible(), !yes);
    QCOMPARE(MainForm->isVisible(), yes);
    // Otherwise the row keeps the full countdown its start stored.
    const bool stored = yes && !handedIn;
    // 37:12 is stored only when an open paper is left with Yes. Otherwise the row keeps the 90:00
    // stored at the start.
    QCOMPARE(mainColumn(QStringLiteral("Minute_Left")).toInt(), stored ? 37 : 90);
    QCOMPARE(mainColumn(QStringLiteral("Second_Left")).toInt(), stored ? 12 : 0);
    // A sheet that stays keeps counting; a closed one stands still.
    QCOMPARE(m_form->Timer->isActive(), !yes && !handedIn);
    // Leaving with Yes clears the hand-in flag. After No it keeps its earlier value.
    if (yes)
        QVERIFY(!m_form->FHandOff);
    else
        QCOMPARE(m_form->FHandOff, handedIn);
    // Hidden again so that the next test starts with the main window hidden.
    MainForm->hide();
}

void tst_form_bs_score::leavingStoresTheFieldBeingTyped_data()
{
    QTest::addColumn<int>("field");
    // Field 0 covers the case where focus already sits in the first field.
    QTest::newRow("first field") << 0;
    QTest::newRow("another field") << 2;
}

// The text typed into the focused field reaches the bank however the sheet is
// left, also when the focus already sits in the first field.
void tst_form_bs_score::leavingStoresTheFieldBeingTyped()
{
    QFETCH(int, field);
    startPaper();
    typeInto(m_form->FBlankEdits[field], QStringLiteral("typed"));

    m_form->close();

    QVERIFY(!m_form->isVisible());
    // Exam_blIndex counts from 1, so it is the field index plus 1.
    QCOMPARE(dbValue(QStringLiteral("select Exam_userAnswer from tbl_ExamQuestion where Exam_ID=%1 and "
                                    "Exam_blIndex=%2").arg(gExamID).arg(field + 1)).toString(),
             QStringLiteral("typed"));
    QCOMPARE(m_form->Attempt().BlankUser()[field], QStringLiteral("typed"));
    MainForm->hide();
}

void tst_form_bs_score::leavingClosesCommentaryAndStopsCountdown()
{
    startPaper();
    keepCountdownRunning();
    // The flag is set by hand, so that the leave can be seen to reset it.
    m_form->FAnalyDrawn = true;
    handInWithYes();
    // The commentary window is opened after the hand-in, so that leaving has it to close.
    Form_bsAnaly->show();
    QVERIFY(!m_form->lbl_AnalyHint->isHidden());

    QTest::mouseClick(m_form->SpeedButton3, Qt::LeftButton);

    QVERIFY(!m_form->isVisible());
    QVERIFY(!Form_bsAnaly->isVisible());
    QVERIFY(m_form->lbl_AnalyHint->isHidden());
    // Leaving resets both flags and hides the hint, ready for the next attempt.
    QVERIFY(!m_form->FAnalyDrawn);
    QVERIFY(!m_form->FHandOff);
    QVERIFY(MainForm->isVisible());
    MainForm->hide();
}

ORAVIK_TEST_MAIN(tst_form_bs_score)

#include "tst_form_bs_score.moc"
