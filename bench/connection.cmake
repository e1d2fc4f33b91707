vendrix_bench(bench_connection
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/connection_bench.cpp
  LIBS connection)
