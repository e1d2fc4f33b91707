# Code sheet exports: a sheet of 200 setting codes saved as PDF and as a Word document.
vendrix_bench(bench_settingcodes
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/settingcodes/sheet_export_bench.cpp
  LIBS settingcodes)
