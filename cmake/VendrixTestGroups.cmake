# Read by CTest (through a test program's include file, see vendrix_test_program): lists
# the program's tests and registers them in groups of at most VENDRIX_GROUP_SIZE tests of
# one suite, each group one process. Starting a process costs more than most tests (a
# window test's display and toolkit about half a second of processor time, a sanitizer's
# runtime a tenth or more), so a process per test spent more of a run starting than
# testing. Every test still gets its own program and settings folders (TestEnvironment).
# A group is named after its program and suite ("test_shell:Suite", or
# "test_shell:Suite[2/3]" when a suite has several groups), a group of one test after
# the test ("test_journeys:Suite.Test"); the program's own output names each test
# that failed.
# Set by the caller: VENDRIX_PROGRAM, VENDRIX_LAUNCHER (empty, or the display launcher),
# VENDRIX_GROUP_SIZE, VENDRIX_LABELS, VENDRIX_TIMEOUT, VENDRIX_GROUPS_FILE, VENDRIX_RESULTS_DIR, and
# VENDRIX_FILTER (a gtest pattern; empty: every test of the program).

if(NOT EXISTS "${VENDRIX_PROGRAM}")
  get_filename_component(missing "${VENDRIX_PROGRAM}" NAME)
  add_test("${missing}_NOT_BUILT" "${missing}_NOT_BUILT")
  set_tests_properties("${missing}_NOT_BUILT" PROPERTIES LABELS "${VENDRIX_LABELS}")
  return()
endif()

set(listing_args --gtest_list_tests)
set(filter_changed FALSE)
if(NOT "${VENDRIX_FILTER}" STREQUAL "")
  list(APPEND listing_args "--gtest_filter=${VENDRIX_FILTER}")
  # The pattern lives in the program's include file (written when CMake runs).
  if("${CMAKE_PARENT_LIST_FILE}" IS_NEWER_THAN "${VENDRIX_GROUPS_FILE}")
    set(filter_changed TRUE)
  endif()
endif()
if(NOT EXISTS "${VENDRIX_GROUPS_FILE}" OR "${VENDRIX_PROGRAM}" IS_NEWER_THAN "${VENDRIX_GROUPS_FILE}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${VENDRIX_GROUPS_FILE}" OR filter_changed)
  execute_process(COMMAND "${VENDRIX_PROGRAM}" ${listing_args}
    OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${VENDRIX_PROGRAM} --gtest_list_tests failed (${status}):\n${listing}")
  endif()
  # "Suite." lines, then "  Test" lines; either may end in a "  # GetParam() = ..." note.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "  +#.*$" "" line "${line}")
    if(line MATCHES "^([^ ].*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set("tests_of_${suite}" "")
    elseif(line MATCHES "^ +([^ ].*)$")
      list(APPEND "tests_of_${suite}" "${CMAKE_MATCH_1}")
    endif()
  endforeach()

  get_filename_component(program_name "${VENDRIX_PROGRAM}" NAME)
  # The launcher and its options, each an argument of its own.
  set(launcher "")
  foreach(word IN LISTS VENDRIX_LAUNCHER)
    string(APPEND launcher "[==[${word}]==] ")
  endforeach()
  set(script "")
  foreach(suite IN LISTS suites)
    # The suite's tests, VENDRIX_GROUP_SIZE at a time, as gtest filters.
    set(groups "")
    set(filter "")
    set(in_group 0)
    foreach(test IN LISTS "tests_of_${suite}")
      string(APPEND filter "${suite}.${test}:")
      math(EXPR in_group "${in_group} + 1")
      if(in_group EQUAL VENDRIX_GROUP_SIZE)
        list(APPEND groups "${filter}")
        set(filter "")
        set(in_group 0)
      endif()
    endforeach()
    if(NOT filter STREQUAL "")
      list(APPEND groups "${filter}")
    endif()
    list(LENGTH groups parts)
    set(part 0)
    foreach(filter IN LISTS groups)
      math(EXPR part "${part} + 1")
      if(VENDRIX_GROUP_SIZE EQUAL 1)
        # A process a test: named by the test itself.
        string(REGEX REPLACE ":$" "" filter "${filter}")
        set(name "${program_name}:${filter}")
      elseif(parts EQUAL 1)
        set(name "${program_name}:${suite}")
        # With a pattern, the group names its tests: the suite may hold others.
        if("${VENDRIX_FILTER}" STREQUAL "")
          set(filter "${suite}.*")
        else()
          string(REGEX REPLACE ":$" "" filter "${filter}")
        endif()
      else()
        set(name "${program_name}:${suite}[${part}/${parts}]")
        string(REGEX REPLACE ":$" "" filter "${filter}")
      endif()
      string(REGEX REPLACE "[^A-Za-z0-9_.-]" "_" file_name "${suite}-${part}")
      string(APPEND script
        "add_test([==[${name}]==] ${launcher}[==[${VENDRIX_PROGRAM}]==] [==[--gtest_filter=${filter}]==]"
        " [==[--gtest_output=xml:${VENDRIX_RESULTS_DIR}/${file_name}.xml]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES LABELS [==[${VENDRIX_LABELS}]==] TIMEOUT ${VENDRIX_TIMEOUT})\n")
    endforeach()
  endforeach()
  file(WRITE "${VENDRIX_GROUPS_FILE}" "${script}")
endif()
include("${VENDRIX_GROUPS_FILE}")
