# Aztec Code and Han Xin Code symbols beside zint's own.
vendrix_bench(bench_aztec_hanxin
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/symbols/aztec_hanxin_bench.cpp
  LIBS glyphor_objects zint::zint)
