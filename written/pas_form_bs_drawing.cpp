// Part of the sheet, TForm_bs (not of the commentary window, TForm_bsAnaly): its
// two commentary drawings into the commentary window's picture: the whole paper
// (drawn once and kept while FAnalyDrawn holds) and one question of the result
// list, with the paper scrolled to that question. Each drawing is recorded
// first and then put into a bitmap as high as what it drew: the bitmap holds
// all of it, however tall, and no more.
#include "written/pas_form_bs.h"

#include "bank/DM.h"
#include "bank/pub_Function.h"
#include "bank/pub_head.h"
#include "platform/controls/scroll_box.h"
#include "platform/core/image.h"
#include "platform/db/dataset.h"
#include "platform/doc/dbrichview.h"
#include "platform/doc/fonts.h"
#include "platform/window/window_front.h"
#include "shell/pas_frame_blank.h"
#include "shell/pas_frame_choice.h"
#include "written/pas_form_bsAnaly.h"

#include <QLabel>
#include <QPainter>
#include <QPicture>
#include <QTreeWidget>

namespace {

constexpr int kChoiceCount = 35;
constexpr int kBlankCount = 15;

// Point sizes at the screen's 96 dots per inch, as pixels of the em.
constexpr int kHeadingPixels = 16; // 12 points
constexpr int kBodyPixels = 12;    // 9 points

// The canvas's text-in-rectangle: the rectangle filled with the background and
// the text drawn with its top-left corner at (x, y), clipped to the rectangle.
void TextRect(QPainter &canvas, const QRect &rect, int x, int y, const QString &text)
{
    canvas.fillRect(rect, Qt::white);
    canvas.save();
    canvas.setClipRect(rect);
    canvas.drawText(QPoint(x, y + canvas.fontMetrics().ascent()), text);
    canvas.restore();
    NotifyAnalyText(text, rect, QPoint(x, y));
}

int TextHeight(QPainter &canvas, const QString &)
{
    return canvas.fontMetrics().height();
}

int TextWidth(QPainter &canvas, const QString &text)
{
    return canvas.fontMetrics().horizontalAdvance(text);
}

void SetHeadingFont(QPainter &canvas)
{
    QFont font = canvas.font();
    font.setPixelSize(kHeadingPixels);
    font.setFamily(QStringLiteral("宋体"));
    font.setBold(true);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    canvas.setFont(platform::songFace(font));
}

// Size and style only: the name stays.
void SetBodyFont(QPainter &canvas)
{
    QFont font = canvas.font();
    font.setPixelSize(kBodyPixels);
    font.setBold(true);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    canvas.setFont(platform::songFace(font));
}

// A fill-in question's whole answer as one line: blanks apart by four spaces,
// alternatives joined by " 或 ".
QString BlankAnswerLine(QString answer)
{
    answer.replace(cBlankSeparator, QStringLiteral("    "), Qt::CaseSensitive);
    answer.replace(cAnswerSeparator, QStringLiteral(" 或 "), Qt::CaseSensitive);
    return answer;
}

// Title steps 2 to 5; returns y, the top of the next item. (Step 1, the white
// picture, is the bitmap's: see ShowDrawing.)
int DrawTitle(QPainter &canvas, QLabel *lbl_Title, int W)
{
    const QString title = lbl_Title->text() + QStringLiteral("答案分析");
    canvas.setFont(lbl_Title->font());
    canvas.setPen(lbl_Title->palette().color(QPalette::WindowText));

    const int T = TextHeight(canvas, title);
    const int X = (W - TextWidth(canvas, title)) / 2;

    TextRect(canvas, QRect(0, T, W, T), X, T, title);
    return 3 * T;
}

// The picture's bitmap: white, W wide and as high as the drawing, with the
// drawing on it; the image takes that height.
void ShowDrawing(platform::Image *img_Analy, const QPicture &drawing, int W, int height)
{
    QPixmap bitmap(W, qMax(1, height));
    bitmap.fill(Qt::white);
    {
        QPainter painter(&bitmap);
        painter.drawPicture(0, 0, drawing);
    }
    img_Analy->setPixmap(bitmap);
    img_Analy->resize(W, height);
    img_Analy->update();
}

// Shows the window in front of the sheet and active: when it is already open
// behind the maximised sheet, showing it alone would leave it hidden there.
// The window belongs to the sheet (a window of its own, transient for the
// sheet): a resumed sheet runs modally, and a modal window blocks every other
// window of the program but its own.
void ShowAnalyWindow(TForm_bsAnaly *analy, TForm_bs *sheet)
{
    if (analy->parentWidget() != sheet)
        analy->setParent(sheet, analy->windowFlags());
    platform::bringToFront(analy);
}

} // namespace

void TForm_bs::SpeedButton_AnalyClick()
{
    using platform::db::Table;
    TForm_bsAnaly *analy = Form_bsAnaly;

    // Drawn already for this sheet: shown again as it is.
    if (FAnalyDrawn) {
        ShowAnalyWindow(analy, this);
        return;
    }

    // The paper's title, then the choice section's heading.
    platform::Image *img_Analy = analy->img_Analy;
    const int W = img_Analy->width();
    QPicture drawing;
    QPainter canvas(&drawing);
    int y = DrawTitle(canvas, lbl_Title, W);

    SetHeadingFont(canvas);
    int H = TextHeight(canvas, cChoiceCaption);
    TextRect(canvas, QRect(0, y, W, H), 0, y, cChoiceCaption);
    y = y + H + 15;

    // Each choice question's letter and commentary, read from the paper's
    // choice table from its first row.
    SetBodyFont(canvas);
    DBRV_Analy->resize(W - 30, DBRV_Analy->height());
    Table *tbl_choice = DM_Exam->tbl_choice;
    tbl_choice->first();
    DBRV_Analy->setDataSource(ds_Choice);

    // A paper has 35 choice questions; with fewer rows the last one stays
    // current and fills the remaining numbers.
    int P = 0;
    for (int i = 1; i <= kChoiceCount; ++i) {
        const int L = TextHeight(canvas, QStringLiteral("答案"));
        const QString line = QString::number(i) + QStringLiteral(".  答案：")
                             + tbl_choice->fieldByName(QStringLiteral("Rec_Answer")).asString();
        TextRect(canvas, QRect(0, y, W, L), 0, y, line);
        y = y + L;
        P = RenderRichView(DBRV_Analy, analy->img_Temp);
        canvas.drawPicture(20, y, analy->img_Temp->picture());
        y = y + P;
        tbl_choice->next();
    }

    // The fill-in section: its heading, then each question's answers and
    // commentary.
    SetHeadingFont(canvas);
    H = TextHeight(canvas, cBlankCaption);
    TextRect(canvas, QRect(0, y, W, H), 0, y, cBlankCaption);
    y = y + H + 15;

    SetBodyFont(canvas);
    Table *tbl_blank = DM_Exam->tbl_blank;
    tbl_blank->first();
    DBRV_Analy->setDataSource(ds_Blank);
    bool drewBlank = false;
    for (int i = 1; !tbl_blank->eof() && i <= kBlankCount; ++i) {
        const int L = TextHeight(canvas, QStringLiteral("答案"));
        const QString A = BlankAnswerLine(tbl_blank->fieldByName(QStringLiteral("Rec_Answer")).asString());
        const QString line = QString::number(i) + QStringLiteral(".  答案：") + A;
        TextRect(canvas, QRect(0, y, W, L), 0, y, line);
        y = y + L;
        P = RenderRichView(DBRV_Analy, analy->img_Temp);
        canvas.drawPicture(20, y, analy->img_Temp->picture());
        y = y + P;
        drewBlank = true;
        tbl_blank->next();
    }
    canvas.end();

    // Into the commentary window, kept for this sheet; the bottom margin is the
    // last picture's height.
    ShowDrawing(img_Analy, drawing, W, drewBlank ? y + P : y + H);
    FAnalyDrawn = true;
    ShowAnalyWindow(analy, this);
}

void TForm_bs::ListView_AnswerDblClick()
{
    TForm_bsAnaly *analy = Form_bsAnaly;
    platform::db::Query *qryRead = DM_Exam->qryRead;

    const QList<QTreeWidgetItem *> selected = ListView_Answer->selectedItems();
    const int r = selected.isEmpty() ? -1 : ListView_Answer->indexOfTopLevelItem(selected.first());
    const QString number = r >= 0 ? ListView_Answer->topLevelItem(r)->text(0) : QString();

    QString A;
    QString Kind;
    if (r >= 1 && r <= kChoiceCount) {
        // A choice question: the paper shows it, its letter and commentary are read.
        const int N = number.toInt();
        if (N < 1 || N > gChoiceFrames.size() || !gChoiceFrames[N - 1])
            return;
        ScrollBox_back->scrollInView(gChoiceFrames[N - 1]);
        OpenQuery(qryRead, "select Rec_Answer,Rec_Analy from tbl_Choice where Rec_ExamID=? and Rec_qNo=?",
                  {gExamCode, N});
        A = qryRead->field(0).asString();
        Kind = QStringLiteral("选择题");
    } else if (r >= kChoiceCount + 2 && r <= kChoiceCount + 1 + kBlankCount) {
        // A blank: its question is shown and read. A blank the paper does not
        // have (the list always shows fifteen) belongs to no question: its
        // number here may be an earlier paper's.
        const int B = number.toInt();
        if (B < 1 || B > m_attempt.BlankCount())
            return;
        const int Q = m_attempt.BlankQNo().value(B - 1);
        if (Q < 1 || Q > gBlankFrames.size() || !gBlankFrames[Q - 1])
            return;
        ScrollBox_back->scrollInView(gBlankFrames[Q - 1]);
        OpenQuery(qryRead, "select Rec_Answer,Rec_Analy from tbl_Blank where Rec_ExamID=? and Rec_qNo=?",
                  {gExamCode, Q});
        A = BlankAnswerLine(qryRead->field(0).asString());
        Kind = QStringLiteral("填空题");
    } else {
        // A section row or no selection: nothing to show.
        return;
    }

    // The paper's title, the question's answer line and its commentary. A
    // blank's line carries the blank's number, not its question's.
    platform::Image *img_Analy = analy->img_Analy;
    const int W = img_Analy->width();
    QPicture drawing;
    QPainter canvas(&drawing);
    int y = DrawTitle(canvas, lbl_Title, W);

    SetBodyFont(canvas);
    const int L = TextHeight(canvas, QStringLiteral("答案"));
    const QString line = Kind + number + QStringLiteral(".  答案：") + A;
    TextRect(canvas, QRect(0, y, W, L), 0, y, line);
    y = y + L;

    // The view keeps whatever width it has.
    DBRV_Analy->setDataSource(DM_Exam->dsRead);
    const int P = RenderRichView(DBRV_Analy, analy->img_Temp);
    canvas.drawPicture(20, y, analy->img_Temp->picture());
    canvas.end();

    // Into the commentary window; the whole paper is to be drawn anew next time.
    ShowDrawing(img_Analy, drawing, W, y + P);
    ShowAnalyWindow(analy, this);
    FAnalyDrawn = false;
    DBRV_Analy->setDataSource(nullptr);
}
