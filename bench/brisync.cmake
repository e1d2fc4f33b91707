# Retrieval of stored barcodes from the scanner simulator over a pseudo-terminal.
if(TARGET vendrix_sim)
  vendrix_bench(bench_brisync
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/brisync_bench.cpp
    LIBS batch vendrix_sim)
endif()
