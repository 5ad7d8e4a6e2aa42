# A test that skips because the machine lacks something (an X server, a
# window manager, CUPS, a tool, root) must say so through
# STAVORA_UNAVAILABLE(), which fails under STAVORA_REQUIRE_E2E=1; a plain
# GTEST_SKIP() for such a reason would let CI pass without running it.
file(GLOB_RECURSE sources "${ROOT}/tests/*.cpp" "${ROOT}/tests/*.h")
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "GTEST_SKIP\\(\\)")
  foreach(line IN LISTS lines)
    string(TOLOWER "${line}" lower)
    # The hosted tests' own runs skip in the process that is not theirs.
    if(lower MATCHES "started by|already hosted|recorded to|own run")
      continue()
    endif()
    if(lower MATCHES "x server|display|window manager|icewm|xvfb|xdotool|cups|accessib|at-spi|pdftoppm|pdftotext|zxing|root|nobody|not installed|missing|unavailable|no [a-z-]+ (on|in) path")
      string(APPEND found "\n${source}: ${line}")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "machine gaps skipped with GTEST_SKIP() in place of STAVORA_UNAVAILABLE():${found}")
endif()
