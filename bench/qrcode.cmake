# QR Code setting-code generation through the middle layer beside zint's own.
vendrix_bench(bench_qrcode
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/symbols/qrcode_bench.cpp
  LIBS ZephCodeMid zint::zint)
