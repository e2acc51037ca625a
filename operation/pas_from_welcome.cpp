// The welcome page: background, the two hint-variant image buttons, and the way
// on to the login page, which runs modally inside this page's own modal run.
#include "operation/pas_from_welcome.h"

#include "bank/pub_head.h"
#include "operation/pas_form_login.h"
#include "platform/core/guard.h"
#include "platform/window/form_geometry.h"
#include "shell/MyImage.h"
#include "shell/main.h"

#include <QCloseEvent>
#include <QKeyEvent>

Tform_Welcome *form_Welcome = nullptr;

namespace {

TMyImage *makeButton(QWidget *parent, const QString &name, const QString &hint, int left, int top)
{
    auto *button = new TMyImage(parent);
    button->setObjectName(name);
    button->setGeometry(left, top, 112, 40);
    button->setTransparent(true);
    button->setAutoSize(true);
    button->setHint(hint);
    LoadCarriedPicture(button, gPicturePath + hint + QStringLiteral("-1.bmp"));
    return button;
}

} // namespace

Tform_Welcome::Tform_Welcome(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("form_Welcome"));
    setWindowTitle(QStringLiteral("form_Welcome"));
    // Placed where it was designed, not centred.
    platform::setFormDesign(this, {QSize(631, 427), platform::FormDesign::Size::Client,
                                   platform::FormDesign::Place::At, QPoint(324, 176)});

    Image1 = new platform::Image(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 639, 454);
    LoadCarriedPicture(Image1, gPicturePath + QStringLiteral("welcome_back.bmp"));
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);

    MyImage1 = makeButton(this, QStringLiteral("MyImage1"), QStringLiteral("dl开始登录"), 395, 365);
    mimg_Exit = makeButton(this, QStringLiteral("mimg_Exit"), QStringLiteral("dl退出系统"), 163, 365);
    for (TMyImage *button : {MyImage1, mimg_Exit}) {
        button->OnMouseEnter = [this](QObject *sender) { mimg_ExitMouseEnter(sender); };
        button->OnMouseLeave = [this](QObject *sender) { mimg_ExitMouseLeave(sender); };
    }
    // A click handler that closes the page lets the page go only once the handler
    // has ended, also when a step of it failed.
    connect(MyImage1, &platform::Image::clicked, this, [this] {
        const bool done = platform::guard([this] { MyImage1Click(); });
        // The page closes even when the login could not be opened (a skin picture
        // missing): the candidate then gets the main window back instead of no
        // window at all.
        if (!done && m_closeRequested)
            MainForm->show();
        finishClose();
    });
    connect(mimg_Exit, &platform::Image::clicked, this, [this] {
        platform::guard([this] { mimg_ExitClick(); });
        finishClose();
    });
}

Tform_Welcome::~Tform_Welcome()
{
    if (form_Welcome == this)
        form_Welcome = nullptr;
}

int Tform_Welcome::ShowModal()
{
    m_closeRequested = false;
    return exec();
}

void Tform_Welcome::Close()
{
    m_closeRequested = true;
}

void Tform_Welcome::finishClose()
{
    if (!m_closeRequested)
        return;
    m_closeRequested = false;
    done(2);
}

void Tform_Welcome::MyImage1Click()
{
    Close();
    Form_login->ResetLogin();
    Form_login->ShowModal();
}

void Tform_Welcome::mimg_ExitClick()
{
    Close();
    MainForm->show();
}

void Tform_Welcome::mimg_ExitMouseEnter(QObject *Sender)
{
    SkinHintEnter(static_cast<TMyImage *>(Sender));
}

void Tform_Welcome::mimg_ExitMouseLeave(QObject *Sender)
{
    SkinHintLeave(static_cast<TMyImage *>(Sender));
}

void Tform_Welcome::closeEvent(QCloseEvent *event)
{
    // Only the page's own buttons lead away from it: a close asked by the window
    // system would end the modal run with the main window still hidden.
    event->ignore();
}

void Tform_Welcome::keyPressEvent(QKeyEvent *event)
{
    // The page has no cancel button: Escape does not close it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
