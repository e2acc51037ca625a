// What both shell fuzzers share: a scratch wine prefix of their own for the
// process (WINEPREFIX points at it), quiet warnings, and the code-page module
// compiled in rather than loaded.
#pragma once

#include <QString>

namespace fuzzing {

// Makes the scratch folder (once per process) and returns it; the prefix is
// <scratch>/p1/p2/prefix, so that folders above drive C lie within the scratch
// folder too. Removed when the process ends normally.
QString scratchFolder();

} // namespace fuzzing
