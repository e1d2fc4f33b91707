# Setting-code generation through the middle layer beside zint's own.
vendrix_bench(bench_symbols
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/symbols/generate_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/symbols/pdf417_bench.cpp
  LIBS ZephCodeMid zint::zint)
