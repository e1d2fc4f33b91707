vendrix_bench(bench_rfid
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rfid_bench.cpp
  LIBS rfid)
