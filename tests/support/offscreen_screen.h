// A screen of a given size for tests on the offscreen platform, whose own screen
// is 800 by 800: the forms are then placed as on a student's desktop.
#pragma once

namespace testing_support {

// Call before the application object is made. Does nothing unless the tests run
// on the offscreen platform.
void useOffscreenScreen(int width, int height);

} // namespace testing_support
