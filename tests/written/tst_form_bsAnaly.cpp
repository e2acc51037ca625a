// The commentary window and the sheet's two drawings into it: the whole paper,
// one question from the result list, the picture's heights and texts, the return
// button and the wheel, over a copy of the delivered bank with small papers added.
#include "bank/DM.h"
#include "bank/pub_head.h"
#include "bank/test_hooks.h"
#include "platform/controls/scroll_box.h"
#include "platform/core/guard.h"
#include "platform/core/image.h"
#include "platform/db/dataset.h"
#include "platform/doc/dbrichview.h"
#include "platform/doc/fonts.h"
#include "shell/MyImage.h"
#include "shell/pas_frame_blank.h"
#include "shell/pas_frame_choice.h"
#include "tests/support/pictures.h"
#include "tests/support/program_folder.h"
#include "tests/support/program_forms.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/test_main.h"
#include "written/main_launchers.h"
#include "written/pas_form_bs.h"
#include "written/pas_form_bsAnaly.h"
#include "written/penexam_forms.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>

#include <memory>

using platform::MsgResult;
using testing_support::inkedRows;
using testing_support::ScriptedMessages;
using testing_support::TempProgramFolder;

namespace {

// Our papers beside the delivered ones:
// A01: 35 choices; fill-in answers "first#second", "x@y", "solo" (blank 3 is
//      question 2's); commentaries "why <n>" and "fill <n>".
// A02: 35 choices, no fill-in question.
// A03: 3 choices only, 16 fill-in questions of one blank each.
// A04: 35 choices with commentaries of 40 lines each, far over 10000 pixels
//      (the height of the bitmap the picture had once, which cut it off).
// A05: one fill-in question of six blanks.
QString fixturePapers()
{
    QString sql;
    auto paper = [&](const QString &code, int choices, const QString &analy) {
        sql += QStringLiteral("insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type) values('%1','Paper %1','01');")
                   .arg(code);
        for (int q = 1; q <= choices; ++q)
            sql += QStringLiteral("insert into tbl_Choice(Rec_ExamID,Rec_QNo,Rec_Title,Answer_A,Answer_B,Answer_C,"
                                  "Answer_D,Rec_Answer,Rec_Analy) values('%1',%2,'Question %2','a','b','c','d',"
                                  "'%3','%4');")
                       .arg(code)
                       .arg(q)
                       .arg(QChar('A' + (q - 1) % 4))
                       .arg(analy.isEmpty() ? QStringLiteral("why %1").arg(q) : analy);
    };
    auto blank = [&](const QString &code, int q, const QString &answer) {
        sql += QStringLiteral("insert into tbl_Blank(Rec_ExamID,Rec_QNo,Rec_Title,Rec_Answer,Rec_Analy) "
                              "values('%1',%2,'Blank question %2','%3','fill %2');")
                   .arg(code)
                   .arg(q)
                   .arg(answer);
    };
    paper(QStringLiteral("A01"), 35, QString());
    blank(QStringLiteral("A01"), 1, QStringLiteral("first#second"));
    blank(QStringLiteral("A01"), 2, QStringLiteral("x@y"));
    blank(QStringLiteral("A01"), 3, QStringLiteral("solo"));
    paper(QStringLiteral("A02"), 35, QString());
    paper(QStringLiteral("A03"), 3, QString());
    for (int q = 1; q <= 16; ++q)
        blank(QStringLiteral("A03"), q, QStringLiteral("w%1").arg(q));
    QString tall;
    for (int l = 1; l <= 40; ++l)
        tall += QStringLiteral("line %1\n").arg(l);
    paper(QStringLiteral("A04"), 35, tall);
    blank(QStringLiteral("A04"), 1, QStringLiteral("end"));
    paper(QStringLiteral("A05"), 35, QString());
    blank(QStringLiteral("A05"), 1, QStringLiteral("a#b#c#d#e#f"));
    return sql;
}

struct DrawnText {
    QString text;
    QRect rect;
    QPoint at;
};

bool inView(platform::ScrollBox *box, QWidget *control)
{
    const QRect rect(control->mapTo(box->viewport(), QPoint(0, 0)), control->size());
    return rect.top() >= 0 && rect.top() < box->viewport()->height();
}

} // namespace

class tst_form_bsAnaly : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void windowAndReturnButton();
    void commentaryOfferedByAttemptKind_data();
    void commentaryOfferedByAttemptKind();
    void wholePaperTextsAndPlaces();
    void wholePaperDrawnOnceUntilOneQuestion();
    void shownAgainComesToFront_data();
    void shownAgainComesToFront();
    void fewerChoiceRowsAndSurplusBlanks();
    void paperWithoutBlanksEndsWithHeading();
    void tallCommentaryKeepsItsBottom();
    void drawingKeepsScrollPosition();
    void oneQuestion_data();
    void oneQuestion();
    void oneQuestionWithoutSelection();
    void pickedRowStaysReadable();
    void oneQuestionQueryFails();
    void oneQuestionTheBankLacks();
    void deliveredPaperDrawsEveryQuestion();
    void wheel_data();
    void wheel();

private:
    void start(const QString &code, const QString &kind = QStringLiteral("01"));
    void handIn();
    void pressAnaly();
    void doubleClickRow(int row);
    QStringList texts() const;

    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<TempProgramFolder> m_folder;
    QList<DrawnText> m_drawn;
};

void tst_form_bsAnaly::initTestCase()
{
    m_messages = std::make_unique<ScriptedMessages>();
    platform::installFontSubstitutes();
    m_folder = testing_support::dataModuleInTempFolder(PenexamForms());
    QVERIFY(m_folder);
    gAnalyTextObserver = [this](const QString &text, const QRect &rect, const QPoint &at) {
        m_drawn.append({text, rect, at});
    };
}

void tst_form_bsAnaly::cleanupTestCase()
{
    gAnalyTextObserver = nullptr;
    PenexamForms().free();
    m_folder.reset();
    m_messages.reset();
}

// Every test on a bank of its own, with the sheet and the commentary window
// made anew: nothing drawn yet.
void tst_form_bsAnaly::init()
{
    QString error;
    QVERIFY2(testing_support::renewProgramFolder(m_folder, fixturePapers(), &error), qPrintable(error));
    QVERIFY(testing_support::remakeForms(PenexamForms(), {"Form_bsAnaly", "Form_bs"}));
    m_messages->onShow({});
    m_messages->clear();
    m_drawn.clear();
}

void tst_form_bsAnaly::start(const QString &code, const QString &kind)
{
    // Each paper on a sheet opened anew, as the main window's launchers do: the
    // sheet is left first (the leave question answered yes).
    if (Form_bs->isVisible()) {
        m_messages->answer(MsgResult::Yes);
        Form_bs->close();
        QVERIFY(!Form_bs->isVisible());
        QVERIFY(!Form_bsAnaly->isVisible());
        m_messages->clear();
    }
    m_drawn.clear();
    StartWrittenAttempt(code, QStringLiteral("Paper ") + code, kind);
    Form_bs->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form_bs));
}

void tst_form_bsAnaly::handIn()
{
    m_messages->answer(MsgResult::Yes);
    QTest::mouseClick(Form_bs->SpeedButton_Score, Qt::LeftButton);
    QVERIFY(Form_bs->FHandOff);
}

void tst_form_bsAnaly::pressAnaly()
{
    QVERIFY(Form_bs->SpeedButton_Analy->isEnabled());
    QTest::mouseClick(Form_bs->SpeedButton_Analy, Qt::LeftButton);
}

void tst_form_bsAnaly::doubleClickRow(int row)
{
    QTreeWidget *list = Form_bs->ListView_Answer;
    QTreeWidgetItem *item = list->topLevelItem(row);
    QVERIFY(item);
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

QStringList tst_form_bsAnaly::texts() const
{
    QStringList result;
    for (const DrawnText &drawn : m_drawn)
        result << drawn.text;
    return result;
}

void tst_form_bsAnaly::windowAndReturnButton()
{
    TForm_bsAnaly *form = Form_bsAnaly;
    QCOMPARE(form->windowTitle(), QStringLiteral("Oravik"));
    QCOMPARE(form->lblTitle->text(), QStringLiteral("Oravik——答案分析"));
    QCOMPARE(form->mimgLogin->ImgIndex, 24);
    QCOMPARE(form->mimgLogin->hint(), QStringLiteral("返回"));
    QCOMPARE(form->img_Analy->width(), 630);
    QVERIFY(form->img_Temp->isHidden());
    QVERIFY(form->BitBtn1->isHidden());

    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QVERIFY(!form->isModal());
    QVERIFY(form->scBox_Analy->viewport()->width() >= 630);

    // The click hides the window (the button's hover pictures: tst_form_windows).
    QTest::mouseClick(form->mimgLogin, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!form->isVisible());
}

void tst_form_bsAnaly::commentaryOfferedByAttemptKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("beforeHandIn");
    QTest::newRow("practice") << QStringLiteral("01") << true;
    QTest::newRow("exam") << QStringLiteral("02") << false;
}

void tst_form_bsAnaly::commentaryOfferedByAttemptKind()
{
    QFETCH(QString, kind);
    QFETCH(bool, beforeHandIn);
    start(QStringLiteral("A01"), kind);
    QCOMPARE(Form_bs->SpeedButton_Analy->isEnabled(), beforeHandIn);
    if (beforeHandIn) {
        // Every standard answer shows before the paper is handed in.
        pressAnaly();
        QVERIFY(Form_bsAnaly->isVisible());
        QVERIFY(texts().contains(QStringLiteral("2.  答案：x 或 y")));
        Form_bsAnaly->hide();
    }
    handIn();
    QVERIFY(Form_bs->SpeedButton_Analy->isEnabled());
}

void tst_form_bsAnaly::wholePaperTextsAndPlaces()
{
    start(QStringLiteral("A01"));
    pressAnaly();
    QVERIFY(Form_bsAnaly->isVisible());
    QVERIFY(Form_bs->FAnalyDrawn);
    QCOMPARE(Form_bs->DBRV_Analy->width(), 600);

    QStringList expected;
    expected << QChar(13) + QStringLiteral("Paper A01答案分析") << cChoiceCaption;
    for (int i = 1; i <= 35; ++i)
        expected << QStringLiteral("%1.  答案：%2").arg(i).arg(QChar('A' + (i - 1) % 4));
    expected << cBlankCaption << QStringLiteral("1.  答案：first    second") << QStringLiteral("2.  答案：x 或 y")
             << QStringLiteral("3.  答案：solo");
    QCOMPARE(texts(), expected);

    // The title: one line centred in the rectangle T..2T; the text lines at the
    // left edge, each right below the last commentary picture.
    const DrawnText title = m_drawn.first();
    const int T = title.rect.top();
    QVERIFY(T > 0);
    QCOMPARE(title.rect, QRect(0, T, 630, T));
    QCOMPARE(title.at.y(), T);
    const QFontMetrics titleMetrics(Form_bs->lbl_Title->font(), &Form_bsAnaly->img_Analy->canvas());
    QCOMPARE(T, titleMetrics.height());
    QCOMPARE(title.at.x(), (630 - titleMetrics.horizontalAdvance(title.text)) / 2);
    QVERIFY(title.at.x() > 0);
    const DrawnText heading = m_drawn.at(1);
    QCOMPARE(heading.rect.top(), 3 * T);
    QCOMPARE(m_drawn.at(2).rect.top(), 3 * T + heading.rect.height() + 15);
    for (const DrawnText &drawn : m_drawn.mid(1)) {
        QCOMPARE(drawn.at.x(), 0);
        QCOMPARE(drawn.rect.width(), 630);
    }

    // The picture: a bitmap exactly as high as the drawing; white above the
    // title, ink in the title's band; the commentaries 20 pixels from the left
    // edge.
    const QImage image = Form_bsAnaly->img_Analy->pixmap().toImage();
    QCOMPARE(image.size(), QSize(630, Form_bsAnaly->img_Analy->height()));
    QCOMPARE(inkedRows(image, 0, T), 0);
    QVERIFY(inkedRows(image, T, 2 * T) > T / 2);
    const int firstPictureTop = m_drawn.at(2).rect.bottom() + 1;
    const int secondLineTop = m_drawn.at(3).rect.top();
    QVERIFY(secondLineTop > firstPictureTop);
    QVERIFY(inkedRows(image, firstPictureTop, secondLineTop, 20) > 0);
    for (int y = firstPictureTop; y < secondLineTop; ++y) {
        for (int x = 0; x < 20; ++x)
            QCOMPARE(image.pixelColor(x, y), QColor(Qt::white));
    }

    // The height ends one more picture's height below the last picture.
    const int P = Form_bsAnaly->img_Temp->height();
    QVERIFY(P > 0);
    QCOMPARE(Form_bsAnaly->img_Analy->height(), m_drawn.last().rect.bottom() + 1 + P + P);
    QCOMPARE(inkedRows(image, m_drawn.last().rect.bottom() + 1 + P, image.height()), 0);
}

void tst_form_bsAnaly::wholePaperDrawnOnceUntilOneQuestion()
{
    start(QStringLiteral("A01"));
    handIn();
    pressAnaly();
    QVERIFY(!m_drawn.isEmpty());
    const int height = Form_bsAnaly->img_Analy->height();

    // A second press shows the same picture without drawing.
    Form_bsAnaly->hide();
    m_drawn.clear();
    pressAnaly();
    QVERIFY(Form_bsAnaly->isVisible());
    QVERIFY(m_drawn.isEmpty());
    QCOMPARE(Form_bsAnaly->img_Analy->height(), height);

    // A row's commentary clears the flag; the next press draws the whole paper.
    doubleClickRow(1);
    QVERIFY(!Form_bs->FAnalyDrawn);
    QCOMPARE(m_drawn.size(), 2);
    m_drawn.clear();
    pressAnaly();
    QCOMPARE(m_drawn.size(), 2 + 35 + 1 + 3);
    QVERIFY(Form_bs->FAnalyDrawn);
    QCOMPARE(Form_bsAnaly->img_Analy->height(), height);
}

void tst_form_bsAnaly::shownAgainComesToFront_data()
{
    QTest::addColumn<int>("row"); // -1: the button pressed again
    QTest::newRow("second press") << -1;
    QTest::newRow("double click on a row") << 2;
}

// The window left open behind the maximised sheet is brought forward when the
// sheet shows it again.
void tst_form_bsAnaly::shownAgainComesToFront()
{
    QFETCH(int, row);
    start(QStringLiteral("A01"));
    handIn();
    pressAnaly();
    QVERIFY(Form_bsAnaly->isVisible());
    Form_bs->raise();
    Form_bs->activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(Form_bs->isActiveWindow(), 10000);

    if (row < 0)
        pressAnaly();
    else
        doubleClickRow(row);

    QVERIFY(Form_bsAnaly->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(Form_bsAnaly->isActiveWindow(), 10000);
}

void tst_form_bsAnaly::fewerChoiceRowsAndSurplusBlanks()
{
    start(QStringLiteral("A03"));
    pressAnaly();
    const QStringList drawn = texts();
    // Choices 4..35 repeat the last row's answer; the fill-in part stops at 15.
    QCOMPARE(drawn.at(2), QStringLiteral("1.  答案：A"));
    QCOMPARE(drawn.at(4), QStringLiteral("3.  答案：C"));
    QCOMPARE(drawn.at(5), QStringLiteral("4.  答案：C"));
    QCOMPARE(drawn.at(36), QStringLiteral("35.  答案：C"));
    QCOMPARE(drawn.at(37), cBlankCaption);
    QCOMPARE(drawn.size(), 38 + 15);
    QCOMPARE(drawn.last(), QStringLiteral("15.  答案：w15"));
}

void tst_form_bsAnaly::paperWithoutBlanksEndsWithHeading()
{
    start(QStringLiteral("A02"));
    pressAnaly();
    QCOMPARE(texts().last(), cBlankCaption);
    const QRect heading = m_drawn.last().rect;
    const int H = heading.height();
    QCOMPARE(Form_bsAnaly->img_Analy->height(), heading.top() + H + 15 + H);
}

void tst_form_bsAnaly::tallCommentaryKeepsItsBottom()
{
    start(QStringLiteral("A04"));
    pressAnaly();
    platform::Image *picture = Form_bsAnaly->img_Analy;
    QVERIFY(picture->height() > 10000);
    QCOMPARE(picture->pixmap().size(), QSize(630, picture->height()));
    // The last lines and the last commentary, far below 10000 pixels, are
    // drawn where they belong.
    const QImage image = picture->pixmap().toImage();
    const QRect last = m_drawn.last().rect;
    QVERIFY(last.top() > 10000);
    QVERIFY(inkedRows(image, last.top(), last.bottom() + 1) > 0);
    QVERIFY(inkedRows(image, last.bottom() + 1, picture->height(), 20) > 0);
}

// A new drawing keeps the box's scroll position; only a shorter picture limits it.
void tst_form_bsAnaly::drawingKeepsScrollPosition()
{
    start(QStringLiteral("A04"));
    pressAnaly();
    QVERIFY(QTest::qWaitForWindowExposed(Form_bsAnaly));
    platform::ScrollBox *box = Form_bsAnaly->scBox_Analy;
    box->updateRange();
    box->setVertPosition(3000);
    QCOMPARE(box->vertPosition(), 3000);

    Form_bs->FAnalyDrawn = false; // as after a row's commentary
    pressAnaly();
    box->updateRange();
    QCOMPARE(box->vertPosition(), 3000);

    // A short paper's picture ends above the old position.
    start(QStringLiteral("A02"));
    Form_bs->FAnalyDrawn = false;
    pressAnaly();
    box->updateRange();
    const int limit = Form_bsAnaly->img_Analy->height() - box->viewport()->height();
    QVERIFY(limit < 3000);
    QCOMPARE(box->vertPosition(), qMax(0, limit));
}

void tst_form_bsAnaly::oneQuestion_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("line"); // empty: nothing happens
    QTest::addColumn<int>("frame");    // choice question n (>0) or fill-in question -n
    QTest::newRow("choice section row") << 0 << QString() << 0;
    QTest::newRow("choice 1") << 1 << QStringLiteral("选择题1.  答案：A") << 1;
    QTest::newRow("choice 30") << 30 << QStringLiteral("选择题30.  答案：B") << 30;
    QTest::newRow("fill-in section row") << 36 << QString() << 0;
    QTest::newRow("blank 1 of two") << 37 << QStringLiteral("填空题1.  答案：first    second") << -1;
    QTest::newRow("blank 3, question 2") << 39 << QStringLiteral("填空题3.  答案：x 或 y") << -2;
    QTest::newRow("blank 4, question 3") << 40 << QStringLiteral("填空题4.  答案：solo") << -3;
    QTest::newRow("blank the paper lacks") << 41 << QString() << 0;
    QTest::newRow("last blank row") << 51 << QString() << 0;
}

void tst_form_bsAnaly::oneQuestion()
{
    QFETCH(int, row);
    QFETCH(QString, line);
    QFETCH(int, frame);

    // An earlier paper with more blanks leaves question numbers behind: blank 5
    // still names question 1, whose frame is on the paper.
    start(QStringLiteral("A05"));
    start(QStringLiteral("A01"));
    handIn();
    pressAnaly();
    QVERIFY(Form_bs->FAnalyDrawn);
    const int height = Form_bsAnaly->img_Analy->height();
    Form_bsAnaly->hide();
    m_drawn.clear();
    Form_bs->ScrollBox_back->setVertPosition(0);

    doubleClickRow(row);

    if (line.isEmpty()) {
        QVERIFY(m_drawn.isEmpty());
        QVERIFY(Form_bs->FAnalyDrawn);
        QVERIFY(!Form_bsAnaly->isVisible());
        QCOMPARE(Form_bsAnaly->img_Analy->height(), height);
        QCOMPARE(Form_bs->ScrollBox_back->vertPosition(), 0);
        return;
    }
    QCOMPARE(texts(), QStringList({QChar(13) + QStringLiteral("Paper A01答案分析"), line}));
    QVERIFY(Form_bsAnaly->isVisible());
    QVERIFY(!Form_bs->FAnalyDrawn);
    QCOMPARE(Form_bs->DBRV_Analy->dataSource(), nullptr);
    // The view kept the whole paper's width.
    QCOMPARE(Form_bs->DBRV_Analy->width(), 600);
    const int T = m_drawn.first().rect.top();
    QCOMPARE(m_drawn.at(1).rect.top(), 3 * T);
    const int P = Form_bsAnaly->img_Temp->height();
    QCOMPARE(Form_bsAnaly->img_Analy->height(), m_drawn.at(1).rect.bottom() + 1 + P);
    const QImage image = Form_bsAnaly->img_Analy->pixmap().toImage();
    QVERIFY(inkedRows(image, m_drawn.at(1).rect.bottom() + 1, m_drawn.at(1).rect.bottom() + 1 + P, 20) > 0);
    QCOMPARE(inkedRows(image, m_drawn.at(1).rect.bottom() + 1 + P, image.height()), 0);

    QWidget *target = frame > 0 ? static_cast<QWidget *>(gChoiceFrames[frame - 1])
                                : static_cast<QWidget *>(gBlankFrames[-frame - 1]);
    QVERIFY(inView(Form_bs->ScrollBox_back, target));
    if (frame > 5)
        QVERIFY(Form_bs->ScrollBox_back->vertPosition() > 0);
}

// The double-clicked row is drawn in the highlight colours: its number and
// answers stand out from the row's own background.
void tst_form_bsAnaly::pickedRowStaysReadable()
{
    start(QStringLiteral("A01"));
    handIn();
    doubleClickRow(12);
    Form_bsAnaly->hide();
    QTreeWidget *list = Form_bs->ListView_Answer;
    QCOMPARE(list->indexOfTopLevelItem(list->currentItem()), 12);
    QVERIFY(list->currentItem()->isSelected());

    const QImage shot = list->viewport()->grab().toImage();
    for (int column : {0, 1}) {
        // Inside the grid lines.
        const QRect cell = list->visualRect(list->model()->index(12, column)).adjusted(1, 1, -2, -2);
        // The row's background, right of the short text; the text must stand
        // far from it.
        const int background = qGray(shot.pixel(cell.right() - 4, cell.center().y()));
        int contrast = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.center().x(); ++x)
                contrast = qMax(contrast, qAbs(qGray(shot.pixel(x, y)) - background));
        QVERIFY2(contrast > 60, qPrintable(QStringLiteral("column %1: %2").arg(column).arg(contrast)));
    }
}

void tst_form_bsAnaly::oneQuestionWithoutSelection()
{
    start(QStringLiteral("A01"));
    handIn();
    m_messages->clear();
    Form_bs->ListView_Answer->clearSelection();
    Form_bs->FAnalyDrawn = true;
    platform::guard([] { Form_bs->ListView_AnswerDblClick(); });
    QVERIFY(m_drawn.isEmpty());
    QVERIFY(Form_bs->FAnalyDrawn);
    QVERIFY(!Form_bsAnaly->isVisible());
    QCOMPARE(m_messages->shown().size(), 0);
}

void tst_form_bsAnaly::oneQuestionQueryFails()
{
    // A failing statement ends the event with one error box: the paper has been
    // scrolled, the picture and the flag are as they were.
    start(QStringLiteral("A01"));
    handIn();
    pressAnaly();
    const int height = Form_bsAnaly->img_Analy->height();
    const QImage before = Form_bsAnaly->img_Analy->pixmap().toImage();
    Form_bsAnaly->hide();
    Form_bs->ScrollBox_back->setVertPosition(0);
    m_messages->clear();
    m_drawn.clear();
    QVERIFY(m_folder->exec(QStringLiteral("alter table tbl_Choice rename to tbl_Gone")));
    doubleClickRow(30);
    QVERIFY(m_folder->exec(QStringLiteral("alter table tbl_Gone rename to tbl_Choice")));

    QCOMPARE(m_messages->shown().size(), 1);
    QVERIFY(m_drawn.isEmpty());
    QVERIFY(Form_bs->FAnalyDrawn);
    QVERIFY(!Form_bsAnaly->isVisible());
    QCOMPARE(Form_bsAnaly->img_Analy->height(), height);
    QCOMPARE(Form_bsAnaly->img_Analy->pixmap().toImage(), before);
    QVERIFY(inView(Form_bs->ScrollBox_back, gChoiceFrames[29]));
}

void tst_form_bsAnaly::oneQuestionTheBankLacks()
{
    // Choice 10 of a paper with three choice rows: an empty answer and an empty
    // commentary, no message.
    start(QStringLiteral("A03"));
    handIn();
    doubleClickRow(10);
    QCOMPARE(texts().last(), QStringLiteral("选择题10.  答案："));
    QCOMPARE(m_messages->shown().size(), 1); // the hand-in question only
    const int P = Form_bsAnaly->img_Temp->height();
    const QImage image = Form_bsAnaly->img_Analy->pixmap().toImage();
    QCOMPARE(inkedRows(image, m_drawn.last().rect.bottom() + 1, image.height()), 0);
    QCOMPARE(Form_bsAnaly->img_Analy->height(), m_drawn.last().rect.bottom() + 1 + P);
}

void tst_form_bsAnaly::deliveredPaperDrawsEveryQuestion()
{
    platform::db::Query query;
    query.setConnection(DM_Exam->conn);
    query.setSql(QStringLiteral("select Exam_ID from tbl_ExamInfo where Exam_Type='01' and Exam_ID like 'BS%' "
                                "order by Exam_ID"));
    query.open();
    if (query.isEmpty())
        QSKIP("the delivered bank holds no written paper");
    const QString code = query.field(0).asString();
    query.setSql("select count(*) from tbl_Blank where Rec_ExamID='" + code + "'");
    query.open();
    const int blanks = qMin(15, int(query.field(0).asInteger()));

    start(code);
    pressAnaly();
    QCOMPARE(m_drawn.size(), 2 + 35 + 1 + blanks);
    QCOMPARE(m_messages->shown().size(), 0);
    // Real commentaries: every question's picture has ink.
    const QImage image = Form_bsAnaly->img_Analy->pixmap().toImage();
    for (int i = 2; i + 1 < m_drawn.size(); ++i) {
        if (i == 37)
            continue; // the fill-in heading, with its 15 pixels of space
        QVERIFY2(inkedRows(image, m_drawn.at(i).rect.bottom() + 1, m_drawn.at(i + 1).rect.top(), 20) > 0,
                 qPrintable(m_drawn.at(i).text));
    }
}

void tst_form_bsAnaly::wheel_data()
{
    QTest::addColumn<bool>("overBar"); // over the scroll bar rather than the picture
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("lines"); // positive: up
    QTest::newRow("5 up") << false << 5 << 1;
    QTest::newRow("one notch up") << false << 120 << 13;
    QTest::newRow("one notch down") << false << -120 << -13;
    QTest::newRow("-5 down") << false << -5 << -1;
    QTest::newRow("-9 down") << false << -9 << -1;
    QTest::newRow("-10 down") << false << -10 << -2;
    QTest::newRow("bar, one notch down") << true << -120 << -13;
}

void tst_form_bsAnaly::wheel()
{
    QFETCH(bool, overBar);
    QFETCH(int, delta);
    QFETCH(int, lines);
    start(QStringLiteral("A04"));
    pressAnaly();
    QVERIFY(QTest::qWaitForWindowExposed(Form_bsAnaly));
    platform::ScrollBox *box = Form_bsAnaly->scBox_Analy;
    box->updateRange();
    box->setVertPosition(2000);
    QCOMPARE(box->vertPosition(), 2000);
    const int step = box->verticalScrollBar()->singleStep();

    // Whatever lies under the pointer, the window scrolls the box by its rule.
    QWidget *over = overBar ? static_cast<QWidget *>(box->verticalScrollBar()) : Form_bsAnaly->img_Analy;
    const QPoint local = overBar ? QPoint(over->width() / 2, over->height() / 2) : QPoint(100, 2100);
    QWheelEvent event(local, over->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &event);
    QCOMPARE(box->vertPosition(), 2000 - lines * step);
}

ORAVIK_TEST_MAIN(tst_form_bsAnaly)

#include "tst_form_bsAnaly.moc"
