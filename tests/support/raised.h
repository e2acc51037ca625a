// What a step raised: the message of the platform::Error it threw, or an empty
// text when it ran to its end. Any other exception goes on to the test.
#pragma once

#include "platform/core/error.h"

#include <QString>
#include <functional>

namespace testing_support {

inline QString raised(const std::function<void()> &step)
{
    try {
        step();
    } catch (const platform::Error &e) {
        return e.message();
    }
    return QString();
}

} // namespace testing_support
