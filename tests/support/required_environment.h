#pragma once
// What an end-to-end test needs of the machine (an X server, a window
// manager, a CUPS scheduler, the accessibility bus, a tool) may be missing
// on a developer's machine; there the test skips and says what is missing.
// CI and scripts/test set STAVORA_REQUIRE_E2E=1: then the same gap fails the
// test, so a run that could not start its end-to-end suites cannot pass.
//
// Use it as GTEST_SKIP(), in a function returning void:
//   if (!desktop)
//       STAVORA_UNAVAILABLE() << "no X server with a window manager";

#include <QtGlobal>

#include <gtest/gtest.h>

inline bool endToEndRequired()
{
    return qEnvironmentVariableIntValue("STAVORA_REQUIRE_E2E") != 0;
}

#define STAVORA_UNAVAILABLE()                                                                               \
    return ::testing::internal::AssertHelper(::endToEndRequired() ? ::testing::TestPartResult::kFatalFailure \
                                                                   : ::testing::TestPartResult::kSkip,       \
                                             __FILE__, __LINE__,                                             \
                                             ::endToEndRequired() ? "STAVORA_REQUIRE_E2E=1, but unavailable" \
                                                                  : "Skipped")                               \
        = ::testing::Message()
