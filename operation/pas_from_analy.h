// The operation test's commentary window: for the question type on the exam
// window, a heading and, per question, its points and its commentary document
// drawn into one scrolling picture. One instance, form_analy, created hidden.
#pragma once

#include "shell/form_parts.h"

#include <QString>
#include <QVariantList>
#include <QWidget>

class TMyImage;
class QLabel;
namespace platform {
class Image;
class ScrollBox;
class DBRichView;
class RVStyle;
namespace db {
class DataSource;
}
} // namespace platform

class Tform_analy : public QWidget {
    Q_OBJECT
public:
    explicit Tform_analy(QWidget *parent = nullptr);
    ~Tform_analy() override;

    // The statement that selects the commentary rows and the values bound to
    // its "?" placeholders; set before DrawAnalysis.
    QString AnalySQL;
    QVariantList AnalyValues;

    void DrawAnalysis();

    QWidget *Panel1 = nullptr;
    BarPicture *Image1 = nullptr;
    platform::Image *Image2 = nullptr;
    QLabel *lblTitle = nullptr;
    platform::ScrollBox *ScBox_Analy = nullptr;
    platform::Image *img_analy = nullptr;
    platform::Image *img_Temp = nullptr;
    platform::DBRichView *dbrv_Analy = nullptr;
    platform::db::DataSource *ds_Analy = nullptr;
    platform::RVStyle *RVS_Choice = nullptr;
    QWidget *pnl_bar = nullptr;
    BarPicture *Image4 = nullptr;
    TMyImage *mimgLogin = nullptr;

    void mimgLoginClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormClose();
};

extern Tform_analy *form_analy;
