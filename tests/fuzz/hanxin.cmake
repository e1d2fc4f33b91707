# Fuzz targets of the two Han Xin Code encoders over their data and option block.
vendrix_fuzz_target(fuzz_hanxin
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/symbols/fuzz_hanxin.cpp
  LIBS glyphor_objects)
vendrix_fuzz_target(fuzz_hanxin_matrix
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/symbols/fuzz_hanxin_matrix.cpp
  LIBS glyphor_objects)
