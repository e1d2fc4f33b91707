if(TARGET imaging_ui)
  vendrix_bench(bench_imaging
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/imaging_bench.cpp
    LIBS imaging_ui)
endif()
