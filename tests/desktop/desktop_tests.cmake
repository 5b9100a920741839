# Desktop tests: the desktop device under a real X server. xvfb-run starts
# a private Xvfb (-a picks a free display), so they run beside other tests.

# The page image and what a frame redraws: no display needed.
add_executable(tk_screen_image_tests ${CMAKE_CURRENT_LIST_DIR}/screen_image_test.cpp)
target_link_libraries(tk_screen_image_tests PRIVATE tk_desktop GTest::gtest GTest::gtest_main)
gtest_discover_tests(tk_screen_image_tests DISCOVERY_TIMEOUT 60)

# The device's real time: where its clock starts, how long empty key reads
# wait, what ends a wait. No display needed either. A wait that misses what
# ends it fails its test, with a message, well before the time-out.
add_executable(tk_desktop_time_tests ${CMAKE_CURRENT_LIST_DIR}/desktop_clock_test.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/desktop_wait_test.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/key_read_wait_test.cpp)
target_link_libraries(tk_desktop_time_tests PRIVATE tk_desktop GTest::gtest GTest::gtest_main)
gtest_discover_tests(tk_desktop_time_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 30)

# The test build fails without them (tools/setup.sh --tests installs them).
find_program(TK_XVFB_RUN xvfb-run REQUIRED)
find_program(TK_XDOTOOL xdotool REQUIRED)

# A GL fault shows in a debug build (skipped in others).
add_executable(tk_gl_check_tests ${CMAKE_CURRENT_LIST_DIR}/gl_check_test.cpp)
target_link_libraries(tk_gl_check_tests PRIVATE tk_desktop GTest::gtest GTest::gtest_main)
add_test(NAME desktop_gl_check
         COMMAND ${TK_XVFB_RUN} -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" $<TARGET_FILE:tk_gl_check_tests>)
set_tests_properties(desktop_gl_check PROPERTIES TIMEOUT 120 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")

add_executable(tk_desktop_probe ${CMAKE_CURRENT_LIST_DIR}/desktop_probe.cpp)
target_link_libraries(tk_desktop_probe PRIVATE tk_desktop)

add_executable(tk_desktop_tests ${CMAKE_CURRENT_LIST_DIR}/desktop_test.cpp)
target_link_libraries(tk_desktop_tests PRIVATE GTest::gtest GTest::gtest_main X11::X11)
target_compile_definitions(tk_desktop_tests PRIVATE TK_DESKTOP_PROBE="$<TARGET_FILE:tk_desktop_probe>"
  TK_TIKKERDOOS="$<TARGET_FILE:tikkerdoos>")
add_dependencies(tk_desktop_tests tk_desktop_probe tikkerdoos)

add_test(NAME desktop_device
         COMMAND ${TK_XVFB_RUN} -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" $<TARGET_FILE:tk_desktop_tests>)
set_tests_properties(desktop_device PROPERTIES TIMEOUT 300)

# The whole program through every menu entry in one run, its sound into a
# wave file through OpenAL Soft's wave backend.
add_executable(tk_end_to_end_tests ${CMAKE_CURRENT_LIST_DIR}/end_to_end_test.cpp)
target_link_libraries(tk_end_to_end_tests PRIVATE tk_platform GTest::gtest GTest::gtest_main X11::X11)
target_compile_definitions(tk_end_to_end_tests PRIVATE
  TK_TIKKERDOOS="$<TARGET_FILE:tikkerdoos>" TK_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
add_dependencies(tk_end_to_end_tests tikkerdoos)
add_test(NAME desktop_end_to_end
         COMMAND ${TK_XVFB_RUN} -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset"
                 $<TARGET_FILE:tk_end_to_end_tests>)
set_tests_properties(desktop_end_to_end PROPERTIES TIMEOUT 600)

# The real program's start-up failures before its window: one line each.
add_test(NAME desktop_start_failures
         COMMAND ${CMAKE_COMMAND} -DTK_PROGRAM=$<TARGET_FILE:tikkerdoos> -DTK_XVFB_RUN=${TK_XVFB_RUN}
                 -DTK_WORK=${CMAKE_BINARY_DIR}/start_failures_test
                 -P ${CMAKE_CURRENT_LIST_DIR}/start_failures_test.cmake)
set_tests_properties(desktop_start_failures PROPERTIES TIMEOUT 300)
