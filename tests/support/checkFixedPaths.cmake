# Fails when a test source writes to a fixed absolute path, such as a picture saved straight into
# /tmp: such a test breaks on a machine where the folder is missing, and two runs overwrite each
# other's files. Run as  cmake -DTESTS_DIR=<tests folder> -P checkFixedPaths.cmake
#
# A line is flagged when
#   - it calls save, mkpath, mkdir, QFile, QSaveFile, open, copy, rename or QDir with a string
#     literal starting with "/" (or QDir::tempPath()) as the first argument, or
#   - it keeps a path under /tmp (or QDir::tempPath()) in a variable or returns it,
# unless it is a comment or a row of a data table (QTest::newRow / addRow, or a line going on
# with "<<"): there a path is only an input to the code under test.

if(NOT TESTS_DIR OR NOT IS_DIRECTORY "${TESTS_DIR}")
  message(FATAL_ERROR "checkFixedPaths.cmake: pass -DTESTS_DIR=<the tests folder>")
endif()

set(literal_start "(QStringLiteral|QLatin1String|QLatin1StringView|QString|QByteArray|u8|u)?[ \t(]*")
set(write_call "(save|mkpath|mkdir|QFile|QSaveFile|open|copy|rename|QDir)[ \t]*\\([ \t]*")
set(write_rule "${write_call}(${literal_start}\"/|QDir::tempPath\\(\\))")
set(keep_rule "([^=!<>]=[^=]|return[ \t(]).*(\"/tmp[/\"]|QDir::tempPath\\(\\))")
set(skip_rule "^[ \t]*(//|\\*|<<)|QTest::(newRow|addRow)")

# Characters CMake lists treat specially stand in as control characters while a file is split
# into lines, so every line stays one list item.
string(ASCII 1 semicolon)
string(ASCII 2 open_bracket)
string(ASCII 3 close_bracket)
string(ASCII 4 backslash)

file(GLOB_RECURSE sources RELATIVE "${TESTS_DIR}" "${TESTS_DIR}/*.cpp" "${TESTS_DIR}/*.h")
list(SORT sources)
set(found 0)
foreach(source IN LISTS sources)
  file(READ "${TESTS_DIR}/${source}" text)
  string(REPLACE "\\" "${backslash}" text "${text}")
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE "[" "${open_bracket}" text "${text}")
  string(REPLACE "]" "${close_bracket}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "${skip_rule}")
      continue()
    endif()
    if(line MATCHES "${write_rule}" OR line MATCHES "${keep_rule}")
      string(REPLACE "${backslash}" "\\" line "${line}")
      string(REPLACE "${semicolon}" ";" line "${line}")
      string(REPLACE "${open_bracket}" "[" line "${line}")
      string(REPLACE "${close_bracket}" "]" line "${line}")
      string(STRIP "${line}" line)
      message("tests/${source}:${number}: writes to a fixed absolute path:\n    ${line}")
      math(EXPR found "${found} + 1")
    endif()
  endforeach()
endforeach()

if(found GREATER 0)
  message(FATAL_ERROR "${found} line(s) above write to a fixed absolute path. Save a picture with "
    "korvane::test::saveTestPicture() or testPicturePath() from \"support/testPictures.h\" "
    "(<build>/test-shots/<test>/<name>.png, or under $KORVANE_TEST_PICTURES), and put any other "
    "file in a QTemporaryDir.")
endif()
list(LENGTH sources count)
message("checked ${count} test sources: no fixed absolute paths written")
