# The start-up failures that end the real program before its window: each
# says in one line of its own on standard error what is wrong, and the
# program ends with its status.
#   cmake -DTK_PROGRAM=... -DTK_PRIVATE_DISPLAY=... -DTK_WORK=DIR -P start_failures_test.cmake
file(REMOVE_RECURSE ${TK_WORK})
file(MAKE_DIRECTORY ${TK_WORK})
# OpenAL Soft's wave backend without a file opens no device; its OSS backend
# on a plain file opens one, on which no context can be made.
file(WRITE ${TK_WORK}/silent.conf "[general]\ndrivers = null\n")
file(WRITE ${TK_WORK}/no_device.conf "[general]\ndrivers = wave\n\n[wave]\nfile =\n")
file(WRITE ${TK_WORK}/not_a_sound_card "")
file(WRITE ${TK_WORK}/no_context.conf "[general]\ndrivers = oss\n\n[oss]\ndevice = ${TK_WORK}/not_a_sound_card\n")
# Each on an Xvfb of its own that ends with it: the status is the program's.
set(xvfb ${TK_PRIVATE_DISPLAY} -screen 0 1280x1024x24 -nolisten tcp --)
set(sound_advice "see Sound in the README, and ALSOFT_LOGLEVEL=3 shows why\\.")
set(display_advice "the trainer needs an X desktop with OpenGL\\.")

set(failures 0)
# case NAME STATUS LINE_REGEX COMMAND...
function(case name status line)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=ALSOFT_DRIVERS --unset=ALSOFT_LOGLEVEL ${ARGN}
                  RESULT_VARIABLE got ERROR_VARIABLE err OUTPUT_QUIET TIMEOUT 120)
  # A ";" would split the lines into list items.
  string(REPLACE ";" "<semicolon>" lines "${err}")
  string(REPLACE ";" "<semicolon>" line "${line}")
  string(REGEX MATCHALL "(^|\n)tikkerdoos:[^\n]*" own "${lines}")
  list(LENGTH own count)
  string(STRIP "${own}" own)
  if(NOT got STREQUAL status OR NOT count EQUAL 1 OR NOT own MATCHES "^${line}$")
    message(SEND_ERROR "${name}: status ${got} (expected ${status}), ${count} own lines (expected 1):\n${err}")
  endif()
endfunction()

case("no display" 1 "tikkerdoos: no X display \\(DISPLAY is not set\\); ${display_advice}"
     --unset=DISPLAY ${TK_PROGRAM})
case("a display that cannot be opened" 1
     "tikkerdoos: cannot open the X display \":[0-9]+\"; ${display_advice}"
     DISPLAY=:9999 ${TK_PROGRAM})
case("a display without OpenGL" 1
     "tikkerdoos: the X display \":[0-9]+\" has no OpenGL \\(GLX\\); ${display_advice}"
     ALSOFT_CONF=${TK_WORK}/silent.conf ${TK_PRIVATE_DISPLAY} -extension GLX -nolisten tcp -- ${TK_PROGRAM})
case("no sound device" 111 "tikkerdoos: no sound device could be opened; ${sound_advice}"
     ALSOFT_CONF=${TK_WORK}/no_device.conf ${xvfb} ${TK_PROGRAM})
case("no audio context" 222
     "tikkerdoos: a sound device opened, but no audio context could be made on it; ${sound_advice}"
     ALSOFT_CONF=${TK_WORK}/no_context.conf ${xvfb} ${TK_PROGRAM})
file(REMOVE_RECURSE ${TK_WORK})
