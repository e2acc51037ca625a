// The main window: its components and places, the module switch, the drag strip
// and the background music. The launchers come from the program that makes it.
#include "shell/main.h"

#include "bank/pub_head.h"
#include "platform/controls/open_dialog.h"
#include "platform/core/error.h"
#include "platform/core/first_paint.h"
#include "platform/core/guard.h"
#include "platform/core/idle_work.h"
#include "platform/core/messages.h"
#include "platform/core/paths.h"
#include "platform/core/start_probe.h"
#include "platform/doc/fonts.h"
#include "platform/media/media_player.h"
#include "platform/web/web_browser.h"
#include "platform/window/form_geometry.h"
#include "shell/form_parts.h"

#include <QCloseEvent>
#include <QDir>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QToolButton>

TMainForm *MainForm = nullptr;
int gCurrentModule = 0;
bool gMusicOn = false;

const QString TMainForm::dlgOpenFilter = QStringLiteral("MP3 文件(*.mp3)");

namespace {

// A speed button's glyph from a bitmap file; raises when it cannot be read.
QIcon glyph(const QString &windowsPath)
{
    return QIcon(platform::Image::readBitmap(windowsPath));
}

// The toolkit's own open-folder glyph, read as the pictures they are: asking
// the style for it searches the desktop's icon themes, and a picture of
// unnamed format loads every image plugin, which both cost the start time.
QIcon folderGlyph()
{
    QIcon icon;
    // The large picture serves only screens of more than one pixel per point:
    // a 24-pixel glyph is drawn from the 32-pixel one.
    const bool dense = qApp->devicePixelRatio() > 1.0;
    for (const char *size : {"16", "32", "128"}) {
        if (!dense && qstrcmp(size, "128") == 0)
            continue;
        QImageReader reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/diropen-%1.png")
                                .arg(QLatin1String(size)),
                            "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    if (icon.isNull())
        return qApp->style()->standardIcon(QStyle::SP_DirOpenIcon);
    return icon;
}

} // namespace

TMainForm::TMainForm(const MainWindowProfile &profile, MainLaunchers launchers, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_profile(profile), m_launchers(std::move(launchers))
{
    SetExamStartStem(m_profile.examStartStem);
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(platform::applicationTitle());
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);

    RgnImage = new platform::Image(this);
    RgnImage->setObjectName(QStringLiteral("RgnImage"));
    RgnImage->setAutoSize(true);
    RgnImage->resize(800, 600);
    LoadCarriedPicture(RgnImage, gPicturePath + QStringLiteral("main_back.bmp"));
    // Pictures without a click action: a press on them belongs to the window.
    RgnImage->setAttribute(Qt::WA_TransparentForMouseEvents);

    Image1 = new platform::Image(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(4, 26, 790, 68);
    LoadCarriedPicture(Image1, gPicturePath + m_profile.banner);
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);

    lblModule = new QLabel(this);
    lblModule->setObjectName(QStringLiteral("lblModule"));
    QFont moduleFont = font;
    moduleFont.setPixelSize(13);
    moduleFont.setBold(true);
    // The labels show our own texts, all of which the faces have.
    lblModule->setFont(platform::installedFace(platform::songFace(moduleFont)));
    setTextColour(lblModule, Qt::black);
    lblModule->move(33, 111);
    lblModule->resize(200, 16);

    Mimg_Excise = makeImage(1, 27, 147, 153, 45);
    Mimg_Excise->setObjectName(QStringLiteral("Mimg_Excise"));
    Mimg_Excise->setTag(1);
    Mimg_Exam = makeImage(2, 27, 201, 153, 45);
    Mimg_Exam->setObjectName(QStringLiteral("Mimg_Exam"));
    if (m_profile.reviewModule) {
        mimg_History = makeImage(3, 27, 255, 153, 45);
        mimg_History->setObjectName(QStringLiteral("mimg_History"));
        Mimg_manual = makeImage(4, 27, 309, 153, 45);
        mimg_Contact = makeImage(5, 27, 364, 153, 45);
        mimg_Exit = makeImage(6, 27, 419, 153, 45);
    } else {
        Mimg_manual = makeImage(4, 27, 255, 153, 45);
        mimg_Contact = makeImage(5, 27, 310, 153, 45);
        mimg_Exit = makeImage(6, 27, 365, 153, 45);
    }
    Mimg_manual->setObjectName(QStringLiteral("Mimg_manual"));
    mimg_Contact->setObjectName(QStringLiteral("mimg_Contact"));
    mimg_Exit->setObjectName(QStringLiteral("mimg_Exit"));
    for (int module = 1; module <= 6; ++module) {
        if (TMyImage *image = ModuleImage(module))
            connect(image, &platform::Image::clicked, this, [this, image] { Mimg_ExciseClick(image); });
    }

    mimgFixed = makeImage(7, 251, 130, 203, 32);
    mimgFixed->setObjectName(QStringLiteral("mimgFixed"));
    mimgRandom = makeImage(8, 251, 250, 203, 32);
    mimgRandom->setObjectName(QStringLiteral("mimgRandom"));
    mimgRepeat = makeImage(9, 251, 370, 203, 32);
    mimgRepeat->setObjectName(QStringLiteral("mimgRepeat"));
    lblFixed = makeActionLabel(260, 180);
    lblFixed->setObjectName(QStringLiteral("lblFixed"));
    lblRandom = makeActionLabel(260, 300);
    lblRandom->setObjectName(QStringLiteral("lblRandom"));
    lblRepeat = makeActionLabel(260, 420);
    lblRepeat->setObjectName(QStringLiteral("lblRepeat"));
    mimgStartBishi = makeImage(10, 579, 447, 203, 32);
    mimgStartBishi->setObjectName(QStringLiteral("mimgStartBishi"));
    connect(mimgFixed, &platform::Image::clicked, this, &TMainForm::mimgFixedClick);
    connect(mimgRandom, &platform::Image::clicked, this, &TMainForm::mimgRandomClick);
    connect(mimgRepeat, &platform::Image::clicked, this, &TMainForm::mimgRepeatClick);
    connect(mimgStartBishi, &platform::Image::clicked, this, &TMainForm::mimgStartBishiClick);

    // The browser (WebBrowser_Main) is made once the window is on screen: it
    // is hidden until a help page is asked for, and the window need not wait.

    mpbj = new platform::MediaPlayer(this);
    mpbj->setObjectName(QStringLiteral("mpbj"));
    // The player delivers its completion reports through the message loop,
    // after it has settled in its new state.
    connect(mpbj, &platform::MediaPlayer::notified, this, &TMainForm::mpbjNotify);

    sbtnMusic = speedButton(this, QStringLiteral("sbtnMusic"), QString(), QRect(745, 520, 30, 30));
    sbtnMusic->setIconSize(QSize(24, 24));
    sbtnMusic->setToolTip(QStringLiteral("暂停背景音乐"));
    sbtnMusic->setIcon(QIcon(platform::Image::carriedBitmap(gPicturePath + QStringLiteral("音乐关闭.bmp"))));
    connect(sbtnMusic, &QToolButton::clicked, this, &TMainForm::sbtnMusicClick);

    ssbtnBjFile = speedButton(this, QStringLiteral("ssbtnBjFile"), QString(), QRect(706, 520, 30, 30));
    ssbtnBjFile->setToolTip(QStringLiteral("更换背景音乐文件"));
    ssbtnBjFile->setIcon(folderGlyph());
    connect(ssbtnBjFile, &QToolButton::clicked, this, &TMainForm::ssbtnBjFileClick);

    dlgOpen = [this] { return platform::getOpenFileName(this, dlgOpenFilter); };

    // An error while the window is being created is shown, and the window stays.
    platform::guard([this] { FormCreate(); });
    // Inert unless the start-up benchmark asks for it.
    platform::installStartProbe(this);
}

TMainForm::~TMainForm()
{
    if (MainForm == this)
        MainForm = nullptr;
}

TMyImage *TMainForm::makeImage(int imgIndex, int left, int top, int width, int height)
{
    auto *image = new TMyImage(this);
    image->ImgIndex = imgIndex;
    image->setGeometry(left, top, width, height);
    image->setAutoSize(true);
    LoadCarriedPicture(image, SkinFile(image, QStringLiteral("-1.bmp")));
    FollowSkin(image);
    return image;
}

QLabel *TMainForm::makeActionLabel(int left, int top)
{
    auto *label = new QLabel(this);
    QFont labelFont = font();
    labelFont.setPixelSize(14);
    label->setFont(platform::installedFace(labelFont));
    setTextColour(label, QColor(0, 0, 128));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(left, top, 400, 17);
    return label;
}

TMyImage *TMainForm::ModuleImage(int Module) const
{
    switch (Module) {
    case 1: return Mimg_Excise;
    case 2: return Mimg_Exam;
    case 3: return mimg_History;
    case 4: return Mimg_manual;
    case 5: return mimg_Contact;
    case 6: return mimg_Exit;
    default: return nullptr;
    }
}

void TMainForm::FormCreate()
{
    if (m_profile.setsGlobals)
        InitGlobals();
    // The background's size, no border, centred on the screen.
    platform::setFormDesign(this, {RgnImage->size(), platform::FormDesign::Size::Outer,
                                   platform::FormDesign::Place::Centred, {}});
    // The practice module.
    Mimg_ExciseClick(Mimg_Excise);
    // The music. Asking for the sound devices and opening the piece load
    // the sound libraries and wait for the player: all of it after the
    // window's first paint, the libraries read on a thread of their own, the
    // rest in slices while the user reads the window, so that the window
    // neither waits for them nor stops answering.
    m_musicPending = true;
    platform::afterFirstPaint(this, [window = QPointer<TMainForm>(this)] {
        platform::addIdleWork([window] { if (window) window->CreateBrowser(); }, platform::IdleSlice::Background);
        platform::MediaPlayer::preload([window] {
            if (!window)
                return;
            for (void (TMainForm::*step)() : {&TMainForm::CountSoundDevices, &TMainForm::PrepareMusic,
                                               &TMainForm::StartMusic})
                platform::addIdleWork([window, step] { if (window) (window->*step)(); },
                                      platform::IdleSlice::Background);
        });
    }, 1000);
}

// Whether the system has a wave output device, the music's first question.
void TMainForm::CountSoundDevices()
{
    if (m_musicPending && !m_soundDevices)
        m_soundDevices = platform::MediaPlayer::waveOutDeviceCount();
}

// A head start for the music with a sound device: the player made. Should
// that fail, opening it tells.
void TMainForm::PrepareMusic()
{
    if (m_musicPending && m_soundDevices > 0) {
        try {
            mpbj->prepare();
        } catch (const platform::Error &) {
        }
    }
}

// The music of the creation: played where there is a sound device, its two
// buttons disabled where there is none. Run once the window is on screen (or
// at once when the music is used before); a failure shows the standard error
// box as the creation would have.
void TMainForm::StartMusic()
{
    if (!m_musicPending)
        return;
    CountSoundDevices();
    m_musicPending = false;
    if (*m_soundDevices < 1) {
        sbtnMusic->setEnabled(false);
        ssbtnBjFile->setEnabled(false);
        return;
    }
    platform::guard([this] {
        mpbj->setFileName(gPicturePath + QStringLiteral("bj.mp3"));
        mpbj->open();
        mpbj->setNotify(true);
        mpbj->play();
        gMusicOn = true;
    });
}

void TMainForm::Mimg_ExciseClick(TMyImage *Sender)
{
    if (Sender->ImgIndex == 6) {
        close();
        return;
    }
    if (!Sender->Selected) {
        SkinSelect(Sender);
        SelectModule(Sender->ImgIndex);
    }
}

void TMainForm::launch(const MainLaunchers::Launcher &launcher)
{
    // The forms the program makes while the window is read are made now if
    // the click came before them.
    platform::finishIdleWork();
    if (launcher)
        launcher(*this);
}

void TMainForm::mimgFixedClick()
{
    launch(m_launchers.fixed);
}

void TMainForm::mimgRandomClick()
{
    launch(m_launchers.random);
}

void TMainForm::mimgRepeatClick()
{
    launch(m_launchers.repeat);
}

void TMainForm::mimgStartBishiClick()
{
    launch(m_launchers.start);
}

void TMainForm::showActionImage(TMyImage *image, int imgIndex)
{
    image->ImgIndex = imgIndex;
    SkinShowNormal(image);
}

void TMainForm::CreateBrowser()
{
    if (WebBrowser_Main)
        return;
    // In front of the whole action area when shown.
    WebBrowser_Main = new platform::WebBrowser(this);
    WebBrowser_Main->setObjectName(QStringLiteral("WebBrowser_Main"));
    WebBrowser_Main->setGeometry(199, 106, 0, 0);
    WebBrowser_Main->hide();
}

void TMainForm::hideBrowser()
{
    if (!WebBrowser_Main)
        return;
    WebBrowser_Main->hide();
    WebBrowser_Main->resize(0, 0);
}

void TMainForm::showBrowser(const QString &page)
{
    CreateBrowser();
    WebBrowser_Main->navigate(gAppPath + m_profile.helpFolder + page);
    WebBrowser_Main->resize(590, 400);
    WebBrowser_Main->raise();
    WebBrowser_Main->show();
}

void TMainForm::SelectModule(int Module)
{
    if (TMyImage *current = ModuleImage(gCurrentModule))
        SkinUnselect(current);
    if (Module == gCurrentModule)
        return;

    switch (Module) {
    case 1:
        hideBrowser();
        lblModule->setText(QStringLiteral("当前模块：练习模式"));
        mimgStartBishi->hide();
        showActionImage(mimgFixed, 7);
        showActionImage(mimgRandom, 8);
        showActionImage(mimgRepeat, 9);
        mimgFixed->show();
        mimgRandom->show();
        mimgRepeat->show();
        lblFixed->setText(QStringLiteral(
            "固定抽题：用户在系统提供的试题库内自主选择试题，系统将根据用户的选择提取出该套试题供用户练习!"));
        lblRandom->setText(QStringLiteral("随机抽题：系统在试题库内部随机选择一套试卷供用户练习！"));
        lblRepeat->setText(QStringLiteral("重复抽题：抽出上次用户所做的试题，供用户练习使用！"));
        lblFixed->show();
        lblRandom->show();
        lblRepeat->show();
        break;
    case 2:
        hideBrowser();
        lblModule->setText(QStringLiteral("当前模块：考试模式"));
        mimgStartBishi->show();
        mimgFixed->hide();
        mimgRandom->hide();
        mimgRepeat->hide();
        lblFixed->hide();
        lblRepeat->hide();
        lblRandom->show();
        lblRandom->setText(m_profile.examText);
        lblFixed->setText(QString());
        break;
    case 3:
        if (!m_profile.reviewModule)
            break;
        hideBrowser();
        lblModule->setText(QStringLiteral("当前模块：温故知新"));
        mimgStartBishi->hide();
        showActionImage(mimgFixed, 14);
        showActionImage(mimgRandom, 15);
        showActionImage(mimgRepeat, 16);
        mimgFixed->show();
        mimgRandom->show();
        mimgRepeat->show();
        lblFixed->setText(
            QStringLiteral("练习日志：用户可以使用此功能查看以前所作的练习记录及每次练习所作题目的记录!"));
        lblRandom->setText(QStringLiteral(
            "恢复现场：如果用户上次练习或考试没有交卷，则用户可以利用此功能继续完成上次未完成的考试或练习！"));
        lblRepeat->setText(QStringLiteral("错题回顾：用户可以使用此功能来查看以前练习过程中做错的题目！"));
        lblFixed->show();
        lblRandom->show();
        lblRepeat->show();
        break;
    case 4:
        showBrowser(QStringLiteral("使用说明.mht"));
        lblModule->setText(QStringLiteral("当前模块：使用手册"));
        break;
    case 5:
        showBrowser(QStringLiteral("读者服务.mht"));
        lblModule->setText(QStringLiteral("当前模块：联系我们"));
        break;
    default:
        break;
    }
    // Word-wrapped labels grow downwards to hold their text.
    for (QLabel *label : {lblFixed, lblRandom, lblRepeat})
        label->resize(400, qMax(17, label->heightForWidth(400)));
    gCurrentModule = Module;
}

void TMainForm::FormShow()
{
    QDir::setCurrent(platform::nativePath(gAppPath));
}

void TMainForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    emit closed();
}

void TMainForm::sbtnMusicClick()
{
    // The music starts now if the click came before it.
    StartMusic();
    if (gMusicOn) {
        gMusicOn = false;
        mpbj->pause();
        sbtnMusic->setToolTip(QStringLiteral("播放背景音乐"));
        sbtnMusic->setIcon(glyph(gPicturePath + QStringLiteral("音乐开启.bmp")));
    } else {
        gMusicOn = true;
        mpbj->play();
        sbtnMusic->setToolTip(QStringLiteral("暂停背景音乐"));
        sbtnMusic->setIcon(glyph(gPicturePath + QStringLiteral("音乐关闭.bmp")));
    }
}

void TMainForm::mpbjNotify()
{
    if (mpbj->isOpen() && mpbj->position() >= mpbj->length()) {
        mpbj->setNotify(true);
        mpbj->rewind();
        mpbj->play();
    }
    mpbj->setNotify(true);
}

void TMainForm::ssbtnBjFileClick()
{
    StartMusic();
    const bool wasPlaying = mpbj->isOpen() && mpbj->playing();
    const QString chosen = dlgOpen ? dlgOpen() : QString();
    if (!chosen.isEmpty()) {
        mpbj->close();
        mpbj->setFileName(chosen);
        mpbj->open();
    }
    if (wasPlaying)
        mpbj->play();
}

