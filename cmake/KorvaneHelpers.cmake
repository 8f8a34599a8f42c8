# Shared compile settings for every target of ours.
function(korvane_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
endfunction()

# korvane_add_test(NAME tst_x SOURCES a.cpp ... DEPENDS lib ... [LABELS unit] [WIDGET])
function(korvane_add_test)
  # WIDGET: offscreen widgets. XDISPLAY: a real X server (Xvfb, no compositor) for what only a
  # display shows, such as window stacking and translucency.
  cmake_parse_arguments(T "WIDGET;XDISPLAY" "NAME" "SOURCES;DEPENDS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  korvane_target_defaults(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_DEPENDS})
  # Every test reaches the shared helpers under tests/ ("support/testPictures.h", ...) and
  # leaves its pictures in the build tree unless KORVANE_TEST_PICTURES names another folder.
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${T_NAME} PRIVATE KORVANE_TEST_PICTURE_ROOT="${CMAKE_BINARY_DIR}/test-shots")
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
