#pragma once
// One private X desktop (an X server with its window manager) for a whole
// test suite: made before the suite's first test, ended after its last.
// Desktop is the suite's desktop class, with start() telling whether it came
// up; desktop is null when it did not, and each suite decides what then.

#include <gtest/gtest.h>

template <class Desktop>
class DesktopSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        desktop = new Desktop;
        if (!desktop->start()) {
            delete desktop;
            desktop = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete desktop;
        desktop = nullptr;
    }

    static inline Desktop* desktop = nullptr;
};
