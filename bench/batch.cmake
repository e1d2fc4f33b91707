if(TARGET batch AND TARGET vendrix_sim)
  vendrix_bench(bench_batch
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/batch_bench.cpp
    LIBS batch vendrix_sim)
  vendrix_bench(bench_batch_console
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/batch_console_bench.cpp
    LIBS batch vendrix_sim)
endif()
