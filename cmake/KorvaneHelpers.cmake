# Shared compile settings for every target of ours.
function(korvane_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
endfunction()

# The tests' own code is compiled for debugging (-Og after the build type's -O2): it runs the
# optimised libraries either way, and its objects, the largest share of a clean build, compile
# about a quarter faster. Their shared precompiled header is made the same way.
function(korvane_test_optimisation target)
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    target_compile_options(${target} PRIVATE -Og)
  endif()
endfunction()

# Precompiled third-party headers (Qt, QCoro, nlohmann-json): they are most of what every
# translation unit parses. Off for a build that wants to check each file's own includes.
option(KORVANE_PCH "Precompile the Qt, QCoro and JSON headers" ON)

# korvane_precompile_headers(target core): the header set of that layer, compiled for the target.
# Only the core layer has one: measured, the widget sources spend their time in our own headers
# and in code generation, and a widget set gained them nothing.
function(korvane_precompile_headers target set)
  if(KORVANE_PCH)
    target_precompile_headers(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/pch/${set}Pch.h>")
  endif()
endfunction()

# The tests of the core layer share one precompiled header instead of making one each. Qt's
# test header reads QT_GUI_LIB, QT_WIDGETS_LIB and QT_TESTCASE_BUILDDIR, so it is made in tests/
# with the definitions of the tests there (korvane_add_test_pch_donors() runs first in
# tests/CMakeLists.txt); the tests of its subfolders go without.
function(korvane_add_test_pch_donors)
  if(NOT KORVANE_PCH)
    return()
  endif()
  foreach(set core)
    set(donor korvane_test_pch_${set})
    set(stub "${CMAKE_CURRENT_BINARY_DIR}/${donor}.cpp")
    file(CONFIGURE OUTPUT "${stub}" CONTENT "// Compiles the shared test headers.\n")
    add_library(${donor} OBJECT "${stub}")
    korvane_target_defaults(${donor})
    korvane_test_optimisation(${donor})
    target_link_libraries(${donor} PRIVATE Qt6::Test korvane_${set})
    target_include_directories(${donor} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(${donor} PRIVATE KORVANE_TEST_PICTURE_ROOT="${CMAKE_BINARY_DIR}/test-shots")
    target_precompile_headers(${donor} PRIVATE
      "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/pch/${set}Pch.h>"
      "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/pch/testPch.h>")
  endforeach()
endfunction()

function(korvane_test_precompiled_headers target depends)
  # The shared header is made with tests/'s definitions; a subfolder's test could not use it.
  if(NOT CMAKE_CURRENT_SOURCE_DIR STREQUAL "${PROJECT_SOURCE_DIR}/tests")
    return()
  endif()
  if("korvane_ui" IN_LIST depends)
    return()
  elseif("korvane_core" IN_LIST depends OR "korvane_test_support" IN_LIST depends
         OR "korvane_devserver_lib" IN_LIST depends)
    set(donor korvane_test_pch_core)
  else()
    return()
  endif()
  if(TARGET ${donor})
    target_precompile_headers(${target} REUSE_FROM ${donor})
  endif()
endfunction()

# The test programs. A test file is linked into the shared program of its folder and libraries
# (korvane_<folder>_<libraries>, built as a unity build) and registered with KORVANE_TEST_MAIN;
# CTest runs it as "<program> <test name>". One program per test paid a moc pass, a link and
# its own copy of every header's inline code, most of a clean build. STANDALONE keeps a program
# of its own (a test with compile definitions or build order of its own); OWN_MAIN, one whose file
# has its own main() (a test that starts itself as a child process).
function(korvane_test_program_name out depends)
  set(parts)
  foreach(dep IN LISTS depends)
    string(REGEX REPLACE "^(korvane_|Qt6::|PkgConfig::)" "" dep "${dep}")
    list(APPEND parts "${dep}")
  endforeach()
  list(SORT parts)
  list(JOIN parts "_" joined)
  get_filename_component(folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  string(MAKE_C_IDENTIFIER "korvane_${folder}_${joined}" name)
  string(TOLOWER "${name}" name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# The compile and link settings every test program shares.
function(korvane_test_program_settings target depends)
  korvane_target_defaults(${target})
  korvane_test_optimisation(${target})
  target_link_libraries(${target} PRIVATE Qt6::Test ${depends})
  # Every test reaches the shared helpers under tests/ ("support/testPictures.h", ...) and
  # leaves its pictures in the build tree unless KORVANE_TEST_PICTURES names another folder.
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE KORVANE_TEST_PICTURE_ROOT="${CMAKE_BINARY_DIR}/test-shots")
  korvane_test_precompiled_headers(${target} "${depends}")
endfunction()

# Files per translation unit of a test program: measured on the widget tests, larger groups
# gain little more and leave cores idle at the end of the build.
set(KORVANE_TEST_UNITY_BATCH 6 CACHE STRING "Test files compiled together in one translation unit")

# korvane_add_test(NAME tst_x SOURCES a.cpp ... DEPENDS lib ... [LABELS unit] [WIDGET]
#                  [STANDALONE | OWN_MAIN])
function(korvane_add_test)
  # WIDGET: offscreen widgets. XDISPLAY: a real X server (Xvfb, no compositor) for what only a
  # display shows, such as window stacking and translucency.
  cmake_parse_arguments(T "WIDGET;XDISPLAY;STANDALONE;OWN_MAIN" "NAME" "SOURCES;DEPENDS;LABELS" ${ARGN})
  if(T_OWN_MAIN OR T_STANDALONE)
    add_executable(${T_NAME} ${T_SOURCES})
    korvane_test_program_settings(${T_NAME} "${T_DEPENDS}")
    if(T_STANDALONE)
      target_link_libraries(${T_NAME} PRIVATE korvane_test_entry)
    endif()
    set(program ${T_NAME})
    set(arguments)
  else()
    korvane_test_program_name(program "${T_DEPENDS}")
    if(NOT TARGET ${program})
      add_executable(${program})
      korvane_test_program_settings(${program} "${T_DEPENDS}")
      target_link_libraries(${program} PRIVATE korvane_test_entry)
      set_target_properties(${program} PROPERTIES
        UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KORVANE_TEST_UNITY_BATCH})
      # A test class holding a file-local type is fine in its own .cpp; GCC only warns because
      # the unity build includes that .cpp into another file.
      target_compile_options(${program} PRIVATE -Wno-subobject-linkage)
    endif()
    target_sources(${program} PRIVATE ${T_SOURCES})
    set(arguments ${T_NAME})
  endif()
  if(T_XDISPLAY)
    find_program(KORVANE_XVFB_RUN xvfb-run)
    if(NOT KORVANE_XVFB_RUN)
      message(FATAL_ERROR "xvfb-run is needed by ${T_NAME} (scripts/deps installs the xvfb package)")
    endif()
    add_test(NAME ${T_NAME} COMMAND ${KORVANE_XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${program}> ${arguments})
  else()
    add_test(NAME ${T_NAME} COMMAND ${program} ${arguments})
  endif()
  set(labels ${T_LABELS})
  if(NOT labels)
    set(labels unit)
  endif()
  set(env "TZ=Europe/Istanbul;LC_ALL=C.UTF-8")
  # A client built without an injected environment keeps its offline database here, never in
  # the real user's folder.
  list(APPEND env "APPDATA=${CMAKE_BINARY_DIR}/test-appdata/${T_NAME}")
  if(T_WIDGET)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  elseif(T_XDISPLAY)
    list(APPEND env "QT_QPA_PLATFORM=xcb")
  endif()
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${labels}" ENVIRONMENT "${env}" TIMEOUT 300)
endfunction()
