// The practice log: its components, the list of written attempts, the two roles
// it is opened in, the redo of a listed paper and the viewing of an attempt's
// results in the result viewer.
#include "written/pas_form_Log.h"

#include "bank/DM.h"
#include "bank/pub_Function.h"
#include "bank/pub_head.h"
#include "platform/core/messages.h"
#include "platform/db/dataset.h"
#include "platform/grid/db_grid.h"
#include "platform/window/border_icons.h"
#include "platform/window/form_geometry.h"
#include "shell/form_look.h"
#include "shell/form_parts.h"
#include "shell/main.h"
#include "written/main_launchers.h"
#include "written/pas_form_Answer.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

Tform_Log *form_Log = nullptr;

namespace {

// The column order of the grid; the titles are the fields' display labels.
const QList<platform::DBGrid::Column> kColumns = {
    {QStringLiteral("Exam_Execise"), 62}, {QStringLiteral("Exam_StartTime"), 127},
    {QStringLiteral("Exam_HandOFF"), 64}, {QStringLiteral("Exam_Score"), 37},
    {QStringLiteral("Exam_Name"), 300}};
const QStringList kTitles = {QStringLiteral("练习方式"), QStringLiteral("练习时间"), QString(),
                             QStringLiteral("得分"), QStringLiteral("使用试卷")};
const int kHandOffColumn = 2;

// Runs the form's cell drawing after the grid's own drawing of each cell.
class LogCellDelegate : public QStyledItemDelegate {
public:
    LogCellDelegate(Tform_Log *form, QObject *parent) : QStyledItemDelegate(parent), m_form(form) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const int column = index.column();
        if (column < 0 || column >= kColumns.size())
            return;
        painter->save();
        m_form->dg_logDrawColumnCell(painter, option.rect, kColumns[column].fieldName,
                                     index.data(Qt::DisplayRole).toString(),
                                     option.state.testFlag(QStyle::State_Selected));
        painter->restore();
    }

private:
    Tform_Log *m_form;
};

} // namespace

Tform_Log::Tform_Log(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("form_Log"));
    setWindowFlags(Qt::Window);
    // No minimise: shown modally, a minimised window would leave the windows
    // it blocks with nothing on screen to bring it back.
    platform::setBorderIcons(this, platform::BorderIcon::SystemMenu | platform::BorderIcon::Maximize);
    // No place is given for the log: it opens centred, over the main window.
    platform::setFormDesign(this, {QSize(659, 469), platform::FormDesign::Size::Outer,
                                   platform::FormDesign::Place::Centred, {}});

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(38);
    Image1 = new BarPicture(Panel2, QStringLiteral("Image1"), QStringLiteral("analy_top.bmp"));
    lblTitle = barTitle(Panel2, QStringLiteral("Oravik——练习日志"));
    // The caption changes with the role; the label keeps its designed size.
    lblTitle->resize(400, 24);

    // The fixed statement of the list: the written attempts whose paper is in
    // the bank, oldest first.
    qry_Log = new platform::db::Query(this);
    qry_Log->setObjectName(QStringLiteral("qry_Log"));
    if (DM_Exam)
        qry_Log->setConnection(DM_Exam->conn);
    qry_Log->setSql(
        QStringLiteral("select tbl_exammain.Exam_ID,tbl_exammain.Exam_Code,tbl_exammain.Exam_Execise,"
                       "tbl_exammain.Exam_StartTime,tbl_exammain.Exam_Score,tbl_exammain.Exam_HandOFF,"
                       "tbl_examInfo.Exam_Name from tbl_exammain,tbl_ExamInfo \r\n"
                       "where tbl_exammain.Exam_Code=tbl_ExamInfo.Exam_ID and tbl_exammain.Exam_Type='01' "
                       "order by tbl_exammain.Exam_ID"));
    qry_Log->setDeclaredFields({QStringLiteral("Exam_Execise"), QStringLiteral("Exam_StartTime"),
                                QStringLiteral("Exam_Score"), QStringLiteral("Exam_HandOFF"),
                                QStringLiteral("Exam_Name"), QStringLiteral("Exam_Code"),
                                QStringLiteral("Exam_ID")});
    DataSource1 = new platform::db::DataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->setDataSet(qry_Log);

    dg_log = new platform::DBGrid(this);
    dg_log->setObjectName(QStringLiteral("dg_log"));
    dg_log->setFont(songti(12));
    dg_log->horizontalHeader()->setVisible(true);
    dg_log->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    dg_log->setIndicator(true);
    dg_log->verticalHeader()->setDefaultSectionSize(18);
    dg_log->setItemDelegate(new LogCellDelegate(this, dg_log));
    // The grid reads its rows afresh on every change of the list, which takes
    // the titles with them.
    connect(dg_log->model(), &QAbstractItemModel::modelReset, this, [this] { SetColumnTitles(); });
    dg_log->setColumns(kColumns);
    dg_log->setDataSource(DataSource1);
    SetColumnTitles();

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(49);
    Image3 = new BarPicture(Panel1, QStringLiteral("Image3"), QStringLiteral("analy_bottom.bmp"));
    sbtn_Redo = speedButton(Panel1, QStringLiteral("sbtn_Redo"), QStringLiteral("重做试题"), QRect(20, 10, 100, 30));
    sbtn_View = speedButton(Panel1, QStringLiteral("sbtn_View"), QStringLiteral("查看结果"), QRect(130, 10, 100, 30));
    connect(sbtn_Redo, &QToolButton::clicked, this, &Tform_Log::sbtn_RedoClick);
    connect(sbtn_View, &QToolButton::clicked, this, &Tform_Log::sbtn_ViewClick);
    mimgLogin = returnButton(Panel1, QPoint(526, 7));
    connect(mimgLogin, &platform::Image::clicked, this, &Tform_Log::mimgLoginClick);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel2);
    layout->addWidget(dg_log, 1);
    layout->addWidget(Panel1);
}

Tform_Log::~Tform_Log()
{
    if (form_Log == this)
        form_Log = nullptr;
}

void Tform_Log::SetColumnTitles()
{
    if (dg_log->columnCount() != kTitles.size())
        return;
    dg_log->setHorizontalHeaderLabels(kTitles);
    dg_log->setColumnHidden(kHandOffColumn, true);
}

void Tform_Log::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Image1->stretchTo(QSize(width(), Panel2->height()));
    Image3->stretchTo(QSize(width(), Panel1->height()));
    lblTitle->raise();
    sbtn_Redo->raise();
    sbtn_View->raise();
    mimgLogin->raise();
}

// ---- Opening ---------------------------------------------------------------

void Tform_Log::Open(Role role)
{
    RefreshList();
    SetRole(role);
    ShowModal();
}

void Tform_Log::RefreshList()
{
    // Re-run when open, else open; either way the oldest attempt is current.
    if (qry_Log->active())
        qry_Log->close();
    qry_Log->open();
    qry_Log->first();
}

void Tform_Log::SetRole(Role role)
{
    const bool review = role == Role::WrongReview;
    const QString caption = review ? QStringLiteral("错题回顾") : QStringLiteral("练习日志");
    setWindowTitle(caption);
    lblTitle->setText(QStringLiteral("Oravik——") + caption);
    sbtn_Redo->setVisible(!review);
    sbtn_View->setText(review ? QStringLiteral("错题回顾") : QStringLiteral("查看结果"));
}

int Tform_Log::ShowModal()
{
    return exec();
}

// ---- Handlers --------------------------------------------------------------

void Tform_Log::dg_logDrawColumnCell(QPainter *Canvas, const QRect &Rect, const QString &FieldName,
                                     const QString &Value, bool Selected)
{
    if (FieldName != QStringLiteral("Exam_Execise"))
        return;
    const QString text = Value == QStringLiteral("01") ? QStringLiteral("练习") : QStringLiteral("考试");
    const QColor brush = Selected ? QApplication::palette().color(QPalette::Highlight) : QColor(Qt::white);
    Canvas->save();
    Canvas->setBrush(brush);
    Canvas->drawRect(Rect.adjusted(0, 0, -1, -1));
    Canvas->setPen(Selected ? Qt::white : Qt::black);
    Canvas->setFont(dg_log->font());
    Canvas->setClipRect(Rect);
    Canvas->drawText(QPoint(Rect.left() + 2, Rect.top() + 1 + Canvas->fontMetrics().ascent()), text);
    Canvas->restore();
}

bool Tform_Log::HasCurrentAttempt() const
{
    // With no attempt listed there is no paper to redo and no attempt to view.
    return qry_Log->active() && !qry_Log->isEmpty();
}

void Tform_Log::sbtn_RedoClick()
{
    if (!HasCurrentAttempt())
        return;
    const QString code = qry_Log->fieldByName(QStringLiteral("Exam_Code")).asString();
    const QString name = qry_Log->fieldByName(QStringLiteral("Exam_Name")).asString();
    const QString execise = qry_Log->fieldByName(QStringLiteral("Exam_Execise")).asString();
    // The list was read when the log opened; its paper may have left the bank
    // since, and an attempt on a missing paper would have no questions at all.
    OpenQuery(DM_Exam->qryRead, QStringLiteral("select Exam_ID from tbl_ExamInfo where Exam_ID=? and Exam_Type='01'"),
              {code});
    if (DM_Exam->qryRead->isEmpty()) {
        platform::messageBox(QStringLiteral("试卷“") + name + QStringLiteral("”已不在试题库中，无法重做！"),
                             platform::MsgButtons::Ok, platform::MsgIcon::None);
        return;
    }
    if (platform::messageBox(QStringLiteral("你是否要重做试卷“") + name + QStringLiteral("”？"),
                             platform::MsgButtons::YesNo, platform::MsgIcon::None)
        != platform::MsgResult::Yes)
        return;
    // The new attempt has the kind of the listed one.
    StartWrittenAttempt(code, name, execise);
    done(QDialog::Accepted);
    if (MainForm)
        MainForm->hide();
    ShowSheet();
}

void Tform_Log::sbtn_ViewClick()
{
    if (!HasCurrentAttempt() || !Form_Answer)
        return;
    const bool wrongOnly = sbtn_View->text() != QStringLiteral("查看结果");
    // The viewer reads its attempt from gExamID while it fills its list; the
    // current attempt is given back at once, so that a countdown still running
    // for a closed sheet hands in its own attempt and not the viewed one.
    const int current = gExamID;
    gExamID = int(qry_Log->fieldByName(QStringLiteral("Exam_ID")).asInteger());
    struct Restore {
        int id;
        ~Restore() { gExamID = id; }
    } restore{current};
    Form_Answer->FillAnswerList(wrongOnly);
    gExamID = current;
    Form_Answer->FExamCode = qry_Log->fieldByName(QStringLiteral("Exam_Code")).asString();
    Form_Answer->ListView_AnswerClick();
    Form_Answer->ShowModal();
}

void Tform_Log::mimgLoginClick()
{
    close();
}
