// penexam's program block: creates the data module and the forms in their order,
// each creation guarded so that a failure shows the standard error box and the
// start goes on, then runs the message loop until the main window closes and
// frees the forms and the data module in the reverse order.
#include "platform/core/guard.h"
#include "platform/doc/rvstyle.h"
#include "shell/main.h"
#include "written/penexam_forms.h"

int main(int argc, char *argv[])
{
    platform::FontConfigurationReader fonts;
    platform::Application app(argc, argv);
    fonts.listFonts();
    // The main window's closing ends the program, whatever else is open.
    app.setQuitOnLastWindowClosed(false);
    platform::installFontSubstitutes();

    CreatePenexamForms();
    fonts.finish();

    if (!MainForm) {
        FreePenexamForms();
        return 1;
    }
    QObject::connect(MainForm, &TMainForm::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    MainForm->show();
    const int result = app.exec();
    // The forms go before the data module that closes the bank, while the
    // application object still stands.
    FreePenexamForms();
    return result;
}
