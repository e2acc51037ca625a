// The operation commentary window: the heading of the shown type, a points line
// and a rendered commentary per question, the whole drawing at the window's
// width however tall it is, a database error that leaves the window hidden, and
// the exam window enabled again however the window closes.
#include "bank/DM.h"
#include "bank/pub_head.h"
#include "operation/Pas_Form_Video.h"
#include "operation/opexam_forms.h"
#include "operation/pas_form_exam.h"
#include "operation/pas_form_title.h"
#include "operation/pas_from_analy.h"
#include "platform/controls/scroll_box.h"
#include "platform/core/guard.h"
#include "platform/core/image.h"
#include "platform/doc/dbrichview.h"
#include "platform/doc/fonts.h"
#include "platform/window/form_geometry.h"
#include "shell/MyImage.h"
#include "shell/form_look.h"
#include "tests/support/pictures.h"
#include "tests/support/program_folder.h"
#include "tests/support/program_forms.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/test_main.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QPainter>
#include <QTest>
#include <QWindow>

#include <memory>

using testing_support::inkBetween;
using testing_support::numberedLines;
using testing_support::ScriptedMessages;
using testing_support::TempProgramFolder;

namespace {

// A line of text as the window writes it: at (5, top), 宋体 at the given
// pixel size, in black on white, over a strip of the given size.
QImage textStrip(const QString &text, int pixels, bool bold, int top, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    const QFont font = songti(pixels, bold);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(5, top + QFontMetrics(font).ascent(), text);
    return image;
}

} // namespace

class tst_form_analy : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void windowLooksAsDesigned();
    void headingNamesTheType_data();
    void headingNamesTheType();
    void pointsLine_data();
    void pointsLine();
    void questionsFollowOneAnother();
    void tallCommentaryIsDrawnWhole();
    void widenedWindowDrawsAtItsWidth();
    void databaseErrorLeavesItHidden();
    void closingEnablesTheExamWindow_data();
    void closingEnablesTheExamWindow();

private:
    void draw(int type, const QString &paper = QStringLiteral("A1"));
    QImage picture() const { return form_analy->img_analy->pixmap().toImage(); }

    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<TempProgramFolder> m_folder;
    QString m_questions; // the bank's rows of every case
};

void tst_form_analy::initTestCase()
{
    m_messages = std::make_unique<ScriptedMessages>();
    platform::installFontSubstitutes();
    m_folder = testing_support::dataModuleInTempFolder(OpexamForms());
    QVERIFY(m_folder);
    m_questions = "insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type) values('A1','analy paper','02');"
                 "insert into tbl_Operation values('A1',1,'题一',30,'评析一');"
                 "insert into tbl_Operation values('A1',2,'题二甲',20,'评析二甲');"
                 "insert into tbl_Operation values('A1',2,'题二乙',25,'评析二乙\n第二行');"
                 "insert into tbl_Operation values('S1',1,'无分',NULL,'评析');"
                 "insert into tbl_Operation values('S2',1,'分',7,'评析');"
                 "insert into tbl_Operation values('T1',1,'长',40,'"
                     + numberedLines(QStringLiteral("评析第%1行"), 260) + "');"
                     "insert into tbl_Operation values('W1',1,'宽',10,'" + QString(60, QChar(0x5BBD)) + "');";
    // A sizeable frame of 4 pixels with a 30-pixel caption, as on the desktop the
    // window was designed for.
    platform::setFrameOverride(QMargins(4, 30, 4, 4));
}

// Each case gets a bank of its own with the test's questions, and the forms
// made anew.
void tst_form_analy::init()
{
    QString error;
    QVERIFY2(testing_support::renewProgramFolder(m_folder, m_questions, &error), qPrintable(error));
    QVERIFY(testing_support::remakeForms(OpexamForms(), {"Form_exam", "form_Video", "form_analy", "Form_title"}));
    m_messages->clear();
}

void tst_form_analy::cleanupTestCase()
{
    OpexamForms().free();
    platform::setFrameOverride(std::nullopt);
    m_folder.reset();
}

void tst_form_analy::draw(int type, const QString &paper)
{
    gQuestionType = type;
    form_analy->AnalySQL = QStringLiteral("select * from tbl_Operation Where Rec_QNo=? and Rec_ExamID=?");
    form_analy->AnalyValues = {type, paper};
    form_analy->DrawAnalysis();
}

// Runs first, so that the window's first drawing is at its designed size.
void tst_form_analy::windowLooksAsDesigned()
{
    Tform_analy *a = form_analy;
    // 640 by 480 outside: the client area inside a sizeable frame.
    QCOMPARE(a->size(), QSize(632, 446));
    QCOMPARE(a->windowTitle(), QStringLiteral("Oravik——试题评析"));
    QCOMPARE(a->lblTitle->text(), QStringLiteral("Oravik——试题评析"));
    QCOMPARE(a->mimgLogin->ImgIndex, 24);
    QCOMPARE(a->mimgLogin->hint(), QStringLiteral("返回"));
    QVERIFY(!a->img_Temp->isVisible());
    // The exam window draws before it shows the window the first time.
    QVERIFY(!a->isVisible());
    draw(1);
    // The picture: the box's width less 30, 602 at the designed size, by the
    // height drawn.
    QCOMPARE(a->ScBox_Analy->width(), 632);
    QCOMPARE(a->img_analy->pixmap().size(), QSize(602, a->img_analy->height()));
    QCOMPARE(a->img_Temp->width(), 582);
    QCOMPARE(a->dbrv_Analy->width(), 582);
    // The view is bound to its field only while drawing.
    QVERIFY(a->dbrv_Analy->dataField().isEmpty());
    a->show();
    QVERIFY(QTest::qWaitForWindowExposed(a));
    QCOMPARE(a->Panel1->height(), 38);
    QCOMPARE(a->pnl_bar->height(), 49);
    QCOMPARE(a->mimgLogin->geometry().right() < a->width(), true);
    a->hide();
}

void tst_form_analy::headingNamesTheType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("heading");
    QTest::newRow("basic operation") << 1 << "一、基本操作题试题评析";
    QTest::newRow("simple application") << 2 << "二、简单应用题试题评析";
    QTest::newRow("comprehensive, no rows") << 3 << "三、综合应用题试题评析";
}

void tst_form_analy::headingNamesTheType()
{
    QFETCH(int, type);
    QFETCH(QString, heading);
    draw(type);
    const QImage drawn = picture();
    const QImage expected = textStrip(heading, 16, true, 5, QSize(drawn.width(), 30));
    QCOMPARE(drawn.copy(0, 0, drawn.width(), 30), expected);
    if (type == 3) {
        // Only the heading: the picture is 30 high and nothing lies below.
        QCOMPARE(form_analy->img_analy->height(), 30);
        QVERIFY(!inkBetween(drawn, 30, 2000));
    }
}

void tst_form_analy::pointsLine_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("line");
    QTest::newRow("points") << "S2" << "本小题7分";
    QTest::newRow("no points") << "S1" << "本小题分";
}

void tst_form_analy::pointsLine()
{
    QFETCH(QString, paper);
    QFETCH(QString, line);
    draw(1, paper);
    const QImage drawn = picture();
    const QImage expected = textStrip(line, 13, false, 30, QSize(drawn.width(), 50));
    QCOMPARE(drawn.copy(0, 30, drawn.width(), 20), expected.copy(0, 30, drawn.width(), 20));
}

void tst_form_analy::questionsFollowOneAnother()
{
    draw(2);
    const int twoRows = form_analy->img_analy->height();
    const QImage drawn = picture();
    // Heading, then per row: 20 for its points line and the rendered commentary.
    QVERIFY(twoRows > 30 + 2 * 20 + 2 * 10);
    QVERIFY(inkBetween(drawn, 30, 50));                 // the first points line
    QVERIFY(inkBetween(drawn, 50, twoRows));
    QVERIFY(!inkBetween(drawn, twoRows, 2000));
    // The previous drawing is cleared: a shorter type leaves nothing below it.
    draw(1);
    const int oneRow = form_analy->img_analy->height();
    QVERIFY(oneRow < twoRows);
    QVERIFY(!inkBetween(picture(), oneRow, 2000));
    QCOMPARE(form_analy->ScBox_Analy->contents()->height() >= oneRow, true);
}

// A commentary taller than 2000 pixels is drawn to its last line, and the box
// scrolls to it.
void tst_form_analy::tallCommentaryIsDrawnWhole()
{
    draw(1, QStringLiteral("T1"));
    const int height = form_analy->img_analy->height();
    QVERIFY2(height > 2000, qPrintable(QString::number(height)));
    QCOMPARE(form_analy->img_analy->pixmap().height(), height);
    QVERIFY(inkBetween(picture(), 1900, 2000));
    QVERIFY(inkBetween(picture(), height - 100, height)); // the last lines, below 2000
    form_analy->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_analy));
    QTRY_VERIFY(form_analy->ScBox_Analy->verticalScrollBar()->maximum()
                >= height - form_analy->ScBox_Analy->clientHeight());
}

// After the window was widened, a new drawing fills the new width: a long
// line that the designed width would wrap runs on beyond it.
void tst_form_analy::widenedWindowDrawsAtItsWidth()
{
    draw(1, QStringLiteral("W1"));
    const int narrowHeight = form_analy->img_analy->height();
    QCOMPARE(form_analy->img_analy->pixmap().width(), 602);

    form_analy->show();
    form_analy->resize(900, 480);
    QTRY_COMPARE(form_analy->ScBox_Analy->width(), 900);
    draw(1, QStringLiteral("W1"));
    QCOMPARE(form_analy->img_analy->width(), 870);
    QCOMPARE(form_analy->img_Temp->width(), 850);
    QCOMPARE(form_analy->img_analy->pixmap().width(), 870);
    QVERIFY(form_analy->img_analy->height() < narrowHeight); // one line fewer
    const QImage wide = picture().copy(610, 0, 260, form_analy->img_analy->height());
    QVERIFY(inkBetween(wide, 50, wide.height()));
    form_analy->resize(632, 446);
}

void tst_form_analy::databaseErrorLeavesItHidden()
{
    // A quote in a value is only a value; a missing table breaks the statement.
    QVERIFY(m_folder->exec(QStringLiteral("alter table tbl_Operation rename to tbl_Gone")));
    gExamCode = QStringLiteral("A'1");
    gQuestionType = 1;
    const bool drawn = platform::guard([] { Form_exam->NanalyseClick(); });
    QVERIFY(m_folder->exec(QStringLiteral("alter table tbl_Gone rename to tbl_Operation")));
    QVERIFY(!drawn);
    QCOMPARE(m_messages->shown().size(), 1);
    QVERIFY(!form_analy->isVisible());
    QVERIFY(Form_exam->isEnabled());
    Form_exam->hide();
}

void tst_form_analy::closingEnablesTheExamWindow_data()
{
    QTest::addColumn<bool>("byBackButton");
    QTest::newRow("back button") << true;
    QTest::newRow("close box") << false;
}

void tst_form_analy::closingEnablesTheExamWindow()
{
    QFETCH(bool, byBackButton);
    gExamCode = QStringLiteral("A1");
    gQuestionType = 2;
    Form_exam->show();
    Form_exam->NanalyseClick();
    QVERIFY(form_analy->isVisible());
    QVERIFY(!Form_exam->isEnabled());
    // A window of the exam window's, which the window manager keeps in front of
    // it, and usable while the exam window is disabled.
    QCOMPARE(form_analy->windowHandle()->transientParent(), Form_exam->windowHandle());
    QCOMPARE(form_analy->windowType(), Qt::Dialog); // the only type the window manager is told this for
    QVERIFY(form_analy->isEnabled());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(form_analy));
    if (byBackButton)
        QTest::mouseClick(form_analy->mimgLogin, Qt::LeftButton);
    else
        form_analy->close();
    QVERIFY(!form_analy->isVisible());
    QVERIFY(Form_exam->isEnabled());
    Form_exam->hide();
}

ORAVIK_TEST_MAIN(tst_form_analy)

#include "tst_form_analy.moc"
