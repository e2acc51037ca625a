// The paper chooser: a small borderless modal dialog listing papers by name over
// its own query; the caller fills the query, runs the dialog, and on OK (result
// 1) reads the chosen paper from the query's current row. Cancel and the close
// command give 2.
#pragma once

#include "shell/MyImage.h"
#include "shell/drag_strip.h"

#include <QDialog>

namespace platform {
class DBGrid;
namespace db {
class DataSource;
class Query;
}
}

class TfmPaperChoice : public QDialog {
    Q_OBJECT
public:
    explicit TfmPaperChoice(QWidget *parent = nullptr);

    platform::Image *imgDlgBack = nullptr;
    platform::DBGrid *DBGrid1 = nullptr;
    platform::db::DataSource *DataSource1 = nullptr;
    platform::db::Query *qry_Paper = nullptr;
    TMyImage *Myimage1 = nullptr; // OK
    TMyImage *Myimage2 = nullptr; // Cancel

    void Myimage1Click();
    void Myimage2Click();

    // The system's close command ends the dialog with the cancel result.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    void FormShow();

    // The top 31 rows drag the dialog; the grid, reaching into them, takes its
    // own clicks.
    DragStrip m_dragStrip{this, 30};
};

extern TfmPaperChoice *fmPaperChoice;
