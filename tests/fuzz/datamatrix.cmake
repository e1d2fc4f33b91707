# Fuzz target of the Data Matrix encoder (symbology 2) over its text and option block.
vendrix_fuzz_target(fuzz_datamatrix
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/symbols/fuzz_datamatrix.cpp
  LIBS glyphor_objects)
