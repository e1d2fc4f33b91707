# Settings pages: a shipped page and generated pages built, bound and laid out
# (needs a display: run it under xvfb-run).
if(TARGET controls AND TARGET vendrix_sim)
  vendrix_bench(bench_pages
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/pages_bench.cpp
    LIBS controls connection vendrix_sim)
  target_compile_definitions(bench_pages PRIVATE VENDRIX_CONFIG_DIR="${CMAKE_SOURCE_DIR}/Config")
endif()
