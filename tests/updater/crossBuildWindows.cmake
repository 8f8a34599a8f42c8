# Configures and builds KorvaneUpdater.exe for Windows with mingw-w64 in a build folder of its
# own. Warnings fail the build: no other build compiles the Windows layer.
# With FAKE_APP_SOURCE and COMPILER it also builds the fake installed application for Windows.
# cmake -DSOURCE=<updater> -DBINARY=<dir> -DTOOLCHAIN=<file> -DGENERATOR=<name> [-DMAKE_PROGRAM=<path>]
#       [-DFAKE_APP_SOURCE=<file> -DCOMPILER=<mingw g++>] -P crossBuildWindows.cmake
foreach(required SOURCE BINARY TOOLCHAIN GENERATOR)
  if(NOT ${required})
    message(FATAL_ERROR "${required} is not set")
  endif()
endforeach()

set(configure ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G ${GENERATOR}
  -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS=-Werror")
if(MAKE_PROGRAM)
  list(APPEND configure -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
endif()
execute_process(COMMAND ${configure} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring the Windows build failed")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "building KorvaneUpdater.exe failed")
endif()

file(READ ${BINARY}/KorvaneUpdater.exe start LIMIT 2 HEX)
if(NOT start STREQUAL "4d5a")
  message(FATAL_ERROR "KorvaneUpdater.exe is no Windows executable")
endif()

if(FAKE_APP_SOURCE)
  set(fake_app ${BINARY}/korvane_fake_installed_app.exe)
  if(${FAKE_APP_SOURCE} IS_NEWER_THAN ${fake_app})
    execute_process(COMMAND ${COMPILER} -std=c++17 -O1 -static -Wall -Wextra -Werror
      ${FAKE_APP_SOURCE} -o ${fake_app} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "building the fake application for Windows failed")
    endif()
  endif()
endif()
