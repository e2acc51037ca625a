// The picture pages of the simulated exam start and their notices, made and
// dressed in one place.
#include "operation/login_pages.h"

#include "bank/pub_head.h"
#include "platform/core/messages.h"
#include "platform/window/border_icons.h"
#include "shell/MyImage.h"
#include "shell/form_look.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

// The empty set leaves the window without caption buttons; the name serves as caption only until
// FormCreate, which both notices call last in their constructors.
TNoticeForm::TNoticeForm(QWidget *parent, const QString &name, const QString &iconFile)
    : QWidget(parent, Qt::Dialog)
{
    setObjectName(name);
    platform::setBorderIcons(this, {});
    setWindowTitle(name);
    setFont(pixelFont(QStringLiteral("新宋体"), 12, true));

    // Only the icon is placed here; each derived notice sets the geometry of label_hint and
    // Button_ok.
    Image1 = new platform::Image(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(12, 12, 32, 32);
    LoadCarriedPicture(Image1, gPicturePath + iconFile);

    label_hint = new QLabel(this);
    label_hint->setObjectName(QStringLiteral("label_hint"));

    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
}

void TNoticeForm::FormCreate()
{
    // Needs label_hint to exist, so it runs after the constructor has built the children.
    setWindowTitle(platform::applicationTitle());
    label_hint->setText(QStringLiteral("本模拟软件中考号为：") + cCandidateNo);
}

TModalPage::TModalPage(QWidget *parent, const QString &name)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(name);
    setWindowTitle(name);
}

int TModalPage::ShowModal()
{
    // A close request left from an earlier run is dropped, so this run's first finishClose cannot
    // end it at once.
    m_closeRequested = false;
    return exec();
}

void TModalPage::Close()
{
    // Only marks the request; the run ends in finishClose, so the rest of the calling handler
    // still runs with the page open.
    m_closeRequested = true;
}

void TModalPage::finishClose()
{
    // Without a request this does nothing; with one, the flag is cleared first and ShowModal's
    // exec returns 2.
    if (!m_closeRequested)
        return;
    m_closeRequested = false;
    done(2);
}

void TModalPage::closeEvent(QCloseEvent *event)
{
    // Every close the window system asks for is refused; only finishClose ends the run.
    event->ignore();
}

void TModalPage::keyPressEvent(QKeyEvent *event)
{
    // Escape is consumed because QDialog would otherwise reject the dialog and end the run; all
    // other keys keep QDialog's handling.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

platform::Image *pagePicture(QWidget *page, const QString &fileName)
{
    auto *picture = new platform::Image(page);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setGeometry(0, 0, 639, 454);
    LoadCarriedPicture(picture, gPicturePath + fileName);
    // A press on the background reaches the page instead of the picture.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    return picture;
}

TMyImage *hintButton(QWidget *page, const QString &name, const QString &hint, const QPoint &topLeft)
{
    auto *button = new TMyImage(page);
    button->setObjectName(name);
    button->setGeometry(QRect(topLeft, QSize(112, 40)));
    button->setTransparent(true);
    // Auto-size comes after the designed geometry, so the loaded picture's size can replace it.
    button->setAutoSize(true);
    button->setHint(hint);
    LoadCarriedPicture(button, gPicturePath + hint + QStringLiteral("-1.bmp"));
    FollowHintSkin(button);
    return button;
}
