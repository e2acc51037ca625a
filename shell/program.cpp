// The program block both mains run.
#include "shell/program.h"

#include "platform/core/guard.h"
#include "platform/doc/fonts.h"

int RunProgram(int argc, char *argv[], const CreationList &forms)
{
    platform::FontConfigurationReader fonts;
    platform::Application app(argc, argv);
    fonts.listFonts();
    // The main window's closing ends the program, whatever else is open.
    app.setQuitOnLastWindowClosed(false);
    platform::installFontSubstitutes();

    forms.createAtStart(2);
    fonts.finish();

    if (!MainForm) {
        forms.free();
        return 1;
    }
    QObject::connect(MainForm, &TMainForm::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    MainForm->show();
    const int result = app.exec();
    // The forms go before the data module that closes the bank, while the
    // application object still stands. Also reached when a notice halts the
    // program from within a modal page: every loop has returned by now.
    forms.free();
    return result;
}
