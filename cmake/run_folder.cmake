# The run folder (build/run): the executables, "Lucon.ttf" and the folders of
# data/. Filled on every build, but a file is only copied when it is missing,
# so what the user put or changed there (settings, messages, lessons) stays.
#
# Included by CMakeLists.txt it defines the target; run with -P it copies.

if(CMAKE_SCRIPT_MODE_FILE)
  # -DTK_DATA_DIR=... -DTK_RUN_DIR=... -DTK_FONT=...
  file(MAKE_DIRECTORY ${TK_RUN_DIR})
  if(NOT EXISTS ${TK_RUN_DIR}/Lucon.ttf)
    if(EXISTS ${TK_FONT})
      file(COPY_FILE ${TK_FONT} ${TK_RUN_DIR}/Lucon.ttf)
    else()
      message(WARNING "${TK_FONT} is missing (Debian package fonts-dejavu-core): no Lucon.ttf")
    endif()
  endif()
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${TK_DATA_DIR} ${TK_DATA_DIR}/*)
  list(SORT entries)
  foreach(entry ${entries})
    get_filename_component(name ${entry} NAME)
    if(name MATCHES "^\\.")
      continue()  # .gitkeep only keeps an empty folder in git
    endif()
    set(target ${TK_RUN_DIR}/${entry})
    if(IS_DIRECTORY ${TK_DATA_DIR}/${entry})
      file(MAKE_DIRECTORY ${target})
    elseif(NOT EXISTS ${target})
      file(COPY_FILE ${TK_DATA_DIR}/${entry} ${target})
    endif()
  endforeach()
  return()
endif()

set(TK_RUN_FONT /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf)
add_custom_target(tk_run_folder ALL
  COMMAND ${CMAKE_COMMAND} -DTK_DATA_DIR=${CMAKE_SOURCE_DIR}/data -DTK_RUN_DIR=${TK_RUN_DIR}
          -DTK_FONT=${TK_RUN_FONT} -P ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Filling the run folder ${TK_RUN_DIR} (missing files only)"
  VERBATIM)
