// The paper chooser over a bank with three written papers and one operation
// paper: the list, moving the current row, what confirms and what cancels, the
// cut-off bottom rows and the drag strip.
#include "bank/DM.h"
#include "bank/pub_Function.h"
#include "platform/core/guard.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/grid/db_grid.h"
#include "shell/paper_choice.h"
#include "shell_fixture.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/test_main.h"

#include <QFile>
#include <QHeaderView>
#include <QScreen>
#include <QTest>
#include <QTimer>

using shell_testing::Paper;

// Each case gets a fresh bank, connection and dialog from init(), and cleanup() drops the dialog
// again; only the program folder lasts for the whole run.
class tst_paper_choice : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listsWrittenPapersFirstCurrent();
    void choosing_data();
    void choosing();
    void gridFollowsTheQuery();
    void bottomRowsAreCutOff();
    void dragStrip_data();
    void dragStrip();
    void typeWithoutPapers();
    void usesTheDataModuleConnection();
    void declaredFields();

private:
    // Gives the centre of a row's first cell in viewport coordinates, which is where the mouse
    // steps below press.
    QPoint rowCentre(int row) const;

    std::unique_ptr<shell_testing::ProgramFolder> m_folder;
    std::unique_ptr<platform::db::Connection> m_conn;
    // Its query holds the raw pointer to m_conn. cleanup() destroys the dialog before the next
    // init() resets m_conn, so the query never outlives its connection.
    std::unique_ptr<TfmPaperChoice> m_dialog;
};

void tst_paper_choice::initTestCase()
{
    m_folder = std::make_unique<shell_testing::ProgramFolder>();
    m_folder->apply();
}

void tst_paper_choice::init()
{
    // A fresh bank for every case.
    m_conn.reset();
    // This runs only after m_conn.reset(), so no connection of the previous case still points at
    // the file being removed.
    QFile::remove(m_folder->path() + QStringLiteral("/Question.mdb"));
    // Each entry is code, name and type. The operation paper S1 sits second in bank order, so a
    // query for type '01' has to skip it.
    const QString bank = shell_testing::makeBank(
        m_folder->path(), {{"01", "笔试试卷一", "01"}, {"S1", "上机试卷一", "02"}, {"02", "笔试试卷二", "01"},
                           {"03", "笔试试卷三", "01"}});
    m_conn = std::make_unique<platform::db::Connection>();
    m_conn->setConnectionString(shell_testing::connectionStringFor(bank));
    m_dialog = std::make_unique<TfmPaperChoice>();
    // The connection must be set before OpenQuery, which runs the statement on it.
    m_dialog->qry_Paper->setConnection(m_conn.get());
    // Only written papers are selected, so the grid shows three rows.
    OpenQuery(m_dialog->qry_Paper, QStringLiteral("select * from tbl_ExamInfo where Exam_Type='01'"));
}

void tst_paper_choice::cleanup()
{
    m_dialog.reset();
}

QPoint tst_paper_choice::rowCentre(int row) const
{
    platform::DBGrid *grid = m_dialog->DBGrid1;
    return grid->visualRect(grid->model()->index(row, 0)).center();
}

void tst_paper_choice::listsWrittenPapersFirstCurrent()
{
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    platform::DBGrid *grid = m_dialog->DBGrid1;
    // Although the statement selects every column, the grid shows only one.
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->columnCount(), 1);
    QStringList names;
    for (int row = 0; row < grid->rowCount(); ++row)
        names << grid->text(row, 0);
    // The written papers appear in bank order, and S1 does not appear.
    QCOMPARE(names, (QStringList{"笔试试卷一", "笔试试卷二", "笔试试卷三"}));
    QVERIFY(!grid->horizontalHeader()->isVisible());
    QVERIFY(!grid->verticalHeader()->isVisible());
    QCOMPARE(grid->columnWidth(0), 215);
    QCOMPARE(grid->geometry(), QRect(5, 23, 238, 250));
    QCOMPARE(grid->currentRow(), 0);
    // recNo counts from 1 and currentRow from 0, so record 1 is row 0.
    QCOMPARE(m_dialog->qry_Paper->recNo(), 1);
    // Focus arrives through the event loop after show(), so this check retries instead of testing
    // once.
    QTRY_VERIFY(grid->hasFocus());
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);

    QVERIFY(m_dialog->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(m_dialog->size(), QSize(247, 315));
    QCOMPARE(m_dialog->Myimage1->geometry(), QRect(8, 280, 53, 23));
    QCOMPARE(m_dialog->Myimage2->geometry(), QRect(71, 280, 53, 23));
    const QRect screen = m_dialog->screen()->geometry();
    // The dialog is centred with integer division. On a 1920×1080 screen that gives ((1920−247)/2,
    // (1080−315)/2) = (836, 382).
    QCOMPARE(m_dialog->pos(), QPoint((screen.width() - 247) / 2, (screen.height() - 315) / 2));
}

void tst_paper_choice::choosing_data()
{
    QTest::addColumn<QStringList>("steps"); // each step leaves the dialog open
    QTest::addColumn<QString>("end");       // OK, Cancel or Close
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("current");   // the query's current paper afterwards

    // The result is 1 after OK. Cancel and closing both give 2, and neither gives
    // QDialog::Rejected (0).
    QTest::newRow("OK at once") << QStringList{} << "OK" << 1 << "01";
    QTest::newRow("down, OK") << QStringList{"Down"} << "OK" << 1 << "02";
    QTest::newRow("down, down, up, OK") << QStringList{"Down", "Down", "Up"} << "OK" << 1 << "02";
    // Four Downs from row 0 stop on the last row, "03", without wrapping.
    QTest::newRow("down beyond the last") << QStringList{"Down", "Down", "Down", "Down"} << "OK" << 1 << "03";
    QTest::newRow("click the third name, OK") << QStringList{"Click 2"} << "OK" << 1 << "03";
    // Enter leaves the dialog open, and the row stays on "02".
    QTest::newRow("Enter confirms nothing") << QStringList{"Down", "Enter"} << "OK" << 1 << "02";
    // The double click on row 1 moves the current row there but does not close the dialog.
    QTest::newRow("double click confirms nothing") << QStringList{"DoubleClick 1"} << "OK" << 1 << "02";
    // Escape does not reject the dialog, so the OK that follows still returns 1 on "01".
    QTest::newRow("Escape cancels nothing") << QStringList{"Escape"} << "OK" << 1 << "01";
    QTest::newRow("click on empty space keeps the row") << QStringList{"Down", "ClickEmpty"} << "OK" << 1 << "02";
    // Control-clicking the row that is already current does not deselect it, and the highlight
    // check below depends on that.
    QTest::newRow("control-click keeps the row") << QStringList{"Click 1", "ControlClick 1"} << "OK" << 1 << "02";
    QTest::newRow("Cancel") << QStringList{"Down"} << "Cancel" << 2 << "02";
    QTest::newRow("close command") << QStringList{} << "Close" << 2 << "01";
}

void tst_paper_choice::choosing()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, end);
    QFETCH(int, result);
    QFETCH(QString, current);

    TfmPaperChoice *dialog = m_dialog.get();
    QStringList stillOpen;
    QStringList highlighted; // steps after which the current row was the highlighted one
    // A zero-delay timer fires only once exec() below has started its event loop. The input
    // therefore reaches the dialog while it is shown and modal.
    QTimer::singleShot(0, dialog, [&] {
        platform::DBGrid *grid = dialog->DBGrid1;
        for (const QString &step : steps) {
            if (step == QLatin1String("Down"))
                QTest::keyClick(grid, Qt::Key_Down);
            else if (step == QLatin1String("Up"))
                QTest::keyClick(grid, Qt::Key_Up);
            else if (step == QLatin1String("Enter"))
                QTest::keyClick(grid, Qt::Key_Return);
            else if (step == QLatin1String("Escape"))
                QTest::keyClick(grid, Qt::Key_Escape);
            else if (step.startsWith(QLatin1String("Click ")))
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rowCentre(step.mid(6).toInt()));
            else if (step.startsWith(QLatin1String("ControlClick ")))
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                                  rowCentre(step.mid(13).toInt()));
            else if (step == QLatin1String("ClickEmpty"))
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                  QPoint(rowCentre(0).x(), grid->viewport()->height() - 5));
            else if (step.startsWith(QLatin1String("DoubleClick "))) {
                // The row is clicked first and then double-clicked at the same point.
                const QPoint at = rowCentre(step.mid(12).toInt());
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
            }
            // Comparing this list with steps afterwards proves that no step closed the dialog.
            if (dialog->isVisible())
                stillOpen << step;
            // The current row must also be selected, that is, highlighted. currentRow() is −1 when
            // there is none, so that case is excluded first.
            if (grid->currentRow() >= 0 && grid->selectionModel()->isRowSelected(grid->currentRow(), QModelIndex()))
                highlighted << step;
        }
        if (end == QLatin1String("OK"))
            QTest::mouseClick(dialog->Myimage1, Qt::LeftButton, {}, QPoint(5, 5));
        else if (end == QLatin1String("Cancel"))
            QTest::mouseClick(dialog->Myimage2, Qt::LeftButton, {}, QPoint(5, 5));
        else
            dialog->close();
    });
    // If nothing ends the dialog, done(99) makes exec() return 99. That value matches no expected
    // result, so the comparison fails.
    QTimer::singleShot(5000, dialog, [dialog] { dialog->done(99); }); // never hang

    QCOMPARE(dialog->exec(), result);
    QCOMPARE(stillOpen, steps);
    QCOMPARE(highlighted, steps);
    QVERIFY(!dialog->isVisible());
    // The query stays open after the dialog closes. Field 0 of its current record is the paper
    // code the test compares.
    QVERIFY(dialog->qry_Paper->active());
    QCOMPARE(dialog->qry_Paper->field(0).asString(), current);
}

void tst_paper_choice::gridFollowsTheQuery()
{
    m_dialog->show();
    // Moving the query drives the grid. last() gives row 2, and record 2 gives row 1.
    m_dialog->qry_Paper->last();
    QCOMPARE(m_dialog->DBGrid1->currentRow(), 2);
    m_dialog->qry_Paper->setRecNo(2);
    QCOMPARE(m_dialog->DBGrid1->currentRow(), 1);
    // An edited name shows at once, on its row, which stays current.
    m_dialog->qry_Paper->edit();
    m_dialog->qry_Paper->fieldByName(QStringLiteral("Exam_Name")).setAsString(QStringLiteral("笔试试卷二（新）"));
    m_dialog->qry_Paper->post();
    QCOMPARE(m_dialog->DBGrid1->text(1, 0), QStringLiteral("笔试试卷二（新）"));
    QCOMPARE(m_dialog->DBGrid1->currentRow(), 1);
    QCOMPARE(m_dialog->qry_Paper->recNo(), 2);
    // A new statement lists its own rows, the first current.
    OpenQuery(m_dialog->qry_Paper, QStringLiteral("select * from tbl_ExamInfo where Exam_Type='02'"));
    // Only S1 has type '02'.
    QCOMPARE(m_dialog->DBGrid1->rowCount(), 1);
    QCOMPARE(m_dialog->DBGrid1->text(0, 0), QStringLiteral("上机试卷一"));
    QCOMPARE(m_dialog->DBGrid1->currentRow(), 0);
}

void tst_paper_choice::bottomRowsAreCutOff()
{
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    const QRegion visible = m_dialog->mask();
    // The mask is 248×309 while the dialog is 247×315, so its bottom six pixel rows are cut off.
    QCOMPARE(visible.boundingRect(), QRect(0, 0, 248, 309));
    // The loop checks rows 309 to 314, the full height of 315 minus the kept 309.
    for (int y = 309; y < 315; ++y)
        QVERIFY(!visible.contains(QPoint(100, y)));
    // Row 308 is the last pixel row still kept.
    QVERIFY(visible.contains(QPoint(100, 308)));
}

void tst_paper_choice::dragStrip_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<bool>("moves");
    // Left of the grid, which starts at x 5, the strip ends between y 30 and y 31.
    QTest::newRow("row 30 left of the grid") << QPoint(2, 30) << true;
    QTest::newRow("row 31 left of the grid") << QPoint(2, 31) << false;
    QTest::newRow("title row above the grid") << QPoint(120, 10) << true;
    // Row 22 lies just above the grid's top edge at y 23.
    QTest::newRow("row 22 above the grid") << QPoint(120, 22) << true;
    // y 28 falls on the grid. The press there goes to the grid and does not move the dialog.
    QTest::newRow("grid's first row inside the strip") << QPoint(120, 28) << false;
}

void tst_paper_choice::dragStrip()
{
    QFETCH(QPoint, press);
    QFETCH(bool, moves);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    const QPoint before = m_dialog->pos();
    // The press goes to the deepest child under the point, where a real press would land. If there
    // is no child there, it goes to the dialog itself.
    QWidget *target = m_dialog->childAt(press) ? m_dialog->childAt(press) : m_dialog.get();
    // Converts the dialog coordinates into the target's own coordinates.
    const QPoint local = target->mapFrom(m_dialog.get(), press);
    QTest::mousePress(target, Qt::LeftButton, {}, local);
    QTest::mouseMove(target, local + QPoint(25, 15));
    QTest::mouseRelease(target, Qt::LeftButton, {}, local + QPoint(25, 15));
    // A drag moves the dialog by the same (25, 15) as the mouse.
    QCOMPARE(m_dialog->pos(), moves ? before + QPoint(25, 15) : before);
}

void tst_paper_choice::typeWithoutPapers()
{
    // The bank holds no paper of type '03'.
    OpenQuery(m_dialog->qry_Paper, QStringLiteral("select * from tbl_ExamInfo where Exam_Type='03'"));
    TfmPaperChoice *dialog = m_dialog.get();
    QTimer::singleShot(0, dialog, [dialog] {
        // Down on the empty grid must not stop OK from working.
        QTest::keyClick(dialog->DBGrid1, Qt::Key_Down);
        QTest::mouseClick(dialog->Myimage1, Qt::LeftButton, {}, QPoint(5, 5));
    });
    QTimer::singleShot(5000, dialog, [dialog] { dialog->done(99); });
    QCOMPARE(dialog->exec(), 1);
    QCOMPARE(dialog->DBGrid1->rowCount(), 0);
    QCOMPARE(dialog->qry_Paper->recordCount(), 0);
    // The caller then reads an empty paper code.
    QCOMPARE(dialog->qry_Paper->field(0).asString(), QString());
}

void tst_paper_choice::usesTheDataModuleConnection()
{
    testing_support::ScriptedMessages boxes; // the module may not find a bank here
    // The module is constructed before the dialog, and the dialog's query takes module.conn at
    // construction.
    TDM_Exam module({});
    TfmPaperChoice dialog;
    // The chain runs query → DataSource1 → DBGrid1.
    QCOMPARE(dialog.qry_Paper->connection(), module.conn);
    QCOMPARE(dialog.DataSource1->dataSet(), dialog.qry_Paper);
    QCOMPARE(dialog.DBGrid1->dataSource(), dialog.DataSource1);
}

// The query's fields are declared: the paper code is the first field even when
// a statement selects the columns in another order.
void tst_paper_choice::declaredFields()
{
    // Exam_ID is selected fourth and sorted descending, so "03" comes first.
    OpenQuery(m_dialog->qry_Paper,
              QStringLiteral("select Exam_Type, Exam_Name, Exam_AnswerFile, Exam_ID, Exam_File, Exam_Time, "
                             "Exam_Subject, Exam_AnswerFileName, Exam_FileName from tbl_ExamInfo "
                             "where Exam_Type='01' order by Exam_ID desc"));
    platform::db::Query *query = m_dialog->qry_Paper;
    // field(0) holds the paper code "03", not Exam_Type ("01"), even though Exam_Type is selected
    // first.
    QCOMPARE(query->field(0).asString(), QStringLiteral("03"));
    QCOMPARE(query->fieldByName(QStringLiteral("Exam_Name")).asString(), QStringLiteral("笔试试卷三"));
    // The grid shows the name column, not the first selected column.
    QCOMPARE(m_dialog->DBGrid1->text(0, 0), QStringLiteral("笔试试卷三"));
}

ORAVIK_TEST_MAIN(tst_paper_choice)

#include "tst_paper_choice.moc"
