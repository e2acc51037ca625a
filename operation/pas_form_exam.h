// The exam window of the operation test: the candidate folder, three buttons for
// the three question types, the questions of the chosen type drawn as one picture,
// and the menu of service commands. One instance, Form_exam, is created hidden at
// start and serves every attempt of the run, in practice or in exam mode.
// The class is written in two parts: pas_form_exam.cpp and
// pas_form_exam_service_menu.cpp (see the sections below).
#pragma once

#include <QMainWindow>
#include <QPixmap>
#include <QString>

#include <memory>

class QAction;
class QCloseEvent;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QWidget;

namespace platform {
class DBRichView;
class FileLock;
class Image;
class RVStyle;
class ScrollBox;
class ZipExtractor;
namespace db {
class DataSource;
}
} // namespace platform

class TForm_exam : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm_exam(QWidget *parent = nullptr);
    ~TForm_exam() override;

    // ---- Components -------------------------------------------------------
    QWidget *Panel1 = nullptr;          // the 50-pixel strip along the top
    platform::Image *imgTitle = nullptr; // header picture; practice mode only
    QFrame *Bevel1 = nullptr;            // raised frame around the folder label
    QFrame *Bevel2 = nullptr;            // lowered frame inside Bevel1
    QFrame *Bevel3 = nullptr;            // raised frame around the three buttons
    QFrame *Bevel4 = nullptr;            // lowered frame inside Bevel3
    QLabel *Label1 = nullptr;            // "考生文件夹"; its font heads the question picture
    QLabel *lblStudentPath = nullptr;    // the candidate folder; double click opens it
    QPushButton *Button_operate = nullptr; // "基本操作题", tag 1
    QPushButton *Button_word = nullptr;    // "简单应用题", tag 2
    QPushButton *Button_network = nullptr; // "综合应用题", tag 3
    platform::ScrollBox *ScrollBox1 = nullptr;
    platform::Image *Img_Question = nullptr; // 620 wide; the drawn questions
    platform::Image *img_Temp = nullptr;     // hidden; one rendered document at a time
    platform::db::DataSource *ds_RecTitle = nullptr; // on DM_Exam->qryRead
    platform::RVStyle *RVS_Choice = nullptr;
    platform::DBRichView *dbrv_RecTitle = nullptr; // hidden, 600 wide
    platform::ZipExtractor *Unzip = nullptr;

    QMenuBar *MainMenu1 = nullptr;
    QMenu *N_TestItem = nullptr; // "考试项目"
    QAction *outlook = nullptr;  // "启动 Visual C++ 6.0"
    QMenu *NService = nullptr;   // "服务项目"
    QAction *N_handin = nullptr; // "交    卷", hidden until exam mode
    QAction *Nanalyse = nullptr; // "试题评析"
    QAction *NVideo = nullptr;   // "视频演示"
    QAction *NViewAnswer = nullptr; // "答案文件"
    QMenu *N3 = nullptr;         // "帮助"
    QAction *N1 = nullptr;       // "帮助主题"

    // The question type a button stands for (its Tag, 1 to 3).
    static int TagOf(const QObject *button);

    // ---- The attempt and the questions (pas_form_exam.cpp) -----------------
    void StartPaper(const QString &Code, const QString &Execise);
    void PrepareStudentFolder();
    // The start of a practice or exam attempt on the paper Code as one unit:
    // takes the candidate folder for this program, prepares the folder, draws
    // the basic-operation questions and then writes the attempt row, the only
    // step that takes the bank's write lock. When a step fails, nothing of it
    // stays: no row, no unpacked file, and the folder is free again.
    void BeginAttempt(const QString &Code);
    // The attempt is left: another program may take the candidate folder.
    void UnlockStudentFolder();
    void Button_operateClick(QPushButton *Sender);
    void N_handinClick();
    void FormClose();

    // The two modes the callers put the window in before showing it.
    // Practice: header shown, no hand-in, commentary/video/answer files enabled.
    void SetPracticeMode();
    // Exam: header hidden, hand-in shown, commentary/video/answer files disabled.
    void SetExamMode();

    // Paints the current document of View into Image; returns its height.
    int RenderRichView(platform::DBRichView *View, platform::Image *Image);

    // ---- Service commands (pas_form_exam_service_menu.cpp) ----------------------
    void GetVCProductDir(QString &ProductDir);
    void outlookClick();
    void NanalyseClick();
    void NVideoClick();
    void NViewAnswerClick();
    void N1Click();
    void lblStudentPathDblClick();

    // The demonstration video of a paper and a question type (Windows form).
    static QString VideoFileName(int PaperNo, int QuestionType);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void LayoutPanel();
    // Unpacks the archive in the first column of qryRead's current row into folder.
    void ExtractFirstField(const QString &folder);
    // Raises when another program owns the candidate folder.
    void LockStudentFolder();
    // Something that is still in folder (native path): a file if there is one.
    static QString LeftInFolder(const QString &folder);

    QPixmap m_titlePicture; // the header picture as read, before any stretching
    std::unique_ptr<platform::FileLock> m_folderLock; // held while this program's attempt runs
};

extern TForm_exam *Form_exam;

// The question type shown last (1 basic operation, 2 simple, 3 comprehensive).
extern int gQuestionType;
