// The practice log over a copy of the delivered bank: which attempts it lists
// and how, its two roles as the review module opens them, the view of an
// attempt's results, the redo of a listed paper and a log without attempts.
#include "bank/DM.h"
#include "bank/pub_head.h"
#include "platform/core/guard.h"
#include "platform/db/dataset.h"
#include "platform/doc/fonts.h"
#include "platform/grid/db_grid.h"
#include "platform/media/media_player.h"
#include "shell/main.h"
#include "shell/paper_choice.h"
#include "tests/support/bank_rows.h"
#include "tests/support/program_folder.h"
#include "tests/support/program_forms.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/test_main.h"
#include "written/pas_form_Answer.h"
#include "written/pas_form_Log.h"
#include "written/pas_form_bs.h"
#include "written/pas_form_bsAnaly.h"
#include "written/penexam_forms.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTest>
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

using testing_support::attemptCount;
using testing_support::boundValues;
using testing_support::dbValue;

// Reads the highest Exam_ID through the program's own connection. addAttempt and
// redoStartsSameKind take it as the id of the row just inserted, so they hold only while each new
// attempt gets the largest Exam_ID.
int lastAttempt()
{
    return dbValue(QStringLiteral("select max(Exam_ID) from tbl_ExamMain")).toInt();
}

// Clicks a point five pixels inside the top-left corner, so the click lands on any image at least
// that large, whatever its picture or extent.
void clickImage(QWidget *image)
{
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(5, 5));
}

} // namespace

// Drives the global form_Log through the main window and the sheet. init gives every slot a
// renewed bank holding four attempts, of which only the two written ones on papers still in the
// bank are listed. m_practice and m_exam keep the ids of those two listed attempts.
class tst_form_Log : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void listsWrittenAttemptsOldestFirst();
    void indicatorMarksCurrentRow();
    void highlightStaysOnCurrentRow_data();
    void highlightStaysOnCurrentRow();
    void kindColumnDrawnAsText_data();
    void kindColumnDrawnAsText();
    void reviewModuleOpensRole_data();
    void reviewModuleOpensRole();
    void viewShowsAttemptResults_data();
    void viewShowsAttemptResults();
    void redoStartsSameKind_data();
    void redoStartsSameKind();
    void redoAnsweredNoChangesNothing();
    void redoOfPaperGoneMeanwhileRefused();
    void barsFollowSkin();
    void emptyLogButtonsDoNothing();

private:
    // Adds an attempt that is already handed in (Exam_HandOFF 1), scored 40, and returns its id.
    // The values are spliced into the statement text, so they must not contain a quote. A failed
    // insert stops the whole run, since no later test could trust the bank.
    int addAttempt(const QString &code, const QString &type, const QString &execise, const QString &start);
    void selectAttempt(int examID);
    void selectModule(TMyImage *image);

    // Records every message box raised, answers it as told by answer(), and lets the tests inspect
    // shown().
    std::unique_ptr<ScriptedMessages> m_messages;
    // The program folder with its copy of the bank; init renews it for each test.
    std::unique_ptr<TempProgramFolder> m_folder;
    int m_practice = 0; // written practice attempt on BS02 with right and wrong items
    int m_exam = 0;     // written exam attempt on BS01
};

int tst_form_Log::addAttempt(const QString &code, const QString &type, const QString &execise,
                             const QString &start)
{
    QString error;
    // exec fills error with the database's message when the insert fails.
    if (!m_folder->exec(QStringLiteral("insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_Execise,"
                                       "Exam_StartTime,Exam_Score,Exam_HandOFF) values('%1','%2','%3','%4',40,1)")
                            .arg(code, type, execise, start),
                        &error))
        qFatal("fixture: %s", qPrintable(error));
    return lastAttempt();
}

void tst_form_Log::initTestCase()
{
    m_messages = std::make_unique<ScriptedMessages>();
    platform::installFontSubstitutes();
    // The media player then sees no wave-out device at all.
    platform::MediaPlayer::setWaveOutDeviceCountOverride(0);
    m_folder = testing_support::dataModuleInTempFolder(PenexamForms());
    QVERIFY(m_folder);
    // Every test runs over this main window; init shows it and the review tests click its module
    // images.
    QVERIFY(PenexamForms().createFrom(QStringLiteral("MainForm")));
}

void tst_form_Log::cleanupTestCase()
{
    // Frees the forms, then the folder they were opened on, then the message script, in the
    // reverse of the order initTestCase made them.
    FreePenexamForms();
    m_folder.reset();
    m_messages.reset();
}

// Every test on a bank of its own with the four attempts below, and the log,
// the viewer and the sheet made anew, over the main window.
void tst_form_Log::init()
{
    QVERIFY(testing_support::renewProgramFolder(m_folder));
    QVERIFY(testing_support::remakeForms(PenexamForms(), {"form_Log", "Form_Answer", "Form_bs"}));
    // The only attempt with question rows: a right choice, a wrong choice and a wrong blank, added
    // below.
    m_practice = addAttempt("BS02", "01", "01", "2026-07-08 09:00:00");
    addAttempt("SJ1", "02", "01", "2026-07-08 09:30:00"); // operation attempt
    m_exam = addAttempt("BS01", "01", "02", "2026-07-08 10:00:00");
    addAttempt("GONE", "01", "01", "2026-07-08 10:30:00"); // paper no longer in the bank
    // Two choice rows (question 2 wrong) and one blank row at index 1, also wrong.
    // viewShowsAttemptResults expects all three items in the practice log and only questions 2 and
    // blank 1 in the wrong-answer review.
    QVERIFY(m_folder->exec(
        QStringLiteral("insert into tbl_ExamQuestion(Exam_ID,Exam_Qtype,Exam_qNo,Exam_blIndex,Exam_qStdAnswer,"
                       "Exam_userAnswer,Exam_qCorrect) values(%1,'01',1,0,'A','A',1),(%1,'01',2,0,'B','D',0),"
                       "(%1,'02',1,1,'x','y',0)")
            .arg(m_practice)));
    MainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(MainForm));
    // Drops any callback a previous test set on box display and forgets the boxes shown so far, so
    // shown() holds only this test's boxes.
    m_messages->onShow({});
    m_messages->clear();
}

void tst_form_Log::cleanup()
{
    // Redo leaves the sheet counting down (redoStartsSameKind checks this), so its timer is
    // stopped before the next test renews the forms.
    m_messages->onShow({});
    Form_bs->Timer->stop();
}

void tst_form_Log::selectAttempt(int examID)
{
    // Makes the attempt the current record of the log's dataset. A failed QVERIFY here returns
    // only from this helper, and the caller goes on with the old row.
    QVERIFY(form_Log->qry_Log->locate(QStringLiteral("Exam_ID"), {examID}));
}

void tst_form_Log::selectModule(TMyImage *image)
{
    // Clicks only while the image is not yet selected, then requires it to be selected.
    if (!image->Selected)
        clickImage(image);
    QVERIFY(image->Selected);
}

void tst_form_Log::listsWrittenAttemptsOldestFirst()
{
    form_Log->RefreshList();

    platform::DBGrid *grid = form_Log->dg_log;
    // Two of the four fixture attempts are listed: SJ1 has type 02, and GONE has no paper in
    // tbl_ExamInfo.
    QCOMPARE(grid->rowCount(), 2);
    // The last field of the log's dataset is Exam_ID. The first row is m_practice, started at
    // 09:00, before m_exam at 10:00.
    QCOMPARE(form_Log->qry_Log->field(form_Log->qry_Log->fieldCount() - 1).asInteger(), m_practice);
    const QStringList titles = {"练习方式", "练习时间", "", "得分", "使用试卷"};
    for (int c = 0; c < titles.size(); ++c)
        QCOMPARE(grid->model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
    // Column 2 has an empty title and stays hidden.
    QVERIFY(grid->isColumnHidden(2));
    QCOMPARE(grid->text(0, 1), QStringLiteral("2026-07-08 09:00:00"));
    QCOMPARE(grid->text(0, 3), QStringLiteral("40"));
    QCOMPARE(grid->text(0, 4), QStringLiteral("笔试模拟试卷二"));
    QCOMPARE(grid->text(1, 4), QStringLiteral("笔试模拟试卷一"));
    // The model holds the raw Exam_Execise code; kindColumnDrawnAsText checks how that cell is
    // drawn as a word.
    QCOMPARE(grid->text(1, 0), QStringLiteral("02"));
    // After a refresh the first record (recNo 1) is current.
    QCOMPARE(form_Log->qry_Log->recNo(), 1);
}

// The indicator column marks the current row and shows no row numbers.
void tst_form_Log::indicatorMarksCurrentRow()
{
    // Ten more listed attempts on BS03 give the grid enough rows to scroll.
    for (int i = 0; i < 10; ++i)
        addAttempt("BS03", "01", "01", QStringLiteral("2026-07-09 08:%1:00").arg(i, 2, 10, QLatin1Char('0')));
    form_Log->RefreshList();
    form_Log->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_Log));
    platform::DBGrid *grid = form_Log->dg_log;
    QHeaderView *indicator = grid->verticalHeader();
    QVERIFY(indicator->isVisible());
    // The indicator column is 11 pixels wide and shows no row numbers.
    QCOMPARE(indicator->width(), 11);
    QVERIFY(grid->rowCount() >= 11);

    // Dark pixels in each row's section of the indicator.
    auto inked = [&] {
        // Counts pixels darker than gray 64 in each row's section, leaving out one pixel at each
        // edge, and returns the rows that have any.
        const QImage image = indicator->viewport()->grab().toImage();
        QList<int> rows;
        for (int row = 0; row < grid->rowCount(); ++row) {
            const int top = indicator->sectionViewportPosition(row);
            const int bottom = top + indicator->sectionSize(row);
            int dark = 0;
            for (int y = qMax(0, top + 1); y < qMin(image.height(), bottom - 1); ++y)
                for (int x = 1; x < image.width() - 1; ++x)
                    dark += qGray(image.pixel(x, y)) < 64 ? 1 : 0;
            if (dark > 0)
                rows << row;
        }
        return rows;
    };
    QCOMPARE(inked(), QList<int>{0});
    form_Log->qry_Log->setRecNo(3);
    // recNo counts from 1 and grid rows from 0, so record 3 is row 2.
    QCOMPARE(grid->currentRow(), 2);
    QCOMPARE(inked(), QList<int>{2});
    // Scrolled first, so the last row's section lies inside the viewport image; otherwise inked()
    // would see no pixels for it.
    grid->scrollToBottom();
    form_Log->qry_Log->last();
    QCOMPARE(inked(), QList<int>{grid->rowCount() - 1});
    QVERIFY(m_folder->exec(QStringLiteral("delete from tbl_ExamMain where Exam_Code='BS03'")));
    form_Log->hide();
}

void tst_form_Log::highlightStaysOnCurrentRow_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("click on empty space") << "empty";
    QTest::newRow("double click on empty space") << "empty double";
    QTest::newRow("control-click on the current row") << "control";
}

// Whatever is clicked, the highlighted row is the current row, the one that
// "查看结果" and "重做试题" act on.
void tst_form_Log::highlightStaysOnCurrentRow()
{
    QFETCH(QString, action);
    form_Log->RefreshList();
    form_Log->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_Log));
    platform::DBGrid *grid = form_Log->dg_log;
    QVERIFY(grid->rowCount() >= 2);
    // The centre of row 1, column 1. Clicking there makes record 2 current, which the actions
    // below must keep.
    const QPoint second = grid->visualRect(grid->model()->index(1, 1)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second);
    QCOMPARE(form_Log->qry_Log->recNo(), 2);

    // Five pixels above the viewport's bottom edge, below the last of the few rows listed, so no
    // cell lies there.
    const QPoint empty(second.x(), grid->viewport()->height() - 5);
    QVERIFY(!grid->indexAt(empty).isValid());
    if (action == QLatin1String("empty")) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, empty);
    } else if (action == QLatin1String("empty double")) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, empty);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, empty);
    } else {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, second);
    }

    // Whichever action ran, row 1 stays current and stays the only selected row.
    QCOMPARE(grid->currentRow(), 1);
    QCOMPARE(form_Log->qry_Log->recNo(), 2);
    QVERIFY(grid->selectionModel()->isRowSelected(1, QModelIndex()));
    QCOMPARE(grid->selectionModel()->selectedRows().size(), 1);
    form_Log->hide();
}

void tst_form_Log::kindColumnDrawnAsText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("text"); // empty: the cell is left as the grid drew it

    QTest::newRow("practice") << "Exam_Execise" << "01" << false << "练习";
    QTest::newRow("exam, selected") << "Exam_Execise" << "02" << true << "考试";
    // Any code other than 01, the empty one included, is drawn as the exam word.
    QTest::newRow("any other kind") << "Exam_Execise" << "" << false << "考试";
    QTest::newRow("other column") << "Exam_Name" << "01" << false << "";
}

void tst_form_Log::kindColumnDrawnAsText()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, selected);
    QFETCH(QString, text);
    // The cell lies inside a green image, so anything painted outside the cell, or a cell left
    // unpainted, shows up in the pixel comparison.
    const QRect cell(4, 3, 62, 18);
    QImage drawn(80, 30, QImage::Format_RGB32);
    drawn.fill(Qt::green);
    QPainter painter(&drawn);
    form_Log->dg_logDrawColumnCell(&painter, cell, field, value, selected);
    painter.end();

    QImage expected(80, 30, QImage::Format_RGB32);
    expected.fill(Qt::green);
    // Rebuilds the drawing by hand: a rectangle filled with the highlight colour or white, then
    // the text two pixels in from the left with its baseline at top + 1 + ascent, clipped to the
    // cell. The comparison is pixel-exact, so changing padding, font or colours in the form breaks
    // it.
    if (!text.isEmpty()) {
        QPainter reference(&expected);
        reference.setBrush(selected ? QApplication::palette().color(QPalette::Highlight) : QColor(Qt::white));
        reference.drawRect(cell.adjusted(0, 0, -1, -1));
        reference.setPen(selected ? Qt::white : Qt::black);
        reference.setFont(form_Log->dg_log->font());
        reference.setClipRect(cell);
        reference.drawText(QPoint(cell.left() + 2, cell.top() + 1 + reference.fontMetrics().ascent()), text);
    }
    QCOMPARE(drawn, expected);
}

void tst_form_Log::reviewModuleOpensRole_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("redo");
    QTest::addColumn<QString>("view");

    QTest::newRow("practice log") << "mimgFixed" << "练习日志" << true << "查看结果";
    // The review role hides redo and gives the view button the role's name as its caption.
    QTest::newRow("wrong-answer review") << "mimgRepeat" << "错题回顾" << false << "错题回顾";
}

void tst_form_Log::reviewModuleOpensRole()
{
    QFETCH(QString, image);
    QFETCH(QString, caption);
    QFETCH(bool, redo);
    QFETCH(QString, view);
    // The History module must be selected before its images open the log.
    selectModule(MainForm->mimg_History);
    // The previous showing left a later row current, and an attempt has been
    // added since.
    form_Log->RefreshList();
    // Leaves the last row current, so the check below that opening starts at record 1 means
    // something.
    form_Log->qry_Log->last();
    const int listed = form_Log->qry_Log->recordCount();
    // Added after the listing, so a row count of listed + 1 shows that opening refreshes the list.
    const int added = addAttempt("BS03", "01", "01", "2026-07-09 08:00:00");

    struct Seen {
        bool modal = false;
        QString caption, title, view;
        bool redo = false;
        int count = 0, recNo = 0, lastID = 0;
    } seen;
    // The click below only returns once the modal log closes, so this runs inside that modal loop:
    // it reads the state, then closes the log through its return image.
    QTimer::singleShot(0, this, [&] {
        seen.modal = form_Log->isVisible() && form_Log->isModal();
        seen.caption = form_Log->windowTitle();
        seen.title = form_Log->lblTitle->text();
        seen.redo = form_Log->sbtn_Redo->isVisible();
        seen.view = form_Log->sbtn_View->text();
        seen.count = form_Log->dg_log->rowCount();
        seen.recNo = form_Log->qry_Log->recNo();
        // Moving to the last record reads the newest id; recNo has already been recorded.
        form_Log->qry_Log->last();
        seen.lastID = int(form_Log->qry_Log->fieldByName("Exam_ID").asInteger());
        clickImage(form_Log->mimgLogin);
    });

    clickImage(MainForm->findChild<TMyImage *>(image));

    QVERIFY(seen.modal);
    QCOMPARE(seen.caption, caption);
    QCOMPARE(seen.title, "Oravik——" + caption);
    QCOMPARE(seen.redo, redo);
    QCOMPARE(seen.view, view);
    QCOMPARE(seen.count, listed + 1);
    QCOMPARE(seen.lastID, added);
    QCOMPARE(seen.recNo, 1);
    QVERIFY(form_Log->isHidden());
    QVERIFY(MainForm->isVisible());
    QVERIFY(m_messages->shown().isEmpty());
}

void tst_form_Log::viewShowsAttemptResults_data()
{
    QTest::addColumn<bool>("review");
    QTest::addColumn<QStringList>("numbers"); // first column of the viewer's rows

    QTest::newRow("practice log: all items") << false << QStringList{"", "1", "2", "", "1"};
    QTest::newRow("wrong-answer review: wrong items") << true << QStringList{"", "2", "", "1"};
}

void tst_form_Log::viewShowsAttemptResults()
{
    QFETCH(bool, review);
    QFETCH(QStringList, numbers);
    form_Log->RefreshList();
    // Sets the role directly and shows the log without a modal run, so the click on the view
    // button below can be made from the test itself.
    form_Log->SetRole(review ? Tform_Log::Role::WrongReview : Tform_Log::Role::PracticeLog);
    form_Log->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_Log));
    selectAttempt(m_practice);
    // Viewing a listed attempt must leave this global as it is (checked below), because it names
    // the sheet's running attempt.
    gExamID = 4711; // the attempt of a sheet that may still be counting down

    struct Seen {
        bool modal = false;
        QStringList numbers;
        QString code, question;
        int examID = 0, current = -1;
    } seen;
    QTimer::singleShot(0, this, [&] {
        QTreeWidget *list = Form_Answer->ListView_Answer;
        seen.modal = Form_Answer->isVisible() && Form_Answer->isModal();
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            seen.numbers << list->topLevelItem(r)->text(0);
        // Item 1 is the first question after the opening heading row.
        seen.current = list->indexOfTopLevelItem(list->currentItem());
        seen.code = Form_Answer->FExamCode;
        // The viewer's question query with its bound values, joined after the statement text.
        seen.question = Form_Answer->qry_question->sql() + QLatin1Char(' ') + boundValues(Form_Answer->qry_question);
        seen.examID = gExamID;
        clickImage(Form_Answer->mimgLogin);
    });

    QTest::mouseClick(form_Log->sbtn_View, Qt::LeftButton);

    QVERIFY(seen.modal);
    QCOMPARE(seen.numbers, numbers);
    QCOMPARE(seen.current, 1);
    QCOMPARE(seen.code, QStringLiteral("BS02"));
    // The row selected by the fill is shown for the viewed paper.
    QCOMPARE(seen.question,
             QStringLiteral("Select * from tbl_Choice Where Rec_ExamID=? and Rec_QNo=? BS02|%1").arg(numbers[1]));
    QCOMPARE(seen.examID, 4711);
    QCOMPARE(gExamID, 4711);
    QVERIFY(Form_Answer->isHidden());
    QVERIFY(form_Log->isVisible());
    QVERIFY(m_messages->shown().isEmpty());
}

void tst_form_Log::redoStartsSameKind_data()
{
    QTest::addColumn<bool>("exam");
    QTest::newRow("practice row") << false;
    QTest::newRow("exam row") << true;
}

void tst_form_Log::redoStartsSameKind()
{
    QFETCH(bool, exam);
    const int row = exam ? m_exam : m_practice;
    const QString code = exam ? QStringLiteral("BS01") : QStringLiteral("BS02");
    const QString name = exam ? QStringLiteral("笔试模拟试卷一") : QStringLiteral("笔试模拟试卷二");
    const int before = attemptCount();
    // The redo confirmation box will be answered Yes.
    m_messages->answer(MsgResult::Yes);
    // Open runs the log modally, so selecting the row and clicking redo have to happen inside its
    // loop.
    QTimer::singleShot(0, this, [&] {
        selectAttempt(row);
        QTest::mouseClick(form_Log->sbtn_Redo, Qt::LeftButton);
    });

    form_Log->Open(Tform_Log::Role::PracticeLog);

    QCOMPARE(m_messages->shown().size(), 1);
    const testing_support::ShownBox box = m_messages->shown().first();
    QCOMPARE(box.text, "你是否要重做试卷“" + name + "”？");
    QCOMPARE(box.caption, QStringLiteral("Oravik"));
    QCOMPARE(box.buttons, MsgButtons::YesNo);
    QCOMPARE(box.icon, MsgIcon::None);
    QCOMPARE(attemptCount(), before + 1);
    const int added = lastAttempt();
    QCOMPARE(dbValue(QStringLiteral("select Exam_Code from tbl_ExamMain where Exam_ID=%1").arg(added)).toString(),
             code);
    QCOMPARE(dbValue(QStringLiteral("select Exam_Execise from tbl_ExamMain where Exam_ID=%1").arg(added)).toString(),
             exam ? QStringLiteral("02") : QStringLiteral("01"));
    // The redo makes the new attempt the running one.
    QCOMPARE(gExamID, added);
    QCOMPARE(Form_bs->lbl_Title->text(), "\r" + name);
    // Answer analysis stays enabled only for a practice redo.
    QCOMPARE(Form_bs->SpeedButton_Analy->isEnabled(), !exam);
    QVERIFY(Form_bs->SpeedButton_Score->isEnabled());
    QVERIFY(Form_bs->Timer->isActive());
    QVERIFY(form_Log->isHidden());
    // The redo hides both the log and the main window and leaves the sheet showing.
    QVERIFY(MainForm->isHidden());
    QVERIFY(Form_bs->isVisible());
}

void tst_form_Log::redoAnsweredNoChangesNothing()
{
    const int before = attemptCount();
    m_messages->answer(MsgResult::No);
    bool stillOpen = false;
    QTimer::singleShot(0, this, [&] {
        selectAttempt(m_exam);
        QTest::mouseClick(form_Log->sbtn_Redo, Qt::LeftButton);
        // Read right after the No, before the return image closes the log.
        stillOpen = form_Log->isVisible();
        clickImage(form_Log->mimgLogin);
    });

    form_Log->Open(Tform_Log::Role::PracticeLog);

    QCOMPARE(m_messages->shown().size(), 1);
    QVERIFY(stillOpen);
    QCOMPARE(attemptCount(), before);
    QVERIFY(Form_bs->isHidden());
    QVERIFY(MainForm->isVisible());
}

// The log was opened while the paper was in the bank; it left before the redo.
void tst_form_Log::redoOfPaperGoneMeanwhileRefused()
{
    // The paper exists while the log is filled, so its attempt is listed and can be selected.
    QVERIFY(m_folder->exec(
        QStringLiteral("insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type) values('LEFT','临时试卷','01');")));
    const int row = addAttempt("LEFT", "01", "01", "2026-07-09 09:00:00");
    const int before = attemptCount();
    const int questionRows = dbValue(QStringLiteral("select count(*) from tbl_ExamQuestion")).toInt();
    bool stillOpen = false;
    QTimer::singleShot(0, this, [&] {
        selectAttempt(row);
        // Removed between selection and redo, so only the check made at redo time can catch it.
        QVERIFY(m_folder->exec(QStringLiteral("delete from tbl_ExamInfo where Exam_ID='LEFT'")));
        QTest::mouseClick(form_Log->sbtn_Redo, Qt::LeftButton);
        stillOpen = form_Log->isVisible();
        clickImage(form_Log->mimgLogin);
    });

    form_Log->Open(Tform_Log::Role::PracticeLog);

    QCOMPARE(m_messages->shown().size(), 1);
    const testing_support::ShownBox box = m_messages->shown().first();
    QCOMPARE(box.text, QStringLiteral("试卷“临时试卷”已不在试题库中，无法重做！"));
    QCOMPARE(box.buttons, MsgButtons::Ok);
    QCOMPARE(box.icon, MsgIcon::None);
    QVERIFY(stillOpen);
    QCOMPARE(attemptCount(), before);
    // The refused redo adds no question rows either.
    QCOMPARE(dbValue(QStringLiteral("select count(*) from tbl_ExamQuestion")).toInt(), questionRows);
    QVERIFY(Form_bs->isHidden());
    QVERIFY(MainForm->isVisible());
}

void tst_form_Log::emptyLogButtonsDoNothing()
{
    // With no attempts at all the list is empty, and both buttons have no row to act on.
    QVERIFY(m_folder->exec(QStringLiteral("delete from tbl_ExamMain")));
    const int viewerRows = Form_Answer->ListView_Answer->topLevelItemCount();
    bool viewerOpened = false;
    // Should the viewer open anyway, this ends its modal run.
    QTimer safety;
    // Every 200 ms it closes the viewer if it is visible, so a viewer opened by mistake cannot
    // hold the test.
    safety.setInterval(200);
    connect(&safety, &QTimer::timeout, this, [] {
        if (Form_Answer->isVisible())
            Form_Answer->close();
    });
    safety.start();
    QTimer::singleShot(0, this, [&] {
        // A failing check here returns only from the lambda; the return click below is then
        // skipped and the safety timer cannot close the log.
        QCOMPARE(form_Log->dg_log->rowCount(), 0);
        QTest::mouseClick(form_Log->sbtn_Redo, Qt::LeftButton);
        QTest::mouseClick(form_Log->sbtn_View, Qt::LeftButton);
        viewerOpened = Form_Answer->isVisible();
        clickImage(form_Log->mimgLogin);
    });

    form_Log->Open(Tform_Log::Role::PracticeLog);

    QVERIFY(!viewerOpened);
    QVERIFY(m_messages->shown().isEmpty());
    // Redo started no attempt.
    QCOMPARE(attemptCount(), 0);
    QCOMPARE(Form_Answer->ListView_Answer->topLevelItemCount(), viewerRows);
    QVERIFY(Form_bs->isHidden());
}

// The header and footer pictures stretch over the bars; the return button's
// hint names it (its hover pictures: tst_form_windows).
void tst_form_Log::barsFollowSkin()
{
    form_Log->resize(760, 500);
    form_Log->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_Log));
    // The header picture is stretched to the form's width at 38 pixels high, the footer picture at
    // 49.
    QCOMPARE(form_Log->Image1->pixmap().size(), QSize(form_Log->width(), 38));
    QCOMPARE(form_Log->Image3->pixmap().size(), QSize(form_Log->width(), 49));
    QCOMPARE(form_Log->mimgLogin->hint(), QStringLiteral("返回"));
    QVERIFY(m_messages->shown().isEmpty());
    form_Log->hide();
}

ORAVIK_TEST_MAIN(tst_form_Log)

#include "tst_form_Log.moc"
