// The result viewer: the items of one stored written attempt with their
// standard answers, the candidate's answers and a tick or a cross, and the
// selected item drawn on the left. Shown modally by the practice log, for all
// items or only those stored as wrong. One instance, Form_Answer, created hidden.
#pragma once

#include "shell/MyImage.h"
#include "shell/form_parts.h"

#include <QDialog>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QString>
#include <QVector>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform {
class DBRichView;
class RVStyle;
class ScrollBox;
namespace db {
class DataSource;
class Query;
} // namespace db
} // namespace platform

class TForm_Answer : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Answer(QWidget *parent = nullptr);
    ~TForm_Answer() override;

    // ---- Components -------------------------------------------------------
    QWidget *Panel2 = nullptr; // header
    BarPicture *Image1 = nullptr;
    QLabel *lblTitle = nullptr;
    QWidget *Panel1 = nullptr; // footer
    BarPicture *Image3 = nullptr;
    TMyImage *mimgLogin = nullptr; // "返回"

    platform::ScrollBox *scBox_answer = nullptr;
    QTreeWidget *ListView_Answer = nullptr;
    QList<QIcon> ImageList_small; // 16x16: 0 red cross (wrong), 1 green tick (right)

    QWidget *pnl_Back = nullptr;
    QLabel *Panel5 = nullptr; // "题  目"
    platform::ScrollBox *ScrollBox2 = nullptr;
    platform::Image *img_Title = nullptr;
    QLabel *Panel4 = nullptr; // "选  项"
    platform::ScrollBox *ScrollBox1 = nullptr;
    platform::Image *Img_Answer = nullptr;
    platform::Image *img_Temp = nullptr;

    platform::db::Query *qry_Answer = nullptr;
    platform::db::Query *qry_question = nullptr;
    platform::db::DataSource *ds_Title = nullptr;
    platform::db::DataSource *ds_Answer = nullptr;
    platform::RVStyle *RVS_Choice = nullptr;
    platform::RVStyle *RVS_A = nullptr;
    platform::DBRichView *dbrv_Choice = nullptr;
    platform::DBRichView *DBRV_A = nullptr;

    // ---- State ------------------------------------------------------------
    int FChoiceCount = 0;
    int FBlankCount = 0;
    QVector<int> FBlankQNo = QVector<int>(16, 0); // index = blank number 1..15
    QString FExamCode;

    // ---- Behaviour --------------------------------------------------------
    void FillAnswerList(bool WrongOnly);
    void ListView_AnswerClick();
    void ListView_AnswerSelectItem(QTreeWidgetItem *Item, bool Selected);
    void mimgLoginClick();

    // Shows the viewer modally; returns when it is closed.
    int ShowModal();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void ShowChoice(int QNo);
    void ShowBlank(int BlankNo, const QString &StdAnswer, const QString &UserAnswer);
    int Render(platform::DBRichView *View, platform::Image *Image);

    // The font the option picture writes with: the default one until a blank
    // has been shown, the list's font from then on.
    QFont m_canvasFont;
};

extern TForm_Answer *Form_Answer;
