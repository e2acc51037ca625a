// The exam window: storing an operation attempt, emptying and filling the
// candidate folder, drawing the questions of one type, the two modes and the
// hand-in. The service commands of its menu are in pas_form_exam_service_menu.cpp.
#include "operation/pas_form_exam.h"

#include "bank/DM.h"
#include "bank/clock.h"
#include "bank/pub_Function.h"
#include "bank/pub_head.h"
#include "operation/batch_command.h"
#include "operation/pas_form_title.h"
#include "platform/controls/scroll_box.h"
#include "platform/core/error.h"
#include "platform/core/file_lock.h"
#include "platform/core/guard.h"
#include "platform/core/image.h"
#include "platform/core/paths.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/doc/dbrichview.h"
#include "platform/doc/fonts.h"
#include "platform/doc/render.h"
#include "platform/doc/rvstyle.h"
#include "platform/window/border_icons.h"
#include "platform/window/form_geometry.h"
#include "platform/winshell/winshell.h"
#include "platform/zip/zip_extract.h"
#include "shell/form_look.h"
#include "shell/form_parts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPicture>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <vector>

TForm_exam *Form_exam = nullptr;
int gQuestionType = 0;

namespace {

// The window toolkit's hot-light colour (links and hot-tracked items).
const QColor clHotLight(0x00, 0x66, 0xCC);

// How long the start of an attempt waits for the old candidate folder's
// deletion before it gives up rather than unpack into a folder being deleted.
constexpr int kDeletionTimeoutMs = 30000;

QFrame *bevel(QWidget *parent, const QString &name, QFrame::Shadow shadow, const QRect &geometry)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(shadow);
    frame->setLineWidth(1);
    frame->setGeometry(geometry);
    return frame;
}

QPushButton *typeButton(QWidget *parent, const QString &name, const QString &caption, int tag)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setProperty("Tag", tag);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

TForm_exam::TForm_exam(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form_exam"));
    platform::setBorderIcons(this, platform::kDefaultBorderIcons);
    setWindowTitle(QString());
    platform::setFormDesign(this, {QSize(652, 490), platform::FormDesign::Size::Outer,
                                   platform::FormDesign::Place::Centred, {}});

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(MainMenu1);
    N_TestItem = MainMenu1->addMenu(QStringLiteral("考试项目"));
    N_TestItem->setObjectName(QStringLiteral("N_TestItem"));
    outlook = N_TestItem->addAction(QStringLiteral("启动 Visual C++ 6.0"));
    outlook->setObjectName(QStringLiteral("outlook"));
    NService = MainMenu1->addMenu(QStringLiteral("服务项目"));
    NService->setObjectName(QStringLiteral("NService"));
    N_handin = NService->addAction(QStringLiteral("交    卷"));
    N_handin->setObjectName(QStringLiteral("N_handin"));
    N_handin->setVisible(false);
    Nanalyse = NService->addAction(QStringLiteral("试题评析"));
    Nanalyse->setObjectName(QStringLiteral("Nanalyse"));
    NVideo = NService->addAction(QStringLiteral("视频演示"));
    NVideo->setObjectName(QStringLiteral("NVideo"));
    NViewAnswer = NService->addAction(QStringLiteral("答案文件"));
    NViewAnswer->setObjectName(QStringLiteral("NViewAnswer"));
    N3 = MainMenu1->addMenu(QStringLiteral("帮助"));
    N3->setObjectName(QStringLiteral("N3"));
    N1 = N3->addAction(QStringLiteral("帮助主题"));
    N1->setObjectName(QStringLiteral("N1"));

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    Panel1 = new QWidget(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    imgTitle = new platform::Image(Panel1);
    imgTitle->setObjectName(QStringLiteral("imgTitle"));
    try {
        m_titlePicture = platform::Image::readBitmap(gPicturePath + QStringLiteral("exam_title.bmp"));
        imgTitle->setPixmap(m_titlePicture);
    } catch (const platform::Error &) {
        // A missing header picture leaves the strip plain; the window still works.
    }

    Bevel1 = bevel(Panel1, QStringLiteral("Bevel1"), QFrame::Raised, QRect(4, 5, 330, 40));
    Bevel2 = bevel(Panel1, QStringLiteral("Bevel2"), QFrame::Sunken, QRect(6, 7, 326, 36));
    Bevel3 = bevel(Panel1, QStringLiteral("Bevel3"), QFrame::Raised, QRect(340, 5, 300, 40));
    Bevel4 = bevel(Panel1, QStringLiteral("Bevel4"), QFrame::Sunken, QRect(342, 7, 296, 36));

    const QFont labelFont = songti(14, true);
    Label1 = new QLabel(QStringLiteral("考生文件夹"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(labelFont);
    setTextColour(Label1, clHotLight);
    Label1->adjustSize();
    Label1->move(14, 25 - Label1->height() / 2);
    lblStudentPath = new QLabel(Panel1);
    lblStudentPath->setObjectName(QStringLiteral("lblStudentPath"));
    lblStudentPath->setFont(labelFont);
    setTextColour(lblStudentPath, clHotLight);
    lblStudentPath->setCursor(Qt::PointingHandCursor);
    lblStudentPath->setToolTip(QStringLiteral("双击可以打开考生文件夹！"));
    lblStudentPath->setGeometry(Label1->x() + Label1->width() + 10, Label1->y(), 190, Label1->height());
    lblStudentPath->installEventFilter(this);

    Button_operate = typeButton(Panel1, QStringLiteral("Button_operate"), QStringLiteral("基本操作题"), 1);
    Button_word = typeButton(Panel1, QStringLiteral("Button_word"), QStringLiteral("简单应用题"), 2);
    Button_network = typeButton(Panel1, QStringLiteral("Button_network"), QStringLiteral("综合应用题"), 3);
    Button_operate->setGeometry(350, 12, 90, 26);
    Button_word->setGeometry(445, 12, 90, 26);
    Button_network->setGeometry(540, 12, 90, 26);

    ScrollBox1 = new platform::ScrollBox(client);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setColor(Qt::white);
    Img_Question = new platform::Image(ScrollBox1->contents());
    Img_Question->setObjectName(QStringLiteral("Img_Question"));
    Img_Question->setGeometry(0, 0, 620, 1000);
    img_Temp = new platform::Image(this);
    img_Temp->setObjectName(QStringLiteral("img_Temp"));
    img_Temp->hide();

    ds_RecTitle = new platform::db::DataSource(this);
    ds_RecTitle->setObjectName(QStringLiteral("ds_RecTitle"));
    if (DM_Exam)
        ds_RecTitle->setDataSet(DM_Exam->qryRead);
    RVS_Choice = new platform::RVStyle(this);
    RVS_Choice->setObjectName(QStringLiteral("RVS_Choice"));
    dbrv_RecTitle = new platform::DBRichView(this);
    dbrv_RecTitle->setObjectName(QStringLiteral("dbrv_RecTitle"));
    dbrv_RecTitle->hide();
    dbrv_RecTitle->resize(600, 57);
    dbrv_RecTitle->setStyle(RVS_Choice);
    dbrv_RecTitle->setDataSource(ds_RecTitle);

    Unzip = new platform::ZipExtractor(this);
    Unzip->setObjectName(QStringLiteral("Unzip"));

    for (QPushButton *button : {Button_operate, Button_word, Button_network})
        connect(button, &QPushButton::clicked, this,
                platform::guarded([this, button](bool) { Button_operateClick(button); }));
    connect(N_handin, &QAction::triggered, this, platform::guarded([this](bool) { N_handinClick(); }));
    connect(outlook, &QAction::triggered, this, platform::guarded([this](bool) { outlookClick(); }));
    connect(Nanalyse, &QAction::triggered, this, platform::guarded([this](bool) { NanalyseClick(); }));
    connect(NVideo, &QAction::triggered, this, platform::guarded([this](bool) { NVideoClick(); }));
    connect(NViewAnswer, &QAction::triggered, this, platform::guarded([this](bool) { NViewAnswerClick(); }));
    connect(N1, &QAction::triggered, this, platform::guarded([this](bool) { N1Click(); }));

    LayoutPanel();
}

TForm_exam::~TForm_exam()
{
    if (Form_exam == this)
        Form_exam = nullptr;
}

int TForm_exam::TagOf(const QObject *button)
{
    return button ? button->property("Tag").toInt() : 0;
}

void TForm_exam::LayoutPanel()
{
    QWidget *client = centralWidget();
    Panel1->setGeometry(0, 0, client->width(), 50);
    imgTitle->setGeometry(Panel1->rect());
    // The header picture is stretched over the strip, always from the original:
    // a copy scaled from the last copy would lose detail with every resize.
    if (!m_titlePicture.isNull() && imgTitle->pixmap().size() != Panel1->size())
        imgTitle->setPixmap(m_titlePicture.scaled(Panel1->size()));
    imgTitle->lower();
    ScrollBox1->setGeometry(0, 50, client->width(), qMax(0, client->height() - 50));
}

void TForm_exam::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    LayoutPanel();
}

// ---- The attempt -----------------------------------------------------------

void TForm_exam::StartPaper(const QString &Code, const QString &Execise)
{
    ExecQuery(DM_Exam->qryExec,
              "insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_Execise,Exam_StartTime) values(?,'02',?,?)",
              {Code, Execise, DateTimeText(Now())});
    // The key this insert made: another program may insert at the same moment.
    gExamID = int(DM_Exam->qryExec->lastInsertId());
    gExamCode = Code;
}

void TForm_exam::PrepareStudentFolder()
{
    lblStudentPath->setText(gStudentPath);
    setWindowTitle(cAppTitle);
    QCoreApplication::processEvents();

    const QString folder = platform::nativePath(gStudentPath);
    if (QFileInfo::exists(folder)) {
        const int run = RunBatchCommand(QStringLiteral("rd /s /q ") + gStudentPath);
        // The deletion runs in the background: the folder must be gone before it
        // is made again, or the new files would be deleted with the old ones.
        if (!platform::waitForShellCommand(run, kDeletionTimeoutMs))
            platform::raiseFileError(QStringLiteral("考生文件夹%1删除超时。"), gStudentPath);
        // What could not be deleted is still there; the attempt would start
        // over it with files that are not the paper's.
        if (QFileInfo::exists(folder))
            platform::raiseFileError(QStringLiteral("考生文件夹无法清空：%1无法删除，考试没有开始。"),
                                     LeftInFolder(folder));
    }

    if (!QDir().mkpath(folder))
        platform::raiseFileError(QStringLiteral("无法创建文件夹%1。"), gStudentPath);

    OpenQuery(DM_Exam->qryRead, "select Exam_File from tbl_ExamInfo where Exam_ID=?", {gExamCode});
    ExtractFirstField(gStudentPath);
}

QString TForm_exam::LeftInFolder(const QString &folder)
{
    // A file names best what stayed; otherwise a folder that could not go.
    QString left = folder;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        if (!it.fileInfo().isDir() || it.fileInfo().isSymLink())
            return entry;
        if (left == folder)
            left = entry;
    }
    return left;
}

void TForm_exam::BeginAttempt(const QString &Code)
{
    // "c:\wExam" or the folder itself made a link off drive C would take the
    // lock, the deletion and the paper's files there.
    if (!platform::staysOnDriveC(platform::nativePath(gStudentPath)))
        platform::raiseFileError(
            QStringLiteral("考生文件夹%1不在C盘上：它或它所在的文件夹是指向C盘以外的链接，考试没有开始。"),
            gStudentPath);
    // One program at a time owns the candidate folder: a second one is refused
    // before anything is written or deleted.
    LockStudentFolder();
    const QString previousCode = gExamCode;
    bool unpacked = false;
    try {
        // The folder work and the first questions come first, outside any
        // transaction: the other program storing answers meanwhile must not
        // wait for a deletion or an unpack. Only then is the attempt row
        // written, in a write of its own, so that a start that fails on the way
        // leaves no attempt behind.
        gExamCode = Code;
        PrepareStudentFolder();
        unpacked = true;
        Button_operateClick(Button_operate);
        try {
            StartPaper(Code, QStringLiteral("01"));
        } catch (const platform::db::BankBusy &) {
            platform::raise(QStringLiteral("考试没有开始：其他程序正在使用题库，请稍后再试。"));
        }
    } catch (...) {
        gExamCode = previousCode;
        // What the start unpacked goes with it; the folder stays, empty.
        if (unpacked) {
            const QString folder = platform::nativePath(gStudentPath);
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
        }
        UnlockStudentFolder();
        throw;
    }
}

void TForm_exam::LockStudentFolder()
{
    if (m_folderLock)
        return; // this program's own attempt goes on in it
    const QString folder = platform::nativePath(gStudentPath);
    const QString parent = QFileInfo(folder).absolutePath();
    if (!QDir().mkpath(parent))
        platform::raiseFileError(QStringLiteral("无法创建文件夹%1。"), parent);
    // Beside the folder, not in it: the folder itself is deleted at each start.
    // The system drops the lock with the program that holds it, also when that
    // program ends abruptly; such a lock file is then taken over. A link, a
    // pipe or a folder at its name is refused, never read or waited on.
    const QString lockFile = folder + QStringLiteral(".lock");
    auto lock = std::make_unique<platform::FileLock>(lockFile);
    switch (lock->tryLock()) {
    case platform::FileLock::Locked:
        break;
    case platform::FileLock::HeldElsewhere:
        platform::raiseFileError(
            QStringLiteral("考生文件夹%1正在被另一个考试程序使用：请先在那个程序中退出考试，再开始新的考试。"),
            gStudentPath);
    case platform::FileLock::NotAFile:
        platform::raiseFileError(
            QStringLiteral("无法锁定考生文件夹：%1不是普通文件，请删除它后再开始考试。"),
            lockFile);
    case platform::FileLock::Failed:
        platform::raiseFileError(QStringLiteral("无法锁定考生文件夹：无法写入%1。"), lockFile, lock->errorString());
    }
    m_folderLock = std::move(lock);
}

void TForm_exam::UnlockStudentFolder()
{
    m_folderLock.reset();
}

void TForm_exam::ExtractFirstField(const QString &folder)
{
    // The archive is read from the bank into one buffer, which the extractor
    // gives up once it has unpacked it (also when unpacking fails): the next
    // archive must not find the last one still held.
    Unzip->setZipStream(DM_Exam->qryRead->field(0).asBytes());
    const auto release = qScopeGuard([this] { Unzip->setZipStream(QByteArray()); });
    Unzip->DoAll = true;
    Unzip->RecreateDirs = true;
    Unzip->OverwriteMode = platform::ZipOverwrite::Always;
    Unzip->DestDir = folder;
    Unzip->UnZip();
}

// ---- The questions -----------------------------------------------------------

void TForm_exam::Button_operateClick(QPushButton *Sender)
{
    gQuestionType = TagOf(Sender);
    const QString sql = "select * from tbl_Operation Where Rec_QNo=? and Rec_ExamID=?";

    QFont font = Label1->font();
    const QColor color = Label1->palette().color(QPalette::WindowText);

    OpenQuery(DM_Exam->qryRead, sql, {gQuestionType, gExamCode});
    dbrv_RecTitle->setDataField(QStringLiteral("Rec_Title"));
    DM_Exam->qryRead->first();

    // Every question is rendered first, so the picture is made as tall as the
    // whole drawing: nothing below the first 1000 pixels is lost.
    struct Part {
        QString heading;
        QPicture picture;
        int y = 0;
    };
    std::vector<Part> parts;
    int y = 30;
    while (!DM_Exam->qryRead->eof()) {
        Part part;
        part.heading = QStringLiteral("本题") + DM_Exam->qryRead->fieldByName(QStringLiteral("Rec_Score")).asString()
                       + QStringLiteral("分");
        part.y = y;
        y += 20;
        const int height = RenderRichView(dbrv_RecTitle, img_Temp);
        part.picture = img_Temp->picture();
        y += height;
        parts.push_back(std::move(part));
        DM_Exam->qryRead->next();
    }
    dbrv_RecTitle->setDataField(QString());

    QPixmap bitmap(620, qMax(1000, y));
    bitmap.fill(Qt::white);
    {
        QPainter painter(&bitmap);
        painter.setPen(color);
        painter.setFont(font);
        const QFontMetrics heading(font);
        painter.drawText(5, 5 + heading.ascent(), Sender ? Sender->text() : QString());
        font.setBold(false);
        font.setPointSize(10);
        font = platform::songFace(font); // the light Song face again
        painter.setFont(font);
        const QFontMetrics body(font);
        for (const Part &part : parts) {
            painter.setPen(color);
            painter.drawText(5, part.y + body.ascent(), part.heading);
            painter.drawPicture(5, part.y + 20, part.picture);
        }
    }
    Img_Question->setPixmap(bitmap);
    Img_Question->setGeometry(0, 0, 620, y);
    ScrollBox1->updateRange();
}

int TForm_exam::RenderRichView(platform::DBRichView *View, platform::Image *Image)
{
    return platform::renderRichView(View, Image);
}

// ---- Modes and hand-in -------------------------------------------------------

void TForm_exam::SetPracticeMode()
{
    imgTitle->show();
    Nanalyse->setEnabled(true);
    NVideo->setEnabled(true);
    NViewAnswer->setEnabled(true);
    N_handin->setVisible(false);
}

void TForm_exam::SetExamMode()
{
    Nanalyse->setEnabled(false);
    NVideo->setEnabled(false);
    NViewAnswer->setEnabled(false);
    imgTitle->hide();
    N_handin->setVisible(true);
}

void TForm_exam::N_handinClick()
{
    Nanalyse->setEnabled(true);
    NVideo->setEnabled(true);
    NViewAnswer->setEnabled(true);
    if (Form_title) {
        Form_title->Timer_jishi->stop();
        Form_title->Label_time->setText(QStringLiteral("已交卷"));
    }
}

void TForm_exam::FormClose()
{
    if (Form_title && Form_title->isVisible())
        Form_title->Label_show->setText(QStringLiteral("显示窗口"));
}

void TForm_exam::closeEvent(QCloseEvent *event)
{
    platform::guard([this] { FormClose(); });
    hide();
    event->accept();
}

bool TForm_exam::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblStudentPath && event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        platform::guard([this] { lblStudentPathDblClick(); });
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
