// The commentary window of the written-test sheet: a header, one tall picture in
// a scroll box and a return button. It draws nothing by itself: the sheet draws
// the commentary into img_Analy (pas_form_bs_drawing.cpp) and shows the window
// without a modal run. One instance, Form_bsAnaly, created hidden at start.
#pragma once

#include "shell/form_parts.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QRect;
class QResizeEvent;
class QWheelEvent;
class TMyImage;

namespace platform {
class Image;
class ScrollBox;
} // namespace platform

class TForm_bsAnaly : public QWidget {
    Q_OBJECT
public:
    explicit TForm_bsAnaly(QWidget *parent = nullptr);
    ~TForm_bsAnaly() override;

    // ---- Components -------------------------------------------------------
    QWidget *Panel2 = nullptr;          // header, 38 high
    BarPicture *Image1 = nullptr;       // header background, stretched
    QLabel *lblTitle = nullptr;         // "Oravik——答案分析"
    QWidget *Panel1 = nullptr;          // footer, 49 high
    BarPicture *Image3 = nullptr;       // footer background, stretched
    TMyImage *mimgLogin = nullptr;      // the return button
    QPushButton *BitBtn1 = nullptr;     // invisible, no handler
    platform::ScrollBox *scBox_Analy = nullptr;
    platform::Image *img_Analy = nullptr; // the commentary picture, 630 wide
    platform::Image *img_Temp = nullptr;  // one rendered document at a time, hidden

    // ---- Handlers ---------------------------------------------------------
    void FormCreate();
    void mimgLoginClick();
    void FormMouseWheel(int WheelDelta, bool &Handled);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LayoutBars();
};

extern TForm_bsAnaly *Form_bsAnaly;

// For the drawing code: reports one drawn line to the observer of the tests
// (gAnalyTextObserver, bank/test_hooks.h), if any.
void NotifyAnalyText(const QString &text, const QRect &rect, const QPoint &at);
