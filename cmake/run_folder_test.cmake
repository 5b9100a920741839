# Test of the run folder: a second fill leaves changed and added files alone
# and brings back only what is missing.
#   cmake -DTK_FILL_SCRIPT=.../run_folder.cmake -DTK_WORK=DIR -P run_folder_test.cmake
file(REMOVE_RECURSE ${TK_WORK})
set(data ${TK_WORK}/data)
set(run ${TK_WORK}/run)
file(WRITE ${data}/Morsetxt/Welkom.txt "cq cq de pa0xyz")
file(WRITE ${data}/Morseles/les1.txt "ETAN")
file(WRITE ${data}/Inifiles/.gitkeep "")
file(WRITE ${data}/temp/.gitkeep "")
file(WRITE ${TK_WORK}/font.ttf "font")

function(fill)
  execute_process(COMMAND ${CMAKE_COMMAND} -DTK_DATA_DIR=${data} -DTK_RUN_DIR=${run}
                          -DTK_FONT=${TK_WORK}/font.ttf -P ${TK_FILL_SCRIPT}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "fill failed: ${result}")
  endif()
endfunction()

function(expect_file path content)
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "missing: ${path}")
  endif()
  file(READ ${path} got)
  if(NOT got STREQUAL content)
    message(FATAL_ERROR "${path}: expected [${content}], got [${got}]")
  endif()
endfunction()

fill()
expect_file(${run}/Lucon.ttf "font")
expect_file(${run}/Morsetxt/Welkom.txt "cq cq de pa0xyz")
foreach(folder Inifiles temp)
  if(NOT IS_DIRECTORY ${run}/${folder})
    message(FATAL_ERROR "folder ${folder} not made")
  endif()
endforeach()
if(EXISTS ${run}/Inifiles/.gitkeep)
  message(FATAL_ERROR ".gitkeep copied")
endif()

# The user changes, adds and deletes; the source changes too.
file(WRITE ${run}/Morsetxt/Welkom.txt "my own text")
file(WRITE ${run}/Lucon.ttf "my font")
file(WRITE ${run}/Inifiles/Fontnr.ini "20 10 10")
file(REMOVE ${run}/Morseles/les1.txt)
file(WRITE ${data}/Morsetxt/Welkom.txt "new sample")

fill()
expect_file(${run}/Morsetxt/Welkom.txt "my own text")
expect_file(${run}/Lucon.ttf "my font")
expect_file(${run}/Inifiles/Fontnr.ini "20 10 10")
expect_file(${run}/Morseles/les1.txt "ETAN")
file(REMOVE_RECURSE ${TK_WORK})
