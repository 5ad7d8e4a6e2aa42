# The key-press-to-PDF benchmark: drives hotkey-host of a main-project build
# (see hotkey_bench.cpp) on a private X server.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core)
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_XCB REQUIRED IMPORTED_TARGET xcb xcb-xtest xcb-keysyms)
add_executable(hotkey_bench ${CMAKE_CURRENT_LIST_DIR}/hotkey_bench.cpp)
target_compile_definitions(hotkey_bench PRIVATE STAVORA_SOURCE_DIR="${CMAKE_CURRENT_LIST_DIR}/..")
target_link_libraries(hotkey_bench PRIVATE Qt6::Core PkgConfig::BENCH_XCB benchmark::benchmark)
