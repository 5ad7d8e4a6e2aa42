# The key-press-to-PDF benchmark: drives hotkey-host of a main-project build
# (see hotkey_bench.cpp) on a private X server.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core)
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_XCB REQUIRED IMPORTED_TARGET xcb xcb-xtest xcb-keysyms)
add_executable(hotkey_bench ${CMAKE_CURRENT_LIST_DIR}/hotkey_bench.cpp)
target_compile_definitions(hotkey_bench PRIVATE STAVORA_SOURCE_DIR="${CMAKE_CURRENT_LIST_DIR}/..")
target_include_directories(hotkey_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(hotkey_bench PRIVATE Qt6::Core PkgConfig::BENCH_XCB benchmark::benchmark)
set_target_properties(hotkey_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
# The test build presses the key once through its own hotkey-host, so the
# benchmark cannot rot.
if(STAVORA_TESTS AND TARGET hotkey-host AND TARGET xwindow-probe AND TARGET DemoBridge)
  add_dependencies(hotkey_bench hotkey-host xwindow-probe DemoBridge)
  if(TARGET stavora_pictures)
    add_dependencies(hotkey_bench stavora_pictures)
  endif()
  add_test(NAME hotkey_bench_smoke COMMAND hotkey_bench --presses=1)
  set_tests_properties(hotkey_bench_smoke PROPERTIES ENVIRONMENT
    "STAVORA_BUILD_DIR=${CMAKE_BINARY_DIR};ASAN_OPTIONS=detect_leaks=0")
endif()
