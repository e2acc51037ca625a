// The program's main window: a borderless, skinned 800 by 600 window with the
// module images on the left, the right-hand area they switch (paper launchers,
// exam start, help pages), and the background music. Closing it ends the program.
// What the action images and the start image do belongs to the program that
// makes the window: it hands the window its launchers (MainLaunchers) when it
// creates it.
#pragma once

#include "shell/MyImage.h"
#include "shell/drag_strip.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QToolButton;
class TMainForm;

namespace platform {
class MediaPlayer;
class WebBrowser;
}

// What one program's main window shows and does differently from the other's.
// Each program hands its own to the window it creates, with its launchers.
struct MainWindowProfile {
    // penexam's review module "温故知新" (mimg_History); the module images
    // below it stand a row lower than in a window without it.
    bool reviewModule = false;
    QString banner;        // the banner's bitmap in the picture folder
    QString helpFolder;    // the help pages' folder under the program's ("\\help\\bs\\" and so on)
    QString examText;      // the exam module's line under the start image
    QString examStartStem; // the skin stem of the start image (entry 10 of cImageNames)
    // The window's creation sets the title and the paths again (InitGlobals)
    // before anything else, as opexam's does.
    bool setsGlobals = false;
};

// The program's answers to the clicks on the window's three action images (the
// practice module's draws, or the review module's tools) and on its start image.
// Each reads gCurrentModule for the module the click came from. An empty one
// does nothing.
struct MainLaunchers {
    using Launcher = std::function<void(TMainForm &)>;
    Launcher fixed;  // mimgFixed
    Launcher random; // mimgRandom
    Launcher repeat; // mimgRepeat
    Launcher start;  // mimgStartBishi
};

class TMainForm : public QWidget {
    Q_OBJECT
public:
    explicit TMainForm(const MainWindowProfile &profile, MainLaunchers launchers = {}, QWidget *parent = nullptr);
    ~TMainForm() override;

    // Components, placed as the window shows them.
    platform::Image *RgnImage = nullptr; // background; gives the window its size
    platform::Image *Image1 = nullptr;   // banner
    QLabel *lblModule = nullptr;
    TMyImage *Mimg_Excise = nullptr;
    TMyImage *Mimg_Exam = nullptr; // Selected exactly while the exam module is active
    TMyImage *mimg_History = nullptr; // only where the profile has the review module
    TMyImage *Mimg_manual = nullptr;
    TMyImage *mimg_Contact = nullptr;
    TMyImage *mimg_Exit = nullptr;
    TMyImage *mimgFixed = nullptr;
    TMyImage *mimgRandom = nullptr;
    TMyImage *mimgRepeat = nullptr;
    QLabel *lblFixed = nullptr;
    QLabel *lblRandom = nullptr;
    QLabel *lblRepeat = nullptr;
    TMyImage *mimgStartBishi = nullptr;
    platform::WebBrowser *WebBrowser_Main = nullptr; // made once the window has been painted
    platform::MediaPlayer *mpbj = nullptr;
    QToolButton *sbtnMusic = nullptr;
    QToolButton *ssbtnBjFile = nullptr;

    // The music file dialog: returns the chosen file, empty when cancelled.
    // Tests replace it.
    std::function<QString()> dlgOpen;
    static const QString dlgOpenFilter;

    void SelectModule(int Module);
    void Mimg_ExciseClick(TMyImage *Sender);

    void sbtnMusicClick();
    void mpbjNotify();
    void ssbtnBjFileClick();

    // The clicks on the action images and the start image: each runs the
    // program's launcher.
    void mimgFixedClick();
    void mimgRandomClick();
    void mimgRepeatClick();
    void mimgStartBishiClick();

    // The module image of a module number (1 to 6); null for any other value.
    TMyImage *ModuleImage(int Module) const;

    // The music (or, without a sound device, the disabling of its buttons)
    // waits for the window's first paint, or a second after it is shown when
    // it is not painted, and then for the sound libraries, read on a thread
    // of their own: the window waits for none of them.
    bool musicPending() const { return m_musicPending; }

signals:
    // The window was closed: the program block ends the program on it.
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void CountSoundDevices();
    void PrepareMusic();
    void StartMusic();
    void CreateBrowser();
    TMyImage *makeImage(int imgIndex, int left, int top, int width, int height);
    QLabel *makeActionLabel(int left, int top);
    void showActionImage(TMyImage *image, int imgIndex);
    void hideBrowser();
    void showBrowser(const QString &page);

    void launch(const MainLaunchers::Launcher &launcher);

    MainWindowProfile m_profile;
    MainLaunchers m_launchers;
    // The strip answers as the caption: presses in the top 51 rows that land on
    // the window itself or on a picture without click action move the window.
    DragStrip m_dragStrip{this, 50};
    bool m_musicPending = false;
    std::optional<int> m_soundDevices; // counted once, when the music starts
};

extern TMainForm *MainForm;
extern int gCurrentModule; // 0 until the first selection; then 1 to 5
extern bool gMusicOn;
