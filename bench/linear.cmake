# The linear encoders that callers create themselves, beside zint's own.
vendrix_bench(bench_linear
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/symbols/linear_bench.cpp
  LIBS glyphor_objects zint::zint)
