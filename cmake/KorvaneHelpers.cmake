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
# tests/CMakeLists.txt). A test whose definitions differ (one in a subfolder) still builds: the
# compiler then reads the headers' text, and -Winvalid-pch says so.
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

# korvane_add_test(NAME tst_x SOURCES a.cpp ... DEPENDS lib ... [LABELS unit] [WIDGET])
function(korvane_add_test)
  # WIDGET: offscreen widgets. XDISPLAY: a real X server (Xvfb, no compositor) for what only a
  # display shows, such as window stacking and translucency.
  cmake_parse_arguments(T "WIDGET;XDISPLAY" "NAME" "SOURCES;DEPENDS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  korvane_target_defaults(${T_NAME})
  korvane_test_optimisation(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_DEPENDS})
  # Every test reaches the shared helpers under tests/ ("support/testPictures.h", ...) and
  # leaves its pictures in the build tree unless KORVANE_TEST_PICTURES names another folder.
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${T_NAME} PRIVATE KORVANE_TEST_PICTURE_ROOT="${CMAKE_BINARY_DIR}/test-shots")
  korvane_test_precompiled_headers(${T_NAME} "${T_DEPENDS}")
  if(T_XDISPLAY)
    find_program(KORVANE_XVFB_RUN xvfb-run)
    if(NOT KORVANE_XVFB_RUN)
      message(FATAL_ERROR "xvfb-run is needed by ${T_NAME} (scripts/deps installs the xvfb package)")
    endif()
    add_test(NAME ${T_NAME} COMMAND ${KORVANE_XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${T_NAME}>)
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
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
