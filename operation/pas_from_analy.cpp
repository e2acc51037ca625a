// The operation test's commentary window: its components and the drawing of
// the commentary picture for one question type, from the rows the exam window
// selects. Closing it, by "返回" or the close box, enables the exam window.
#include "operation/pas_from_analy.h"

#include "bank/DM.h"
#include "bank/pub_Function.h"
#include "bank/pub_head.h"
#include "operation/pas_form_exam.h"
#include "platform/controls/scroll_box.h"
#include "platform/core/image.h"
#include "platform/db/dataset.h"
#include "platform/doc/dbrichview.h"
#include "platform/doc/render.h"
#include "platform/doc/rvstyle.h"
#include "platform/window/border_icons.h"
#include "platform/window/form_geometry.h"
#include "shell/MyImage.h"
#include "shell/form_look.h"
#include "shell/form_parts.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPicture>
#include <QVBoxLayout>

#include <vector>

Tform_analy *form_analy = nullptr;

namespace {

QString Heading(int questionType)
{
    switch (questionType) {
    case 1: return QStringLiteral("一、基本操作题试题评析");
    case 2: return QStringLiteral("二、简单应用题试题评析");
    case 3: return QStringLiteral("三、综合应用题试题评析");
    default: return QString();
    }
}

} // namespace

Tform_analy::Tform_analy(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("form_analy"));
    // A dialog-type window: the window manager is told which window it belongs
    // to only for those, and keeps it in front of the exam window.
    setWindowFlags(Qt::Dialog);
    // Close only: a minimised commentary would leave the exam window disabled
    // with nothing on screen to bring the commentary back.
    platform::setBorderIcons(this, platform::BorderIcon::SystemMenu);
    setWindowTitle(QStringLiteral("Oravik——试题评析"));
    platform::setFormDesign(this, {QSize(640, 480), platform::FormDesign::Size::Outer,
                                   platform::FormDesign::Place::Centred, {}});

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(38);
    Image1 = new BarPicture(Panel1, QStringLiteral("Image1"), QStringLiteral("analy_top.bmp"));
    Image2 = new platform::Image(Panel1);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(8, 3, 32, 32);
    LoadCarriedPicture(Image2, gPicturePath + QStringLiteral("icon_analy.bmp"));
    lblTitle = barTitle(Panel1, QStringLiteral("Oravik——试题评析"));
    lblTitle->setGeometry(48, 7, 400, 24);

    ScBox_Analy = new platform::ScrollBox(this);
    ScBox_Analy->setObjectName(QStringLiteral("ScBox_Analy"));
    ScBox_Analy->setColor(Qt::white);
    img_analy = new platform::Image(ScBox_Analy->contents());
    img_analy->setObjectName(QStringLiteral("img_analy"));
    img_analy->move(0, 0);

    img_Temp = new platform::Image(this);
    img_Temp->setObjectName(QStringLiteral("img_Temp"));
    img_Temp->hide();
    ds_Analy = new platform::db::DataSource(this);
    ds_Analy->setObjectName(QStringLiteral("ds_Analy"));
    if (DM_Exam)
        ds_Analy->setDataSet(DM_Exam->qryRead);
    RVS_Choice = new platform::RVStyle(this);
    dbrv_Analy = new platform::DBRichView(this);
    dbrv_Analy->setObjectName(QStringLiteral("dbrv_Analy"));
    dbrv_Analy->hide();
    dbrv_Analy->setStyle(RVS_Choice);
    dbrv_Analy->setDataSource(ds_Analy);

    pnl_bar = new QWidget(this);
    pnl_bar->setObjectName(QStringLiteral("pnl_bar"));
    pnl_bar->setFixedHeight(49);
    Image4 = new BarPicture(pnl_bar, QStringLiteral("Image4"), QStringLiteral("analy_bottom.bmp"));
    mimgLogin = returnButton(pnl_bar, QPoint(560, 7));
    mimgLogin->setAutoSize(true);
    connect(mimgLogin, &platform::Image::clicked, this, &Tform_analy::mimgLoginClick);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(ScBox_Analy, 1);
    layout->addWidget(pnl_bar);
    // The commentary is drawn before the window is first shown; the box must
    // have its designed width by then.
    layout->activate();
}

Tform_analy::~Tform_analy()
{
    if (form_analy == this)
        form_analy = nullptr;
}

void Tform_analy::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Image1->stretchTo(QSize(width(), Panel1->height()));
    Image4->stretchTo(QSize(width(), pnl_bar->height()));
    // The back button keeps its place at the footer's right end.
    mimgLogin->move(std::max(0, width() - 80), 7);
    Image2->raise();
    lblTitle->raise();
    mimgLogin->raise();
}

void Tform_analy::DrawAnalysis()
{
    platform::db::Query *query = DM_Exam->qryRead;
    // A hidden window's size change reaches its controls only when laid out.
    layout()->activate();

    // The commentaries of the question type, bound to the hidden view.
    OpenQuery(query, AnalySQL, AnalyValues);
    dbrv_Analy->setDataField(QStringLiteral("Rec_Analy"));

    // The picture as wide as the box allows; the documents are formatted to
    // that width, at the box's width at this moment.
    const int width = ScBox_Analy->width() - 30;
    img_Temp->resize(width - 20, img_Temp->height());
    dbrv_Analy->resize(img_Temp->width(), dbrv_Analy->height());

    // The heading in 12 points, bold; the rest in 10 points, not bold. The pen
    // stays the canvas default (window text).
    const QFont headingFont = songti(16, true);
    const QFont bodyFont = songti(13, false);

    // Every commentary, under its points, is rendered first, so that the
    // picture is made as tall as the whole drawing and as wide as the box:
    // nothing is cut.
    struct Part {
        QString points;
        QPicture picture;
        int y = 0;
    };
    std::vector<Part> parts;
    query->first();
    int y = 30;
    while (!query->eof()) {
        Part part;
        part.points = QStringLiteral("本小题") + query->fieldByName(QStringLiteral("Rec_Score")).asString()
                      + QStringLiteral("分");
        part.y = y;
        y += 20;
        platform::renderRichView(dbrv_Analy, img_Temp);
        part.picture = img_Temp->picture();
        y += img_Temp->height();
        parts.push_back(std::move(part));
        query->next();
    }
    dbrv_Analy->setDataField(QString());

    QPixmap bitmap(qMax(1, width), y);
    bitmap.fill(Qt::white);
    {
        QPainter canvas(&bitmap);
        canvas.setPen(Qt::black);
        canvas.setFont(headingFont);
        // The question type's heading, then each commentary under its points.
        canvas.drawText(5, 5 + QFontMetrics(headingFont).ascent(), Heading(gQuestionType));
        canvas.setFont(bodyFont);
        const int ascent = QFontMetrics(bodyFont).ascent();
        for (const Part &part : parts) {
            canvas.drawText(5, part.y + ascent, part.points);
            canvas.drawPicture(5, part.y + 20, part.picture);
        }
    }

    // The picture shows the whole drawing.
    img_analy->setPixmap(bitmap);
    img_analy->setGeometry(0, 0, width, y);
    ScBox_Analy->updateRange();
}

void Tform_analy::mimgLoginClick()
{
    close();
}

void Tform_analy::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
}

void Tform_analy::FormClose()
{
    if (Form_exam)
        Form_exam->setEnabled(true);
}
