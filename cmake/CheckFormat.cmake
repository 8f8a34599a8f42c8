# Fails when a C++ source of the tree is not in the layout of the checked-in .clang-format, and
# names each such file with the command that lays it out. Run as
#   cmake -DSOURCE_DIR=<the tree> -DCLANG_FORMAT=<clang-format> -P CheckFormat.cmake

if(NOT SOURCE_DIR OR NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "CheckFormat.cmake: pass -DSOURCE_DIR=<the tree>")
endif()
if(NOT CLANG_FORMAT)
  message(FATAL_ERROR "clang-format is not installed: scripts/deps installs it")
endif()

set(globs)
foreach(folder src tests tools updater bench fuzz)
  foreach(ext cpp h hpp cc c)
    list(APPEND globs "${SOURCE_DIR}/${folder}/*.${ext}")
  endforeach()
endforeach()
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" ${globs})
list(SORT sources)

set(unformatted)
set(batch)
set(batch_size 0)
macro(check_batch)
  if(batch)
    execute_process(COMMAND "${CLANG_FORMAT}" --dry-run --Werror ${batch}
                    WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      # Only the files the tool complained about: its messages start with "<file>:<line>:".
      foreach(file IN LISTS batch)
        string(FIND "${err}" "${file}:" at)
        if(at GREATER -1)
          list(APPEND unformatted "${file}")
        endif()
      endforeach()
    endif()
    set(batch)
    set(batch_size 0)
  endif()
endmacro()

foreach(file IN LISTS sources)
  list(APPEND batch "${file}")
  math(EXPR batch_size "${batch_size} + 1")
  if(batch_size EQUAL 100)
    check_batch()
  endif()
endforeach()
check_batch()

list(LENGTH sources checked)
if(unformatted)
  list(LENGTH unformatted count)
  string(REPLACE ";" "\n  " listing "${unformatted}")
  message(FATAL_ERROR "${count} of ${checked} sources are not laid out by .clang-format:\n  ${listing}\n"
                      "Lay them out with:  clang-format -i <file>")
endif()
message(STATUS "${checked} sources laid out by .clang-format")
