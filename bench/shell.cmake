# Shell services: spreadsheet export of long tables, job hand-over in the pool,
# picture lookups in the image cache.
vendrix_bench(bench_shell
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/shell/shell_bench.cpp
  LIBS shell_ui)
