# End to end through the real OpenAL Soft: its wave-file backend stands in
# for a sound card, so the test needs no audio hardware. Its own executable,
# since tk_tests never links OpenAL.
set(TK_OPENAL_TEST_DIR ${CMAKE_BINARY_DIR}/openal_test)
file(MAKE_DIRECTORY ${TK_OPENAL_TEST_DIR})
set(TK_WAVE_FILE ${TK_OPENAL_TEST_DIR}/output.wav)
# Plain 16-bit stereo at the stream's own rate, nothing added by the mixer.
file(WRITE ${TK_OPENAL_TEST_DIR}/wave.conf
  "[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\nsample-type = int16\n"
  "dither = false\noutput-limiter = false\nhrtf = false\n\n[wave]\nfile = ${TK_WAVE_FILE}\n")
# OpenAL Soft's null backend: a device that plays nothing.
file(WRITE ${TK_OPENAL_TEST_DIR}/null.conf "[general]\ndrivers = null\n")
# The wave backend without a file opens nothing: a machine without a device.
file(WRITE ${TK_OPENAL_TEST_DIR}/no_device.conf "[general]\ndrivers = wave\n\n[wave]\nfile =\n")

add_executable(tk_openal_tests ${CMAKE_CURRENT_LIST_DIR}/openal_output_test.cpp)
target_link_libraries(tk_openal_tests PRIVATE tk_openal tk_logic GTest::gtest GTest::gtest_main)
target_compile_definitions(tk_openal_tests PRIVATE TK_WAVE_FILE="${TK_WAVE_FILE}")

add_test(NAME openal_wave_output
  COMMAND tk_openal_tests --gtest_filter=OpenALOutput.PlaysTheStreamIntoAWaveFile)
set_tests_properties(openal_wave_output PROPERTIES
  ENVIRONMENT "ALSOFT_CONF=${TK_OPENAL_TEST_DIR}/wave.conf" RUN_SERIAL TRUE TIMEOUT 60)
add_test(NAME openal_no_device
  COMMAND tk_openal_tests --gtest_filter=OpenALOutput.WithoutADeviceOpenGives111)
set_tests_properties(openal_no_device PROPERTIES
  ENVIRONMENT "ALSOFT_CONF=${TK_OPENAL_TEST_DIR}/no_device.conf")
add_test(NAME openal_fault_check
  COMMAND tk_openal_tests --gtest_filter=OpenALOutput.AnALFaultEndsADebugBuild)
set_tests_properties(openal_fault_check PROPERTIES
  ENVIRONMENT "ALSOFT_CONF=${TK_OPENAL_TEST_DIR}/null.conf" SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
