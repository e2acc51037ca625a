// Test stand-ins for the program's launchers: each click is recorded by name.
#pragma once

#include <QStringList>

namespace shell_testing {
QStringList &launcherCalls();
}
