# Read by CTest after the journeys' own script: once every part of the crawl has
# ended (each a test of test_journeys, "Program/Crawler.Part/<crawl>_<k>"),
# scripts/crawl-summary.py weighs the parts of each crawl against each other and
# fails on a unit that some part met and no part did. It runs after the parts that
# the same run selects (DEPENDS orders it; a part that failed leaves its own failure).
# Set by the caller: VENDRIX_GROUPS_FILE (the journeys' tests), VENDRIX_PYTHON,
# VENDRIX_CRAWL_SUMMARY (the script) and VENDRIX_JOURNEY_ARTIFACTS (the parts' folders).
if(NOT EXISTS "${VENDRIX_GROUPS_FILE}")
  return()
endif()
file(STRINGS "${VENDRIX_GROUPS_FILE}" crawl_lines REGEX "^add_test\\(\\[==\\[[^]]*/Crawler\\.Part/")
set(crawl_parts "")
foreach(line IN LISTS crawl_lines)
  if(line MATCHES "^add_test\\(\\[==\\[([^]]*)\\]==\\]")
    list(APPEND crawl_parts "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(crawl_parts)
  add_test([==[crawl:Crawler.EveryUnitDone]==] "${VENDRIX_PYTHON}" "${VENDRIX_CRAWL_SUMMARY}" "${VENDRIX_JOURNEY_ARTIFACTS}")
  set_tests_properties([==[crawl:Crawler.EveryUnitDone]==] PROPERTIES DEPENDS "${crawl_parts}" LABELS journey TIMEOUT 60)
endif()
