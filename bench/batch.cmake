if(TARGET batch AND TARGET vendrix_sim)
  vendrix_bench(bench_batch
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/batch_bench.cpp
    LIBS batch vendrix_sim)
  vendrix_bench(bench_batch_console
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/batch_console_bench.cpp
    LIBS batch vendrix_sim)
endif()
if(TARGET batch AND TARGET devices AND TARGET vendrix_sim)
  vendrix_bench(bench_batch_upgrade
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/batch_upgrade_bench.cpp
    LIBS batch devices vendrix_sim)
  target_compile_definitions(bench_batch_upgrade PRIVATE VENDRIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
if(TARGET batch AND TARGET devices AND TARGET vendrix_sim)
  vendrix_bench(bench_net_log
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/net_log_bench.cpp
    LIBS batch devices vendrix_sim)
  target_compile_definitions(bench_net_log PRIVATE VENDRIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
