// The main() of a Qt Test program: the programs' own application object (the
// event guard, Qt's Chinese texts, the display choice) around one test object.
//   ORAVIK_TEST_MAIN(tst_x)                 on the platform's own screen
//   ORAVIK_TEST_MAIN_STUDENT_SCREEN(tst_x)  on a 1024 by 768 screen, where the
//                                           forms are placed as on a student's desktop
// A test program that is also started as a helper process by its own cases
// writes its main() itself and ends it with testing_support::runTests<tst_x>().
#pragma once

#include "platform/core/guard.h"
#include "tests/support/offscreen_screen.h"

#include <QTest>

namespace testing_support {

enum class TestScreen {
    Platform, // the offscreen platform's own 800 by 800 screen
    Student,  // 1024 by 768
};

template <class Test> int runTests(int argc, char **argv, TestScreen screen = TestScreen::Platform)
{
    if (screen == TestScreen::Student)
        useOffscreenScreen(1024, 768);
    platform::Application app(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace testing_support

#define ORAVIK_TEST_MAIN(TestClass)                                                                                    \
    int main(int argc, char **argv) { return testing_support::runTests<TestClass>(argc, argv); }

#define ORAVIK_TEST_MAIN_STUDENT_SCREEN(TestClass)                                                                     \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        return testing_support::runTests<TestClass>(argc, argv, testing_support::TestScreen::Student);                 \
    }
