// The written-test sheet's window, the showing of an attempt started or resumed,
// the layout of its paper and the answer sheet that hands each answer to the
// attempt the moment it is given (the attempt and its statements are
// written_attempt.cpp). The countdown, hand-in and leaving are in
// pas_form_bs_score.cpp.
#include "written/pas_form_bs.h"

#include "bank/DM.h"
#include "bank/pub_Function.h"
#include "bank/pub_head.h"
#include "platform/controls/radio_group.h"
#include "platform/controls/scroll_box.h"
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/core/image.h"
#include "platform/core/messages.h"
#include "platform/core/paths.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/doc/dbrichview.h"
#include "platform/doc/render.h"
#include "platform/doc/rvstyle.h"
#include "platform/window/border_icons.h"
#include "platform/window/form_geometry.h"
#include "shell/form_look.h"
#include "shell/form_parts.h"
#include "shell/pas_frame_blank.h"
#include "shell/pas_frame_choice.h"
#include "written/pas_form_bsAnaly.h"
#include "written/verdict_images.h"
#include "written/written_parts.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>

#include <algorithm>
#include <functional>

TForm_bs *Form_bs = nullptr;

QVector<TFrame_Choice *> gChoiceFrames;
QVector<TFrame_Blank *> gBlankFrames;

namespace {

constexpr int kChoiceCount = WrittenAttempt::ChoiceCount;
constexpr int kBlankCount = WrittenAttempt::BlankFieldCount;

// The window colours the sheet was designed with.
const QColor clCream(255, 251, 240);
const QColor clSkyBlue(166, 202, 240);
const QColor clTeal(0, 128, 128);

QLabel *fixedLabel(QWidget *parent, const QString &text, int left, int top,
                   bool underline = false)
{
    auto *label = new QLabel(text, parent);
    if (underline) {
        QFont font = label->font();
        font.setUnderline(true);
        label->setFont(font);
    }
    label->adjustSize();
    if (underline) {
        // The Song face draws its underline below the text's own height: the
        // label reaches down to the line's lower edge, the text at its top.
        const QFontMetrics metrics(label->font());
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->resize(label->width(), qMax(label->height(), metrics.ascent() + metrics.underlinePos()
                                                                 + metrics.lineWidth() + 1));
    }
    label->move(left, top);
    return label;
}

// A button of the bottom bar, in 宋体 14.
QToolButton *barButton(QWidget *parent, const QString &name, const QString &text, int left, int width,
                       const QString &glyph = QString())
{
    QToolButton *button = speedButton(parent, name, text, QRect(left, 5, width, 25));
    button->setFont(songti(14));
    if (!glyph.isEmpty()) {
        // The picture beside the caption; without its file the caption stands alone.
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIconSize(QSize(16, 16));
        try {
            button->setIcon(QIcon(platform::Image::seeThroughBottomLeft(
                platform::Image::readBitmap(gPicturePath + glyph))));
        } catch (const platform::Error &) {
        }
    }
    return button;
}

// The first busy bank of a while: what became of the answer, and the mark.
const QString kBusyNotice = QStringLiteral("其他程序正在使用题库，答案暂时没有保存到题库。\n"
                                           "答案不会丢失：题库空闲时会自动保存。还没有保存的答案标有“未保存”。");

// The mark of an answer that the bank has not taken yet: "未保存" in red on
// white at the top right of its group or inside its field, with what it
// means in the tooltip. Painted here, so that no style of the field it sits
// in changes its colours.
class PendingMark : public QWidget {
public:
    explicit PendingMark(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("PendingMark"));
        setToolTip(QStringLiteral("这个答案还没有保存到题库，题库可以写入时会自动保存。"));
        const QFontMetrics metrics(font());
        resize(metrics.horizontalAdvance(kText) + 6, metrics.height() + 2);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(Qt::red);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.drawText(rect(), Qt::AlignCenter, kText);
    }

private:
    inline static const QString kText = QStringLiteral("未保存");
};

// Shows or hides the pending mark of an answer's control, made when first
// needed; a field keeps its text clear of the mark.
void markPending(QWidget *control, bool pending)
{
    QWidget *mark = control->findChild<QWidget *>(QStringLiteral("PendingMark"), Qt::FindDirectChildrenOnly);
    if (!mark) {
        if (!pending)
            return;
        mark = new PendingMark(control);
    }
    auto *field = qobject_cast<QLineEdit *>(control);
    mark->move(control->width() - mark->width() - 3, field ? (control->height() - mark->height()) / 2 : 0);
    mark->setVisible(pending);
    if (field)
        field->setTextMargins(0, 0, pending ? mark->width() + 2 : 0, 0);
}

// The paper's title label: its caption starts with a carriage return, which,
// as on every label of the window toolkit, breaks the line. Two lines of the
// bold Song face are taller than the label: the text then keeps to its
// bottom, so that the paper's name, the last line, shows whole.
class TitleLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        QString shown = text();
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        int flags = int(alignment());
        if (painter.boundingRect(contentsRect(), flags, shown).height() > contentsRect().height())
            flags = (flags & ~int(Qt::AlignVertical_Mask)) | Qt::AlignBottom;
        painter.drawText(contentsRect(), flags, shown);
    }
};

// Lets a function watch the events of other objects.
class EventFilter : public QObject {
public:
    EventFilter(QObject *parent, std::function<bool(QObject *, QEvent *)> filter)
        : QObject(parent), m_filter(std::move(filter))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override { return m_filter(watched, event); }

private:
    std::function<bool(QObject *, QEvent *)> m_filter;
};

// The splitter between the paper and the answer box: dragging it moves the
// border, the answer box keeping at least 30 pixels.
class Splitter : public QWidget {
public:
    Splitter(TForm_bs *form, QWidget *parent) : QWidget(parent), m_form(form)
    {
        setCursor(Qt::SplitHCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        m_dragging = true;
        m_pressX = event->globalPosition().toPoint().x();
        m_startWidth = m_form->scBox_answer->width();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_dragging)
            return;
        const int moved = event->globalPosition().toPoint().x() - m_pressX;
        m_form->SetAnswerBoxWidth(qMax(30, m_startWidth - moved));
    }
    void mouseReleaseEvent(QMouseEvent *) override { m_dragging = false; }

private:
    TForm_bs *m_form;
    bool m_dragging = false;
    int m_pressX = 0;
    int m_startWidth = 0;
};

} // namespace

TForm_bs::TForm_bs(QWidget *parent, Making making) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form_bs"));
    // No minimise: the main window is hidden or blocked while the sheet is up,
    // so a minimised sheet would leave nothing on screen to bring it back.
    platform::setBorderIcons(this, platform::BorderIcon::SystemMenu | platform::BorderIcon::Maximize);
    setFont(songti(12));
    setWindowState(Qt::WindowMaximized);

    // Top bar: who and what, and the three scores.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    setBackground(Panel1, clCream);
    // The bars' pictures belong to the window; without them the bars keep
    // their plain colours.
    Image1 = new BarPicture(Panel1, QStringLiteral("Image1"), QStringLiteral("sheet_top.bmp"));
    fixedLabel(Panel1, QStringLiteral("姓名："), 16, 10);
    fixedLabel(Panel1, QStringLiteral("模拟"), 56, 10, true);
    fixedLabel(Panel1, QStringLiteral("考号："), 120, 10);
    fixedLabel(Panel1, QStringLiteral("模拟"), 160, 10, true);
    fixedLabel(Panel1, QStringLiteral("试题编号："), 224, 10);
    fixedLabel(Panel1, QStringLiteral("模拟"), 288, 10, true);
    Panel2 = new QWidget(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    fixedLabel(Panel2, QStringLiteral("总得分："), 4, 10);
    fixedLabel(Panel2, QStringLiteral("选择题得分："), 96, 10);
    fixedLabel(Panel2, QStringLiteral("填空题得分："), 212, 10);
    auto scoreLabel = [this](const QString &name, int left) {
        auto *label = new QLabel(QStringLiteral("    "), Panel2);
        label->setObjectName(name);
        QFont font(QStringLiteral("Times New Roman"));
        font.setPixelSize(16);
        font.setBold(true);
        font.setUnderline(true);
        label->setFont(font);
        setTextColour(label, Qt::red);
        label->setGeometry(left, 7, 36, 20);
        return label;
    };
    Label_TotalScore = scoreLabel(QStringLiteral("Label_TotalScore"), 52);
    Label_ChoiceScore = scoreLabel(QStringLiteral("Label_ChoiceScore"), 168);
    Label1_BlankScore = scoreLabel(QStringLiteral("Label1_BlankScore"), 284);

    // Bottom bar: hand-in, commentary, return, the time and the hint.
    Panel_info = new QWidget(this);
    Panel_info->setObjectName(QStringLiteral("Panel_info"));
    setBackground(Panel_info, clSkyBlue);
    Image3 = new BarPicture(Panel_info, QStringLiteral("Image3"), QStringLiteral("sheet_bottom.bmp"));
    SpeedButton_Score = barButton(Panel_info, QStringLiteral("SpeedButton_Score"),
                                  QStringLiteral("交    卷"), 16, 100, QStringLiteral("sheet_score.bmp"));
    SpeedButton_Analy = barButton(Panel_info, QStringLiteral("SpeedButton_Analy"),
                                  QStringLiteral("答案分析"), 136, 100, QStringLiteral("sheet_analy.bmp"));
    SpeedButton3 = barButton(Panel_info, QStringLiteral("SpeedButton3"),
                             QStringLiteral("返    回"), 256, 100, QStringLiteral("sheet_return.bmp"));
    SpeedButton_Time = barButton(Panel_info, QStringLiteral("SpeedButton_Time"), QString(), 448, 201);
    SpeedButton_Time->setFont(songti(14, true));
    setTextColour(SpeedButton_Time, Qt::blue);
    lbl_AnalyHint = new QLabel(QStringLiteral("提示：双击右边列表框中相应的题目编号，可以查看\n"
                                              "该题目的答案分析，并且左边的试卷部分也会跳到相应试题！"),
                               Panel_info);
    lbl_AnalyHint->setObjectName(QStringLiteral("lbl_AnalyHint"));
    setTextColour(lbl_AnalyHint, Qt::red);
    lbl_AnalyHint->adjustSize();
    lbl_AnalyHint->move(664, qMax(0, (35 - lbl_AnalyHint->height()) / 2));
    lbl_AnalyHint->hide();

    // The paper on the left.
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    ScrollBox_back = new platform::ScrollBox(Panel3);
    ScrollBox_back->setObjectName(QStringLiteral("ScrollBox_back"));
    ScrollBox_back->setColor(Qt::white);
    // The paper is always taller than the box, and a bar that comes and goes
    // would change the client width the frames are laid out by.
    ScrollBox_back->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QWidget *page = ScrollBox_back->contents();
    pnl_Title = new QWidget(page);
    pnl_Title->setObjectName(QStringLiteral("pnl_Title"));
    setBackground(pnl_Title, Qt::white);
    lbl_Title = new TitleLabel(pnl_Title);
    lbl_Title->setObjectName(QStringLiteral("lbl_Title"));
    // The paper's name comes from the bank: never read as HTML.
    lbl_Title->setTextFormat(Qt::PlainText);
    lbl_Title->setFont(songti(20, true));
    lbl_Title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label11 = new QLabel(QStringLiteral("（考试时间90分钟，满分100分）"), pnl_Title);
    Label11->setObjectName(QStringLiteral("Label11"));
    Label11->setFont(songti(16));
    Label11->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    auto sectionPanel = [page](const QString &name) {
        auto *panel = new QLabel(page);
        panel->setObjectName(name);
        panel->setFont(songti(16, true));
        panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setBackground(panel, Qt::white);
        panel->resize(panel->width(), 41);
        return panel;
    };
    pnl_Choice = sectionPanel(QStringLiteral("pnl_Choice"));
    pnl_Blank = sectionPanel(QStringLiteral("pnl_Blank"));
    pnl_Blank->move(0, 121);

    if (making == Making::Whole) {
        BuildRightSide();
        FormCreate();
    }
}

void TForm_bs::BuildRightSide()
{
    Splitter1 = new Splitter(this, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));

    // The answer box on the right.
    scBox_answer = new platform::ScrollBox(this);
    scBox_answer->setObjectName(QStringLiteral("scBox_answer"));
    scBox_answer->setColor(clGradientActiveCaption);
    Label1 = new QLabel(QStringLiteral("答 题 纸"), scBox_answer->contents());
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont sheetFont(QStringLiteral("华文行楷"));
    sheetFont.setPixelSize(21);
    sheetFont.setBold(true);
    Label1->setFont(sheetFont);
    Label1->adjustSize();
    Label1->move(48, 16);
    ListView_Answer = resultList(scBox_answer->contents(), {QStringLiteral("编号"), QStringLiteral("标准答案"),
                                                              QStringLiteral("考生答案"), QStringLiteral("对错")});
    ListView_Answer->hide();
    scBox_answer->setClientAligned(ListView_Answer);
    ImageList_small = VerdictImages();

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(1000);

    // The hidden document views of the paper and of the commentary.
    ds_Choice = new platform::db::DataSource(this);
    ds_Choice->setObjectName(QStringLiteral("ds_Choice"));
    ds_Blank = new platform::db::DataSource(this);
    ds_Blank->setObjectName(QStringLiteral("ds_Blank"));
    if (DM_Exam) {
        ds_Choice->setDataSet(DM_Exam->tbl_choice);
        ds_Blank->setDataSet(DM_Exam->tbl_blank);
    }
    RVS_Choice = new platform::RVStyle(this);
    RVS_Blank = new platform::RVStyle(this);
    RVS_A = new platform::RVStyle(this);
    RVS_B = new platform::RVStyle(this);
    RVS_C = new platform::RVStyle(this);
    RVS_D = new platform::RVStyle(this);
    dbrv_Choice = hiddenDocumentView(this, QStringLiteral("dbrv_Choice"), QSize(553, 57), ds_Choice,
                                     QStringLiteral("Rec_Title"), RVS_Choice);
    DBRV_A = hiddenDocumentView(this, QStringLiteral("DBRV_A"), QSize(553, 20), ds_Choice,
                                QStringLiteral("Answer_A"), RVS_Choice);
    DBRV_B = hiddenDocumentView(this, QStringLiteral("DBRV_B"), QSize(553, 20), ds_Choice,
                                QStringLiteral("Answer_B"), RVS_Choice);
    DBRV_C = hiddenDocumentView(this, QStringLiteral("DBRV_C"), QSize(553, 20), ds_Choice,
                                QStringLiteral("Answer_C"), RVS_Choice);
    DBRV_D = hiddenDocumentView(this, QStringLiteral("DBRV_D"), QSize(553, 20), ds_Choice,
                                QStringLiteral("Answer_D"), RVS_Choice);
    DBRV_Blank = hiddenDocumentView(this, QStringLiteral("DBRV_Blank"), QSize(553, 57), ds_Blank,
                                    QStringLiteral("Rec_Title"), RVS_Blank);
    DBRV_Analy = hiddenDocumentView(this, QStringLiteral("DBRV_Analy"), QSize(553, 25), ds_Blank,
                                    QStringLiteral("Rec_Analy"), RVS_Blank);

    connect(SpeedButton_Score, &QToolButton::clicked, this,
            platform::guarded([this](bool) { SpeedButton_ScoreClick(); }));
    connect(SpeedButton3, &QToolButton::clicked, this,
            platform::guarded([this](bool) { SpeedButton3Click(); }));
    connect(SpeedButton_Analy, &QToolButton::clicked, this,
            platform::guarded([this](bool) { SpeedButton_AnalyClick(); }));
    connect(ListView_Answer, &QTreeWidget::itemDoubleClicked, this,
            platform::guarded([this](QTreeWidgetItem *, int) { ListView_AnswerDblClick(); }));
    connect(Timer, &QTimer::timeout, this, [this] { platform::guard([this] { RunDueTicks(); }); });
    m_clock.start();
    connect(ScrollBox_back, &platform::ScrollBox::clientResized, this, [this] { LayoutPaperTop(); });
    // The wheel turned anywhere on the sheet is the form's to handle.
    qApp->installEventFilter(new EventFilter(this, [this](QObject *watched, QEvent *event) {
        return event->type() == QEvent::Wheel && routeWheel(watched, static_cast<QWheelEvent *>(event));
    }));
}

TForm_bs::~TForm_bs()
{
    if (Form_bs == this)
        Form_bs = nullptr;
    // The commentary window was made the sheet's own when shown; it outlives
    // the sheet as it was created.
    if (Form_bsAnaly && Form_bsAnaly->parentWidget() == this)
        Form_bsAnaly->setParent(nullptr, Form_bsAnaly->windowFlags());
    // The frames go with the form; the arrays must not keep pointers to them.
    gChoiceFrames.clear();
    gBlankFrames.clear();
}

// ---- Creating the window --------------------------------------------------

void TForm_bs::FormCreate()
{
    FAnalyDrawn = false;
    const QRect workArea = platform::availableArea(this);
    platform::setFormDesign(this, {workArea.size(), platform::FormDesign::Size::Outer,
                                   platform::FormDesign::Place::At, workArea.topLeft()});
    setWindowTitle(cAppTitle);
    BuildAnswerSheet();
    FHandOff = false;
    LayoutClient();
}

void TForm_bs::PrepareChoiceFrames()
{
    const qsizetype wanted = kChoiceCount - std::count_if(gChoiceFrames.cbegin(), gChoiceFrames.cend(),
                                                          [](TFrame_Choice *frame) { return frame != nullptr; });
    const qsizetype perSlice = (kChoiceCount + PreparedFrameSlices - 1) / PreparedFrameSlices;
    for (qsizetype n = 0; n < perSlice && FReadyChoiceFrames.size() < wanted; ++n) {
        auto *frame = new TFrame_Choice(ScrollBox_back->contents());
        frame->hide();
        FReadyChoiceFrames.append(frame);
    }
}

void TForm_bs::BuildAnswerSheet()
{
    QWidget *sheet = scBox_answer->contents();
    QFont headingFont(QStringLiteral("宋体"));
    headingFont.setPointSize(12);

    auto *choiceHeading = new QLabel(QStringLiteral("选择题（共") + QString::number(kChoiceCount)
                                         + QStringLiteral("题)"),
                                     sheet);
    choiceHeading->setObjectName(QStringLiteral("lbl_ChoiceHeading"));
    choiceHeading->setFont(headingFont);
    choiceHeading->adjustSize();
    choiceHeading->move(5, 55);

    FChoiceGroups.resize(kChoiceCount);
    for (int i = 0; i < kChoiceCount; ++i) {
        auto *group = new platform::RadioGroup(sheet);
        FChoiceGroups[i] = group;
        group->setObjectName(QStringLiteral("ChoiceGroup") + QString::number(i));
        group->setGeometry(5, 80 + 50 * i, 150, 40);
        group->setFocusPolicy(Qt::TabFocus);
        group->setTitle(QStringLiteral("试题") + QString::number(i + 1));
        group->setColumns(4);
        for (const char *letter : {"A", "B", "C", "D"})
            group->addItem(QString::fromLatin1(letter));
        group->setTag(i);
        connect(group, &platform::RadioGroup::clicked, this,
                platform::guarded([this, group] { ChoiceGroupClick(group); }));
    }

    auto *blankHeading = new QLabel(QStringLiteral("填空题（共") + QString::number(kBlankCount)
                                        + QStringLiteral("空)"),
                                    sheet);
    blankHeading->setObjectName(QStringLiteral("lbl_BlankHeading"));
    blankHeading->setFont(headingFont);
    blankHeading->adjustSize();
    blankHeading->move(5, 1850);

    FBlankEdits.resize(kBlankCount);
    for (int i = 0; i < kBlankCount; ++i) {
        auto *number = new QLabel(QString::number(i + 1), sheet);
        number->setObjectName(QStringLiteral("lbl_BlankNo") + QString::number(i));
        number->adjustSize();
        number->move(5, 1880 + 40 * i);
        auto *edit = new QLineEdit(sheet);
        FBlankEdits[i] = edit;
        edit->setObjectName(QStringLiteral("BlankEdit") + QString::number(i));
        edit->setGeometry(20, 1876 + 40 * i, 135, edit->sizeHint().height());
        edit->setProperty("Tag", i);
        edit->installEventFilter(this);
    }

    auto *spacer = new QLabel(QStringLiteral("   "), sheet);
    spacer->setObjectName(QStringLiteral("lbl_Spacer"));
    spacer->adjustSize();
    spacer->move(0, 2520);
}

// ---- Starting and resuming an attempt -------------------------------------

void TForm_bs::StartPaper(const QString &Code, const QString &Execise)
{
    m_attempt.StartPaper(Code, Execise);
    FStoreFailed = false;
    ShowPending();
}

bool TForm_bs::RestorePaper()
{
    // The latest written attempt back, unless there is nothing to resume.
    QString refusal;
    switch (m_attempt.RestorePaper()) {
    case WrittenAttempt::Restored::Yes:
        break;
    case WrittenAttempt::Restored::NoAttempt:
        refusal = QStringLiteral("你还没有进行过笔试练习，不能进行恢复现场操作！");
        break;
    case WrittenAttempt::Restored::HandedIn:
        refusal = QStringLiteral("抱歉，你上次笔试练习已经交卷，不能进行恢复现场操作！");
        break;
    case WrittenAttempt::Restored::Incomplete:
        refusal = QStringLiteral("抱歉，你上次笔试练习的答题记录不完整，不能进行恢复现场操作！");
        break;
    }
    if (!refusal.isEmpty()) {
        platform::messageBox(refusal, platform::MsgButtons::Ok, platform::MsgIcon::None);
        return false;
    }
    FStoreFailed = false;
    ShowPending();

    // Its answers onto the sheet. A letter placed counts as the student's
    // click: the group turns teal and the letter is stored again (one write
    // for all of them); the paper is not scrolled, its layout follows. Only
    // the sheet's own letters select a button; anything else none. A resume
    // the bank refuses places nothing.
    QVector<int> index(kChoiceCount);
    QList<int> placed;
    for (int i = 0; i < kChoiceCount; ++i) {
        const QString &answer = m_attempt.ChoiceUser()[i];
        const int letter = answer.isEmpty() ? -1 : answer.at(0).unicode() - 'A';
        index[i] = letter >= 0 && letter < 4 ? letter : -1;
        if (index[i] >= 0 && index[i] != FChoiceGroups[i]->itemIndex())
            placed << i;
    }
    m_attempt.StoreChoicesAgain(placed);
    for (int i = 0; i < kChoiceCount; ++i) {
        const QSignalBlocker quiet(FChoiceGroups[i]);
        FChoiceGroups[i]->setItemIndex(index[i]);
        if (placed.contains(i))
            FChoiceGroups[i]->setColor(clTeal);
    }
    for (int j = 0; j < kBlankCount; ++j)
        FBlankEdits[j]->setText(m_attempt.BlankUser()[j]);
    return true;
}

// ---- Laying out the paper ------------------------------------------------

int TForm_bs::RenderRichView(platform::DBRichView *View, platform::Image *Image)
{
    return platform::renderRichView(View, Image);
}

void TForm_bs::LoadPaper()
{
    using platform::db::Table;
    Table *tbl_choice = DM_Exam->tbl_choice;
    Table *tbl_blank = DM_Exam->tbl_blank;

    ListView_Answer->clear();
    ListView_Answer->setColumnWidth(0, 40);
    ListView_Answer->setColumnWidth(1, 67);
    ListView_Answer->setColumnWidth(2, 67);
    ListView_Answer->setColumnWidth(3, 40);
    SetAnswerBoxWidth(225);

    if (!tbl_choice->active())
        tbl_choice->open();
    if (!tbl_blank->active())
        tbl_blank->open();

    OpenQuery(DM_Exam->qryRead, "select Exam_Code From tbl_ExamMain where Exam_ID=?", {gExamID});
    gExamCode = DM_Exam->qryRead->field(0).asString();

    gChoiceFrames.resize(kChoiceCount);
    gBlankFrames.resize(kBlankCount);

    const QString filter = QStringLiteral("Rec_ExamID=?");
    tbl_choice->close();
    tbl_choice->setFilter(filter, {gExamCode});
    tbl_choice->open();
    tbl_choice->first();
    tbl_blank->setFilter(filter, {gExamCode});
    tbl_blank->first();

    ScrollBox_back->syncLayout();
    const int B = ScrollBox_back->width();
    const int C = ScrollBox_back->clientWidth();
    QWidget *page = ScrollBox_back->contents();

    for (platform::DBRichView *view : {dbrv_Choice, DBRV_A, DBRV_B, DBRV_C, DBRV_D})
        view->resize(B - 100, view->height());

    pnl_Choice->setText(cChoiceCaption);
    int y = pnl_Choice->y() + pnl_Choice->height();

    for (int i = 0; i < kChoiceCount; ++i) {
        TFrame_Choice *frame = gChoiceFrames[i];
        if (!frame) {
            frame = FReadyChoiceFrames.isEmpty() ? new TFrame_Choice(page) : FReadyChoiceFrames.takeFirst();
            frame->setObjectName(QStringLiteral("Frame_Choice") + QString::number(i));
            frame->show();
            gChoiceFrames[i] = frame;
        }
        frame->move(0, y);
        frame->resize(C - 40, frame->height());
        frame->lbl_test->setText(tbl_choice->fieldByName("Rec_QNo").asString() + ".");
        const struct {
            QWidget *panel;
            platform::DBRichView *view;
            platform::Image *image;
        } parts[] = {{frame->Panel_Test, dbrv_Choice, frame->img_Choice},
                     {frame->Panel_A, DBRV_A, frame->img_A},
                     {frame->Panel_B, DBRV_B, frame->img_B},
                     {frame->Panel_C, DBRV_C, frame->img_C},
                     {frame->Panel_D, DBRV_D, frame->img_D}};
        int height = 0;
        for (const auto &part : parts) {
            part.panel->resize(part.panel->width(), RenderRichView(part.view, part.image));
            height += part.panel->height();
        }
        frame->resize(frame->width(), height);
        y += height;
        tbl_choice->next();
    }

    pnl_Blank->setText(cBlankCaption);
    pnl_Blank->setGeometry(0, y, C, pnl_Blank->height());
    y += pnl_Blank->height();

    DBRV_Blank->resize(B - 100, DBRV_Blank->height());

    for (int i = 0; i < kBlankCount; ++i) {
        if (tbl_blank->eof()) {
            if (gBlankFrames[i])
                gBlankFrames[i]->hide();
            continue;
        }
        TFrame_Blank *frame = gBlankFrames[i];
        if (!frame) {
            frame = new TFrame_Blank(page);
            frame->setObjectName(QStringLiteral("Frame_blank") + QString::number(i));
            gBlankFrames[i] = frame;
        }
        frame->show();
        frame->move(0, y);
        frame->resize(C - 40, frame->height());
        frame->lbl_test->setText(tbl_blank->fieldByName("Rec_QNo").asString() + ".");
        frame->Panel_Test->resize(frame->Panel_Test->width(),
                                  RenderRichView(DBRV_Blank, frame->img_Blank));
        frame->resize(frame->width(), frame->Panel_Test->height());
        y += frame->height();
        tbl_blank->next();
    }

    ScrollBox_back->updateRange();
    ScrollBox_back->scrollInView(lbl_Title);
    scBox_answer->scrollInView(Label1);
}

// ---- The answer sheet ----------------------------------------------------

void TForm_bs::ShowAnswerSheet(bool Value)
{
    for (QObject *child : scBox_answer->contents()->children()) {
        if (qobject_cast<QLabel *>(child) || qobject_cast<platform::RadioGroup *>(child)
            || qobject_cast<QLineEdit *>(child))
            static_cast<QWidget *>(child)->setVisible(Value);
    }
}

void TForm_bs::ChoiceGroupClick(platform::RadioGroup *Sender)
{
    const int n = Sender->tag();
    // The answered colour;
    Sender->setColor(clTeal);
    // the letter is the candidate's answer, stored at once (refused for
    // another cause than a busy bank, the group shows the letter kept);
    const QString letter = Sender->itemText(Sender->itemIndex());
    try {
        StoreGivenAnswer([this, n, &letter] {
            m_attempt.AnswerChoice(n, letter);
            return true;
        });
    } catch (...) {
        const QString kept = m_attempt.ChoiceUser().value(n);
        const QSignalBlocker quiet(Sender);
        Sender->setItemIndex(kept.isEmpty() ? -1 : int(Sender->items().indexOf(kept)));
        if (Sender->itemIndex() < 0)
            Sender->setParentColor();
        throw;
    }
    // the next question into view (before the first paper is laid out there
    // is no frame to scroll to).
    if (n < kChoiceCount - 1 && n + 1 < gChoiceFrames.size() && gChoiceFrames[n + 1])
        ScrollBox_back->scrollInView(gChoiceFrames[n + 1]);
}

void TForm_bs::BlankEditEnter(QLineEdit *Sender)
{
    const int k = Sender->property("Tag").toInt();
    // A field beyond the attempt's blanks belongs to no question of this
    // paper; its question number may be an earlier paper's.
    if (k >= m_attempt.BlankCount())
        return;
    const int q = m_attempt.BlankQNo().value(k);
    if (q < 1 || q > gBlankFrames.size())
        return;
    TFrame_Blank *frame = gBlankFrames[q - 1];
    if (frame && !frame->isHidden())
        ScrollBox_back->scrollInView(frame);
}

void TForm_bs::BlankEditExit(QLineEdit *Sender)
{
    // The text as typed is the candidate's answer, stored into its row at
    // once; a leave that changes nothing is a chance for the answers still
    // pending.
    if (m_attempt.NoteBlank(Sender->property("Tag").toInt(), Sender->text()))
        StoreGivenAnswer([this] { return m_attempt.StoreAnswers(); });
    else if (m_attempt.HasPending())
        TryStore([this] { return m_attempt.StoreAnswers(); }, false);
}

void TForm_bs::StoreGivenAnswer(const std::function<bool()> &store)
{
    try {
        if (store())
            StoreSucceeded();
        ShowPending();
    } catch (const platform::db::BankBusy &busy) {
        ShowPending();
        ReportStoreFailure(busy.message(), true, false);
    } catch (...) {
        ShowPending();
        FStoreFailed = true; // shown by the caller's event, the countdown's store stays quiet
        throw;
    }
}

void TForm_bs::StoreSucceeded()
{
    if (!m_attempt.HasPending())
        FStoreFailed = false;
}

bool TForm_bs::TryStore(const std::function<bool()> &store, bool later)
{
    try {
        if (store())
            StoreSucceeded();
        ShowPending();
        return true;
    } catch (const platform::Error &error) {
        ShowPending();
        ReportStoreFailure(error.message(), dynamic_cast<const platform::db::BankBusy *>(&error) != nullptr, later);
        return false;
    }
}

void TForm_bs::ReportStoreFailure(const QString &error, bool busy, bool later)
{
    if (FStoreFailed)
        return;
    FStoreFailed = true;
    const auto show = [error, busy] {
        if (busy)
            platform::messageBox(kBusyNotice, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
        else
            platform::errorBox(error);
    };
    if (later)
        QMetaObject::invokeMethod(this, show, Qt::QueuedConnection);
    else
        show();
}

void TForm_bs::ShowPending()
{
    for (int i = 0; i < FChoiceGroups.size(); ++i)
        markPending(FChoiceGroups[i], m_attempt.ChoicePending(i));
    for (int k = 0; k < FBlankEdits.size(); ++k)
        markPending(FBlankEdits[k], m_attempt.BlankPending(k));
}

void TForm_bs::FormMouseWheel(int WheelDelta, const QPoint &MousePos, bool &Handled)
{
    const int x = MousePos.x();
    const int paperLeft = ScrollBox_back->mapTo(this, QPoint(0, 0)).x();
    if (x < paperLeft + ScrollBox_back->width()) {
        scrollByWheel(ScrollBox_back, WheelDelta);
        Handled = true;
    } else if (x > scBox_answer->x() && ListView_Answer->isHidden()) {
        if (WheelDelta < 0)
            scBox_answer->lineDown();
        else
            scBox_answer->lineUp();
    }
}

void TForm_bs::StartCountdown()
{
    if (Timer->isActive())
        return;
    Timer->start();
    m_countdownTimerId = Timer->timerId();
    m_countdownStart = m_clock.elapsed();
    m_ticksTaken = 0;
}

void TForm_bs::RunDueTicks()
{
    const int interval = qMax(1, Timer->interval());
    if (Timer->timerId() != m_countdownTimerId) {
        // Started elsewhere than StartCountdown: counted from one interval ago.
        m_countdownTimerId = Timer->timerId();
        m_countdownStart = m_clock.elapsed() - interval;
        m_ticksTaken = 0;
    }
    // Each tick is still one second of the countdown (its rules, its time-up);
    // only when it comes follows the clock.
    while (Timer->isActive()
           && m_ticksTaken < qRound64(double(m_clock.elapsed() - m_countdownStart) / interval)) {
        ++m_ticksTaken;
        TimerTimer();
    }
}

void TForm_bs::SetAnswerBoxWidth(int Value)
{
    m_answerBoxWidth = Value;
    LayoutClient();
}

// ---- Window layout and event routing ----------------------------------------

void TForm_bs::LayoutClient()
{
    const int w = width();
    const int h = height();
    Panel1->setGeometry(0, 0, w, 33);
    Image1->stretchTo(QSize(w, 33));
    Panel2->setGeometry(w - 327, 0, 327, 33);
    Panel_info->setGeometry(0, h - 35, w, 35);
    Image3->stretchTo(QSize(w, 35));
    // The hint keeps its distance to the right edge.
    if (m_laidOutWidth > 0 && m_laidOutWidth != w)
        lbl_AnalyHint->move(lbl_AnalyHint->x() + w - m_laidOutWidth, lbl_AnalyHint->y());
    m_laidOutWidth = w;

    const int top = 33;
    const int middle = qMax(0, h - 33 - 35);
    const int answerLeft = w - m_answerBoxWidth;
    scBox_answer->setGeometry(answerLeft, top, m_answerBoxWidth, middle);
    Splitter1->setGeometry(answerLeft - 3, top, 3, middle);
    Panel3->setGeometry(0, top, qMax(0, answerLeft - 3), middle);
    ScrollBox_back->setGeometry(0, 0, Panel3->width(), middle);
    ScrollBox_back->syncLayout();
    scBox_answer->syncLayout();
    LayoutPaperTop();
}

void TForm_bs::LayoutPaperTop()
{
    const int C = ScrollBox_back->clientWidth();
    pnl_Title->setGeometry(0, 0, C, 80);
    lbl_Title->setGeometry(0, 0, C, 40);
    const int noteHeight = Label11->sizeHint().height();
    Label11->setGeometry(0, 80 - noteHeight, C, noteHeight);
    pnl_Choice->setGeometry(0, 80, C, 41);
}

void TForm_bs::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutClient();
}

bool TForm_bs::routeWheel(QObject *watched, QWheelEvent *wheel)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this || !isVisible())
        return false;
    // The result list scrolls itself; everything else goes by the form.
    if (widget == ListView_Answer || ListView_Answer->isAncestorOf(widget))
        return false;
    if (wheel->angleDelta().y() == 0)
        return false;
    bool handled = false;
    const QPoint pos = mapFromGlobal(wheel->globalPosition().toPoint());
    platform::guard([&] { FormMouseWheel(wheel->angleDelta().y(), pos, handled); });
    return true;
}

bool TForm_bs::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if (!edit || !FBlankEdits.contains(edit))
            break;
        // Only a focus move within the window enters or leaves a field; the
        // window losing or regaining activation (a message box) does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            break;
        if (event->type() == QEvent::FocusIn)
            platform::guard([&] { BlankEditEnter(edit); });
        else
            platform::guard([&] { BlankEditExit(edit); });
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
