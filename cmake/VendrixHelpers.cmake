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
  else()
    target_link_libraries(${name} PRIVATE vendrix_testmain ${T_LIBS})
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-bin)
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
  # Labels go on the directory: test properties given through discovery cannot
  # carry a list. Window tests of a folder therefore live in their own directory.
  set_property(DIRECTORY APPEND PROPERTY LABELS ${labels})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()
