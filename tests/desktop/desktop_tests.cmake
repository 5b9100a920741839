# Desktop tests: the desktop device under a real X server. Each window test
# runs on an Xvfb of its own, which private_display.sh starts with the test
# and ends with it, with whatever the test left running, pass or fail.

# The page image and what a frame redraws: no display needed.
add_executable(tk_screen_image_tests ${CMAKE_CURRENT_LIST_DIR}/screen_image_test.cpp)
target_link_libraries(tk_screen_image_tests PRIVATE tk_desktop GTest::gtest GTest::gtest_main)
gtest_discover_tests(tk_screen_image_tests DISCOVERY_TIMEOUT 60)

# The device's real time: where its clock starts, how long empty key reads
# wait, what ends a wait; and the keys it makes of freeglut's. No display
# needed either. A wait that misses what ends it fails its test, with a
# message, well before the time-out.
add_executable(tk_desktop_time_tests ${CMAKE_CURRENT_LIST_DIR}/desktop_clock_test.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/desktop_keys_test.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/desktop_wait_test.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/key_read_wait_test.cpp)
target_link_libraries(tk_desktop_time_tests PRIVATE tk_desktop GTest::gtest GTest::gtest_main)
gtest_discover_tests(tk_desktop_time_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 30)

# The test build fails without them (tools/setup.sh --tests installs them).
find_program(TK_XVFB Xvfb REQUIRED)
find_program(TK_XDOTOOL xdotool REQUIRED)
set(TK_PRIVATE_DISPLAY ${CMAKE_CURRENT_LIST_DIR}/private_display.sh)
set(tk_on_display ${TK_PRIVATE_DISPLAY} -screen 0 1280x1024x24 -nolisten tcp -noreset --)

# The runner itself: the server and what the test left end with the test.
add_test(NAME desktop_private_display
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/private_display_test.sh ${TK_PRIVATE_DISPLAY})
set_tests_properties(desktop_private_display PROPERTIES TIMEOUT 300)

# A GL fault shows in a debug build (skipped in others).
add_executable(tk_gl_check_tests ${CMAKE_CURRENT_LIST_DIR}/gl_check_test.cpp)
target_link_libraries(tk_gl_check_tests PRIVATE tk_desktop GTest::gtest GTest::gtest_main)
add_test(NAME desktop_gl_check COMMAND ${tk_on_display} $<TARGET_FILE:tk_gl_check_tests>)
set_tests_properties(desktop_gl_check PROPERTIES TIMEOUT 120 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")

add_executable(tk_desktop_probe ${CMAKE_CURRENT_LIST_DIR}/desktop_probe.cpp)
target_link_libraries(tk_desktop_probe PRIVATE tk_desktop)

add_executable(tk_desktop_tests ${CMAKE_CURRENT_LIST_DIR}/desktop_test.cpp)
target_link_libraries(tk_desktop_tests PRIVATE GTest::gtest GTest::gtest_main X11::X11)
target_compile_definitions(tk_desktop_tests PRIVATE TK_DESKTOP_PROBE="$<TARGET_FILE:tk_desktop_probe>"
  TK_TIKKERDOOS="$<TARGET_FILE:tikkerdoos>")
add_dependencies(tk_desktop_tests tk_desktop_probe tikkerdoos)

# One ctest each, on a display of its own: a loaded machine makes each of
# them slow, and their sum slower than any one time-out should be.
set_property(TARGET tk_desktop_tests PROPERTY CROSSCOMPILING_EMULATOR ${tk_on_display})
gtest_discover_tests(tk_desktop_tests DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                     PROPERTIES TIMEOUT 300)

# The whole program through every menu entry in one run, its sound into a
# wave file through OpenAL Soft's wave backend.
add_executable(tk_end_to_end_tests ${CMAKE_CURRENT_LIST_DIR}/end_to_end_test.cpp)
target_link_libraries(tk_end_to_end_tests PRIVATE tk_platform GTest::gtest GTest::gtest_main X11::X11)
target_compile_definitions(tk_end_to_end_tests PRIVATE
  TK_TIKKERDOOS="$<TARGET_FILE:tikkerdoos>" TK_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
add_dependencies(tk_end_to_end_tests tikkerdoos)
add_test(NAME desktop_end_to_end COMMAND ${tk_on_display} $<TARGET_FILE:tk_end_to_end_tests>)
set_tests_properties(desktop_end_to_end PROPERTIES TIMEOUT 600)

# The real program's start-up failures before its window: one line each.
add_test(NAME desktop_start_failures
         COMMAND ${CMAKE_COMMAND} -DTK_PROGRAM=$<TARGET_FILE:tikkerdoos> -DTK_PRIVATE_DISPLAY=${TK_PRIVATE_DISPLAY}
                 -DTK_WORK=${CMAKE_BINARY_DIR}/start_failures_test
                 -P ${CMAKE_CURRENT_LIST_DIR}/start_failures_test.cmake)
set_tests_properties(desktop_start_failures PROPERTIES TIMEOUT 300)
