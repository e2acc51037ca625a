// The result viewer over attempts written into a copy of the delivered bank:
// the list it reads (all items or only those stored as wrong), the signs taken
// from the stored flag, the drawing of a choice and of a blank, the rows that
// show nothing, and the return button ending the modal showing.
#include "bank/DM.h"
#include "bank/pub_head.h"
#include "platform/core/guard.h"
#include "platform/db/dataset.h"
#include "platform/doc/dbrichview.h"
#include "platform/doc/fonts.h"
#include "shell/form_look.h"
#include "tests/support/program_folder.h"
#include "tests/support/program_forms.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/test_main.h"
#include "written/pas_form_Answer.h"
#include "written/pas_form_bs.h"
#include "written/penexam_forms.h"

#include <QPainter>
#include <QTextDocument>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

using testing_support::ScriptedMessages;
using testing_support::boundValues;
using testing_support::TempProgramFolder;

namespace {

// One row of an attempt as makeAttempt writes it into tbl_ExamQuestion. Choice rows show qNo as
// their number, while blank rows show blIndex. blankNumberOutsideTheSheetIsListedOnly relies on
// this: an item with qNo 3 and blIndex 20 is listed as "20".
struct Item {
    QString type; // "01" choice, "02" blank
    int qNo;
    // Set to 0 for choices. For blanks it is the listed number and the index fillsList checks in
    // FBlankQNo, where FBlankQNo[2] is 2 for the mixed attempt.
    int blIndex;
    QString std;
    // A null answer is inserted as SQL Null and comes back as an empty candidate cell, as in the
    // expected row "3|C||cross".
    QVariant user;    // null: unanswered
    QVariant correct; // null: the column's default
};

// Turns a value into an SQL literal for makeAttempt's script. Null becomes Null, Int and Bool
// become bare numbers, and anything else is put between single quotes unchanged. For example, 1
// gives 1, true gives 1 and "A" gives 'A'.
QString sqlValue(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("Null");
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::Bool)
        return QString::number(value.toInt());
    return "'" + value.toString() + "'";
}

// A row in the list as "number|standard|candidate|sign"; sign is "tick",
// "cross" or empty.
QString rowText(const TForm_Answer *form, int row)
{
    // Reads the sign by comparing the column-3 icon's cacheKey with ImageList_small: entry 1 is
    // the tick and entry 0 the cross. Any other icon yields "?", so an unexpected image fails the
    // comparison instead of matching an empty sign.
    const QTreeWidgetItem *item = form->ListView_Answer->topLevelItem(row);
    QString sign;
    const qint64 key = item->icon(3).cacheKey();
    if (!item->icon(3).isNull())
        sign = key == form->ImageList_small.at(1).cacheKey()   ? QStringLiteral("tick")
               : key == form->ImageList_small.at(0).cacheKey() ? QStringLiteral("cross")
                                                               : QStringLiteral("?");
    // The expected rows never carry a first-column image or sign text. These suffixes make either
    // of them turn into a mismatch.
    if (!item->icon(0).isNull())
        sign += QStringLiteral("+first-column image");
    if (!item->text(3).isEmpty())
        sign += QStringLiteral("+text");
    return QStringList{item->text(0), item->text(1), item->text(2), sign}.join('|');
}

// Takes every top-level row in order, section rows included, so an expected list also fixes where
// the section rows sit.
QStringList listRows(const TForm_Answer *form)
{
    QStringList rows;
    for (int r = 0; r < form->ListView_Answer->topLevelItemCount(); ++r)
        rows << rowText(form, r);
    return rows;
}

} // namespace

// init runs before each slot, so every test starts with a fresh bank copy and a newly made
// Form_Answer. Each test sets gExamID, and FExamCode where a lookup matters, before calling
// FillAnswerList.
class tst_form_Answer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void fillsList_data();
    void fillsList();
    void reviewWithoutWrongChoicesStartsOnBlankSection();
    void attemptNeverHandedInShowsStoredDefault();
    void choiceRowDrawsQuestionAndAllOptions();
    void blankRowWritesBothAnswersAsStored();
    void optionLabelsInListFontOnceBlankShown();
    void headersInListFont();
    void sectionRowsShowNothing();
    void blankNumberOutsideTheSheetIsListedOnly();
    void unknownPaperLeavesEmptyPictures();
    void returnButtonEndsModalShowing();
    void eachOpeningStartsAtTopOfList();
    void barsFollowSkin();

private:
    int makeAttempt(const QString &paper, const QList<Item> &items);
    void select(int row);

    // Tests check that shown() is empty to prove that no message box came up during the step.
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<TempProgramFolder> m_folder;
    int m_mixed = 0; // right, wrong and unanswered items of both kinds
};

// Builds one script: a header for the paper, marked handed in, followed by one question row per
// item. Each question row takes its Exam_ID from select max(Exam_ID), so the items attach to the
// header written just before them. The new id is then read back through DM_Exam->conn.
int tst_form_Answer::makeAttempt(const QString &paper, const QList<Item> &items)
{
    QString sql = QStringLiteral("insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_Execise,Exam_StartTime,"
                                 "Exam_HandOFF) values('%1','01','01','2026-07-08 10:00:00',1);")
                      .arg(paper);
    for (const Item &item : items)
        sql += QStringLiteral("insert into tbl_ExamQuestion(Exam_ID,Exam_Qtype,Exam_qNo,Exam_blIndex,"
                              "Exam_qStdAnswer,Exam_userAnswer,Exam_qCorrect) values("
                              "(select max(Exam_ID) from tbl_ExamMain),'%1',%2,%3,'%4',%5,%6);")
                   .arg(item.type)
                   .arg(item.qNo)
                   .arg(item.blIndex)
                   .arg(item.std, sqlValue(item.user), sqlValue(item.correct));
    QString error;
    // A failed fixture stops the whole run, since every check after it would test the wrong data.
    if (!m_folder->exec(sql, &error))
        qFatal("fixture: %s", qPrintable(error));
    platform::db::Query query;
    query.setConnection(DM_Exam->conn);
    query.setSql(QStringLiteral("select max(Exam_ID) from tbl_ExamMain"));
    query.open();
    // Callers put this id into gExamID so that FillAnswerList lists this attempt.
    return int(query.field(0).asInteger());
}

void tst_form_Answer::initTestCase()
{
    // Messages are scripted before anything else, so any box raised while the folder or the forms
    // are made is captured.
    m_messages = std::make_unique<ScriptedMessages>();
    platform::installFontSubstitutes();
    m_folder = testing_support::dataModuleInTempFolder(PenexamForms());
    QVERIFY(m_folder);
    // Form_bs is made as well because headersInListFont inspects its list too.
    QVERIFY(PenexamForms().create({"Form_Answer", "Form_bs"}));
}

void tst_form_Answer::cleanupTestCase()
{
    // Forms are freed before their folder is dropped, the reverse of the order in initTestCase.
    PenexamForms().free();
    m_folder.reset();
    m_messages.reset();
}

// Every test on a bank of its own holding the mixed attempt, with the viewer
// made anew: nothing shown in it yet.
void tst_form_Answer::init()
{
    // Only Form_Answer is remade, so pictures, selection and scroll state from one test cannot
    // reach the next. The message log is cleared so each test sees only its own boxes.
    QVERIFY(testing_support::renewProgramFolder(m_folder));
    QVERIFY(testing_support::remakeForms(PenexamForms(), {"Form_Answer"}));
    m_messages->clear();
    // Three choices (right, wrong, unanswered) and two blanks. The last blank matches the part
    // before "@", yet its sign must be a cross, because the sign follows the stored Exam_qCorrect.
    m_mixed = makeAttempt(QStringLiteral("BS01"),
                          {{"01", 1, 0, "A", "A", 1},
                           {"01", 2, 0, "B", "C", 0},
                           {"01", 3, 0, "C", QVariant(), 0},
                           {"02", 1, 1, "19", "19", 1},
                           // right by one of its alternatives, but stored as wrong
                           {"02", 2, 2, "对象@实例对象", "对象", 0}});
}

// Scrolls first so the row's rectangle lies inside the viewport, then clicks its centre. Selection
// therefore takes the real mouse path rather than setCurrentItem.
void tst_form_Answer::select(int row)
{
    QTreeWidget *list = Form_Answer->ListView_Answer;
    list->scrollToItem(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(row)).center());
}

void tst_form_Answer::fillsList_data()
{
    QTest::addColumn<bool>("wrongOnly");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("choices");
    QTest::addColumn<int>("blanks");

    // Section rows have no number and no sign. They stay in the wrong-only list even though the
    // counts below include only the listed items: 3 and 2 choices, 2 and 1 blanks.
    const QString choiceSection = QStringLiteral("|选择题部分||");
    const QString blankSection = QStringLiteral("|填空题部分||");
    QTest::newRow("all items") << false
                               << QStringList{choiceSection, "1|A|A|tick", "2|B|C|cross", "3|C||cross",
                                              blankSection, "1|19|19|tick", "2|对象@实例对象|对象|cross"}
                               << 3 << 2;
    QTest::newRow("wrong only") << true
                                << QStringList{choiceSection, "2|B|C|cross", "3|C||cross", blankSection,
                                               "2|对象@实例对象|对象|cross"}
                                << 2 << 1;
}

void tst_form_Answer::fillsList()
{
    QFETCH(bool, wrongOnly);
    QFETCH(QStringList, rows);
    QFETCH(int, choices);
    QFETCH(int, blanks);
    gExamID = m_mixed;
    // The paper code set here is the first value bound into the question lookup checked below.
    Form_Answer->FExamCode = QStringLiteral("BS01");

    Form_Answer->FillAnswerList(wrongOnly);

    QCOMPARE(listRows(Form_Answer), rows);
    QCOMPARE(Form_Answer->FChoiceCount, choices);
    QCOMPARE(Form_Answer->FBlankCount, blanks);
    QCOMPARE(Form_Answer->FBlankQNo[2], 2);
    // Row 1 is selected, and selecting it showed it.
    QCOMPARE(Form_Answer->ListView_Answer->indexOfTopLevelItem(Form_Answer->ListView_Answer->currentItem()), 1);
    QCOMPARE(Form_Answer->qry_question->sql(), QStringLiteral("Select * from tbl_Choice Where Rec_ExamID=? and Rec_QNo=?"));
    // rows[1] is the first choice row in either table. "all items" therefore binds "BS01|1" and
    // "wrong only" binds "BS01|2".
    QCOMPARE(boundValues(Form_Answer->qry_question), QStringLiteral("BS01|") + rows[1].section('|', 0, 0));
    QVERIFY(m_messages->shown().isEmpty());
}

// Filling a list whose current row ends up on a section row keeps whatever the pictures held
// before.
void tst_form_Answer::reviewWithoutWrongChoicesStartsOnBlankSection()
{
    // Something shown before: the pictures keep it.
    gExamID = m_mixed;
    Form_Answer->FExamCode = QStringLiteral("BS01");
    Form_Answer->FillAnswerList(false);
    // The title's bytes are copied so its content can be compared later. An unchanged pixmap
    // cacheKey shows that the options picture was never replaced.
    const QByteArray title(Form_Answer->img_Title->picture().data(), Form_Answer->img_Title->picture().size());
    const qint64 options = Form_Answer->Img_Answer->pixmap().cacheKey();
    QVERIFY(!title.isEmpty());

    const int allRight = makeAttempt(QStringLiteral("BS02"), {{"01", 1, 0, "D", "D", 1},
                                                              {"02", 1, 1, "x", "y", 0}});
    const int nothingWrong = makeAttempt(QStringLiteral("BS02"), {{"01", 1, 0, "D", "D", 1},
                                                                  {"02", 1, 1, "x", "x", 1}});
    gExamID = allRight;
    Form_Answer->FillAnswerList(true);
    // With no wrong choices, row 1 is the blank section row, so the selection lands on a section
    // row and nothing is redrawn.
    QCOMPARE(listRows(Form_Answer), (QStringList{"|选择题部分||", "|填空题部分||", "1|x|y|cross"}));
    QCOMPARE(Form_Answer->ListView_Answer->indexOfTopLevelItem(Form_Answer->ListView_Answer->currentItem()), 1);
    QCOMPARE(QByteArray(Form_Answer->img_Title->picture().data(), Form_Answer->img_Title->picture().size()), title);
    QCOMPARE(Form_Answer->Img_Answer->pixmap().cacheKey(), options);

    gExamID = nothingWrong;
    Form_Answer->FillAnswerList(true);
    QCOMPARE(listRows(Form_Answer), (QStringList{"|选择题部分||", "|填空题部分||"}));
    // Calling the click handler directly on a list made only of section rows also leaves the
    // options picture as it was.
    Form_Answer->ListView_AnswerClick();
    QCOMPARE(Form_Answer->Img_Answer->pixmap().cacheKey(), options);
}

void tst_form_Answer::attemptNeverHandedInShowsStoredDefault()
{
    // Rows as the start of an attempt writes them: no flag given.
    const int open = makeAttempt(QStringLiteral("BS01"), {{"01", 1, 0, "A", "A", QVariant()},
                                                          {"02", 1, 1, "19", QVariant(), QVariant()}});
    gExamID = open;
    Form_Answer->FillAnswerList(true);
    QCOMPARE(listRows(Form_Answer),
             (QStringList{"|选择题部分||", "1|A|A|cross", "|填空题部分||", "1|19||cross"}));
}

void tst_form_Answer::choiceRowDrawsQuestionAndAllOptions()
{
    // Option D runs over many lines: the options together are far taller than
    // the picture a blank leaves behind.
    QString tall;
    for (int i = 0; i < 40; ++i)
        tall += QStringLiteral("line %1\n").arg(i);
    // Lengthens option D of question 2 in paper BS03. init renews the folder, so the change lasts
    // only for this test.
    QVERIFY(m_folder->exec(
        QStringLiteral("update tbl_Choice set Answer_D='%1' where Rec_ExamID='BS03' and Rec_QNo=2").arg(tall)));
    const int attempt = makeAttempt(QStringLiteral("BS03"), {{"01", 2, 0, "B", "A", 0},
                                                             {"02", 1, 1, "k", "k", 0}});
    // A fixed size and a real showing give the pictures actual layout heights.
    Form_Answer->resize(704, 572);
    Form_Answer->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form_Answer));
    gExamID = attempt;
    Form_Answer->FExamCode = QStringLiteral("BS03");
    Form_Answer->FillAnswerList(false);

    // Rows are: choice section, question 2, blank section, blank. Showing the blank first leaves a
    // picture 200 high, which the choice must then outgrow.
    select(3); // the blank first
    QCOMPARE(Form_Answer->Img_Answer->height(), 200);
    select(1);
    QCOMPARE(Form_Answer->qry_question->sql(), QStringLiteral("Select * from tbl_Choice Where Rec_ExamID=? and Rec_QNo=?"));
    QCOMPARE(boundValues(Form_Answer->qry_question), QStringLiteral("BS03|2"));
    QVERIFY(Form_Answer->img_Title->height() > 10);
    // The picture holds every option: D's forty lines are not cut off.
    const int height = Form_Answer->Img_Answer->height();
    // 40 × 12 = 480, which allows about twelve pixels per line of D. A picture clipped near the
    // blank's 200 fails here.
    QVERIFY2(height > 40 * 12, qPrintable(QString::number(height)));
    // The pixmap is as tall as its widget, so the options are neither scaled nor cropped.
    QCOMPARE(Form_Answer->Img_Answer->pixmap().height(), height);
    const QImage options = Form_Answer->Img_Answer->pixmap().toImage();
    bool inkNearBottom = false;
    // Scans the bottom 60 pixel rows from x 20 for any non-white pixel. This proves that D's last
    // lines were drawn, not just that the canvas is tall.
    for (int y = height - 60; y < height && !inkNearBottom; ++y)
        for (int x = 20; x < options.width() && !inkNearBottom; ++x)
            inkNearBottom = options.pixel(x, y) != qRgb(255, 255, 255);
    QVERIFY(inkNearBottom);
    QVERIFY(m_messages->shown().isEmpty());
    Form_Answer->hide();
}

void tst_form_Answer::blankRowWritesBothAnswersAsStored()
{
    gExamID = m_mixed;
    Form_Answer->FExamCode = QStringLiteral("BS01");
    Form_Answer->FillAnswerList(false);

    // Row 6 is the second blank. Changing the current item alone, without a click, is enough to
    // show it.
    Form_Answer->ListView_Answer->setCurrentItem(Form_Answer->ListView_Answer->topLevelItem(6));

    QCOMPARE(Form_Answer->qry_question->sql(), QStringLiteral("Select * from tbl_Blank Where Rec_ExamID=? and Rec_QNo=?"));
    QCOMPARE(boundValues(Form_Answer->qry_question), QStringLiteral("BS01|2"));
    // For a blank, the rich view is given no data field; the answers appear only in Img_Answer.
    QVERIFY(Form_Answer->DBRV_A->dataField().isEmpty());
    QCOMPARE(Form_Answer->Img_Answer->height(), 200);
    // "@" stays as stored; the answers are written in the list's font.
    QPixmap expected(Form_Answer->Img_Answer->pixmap().size());
    expected.fill(Qt::white);
    QPainter painter(&expected);
    painter.setFont(Form_Answer->ListView_Answer->font());
    painter.setPen(Qt::black);
    const int ascent = painter.fontMetrics().ascent();
    painter.drawText(QPoint(5, 5 + ascent), QStringLiteral("标准答案:    对象@实例对象"));
    painter.drawText(QPoint(5, 25 + ascent), QStringLiteral("考生答案:    对象"));
    painter.end();
    QCOMPARE(Form_Answer->Img_Answer->pixmap().toImage(), expected.toImage());
}

void tst_form_Answer::optionLabelsInListFontOnceBlankShown()
{
    gExamID = m_mixed;
    Form_Answer->FExamCode = QStringLiteral("BS01");
    Form_Answer->FillAnswerList(false);
    QTreeWidget *list = Form_Answer->ListView_Answer;
    list->setCurrentItem(list->topLevelItem(5)); // a blank: the canvas takes the list's font
    list->setCurrentItem(list->topLevelItem(1));
    QCOMPARE(Form_Answer->qry_question->sql(), QStringLiteral("Select * from tbl_Choice Where Rec_ExamID=? and Rec_QNo=?"));
    QCOMPARE(boundValues(Form_Answer->qry_question), QStringLiteral("BS01|1"));

    // The label cell of option A: "A." at (3, 3), clipped to x 0..20.
    auto labelCell = [](const QFont &font) {
        QPixmap cell(20, 16);
        cell.fill(Qt::white);
        QPainter painter(&cell);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(3, 3 + painter.fontMetrics().ascent()), QStringLiteral("A."));
        painter.end();
        return cell.toImage();
    };
    // The top-left 20 × 16 pixels of the options picture hold option A's label.
    const QImage drawn = Form_Answer->Img_Answer->pixmap().toImage().copy(0, 0, 20, 16);
    // Makes sure the list font renders differently from the default font. Without this, the
    // comparison below could not tell which font was used.
    QVERIFY(labelCell(list->font()) != labelCell(QFont()));
    QCOMPARE(drawn, labelCell(list->font()));
}

// Both result lists, their column titles included, are in 宋体 12: the
// viewer's own font and the one the sheet gives its controls.
void tst_form_Answer::headersInListFont()
{
    for (QTreeWidget *list : {Form_Answer->ListView_Answer, Form_bs->ListView_Answer}) {
        // The font is compared with songti(12) from the fonts header, and the header must use the
        // same font as its list.
        QCOMPARE(list->font(), songti(12));
        QCOMPARE(list->header()->font(), list->font());
    }
}

void tst_form_Answer::sectionRowsShowNothing()
{
    Form_Answer->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form_Answer));
    gExamID = m_mixed;
    Form_Answer->FExamCode = QStringLiteral("BS01");
    Form_Answer->FillAnswerList(false);
    // Takes a snapshot of the query text, its bound values and the picture key after
    // FillAnswerList has selected row 1. Selecting a section row must change none of them.
    const QString sql = Form_Answer->qry_question->sql() + boundValues(Form_Answer->qry_question);
    const qint64 options = Form_Answer->Img_Answer->pixmap().cacheKey();

    // Rows 0 and 4 are the choice and blank section rows of the mixed attempt.
    for (int row : {0, 4}) {
        select(row);
        QCOMPARE(Form_Answer->ListView_Answer->indexOfTopLevelItem(Form_Answer->ListView_Answer->currentItem()),
                 row);
        QCOMPARE(Form_Answer->qry_question->sql() + boundValues(Form_Answer->qry_question), sql);
        QCOMPARE(Form_Answer->Img_Answer->pixmap().cacheKey(), options);
    }
    Form_Answer->hide();
}

void tst_form_Answer::blankNumberOutsideTheSheetIsListedOnly()
{
    const int odd = makeAttempt(QStringLiteral("BS01"), {{"02", 3, 20, "x", "y", 0}});
    gExamID = odd;
    Form_Answer->FExamCode = QStringLiteral("BS01");
    Form_Answer->FillAnswerList(false);
    const QString sql = Form_Answer->qry_question->sql() + boundValues(Form_Answer->qry_question);
    QCOMPARE(listRows(Form_Answer), (QStringList{"|选择题部分||", "|填空题部分||", "20|x|y|cross"}));
    // FBlankQNo holds 16 entries, indices 0 to 15, so blank index 20 has no question number to
    // look up.
    QCOMPARE(Form_Answer->FBlankQNo.size(), 16);

    Form_Answer->ListView_Answer->setCurrentItem(Form_Answer->ListView_Answer->topLevelItem(2));

    // Selecting that row runs no new lookup and raises no message: the query stays exactly as it
    // was after filling.
    QCOMPARE(Form_Answer->qry_question->sql() + boundValues(Form_Answer->qry_question), sql);
    QVERIFY(m_messages->shown().isEmpty());
}

void tst_form_Answer::unknownPaperLeavesEmptyPictures()
{
    gExamID = m_mixed;
    // FExamCode is changed after filling, so only the lookup made by the click uses the unknown
    // paper code.
    Form_Answer->FillAnswerList(false);
    Form_Answer->FExamCode = QStringLiteral("NOPAPER");

    QVERIFY(platform::guard([] { Form_Answer->ListView_AnswerClick(); }));

    QVERIFY(Form_Answer->qry_question->isEmpty());
    QVERIFY(Form_Answer->DBRV_A->document()->isEmpty());
    QVERIFY(m_messages->shown().isEmpty());
}

void tst_form_Answer::returnButtonEndsModalShowing()
{
    bool shownModally = false;
    // A zero-delay timer fires inside ShowModal's event loop. It records whether the form is
    // visible and modal, then clicks the return button. If that click did not end the loop, the
    // test would never return.
    QTimer::singleShot(0, this, [&] {
        shownModally = Form_Answer->isVisible() && Form_Answer->isModal();
        QTest::mouseClick(Form_Answer->mimgLogin, Qt::LeftButton, {}, QPoint(5, 5));
    });

    Form_Answer->ShowModal();

    QVERIFY(shownModally);
    QVERIFY(Form_Answer->isHidden());
    QCOMPARE(Form_Answer->windowTitle(), QStringLiteral("结果查看"));
}

// A list scrolled to its end when the viewer was last closed opens again with
// its section row "选择题部分" in view, as the log opens it.
void tst_form_Answer::eachOpeningStartsAtTopOfList()
{
    QList<Item> items;
    // 35 choices plus 15 blanks (b = 1 to 15, qNo 1 + b/2, which gives 1, 2, 2, 3, 3 … 8). With
    // two section rows that makes 52 rows, and row 50 is the fourteenth blank.
    for (int q = 1; q <= 35; ++q)
        items.append({"01", q, 0, "A", "B", 0});
    for (int b = 1; b <= 15; ++b)
        items.append({"02", 1 + b / 2, b, "x", "y", 0});
    const int attempt = makeAttempt(QStringLiteral("BS01"), items);
    QTreeWidget *list = Form_Answer->ListView_Answer;

    // The second opening starts from a list that the first opening left scrolled down to row 50.
    for (int opening = 0; opening < 2; ++opening) {
        gExamID = attempt;
        Form_Answer->FillAnswerList(false);
        Form_Answer->FExamCode = QStringLiteral("BS01");
        Form_Answer->ListView_AnswerClick();
        int top = -1;
        int firstRowTop = -1;
        // 50 ms into the modal loop the layout is settled. The timer reads the scroll value and
        // row 0's top, then picks row 50 and leaves.
        QTimer::singleShot(50, this, [&] {
            top = list->verticalScrollBar()->value();
            firstRowTop = list->visualItemRect(list->topLevelItem(0)).top();
            // The student scrolls down and picks a late row before leaving.
            select(50);
            QVERIFY(list->verticalScrollBar()->value() > 0);
            QTest::mouseClick(Form_Answer->mimgLogin, Qt::LeftButton, {}, QPoint(5, 5));
        });
        Form_Answer->ShowModal();
        QCOMPARE(top, 0);
        QCOMPARE(firstRowTop, 0);
        // The current row survives the closing, while the scroll position is back at the top on
        // the next opening.
        QCOMPARE(list->indexOfTopLevelItem(list->currentItem()), 50);
    }
}

// The header and footer pictures stretch over the bars; the return button's
// hint names it (its hover pictures: tst_form_windows).
void tst_form_Answer::barsFollowSkin()
{
    Form_Answer->resize(760, 500);
    Form_Answer->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form_Answer));
    QCOMPARE(Form_Answer->Image1->pixmap().size(), QSize(Form_Answer->width(), 38));
    QCOMPARE(Form_Answer->Image3->pixmap().size(), QSize(Form_Answer->width(), 49));
    QCOMPARE(Form_Answer->mimgLogin->hint(), QStringLiteral("返回"));
    QVERIFY(m_messages->shown().isEmpty());
    Form_Answer->hide();
}

ORAVIK_TEST_MAIN(tst_form_Answer)

#include "tst_form_Answer.moc"
