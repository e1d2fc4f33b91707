# Data Matrix setting codes through the middle layer beside zint's own.
vendrix_bench(bench_datamatrix
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/symbols/datamatrix_bench.cpp
  LIBS ZephCodeMid zint::zint)
