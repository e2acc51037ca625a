// Part of the exam window, TForm_exam: the commands of its service and help menus
// (Visual C++ 6.0, the commentary, the video, the standard answer files, the help
// file) and the opening of the candidate folder from its label.
#include "operation/pas_form_exam.h"

#include "bank/DM.h"
#include "bank/pub_Function.h"
#include "bank/pub_head.h"
#include "operation/Pas_Form_Video.h"
#include "operation/pas_from_analy.h"
#include "platform/controls/track_bar.h"
#include "platform/core/error.h"
#include "platform/core/messages.h"
#include "platform/core/paths.h"
#include "platform/db/dataset.h"
#include "platform/help/htmlhelp.h"
#include "platform/movie/flash_player.h"
#include "platform/window/window_front.h"
#include "platform/winshell/winshell.h"

#include <QDir>
#include <QLabel>
#include <QTimer>

namespace {

// Opens a folder on the desktop; a desktop that cannot open it says so in the
// error box instead of leaving the command without a trace.
void OpenFolder(QObject *owner, const QString &folder)
{
    const int result =
        platform::ShellExecute(owner, QStringLiteral("Open"), folder, QString(), QString(), platform::SW_SHOW);
    if (result == 2)
        platform::raiseFileError(QStringLiteral("无法打开文件夹%1：文件夹不存在。"), folder);
    if (result <= 32)
        platform::raiseFileError(QStringLiteral("无法打开文件夹%1：桌面上没有可以打开文件夹的程序。"), folder);
}

} // namespace

QString TForm_exam::VideoFileName(int PaperNo, int QuestionType)
{
    return gAppPath + QStringLiteral("\\Video\\") + QString::asprintf("%.2d", PaperNo) + QStringLiteral("-")
           + QString::asprintf("%.2d", QuestionType) + QStringLiteral(".swf");
}

void TForm_exam::GetVCProductDir(QString &ProductDir)
{
    ProductDir = platform::readRegistryString(
        QStringLiteral("HKEY_LOCAL_MACHINE"),
        QStringLiteral("\\SOFTWARE\\Microsoft\\VisualStudio\\6.0\\Setup\\Microsoft Visual C++"),
        QStringLiteral("ProductDir"));
}

void TForm_exam::outlookClick()
{
    QString productDir;
    GetVCProductDir(productDir);
    if (productDir.isEmpty()) {
        platform::messageBox(QStringLiteral("没有安装Visual C++！"));
        return;
    }
    const QString program = productDir.left(qMax(0, productDir.size() - 4))
                            + QStringLiteral("Common\\MSDev98\\Bin\\MSDEV.EXE");
    // A registered installation whose program file is gone ends in a box, not
    // in silence.
    if (platform::ShellExecute(nullptr, QStringLiteral("Open"), program, QString(), QString(),
                               platform::SW_SHOWNORMAL)
        <= 32)
        platform::raiseFileError(QStringLiteral("无法启动 Visual C++ 6.0：找不到程序文件%1。"), program);
}

void TForm_exam::NanalyseClick()
{
    form_analy->AnalySQL = "select * from tbl_Operation Where Rec_QNo=? and Rec_ExamID=?";
    form_analy->AnalyValues = {gQuestionType, gExamCode};
    form_analy->DrawAnalysis();
    // In front of the exam window it disables, whatever the student clicks.
    platform::showInFrontOf(form_analy, this);
    setEnabled(false);
}

void TForm_exam::NVideoClick()
{
    switch (gQuestionType) {
    case 1:
        form_Video->lblTitle->setText(QStringLiteral("基本操作题"));
        break;
    case 2:
        form_Video->lblTitle->setText(QStringLiteral("简单应用题"));
        break;
    case 3:
        form_Video->lblTitle->setText(QStringLiteral("综合应用题"));
        break;
    }
    form_Video->setWindowTitle(form_Video->lblTitle->text() + QStringLiteral("——视频演示"));
    form_Video->MovieFile = VideoFileName(gPaperNo, gQuestionType);
    form_Video->SFA->setMovie(form_Video->MovieFile);
    // A movie the control cannot play (missing, damaged, or asking more memory
    // or painting than the program can give) is named in the error box, with
    // why; the exam window goes on as it was.
    if (!form_Video->SFA->loadError().isEmpty())
        platform::raise(form_Video->SFA->loadError());
    form_Video->tBarVideo->setMaximum(form_Video->SFA->TotalFrames());
    form_Video->tBarVideo->setPosition(0);
    form_Video->SFA->Rewind();
    form_Video->SFA->Play();
    form_Video->SFA->setScaleMode(2);
    form_Video->TimVideo->start();
    platform::showInFrontOf(form_Video, this);
    setEnabled(false);
}

void TForm_exam::NViewAnswerClick()
{
    const QString answerFolder = gStudentPath + QStringLiteral("\\标准答案文件");
    if (!platform::staysOnDriveC(platform::nativePath(answerFolder)))
        platform::raiseFileError(QStringLiteral("无法在文件夹%1中写入答案文件：它或它所在的文件夹是指向C盘以外的链接。"),
                                 answerFolder);
    if (!QDir().mkpath(platform::nativePath(answerFolder)))
        platform::raiseFileError(QStringLiteral("无法创建文件夹%1。"), answerFolder);
    OpenQuery(DM_Exam->qryRead, "select Exam_AnswerFile from tbl_ExamInfo where Exam_ID=?", {gExamCode});
    ExtractFirstField(answerFolder);
    OpenFolder(this, answerFolder + QStringLiteral("\\"));
}

void TForm_exam::N1Click()
{
    platform::HtmlHelp(this, gAppPath + QStringLiteral("\\help\\sj\\Help.chm"), platform::HH_DISPLAY_TOPIC, 0);
}

void TForm_exam::lblStudentPathDblClick()
{
    OpenFolder(this, gStudentPath);
}
