// The paper chooser dialog: its components, region, centring, drag strip, and
// the two images that end it.
#include "shell/paper_choice.h"

#include "bank/DM.h"
#include "bank/pub_head.h"
#include "platform/db/dataset.h"
#include "platform/grid/db_grid.h"
#include "platform/window/form_geometry.h"

#include <QKeyEvent>
#include <QPalette>
#include <QRegion>

// Builds the paper chooser: a background picture covering the dialog, a query over tbl_ExamInfo
// feeding a one-column grid through a data source, and two skinned images whose clicks end the
// dialog with 1 or 2. The constructor makes every component before FormCreate masks the window to
// the background's size and centres it. Showing the dialog puts the focus on the grid. Enter and
// Escape are swallowed, so only the images or the close command end it.
TfmPaperChoice *fmPaperChoice = nullptr;

TfmPaperChoice::TfmPaperChoice(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("fmPaperChoice"));
    setWindowTitle(QStringLiteral("全国计算机等级考试"));
    setModal(true);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);
    setFixedSize(247, 315);

    imgDlgBack = new platform::Image(this);
    imgDlgBack->setObjectName(QStringLiteral("imgDlgBack"));
    imgDlgBack->setAutoSize(true);
    imgDlgBack->setGeometry(0, 0, 248, 309);
    LoadCarriedPicture(imgDlgBack, gPicturePath + QStringLiteral("dlg_back.bmp"));
    // Presses on the background pass through the picture and reach the dialog itself.
    imgDlgBack->setAttribute(Qt::WA_TransparentForMouseEvents);

    qry_Paper = new platform::db::Query(this);
    qry_Paper->setObjectName(QStringLiteral("qry_Paper"));
    // With no data module the query gets no connection, though its statement is still set.
    if (DM_Exam)
        qry_Paper->setConnection(DM_Exam->conn);
    qry_Paper->setSql(QStringLiteral("select * from tbl_ExamInfo"));
    // The callers read the paper code as the first field, whatever order the
    // statement selects the columns in.
    qry_Paper->setDeclaredFields({QStringLiteral("Exam_ID"), QStringLiteral("Exam_Name"),
                                  QStringLiteral("Exam_Subject"), QStringLiteral("Exam_Time"),
                                  QStringLiteral("Exam_Type"), QStringLiteral("Exam_FileName"),
                                  QStringLiteral("Exam_File"), QStringLiteral("Exam_AnswerFileName"),
                                  QStringLiteral("Exam_AnswerFile")});

    DataSource1 = new platform::db::DataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->setDataSet(qry_Paper);

    DBGrid1 = new platform::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(5, 23, 238, 250);
    QPalette gridPalette = DBGrid1->palette();
    // The grid's cells take the dialog's button colour as their base.
    gridPalette.setColor(QPalette::Base, palette().color(QPalette::Button));
    DBGrid1->setPalette(gridPalette);
    // A single 215-pixel column shows only the paper names; the other declared fields stay off the
    // grid.
    DBGrid1->setColumns({{QStringLiteral("Exam_Name"), 215}});
    DBGrid1->setDataSource(DataSource1);

    Myimage1 = new TMyImage(this);
    Myimage1->setObjectName(QStringLiteral("Myimage1"));
    Myimage1->ImgIndex = 12;
    Myimage1->setGeometry(8, 280, 53, 23);
    Myimage2 = new TMyImage(this);
    Myimage2->setObjectName(QStringLiteral("Myimage2"));
    Myimage2->ImgIndex = 13;
    Myimage2->setGeometry(71, 280, 53, 23);
    for (TMyImage *image : {Myimage1, Myimage2}) {
        image->setAutoSize(true);
        // Each image loads the skin file SkinFile builds for it with the "-1.bmp" ending, and
        // autosize lets that picture set its size.
        LoadCarriedPicture(image, SkinFile(image, QStringLiteral("-1.bmp")));
        FollowSkin(image);
    }
    connect(Myimage1, &platform::Image::clicked, this, &TfmPaperChoice::Myimage1Click);
    connect(Myimage2, &platform::Image::clicked, this, &TfmPaperChoice::Myimage2Click);

    // FormCreate comes last because the mask reads imgDlgBack's size, which its loaded picture may
    // have set through autosize.
    FormCreate();
}

void TfmPaperChoice::FormCreate()
{
    // Only the background's rectangle is visible: the bottom rows are cut off.
    setMask(QRegion(0, 0, imgDlgBack->width(), imgDlgBack->height()));
    platform::setFormDesign(this, {QSize(247, 315), platform::FormDesign::Size::Client,
                                   platform::FormDesign::Place::Centred, {}});
}

void TfmPaperChoice::FormShow()
{
    DBGrid1->setFocus();
}

void TfmPaperChoice::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The base class shows the dialog first, so the grid takes the focus on a visible dialog.
    FormShow();
}

void TfmPaperChoice::Myimage1Click()
{
    done(1);
}

void TfmPaperChoice::Myimage2Click()
{
    done(2);
}

void TfmPaperChoice::reject()
{
    // This gives the same result as the Cancel image, so a caller tests only for 1.
    done(2);
}

void TfmPaperChoice::keyPressEvent(QKeyEvent *event)
{
    // Only the OK image confirms and nothing but Cancel or the close command
    // cancels: Enter and Escape do nothing here.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Accepting the key and returning keeps QDialog from treating Enter as the default button
        // and Escape as a reject.
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

