// The characters a Chinese text is most likely to hold, for work done ahead
// of the first text (reading their metrics from a face).
#pragma once

#include <QString>

namespace platform {

// The first level of GB 2312 (3755 characters), the commonly used ones.
const QString &commonCharacters();

} // namespace platform
