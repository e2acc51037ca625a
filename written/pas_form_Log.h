// The practice log: the written attempts of the bank, oldest first, opened
// modally over the main window as the practice log (redo a paper, view an
// attempt's results) or as the wrong-answer review (only the items stored as
// wrong). One instance, form_Log, created hidden at start.
#pragma once

#include "shell/MyImage.h"
#include "shell/form_parts.h"

#include <QDialog>

class QLabel;
class QPainter;
class QToolButton;

namespace platform {
class DBGrid;
namespace db {
class DataSource;
class Query;
} // namespace db
} // namespace platform

class Tform_Log : public QDialog {
    Q_OBJECT
public:
    enum class Role { PracticeLog, WrongReview };

    explicit Tform_Log(QWidget *parent = nullptr);
    ~Tform_Log() override;

    // ---- Components -------------------------------------------------------
    QWidget *Panel2 = nullptr; // header
    BarPicture *Image1 = nullptr;
    QLabel *lblTitle = nullptr;
    platform::DBGrid *dg_log = nullptr;
    platform::db::DataSource *DataSource1 = nullptr;
    platform::db::Query *qry_Log = nullptr;
    QWidget *Panel1 = nullptr; // footer
    BarPicture *Image3 = nullptr;
    QToolButton *sbtn_Redo = nullptr; // "重做试题"
    QToolButton *sbtn_View = nullptr; // "查看结果" or "错题回顾"
    TMyImage *mimgLogin = nullptr;    // "返回"

    // ---- Opening ----------------------------------------------------------
    // Re-runs the list (the oldest attempt becomes current), sets the role's
    // captions and buttons, and shows the log modally.
    void Open(Role role);
    void RefreshList();
    void SetRole(Role role);

    // Shows the log modally; returns when it is closed.
    int ShowModal();

    // ---- Handlers ---------------------------------------------------------
    // Draws a cell of the kind column ("Exam_Execise") as "练习" or "考试";
    // other columns keep the grid's own drawing.
    void dg_logDrawColumnCell(QPainter *Canvas, const QRect &Rect, const QString &FieldName,
                              const QString &Value, bool Selected);
    void sbtn_RedoClick();
    void sbtn_ViewClick();
    void mimgLoginClick();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void SetColumnTitles();
    bool HasCurrentAttempt() const;
};

extern Tform_Log *form_Log;
