# Shared precompiled wxWidgets headers: one object library compiles them once and
# every window target reuses the result.
add_library(vendrix_wxpch OBJECT ${CMAKE_SOURCE_DIR}/cmake/wxpch.cpp)
target_link_libraries(vendrix_wxpch PUBLIC wx::gui)
target_precompile_headers(vendrix_wxpch PRIVATE <wx/wxprec.h> <wx/wx.h>)

function(vendrix_wx_pch target)
  target_precompile_headers(${target} REUSE_FROM vendrix_wxpch)
endfunction()

# vendrix_test_program(<folder> [NAME name] SOURCES ... [LIBS ...] [GUI] [SANITIZE] [TSAN])
# One GoogleTest program per subsystem folder (NAME gives a second one its own name;
# window tests of a folder go in a subdirectory, e.g. tests/shell/gui/). Each test carries the folder's label,
# "gui" when it needs a display, and "sanitize" when it also runs in the sanitize build.
# TSAN: it runs in the ThreadSanitizer build, the only programs whose tests that build
# registers (the others stay defined there, unbuilt, so folders may still refer to them).
# Each window test process gets an X display of its own (tests/common/own_display.sh).
function(vendrix_test_program folder)
  cmake_parse_arguments(T "GUI;SANITIZE;TSAN" "NAME" "SOURCES;LIBS" ${ARGN})
  if((VENDRIX_SANITIZE AND NOT T_SANITIZE) OR NOT T_SOURCES)
    return()
  endif()
  set(name test_${folder})
  if(T_NAME)
    set(name ${T_NAME})
  endif()
  add_executable(${name} ${T_SOURCES})
  if(T_GUI)
    target_link_libraries(${name} PRIVATE vendrix_testmain_gui ${T_LIBS})
    target_precompile_headers(${name} REUSE_FROM vendrix_testpch_gui)
    # CTest's discovery runs the tests through the target's emulator.
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/common/own_display.sh)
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
  if(T_SANITIZE)
    list(APPEND labels sanitize)
    add_dependencies(sanitize_tests ${name})
  endif()
  if(T_TSAN AND VENDRIX_TSAN)
    list(APPEND labels tsan)
    add_dependencies(tsan_tests ${name})
  endif()
  add_dependencies(${name} program_files)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${name}_TESTS
    PROPERTIES TIMEOUT 300)
  # Labels are set on the discovered tests by a script CTest reads after the
  # discovery: a list given through discovery's PROPERTIES loses all but its first
  # item, and a directory's labels would also fall on the tests of its subdirectories.
  set(label_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${label_script}
    "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${labels}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_script})
endfunction()
