# Shared precompiled wxWidgets headers: one object library compiles them once and
# every window target reuses the result.
add_library(vendrix_wxpch OBJECT ${CMAKE_SOURCE_DIR}/cmake/wxpch.cpp)
target_link_libraries(vendrix_wxpch PUBLIC wx::gui)
target_precompile_headers(vendrix_wxpch PRIVATE <wx/wxprec.h> <wx/wx.h>)

function(vendrix_wx_pch target)
  target_precompile_headers(${target} REUSE_FROM vendrix_wxpch)
endfunction()

# vendrix_test_program(<folder> [NAME name] SOURCES ... [LIBS ...] [GUI] [SANITIZE] [TSAN] [FILTER pattern])
# One GoogleTest program per subsystem folder (NAME gives a second one its own name;
# window tests of a folder go in a subdirectory, e.g. tests/shell/gui/). Each test carries the folder's label,
# "gui" when it needs a display, and "sanitize" when it also runs in the sanitize build.
# TSAN: it runs in the ThreadSanitizer build, the only programs whose tests that build
# registers (the others stay defined there, unbuilt, so folders may still refer to them).
# FILTER: only the program's tests that the gtest pattern names are registered.
# Each window test process gets an X display of its own (tests/common/own_display.sh).
# CTest runs the tests in groups of at most VENDRIX_TEST_GROUP_SIZE tests of one suite,
# each group one process; each group's results are in test-results/<program>/.
set(VENDRIX_TEST_GROUP_SIZE 8 CACHE STRING "Tests of one suite that CTest runs in one process")
function(vendrix_test_program folder)
  cmake_parse_arguments(T "GUI;SANITIZE;TSAN;JOURNEY" "NAME;FILTER" "SOURCES;LIBS" ${ARGN})
  if((VENDRIX_SANITIZE AND NOT T_SANITIZE) OR NOT T_SOURCES)
    return()
  endif()
  set(name test_${folder})
  if(T_NAME)
    set(name ${T_NAME})
  endif()
  add_executable(${name} ${T_SOURCES})
  if(T_JOURNEY)
    # A journey program has a main of its own (the program's run beside the tests).
    target_link_libraries(${name} PRIVATE ${T_LIBS})
    target_precompile_headers(${name} REUSE_FROM vendrix_testpch_gui)
  elseif(T_GUI)
    target_link_libraries(${name} PRIVATE vendrix_testmain_gui ${T_LIBS})
    target_precompile_headers(${name} REUSE_FROM vendrix_testpch_gui)
  else()
    target_link_libraries(${name} PRIVATE vendrix_testmain ${T_LIBS})
    target_precompile_headers(${name} REUSE_FROM vendrix_testpch)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-bin)
  # Function names in the stacks of a hang report.
  target_link_options(${name} PRIVATE -rdynamic)
  if(VENDRIX_TSAN AND NOT T_TSAN)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  set(labels ${folder})
  if(T_GUI)
    list(APPEND labels gui)
  endif()
  if(T_JOURNEY)
    set(labels journey)
  endif()
  if(T_SANITIZE)
    list(APPEND labels sanitize)
    add_dependencies(sanitize_tests ${name})
    set_property(GLOBAL APPEND PROPERTY VENDRIX_SANITIZE_TEST_PROGRAMS ${name})
  endif()
  if(T_TSAN AND VENDRIX_TSAN)
    list(APPEND labels tsan)
    add_dependencies(tsan_tests ${name})
  endif()
  add_dependencies(${name} program_files)
  # CTest lists the program's tests when it runs (after a build) and registers them in
  # groups, one process each (cmake/VendrixTestGroups.cmake).
  # Journeys run with a window manager on their display, as the program runs on a
  # user's desktop: what activation, focus and placement do shows only there.
  set(launcher "")
  if(T_JOURNEY)
    set(launcher ${CMAKE_SOURCE_DIR}/tests/common/own_display.sh --window-manager)
  elseif(T_GUI)
    set(launcher ${CMAKE_SOURCE_DIR}/tests/common/own_display.sh)
  endif()
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake)
  file(WRITE ${include_file}
    "set(VENDRIX_PROGRAM [==[${CMAKE_BINARY_DIR}/tests-bin/${name}]==])\n"
    "set(VENDRIX_LAUNCHER [==[${launcher}]==])\n"
    "set(VENDRIX_GROUP_SIZE ${VENDRIX_TEST_GROUP_SIZE})\n"
    "set(VENDRIX_LABELS [==[${labels}]==])\n"
    "set(VENDRIX_TIMEOUT 1200)\n"
    "set(VENDRIX_FILTER [==[${T_FILTER}]==])\n"
    "set(VENDRIX_GROUPS_FILE [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_groups.cmake]==])\n"
    "set(VENDRIX_RESULTS_DIR [==[${CMAKE_BINARY_DIR}/test-results/${name}]==])\n"
    "include([==[${CMAKE_SOURCE_DIR}/cmake/VendrixTestGroups.cmake]==])\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# vendrix_targets_of(<folder> <variable>): the targets defined in a folder and below it.
function(vendrix_targets_of folder variable)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subfolders)
    vendrix_targets_of(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${variable} ${targets} PARENT_SCOPE)
endfunction()

# test_command_main: what the default build makes, except the test programs whose tests
# the sanitizer build runs. The test command runs those there only, under the
# sanitizers, and builds and runs the rest here: each test is compiled and run once.
function(vendrix_test_command_target)
  vendrix_targets_of(${CMAKE_SOURCE_DIR} targets)
  get_property(checked GLOBAL PROPERTY VENDRIX_SANITIZE_TEST_PROGRAMS)
  add_custom_target(test_command_main)
  foreach(target IN LISTS targets)
    get_target_property(excluded ${target} EXCLUDE_FROM_ALL)
    if(NOT excluded AND NOT target IN_LIST checked AND NOT target STREQUAL "test_command_main")
      add_dependencies(test_command_main ${target})
    endif()
  endforeach()
endfunction()
