/*
 * Gives TMainForm's four launcher click handlers bodies that do nothing but append the handler's
 * own name to one shared list, so a test can read which launchers ran and in what order.
 */
#include "launcher_stubs.h"

#include "shell/main.h"

namespace shell_testing {
QStringList &launcherCalls()
{
    // Function-local static: made on the first call and shared by every test in the process;
    // nothing here ever clears it.
    static QStringList calls;
    return calls;
}
} // namespace shell_testing

void TMainForm::mimgFixedClick() { shell_testing::launcherCalls() << QStringLiteral("mimgFixedClick"); }
void TMainForm::mimgRandomClick() { shell_testing::launcherCalls() << QStringLiteral("mimgRandomClick"); }
void TMainForm::mimgRepeatClick() { shell_testing::launcherCalls() << QStringLiteral("mimgRepeatClick"); }
void TMainForm::mimgStartBishiClick() { shell_testing::launcherCalls() << QStringLiteral("mimgStartBishiClick"); }
