// The result viewer: its components, the answer list read from the attempt's
// rows, and the drawing of the selected question with its options or with the
// blank's two answers.
#include "written/pas_form_Answer.h"

#include "bank/DM.h"
#include "bank/pub_Function.h"
#include "bank/pub_head.h"
#include "platform/controls/scroll_box.h"
#include "platform/db/dataset.h"
#include "platform/doc/dbrichview.h"
#include "platform/doc/render.h"
#include "platform/doc/rvstyle.h"
#include "platform/window/border_icons.h"
#include "platform/window/form_geometry.h"
#include "shell/form_look.h"
#include "shell/form_parts.h"
#include "written/pas_form_bs.h"
#include "written/verdict_images.h"
#include "written/written_parts.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QPicture>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

// This is the shared instance pointer. The destructor resets it only if it still points to the
// instance being destroyed.
TForm_Answer *Form_Answer = nullptr;

namespace {

// Builds one of the raised, centred heading strips 33 pixels tall that sit above the question box
// and the option box.
QLabel *captionPanel(const QString &text, QWidget *parent, const QString &name)
{
    auto *panel = new QLabel(text, parent);
    panel->setObjectName(name);
    QFont font(QStringLiteral("华文行楷"));
    font.setPixelSize(24);
    panel->setFont(font);
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setFixedHeight(33);
    return panel;
}

// Writes text with its top-left corner at (x, y).
void textOut(QPainter &painter, int x, int y, const QString &text)
{
    // drawText takes the baseline, so the ascent is added to make y the top edge. With an ascent
    // of 12 and y of 5, the baseline is drawn at 17.
    painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), text);
}

} // namespace

// Builds the header bar, the footer bar with its return button, the answer list on the right, and
// the question and option boxes on the left. It then creates the queries and the hidden document
// views that render question fields into pictures.
TForm_Answer::TForm_Answer(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_Answer"));
    setWindowTitle(QStringLiteral("结果查看"));
    setWindowFlags(Qt::Window);
    // No minimise: shown modally, a minimised window would leave the windows
    // it blocks with nothing on screen to bring it back.
    platform::setBorderIcons(this, platform::BorderIcon::SystemMenu | platform::BorderIcon::Maximize);
    platform::setFormDesign(this, {QSize(704, 572), platform::FormDesign::Size::Outer,
                                   platform::FormDesign::Place::At, QPoint(381, 128)});

    // Header and footer with their stretched background pictures.
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(38);
    Image1 = new BarPicture(Panel2, QStringLiteral("Image1"), QStringLiteral("analy_top.bmp"));
    lblTitle = barTitle(Panel2, QStringLiteral("Oravik——练习日志"));

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(49);
    Image3 = new BarPicture(Panel1, QStringLiteral("Image3"), QStringLiteral("analy_bottom.bmp"));
    mimgLogin = returnButton(Panel1, QPoint(526, 7));
    connect(mimgLogin, &platform::Image::clicked, this, &TForm_Answer::mimgLoginClick);

    // The answer list on the right.
    scBox_answer = new platform::ScrollBox(this);
    scBox_answer->setObjectName(QStringLiteral("scBox_answer"));
    scBox_answer->setFrameShape(QFrame::NoFrame);
    scBox_answer->setColor(clGradientActiveCaption);
    scBox_answer->setFixedWidth(250);
    // The sheet's heading, covered by the list that fills the box.
    auto *sheetLabel = new QLabel(QStringLiteral("答 题 纸"), scBox_answer->contents());
    sheetLabel->setObjectName(QStringLiteral("Label1"));
    // Lowering keeps the heading beneath the list widget that is added next in the same contents.
    sheetLabel->lower();
    ListView_Answer = resultList(scBox_answer->contents(),
                                 {QStringLiteral("题号"), QStringLiteral("标准答案"), QStringLiteral("考生答案"),
                                  QStringLiteral("对错")},
                                 songti(12));
    ListView_Answer->setColumnWidth(0, 50);
    ListView_Answer->setColumnWidth(1, 67);
    ListView_Answer->setColumnWidth(2, 67);
    ListView_Answer->setColumnWidth(3, 40);
    scBox_answer->setClientAligned(ListView_Answer);
    ImageList_small = VerdictImages();
    // Both a mouse click and a selection change route to ListView_AnswerClick, so moving the
    // selection with the keyboard also shows the question.
    connect(ListView_Answer, &QTreeWidget::itemClicked, this, [this] { ListView_AnswerClick(); });
    connect(ListView_Answer->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected, const QItemSelection &) {
                if (selected.isEmpty())
                    return;
                ListView_AnswerSelectItem(ListView_Answer->itemFromIndex(selected.indexes().first()), true);
            });

    // The question and its options on the left.
    pnl_Back = new QWidget(this);
    pnl_Back->setObjectName(QStringLiteral("pnl_Back"));
    Panel5 = captionPanel(QStringLiteral("题  目"), pnl_Back, QStringLiteral("Panel5"));
    ScrollBox2 = new platform::ScrollBox(pnl_Back);
    ScrollBox2->setObjectName(QStringLiteral("ScrollBox2"));
    ScrollBox2->setColor(Qt::white);
    ScrollBox2->setFixedHeight(160);
    img_Title = new platform::Image(ScrollBox2->contents());
    img_Title->setObjectName(QStringLiteral("img_Title"));
    img_Title->setGeometry(0, 0, 400, 105);
    Panel4 = captionPanel(QStringLiteral("选  项"), pnl_Back, QStringLiteral("Panel4"));
    ScrollBox1 = new platform::ScrollBox(pnl_Back);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setColor(Qt::white);
    Img_Answer = new platform::Image(ScrollBox1->contents());
    Img_Answer->setObjectName(QStringLiteral("Img_Answer"));
    Img_Answer->setGeometry(0, 0, 400, 200);
    img_Temp = new platform::Image(ScrollBox1->contents());
    img_Temp->setObjectName(QStringLiteral("img_Temp"));
    img_Temp->hide();

    auto *left = new QVBoxLayout(pnl_Back);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    left->addWidget(Panel5);
    left->addWidget(ScrollBox2);
    left->addWidget(Panel4);
    left->addWidget(ScrollBox1, 1);
    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addWidget(pnl_Back, 1);
    middle->addWidget(scBox_answer);
    auto *form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    form->addWidget(Panel2);
    form->addLayout(middle, 1);
    form->addWidget(Panel1);

    // The queries and the hidden document views they feed.
    qry_Answer = new platform::db::Query(this);
    qry_Answer->setObjectName(QStringLiteral("qry_Answer"));
    qry_question = new platform::db::Query(this);
    qry_question->setObjectName(QStringLiteral("qry_question"));
    // When DM_Exam is null, the queries are left without a connection.
    if (DM_Exam) {
        qry_Answer->setConnection(DM_Exam->conn);
        qry_question->setConnection(DM_Exam->conn);
    }
    ds_Title = new platform::db::DataSource(this);
    ds_Title->setObjectName(QStringLiteral("ds_Title"));
    // Both data sources read qry_question, so the title view and the option view take their fields
    // from the same current row.
    ds_Title->setDataSet(qry_question);
    ds_Answer = new platform::db::DataSource(this);
    ds_Answer->setObjectName(QStringLiteral("ds_Answer"));
    ds_Answer->setDataSet(qry_question);
    RVS_Choice = new platform::RVStyle(this);
    RVS_Choice->setObjectName(QStringLiteral("RVS_Choice"));
    RVS_A = new platform::RVStyle(this);
    RVS_A->setObjectName(QStringLiteral("RVS_A"));
    dbrv_Choice = hiddenDocumentView(ScrollBox2->contents(), QStringLiteral("dbrv_Choice"), QSize(400, 20), ds_Title,
                                     QStringLiteral("Rec_Title"), RVS_Choice);
    DBRV_A = hiddenDocumentView(ScrollBox1->contents(), QStringLiteral("DBRV_A"), QSize(380, 20), ds_Answer,
                                QString(), RVS_A);
}

TForm_Answer::~TForm_Answer()
{
    if (Form_Answer == this)
        Form_Answer = nullptr;
}

int TForm_Answer::ShowModal()
{
    // Returns the result of exec, which the modal run produces when the dialog closes.
    return exec();
}

void TForm_Answer::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The bars' pictures stretch over the bars.
    Image1->stretchTo(QSize(width(), Panel2->height()));
    // The title and the return button are raised after the stretch so that the resized pictures do
    // not cover them.
    Image3->stretchTo(QSize(width(), Panel1->height()));
    lblTitle->raise();
    mimgLogin->raise();
}

void TForm_Answer::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The boxes were sized while the window was hidden; measured again at
    // their shown size, they take bars only when their pictures need them.
    QTimer::singleShot(0, this, [this] {
        for (platform::ScrollBox *box : {ScrollBox1, ScrollBox2}) {
            box->contents()->resize(0, 0);
            box->updateRange();
        }
    });
}

int TForm_Answer::Render(platform::DBRichView *View, platform::Image *Image)
{
    // Uses the sheet's renderer while Form_bs exists, otherwise the platform renderer. ShowChoice
    // uses the returned value as the rendered height.
    if (Form_bs)
        return Form_bs->RenderRichView(View, Image);
    return platform::renderRichView(View, Image);
}

void TForm_Answer::FillAnswerList(bool WrongOnly)
{
    ListView_Answer->clear();
    // With WrongOnly set, both queries also filter to the rows marked incorrect.
    const QString wrong = WrongOnly ? QStringLiteral(" and Exam_qCorrect=False") : QString();
    const QVariantList attempt{gExamID};

    auto addRow = [this](const QString &number) {
        auto *item = new QTreeWidgetItem(ListView_Answer);
        item->setText(0, number);
        item->setText(1, qry_Answer->fieldByName(QStringLiteral("Exam_qStdAnswer")).asString());
        item->setText(2, qry_Answer->fieldByName(QStringLiteral("Exam_userAnswer")).asString());
        item->setText(3, QString());
        // A flag that reads as null counts as false.
        const bool right = qry_Answer->fieldByName(QStringLiteral("Exam_qCorrect")).asBoolean();
        // Icon 1 marks a right answer and icon 0 a wrong one, both from the verdict image list.
        item->setIcon(3, ImageList_small.at(right ? 1 : 0));
    };
    auto addSection = [this](const QString &caption) {
        auto *item = new QTreeWidgetItem(ListView_Answer);
        item->setText(1, caption);
    };

    OpenQuery(qry_Answer,
              QStringLiteral("select * from tbl_ExamQuestion where Exam_ID=? and Exam_qType='01'") + wrong
                  + QStringLiteral(" order by Exam_qNO"),
              attempt);
    // The choice count is taken before walking the rows; the loop relies on it, and so do the row
    // ranges in ListView_AnswerClick.
    FChoiceCount = qry_Answer->recordCount();
    qry_Answer->first();
    // A section row has its caption in column 1 and an empty column 0.
    addSection(QStringLiteral("选择题部分"));
    for (int i = 0; i < FChoiceCount; ++i) {
        addRow(qry_Answer->fieldByName(QStringLiteral("Exam_qNo")).asString());
        qry_Answer->next();
    }

    OpenQuery(qry_Answer,
              QStringLiteral("select * from tbl_ExamQuestion where Exam_ID=? and Exam_qType='02'") + wrong
                  + QStringLiteral(" order by Exam_blIndex"),
              attempt);
    addSection(QStringLiteral("填空题部分"));
    qry_Answer->first();
    while (!qry_Answer->eof()) {
        // Column 0 of a blank row holds the blank's number rather than its question number.
        // FBlankQNo maps the blank number back to the question number for ShowBlank.
        const qint64 blank = qry_Answer->fieldByName(QStringLiteral("Exam_blIndex")).asInteger();
        addRow(QString::number(blank));
        // Only the blank numbers an attempt can hold have a place; a row with
        // another number is listed but cannot be shown.
        if (blank >= 1 && blank <= 15)
            FBlankQNo[int(blank)] = int(qry_Answer->fieldByName(QStringLiteral("Exam_qNo")).asInteger());
        qry_Answer->next();
    }
    // Stored after the walk; it is the number of blank rows listed, including any whose number had
    // no place.
    FBlankCount = qry_Answer->recordCount();

    // Row 1 is the first choice. If there are no choices, row 1 is the blank header, whose index
    // falls in neither range, so nothing is drawn.
    ListView_Answer->setCurrentItem(ListView_Answer->topLevelItem(1));
    // Every opening starts at the top of the list, whatever the last one left.
    ListView_Answer->scrollToTop();
}

void TForm_Answer::ListView_AnswerSelectItem(QTreeWidgetItem *Item, bool Selected)
{
    Q_UNUSED(Item);
    if (Selected)
        ListView_AnswerClick();
}

void TForm_Answer::ListView_AnswerClick()
{
    const QList<QTreeWidgetItem *> selected = ListView_Answer->selectedItems();
    QTreeWidgetItem *item = selected.isEmpty() ? nullptr : selected.first();
    // This is the top-level index of the selected row, or -1 when nothing is selected. Section
    // header rows fall outside both ranges and show nothing.
    const int r = item ? ListView_Answer->indexOfTopLevelItem(item) : -1;
    if (r >= 1 && r <= FChoiceCount) {
        // For a choice, column 0 is the question number.
        ShowChoice(item->text(0).toInt());
    } else if (r >= FChoiceCount + 2 && r <= FChoiceCount + FBlankCount + 1) {
        // For a blank, column 0 is the blank number and columns 1 and 2 hold the standard answer
        // and the user's answer.
        ShowBlank(item->text(0).toInt(), item->text(1), item->text(2));
    }
}

void TForm_Answer::ShowChoice(int QNo)
{
    // The question row is looked up by the attempt's paper code and the question number. The title
    // view renders it into img_Title.
    OpenQuery(qry_question, QStringLiteral("Select * from tbl_Choice Where Rec_ExamID=? and Rec_QNo=?"),
              {FExamCode, QNo});
    Render(dbrv_Choice, img_Title);

    // Each option is rendered first, so that the picture is made tall enough
    // for all four, whatever row was shown before.
    struct Option {
        QString label;
        QPicture picture;
        int height;
    };
    QList<Option> options;
    int y = 0;
    const QString columns[] = {QStringLiteral("Answer_A"), QStringLiteral("Answer_B"),
                               QStringLiteral("Answer_C"), QStringLiteral("Answer_D")};
    const QString labels[] = {QStringLiteral("A."), QStringLiteral("B."), QStringLiteral("C."),
                              QStringLiteral("D.")};
    // Each option column is bound to DBRV_A in turn and rendered into the hidden img_Temp. Its
    // picture and height are kept for the compositing pass.
    for (int i = 0; i < 4; ++i) {
        DBRV_A->setDataField(columns[i]);
        const int h = Render(DBRV_A, img_Temp);
        options.append({labels[i], img_Temp->picture(), h});
        y += h;
    }

    // The canvas is sized to the sum of the four heights plus 10. For example, heights of 30, 20,
    // 25 and 25 give 110.
    Img_Answer->resize(Img_Answer->width(), y + 10);
    Img_Answer->clear();
    QPixmap &canvas = Img_Answer->canvas();
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setFont(m_canvasFont);
    painter.setPen(Qt::black);
    y = 0;
    for (const Option &option : options) {
        // Each label sits in a 20-pixel-wide cell clipped to the option's height, and the option's
        // picture starts at x 20. A long label therefore cannot spill over the option text.
        const QRect cell(0, y, 20, option.height);
        painter.save();
        painter.fillRect(cell, Qt::white);
        painter.setClipRect(cell);
        textOut(painter, 3, y + 3, option.label);
        painter.restore();
        painter.drawPicture(20, y + 3, option.picture);
        y += option.height;
    }
    painter.end();
    Img_Answer->update();
}

void TForm_Answer::ShowBlank(int BlankNo, const QString &StdAnswer, const QString &UserAnswer)
{
    // The range matches the blank numbers that FillAnswerList stores in FBlankQNo; any other
    // number shows nothing.
    if (BlankNo < 1 || BlankNo > 15)
        return;
    const int q = FBlankQNo[BlankNo];
    // The fill-in table has no option columns.
    DBRV_A->setDataField(QString());
    OpenQuery(qry_question, QStringLiteral("Select * from tbl_Blank Where Rec_ExamID=? and Rec_QNo=?"),
              {FExamCode, q});
    Render(dbrv_Choice, img_Title);

    // The blank view has a fixed height of 200.
    Img_Answer->resize(Img_Answer->width(), 200);
    Img_Answer->clear();
    QPixmap &canvas = Img_Answer->canvas();
    canvas.fill(Qt::white);
    // The list's font is stored here, and ShowChoice later uses it for its option labels.
    m_canvasFont = ListView_Answer->font();
    QPainter painter(&canvas);
    painter.setFont(m_canvasFont);
    painter.setPen(Qt::black);
    // The standard answer and the user's answer are drawn on two lines, 20 pixels apart.
    textOut(painter, 5, 5, QStringLiteral("标准答案:    ") + StdAnswer);
    textOut(painter, 5, 25, QStringLiteral("考生答案:    ") + UserAnswer);
    painter.end();
    Img_Answer->update();
}

void TForm_Answer::mimgLoginClick()
{
    // Closing the dialog ends the modal run of ShowModal.
    close();
}
