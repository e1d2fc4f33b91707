# Device link: CPU spent by a blocked read, and detection time of many silent ports.
vendrix_bench(bench_devicelink
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/devicelink_bench.cpp
  LIBS devicelink_static platform util)
