// penexam's program block: creates the data module and the forms in their order,
// each creation guarded so that a failure shows the standard error box and the
// start goes on, then runs the message loop until the main window closes.
#include "bank/DM.h"
#include "platform/core/guard.h"
#include "shell/main.h"
#include "shell/paper_choice.h"

int main(int argc, char *argv[])
{
    platform::Application app(argc, argv);
    // The main window's closing ends the program, whatever else is open.
    app.setQuitOnLastWindowClosed(false);

    platform::guard([] { DM_Exam = new TDM_Exam(); });
    platform::guard([] { MainForm = new TMainForm(); });
    platform::guard([] { fmPaperChoice = new TfmPaperChoice(); });

    if (!MainForm)
        return 1;
    QObject::connect(MainForm, &TMainForm::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    MainForm->show();
    return app.exec();
}
