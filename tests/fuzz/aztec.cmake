# Fuzz target of the Aztec Code encoder over its text and option block.
vendrix_fuzz_target(fuzz_aztec
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/symbols/fuzz_aztec.cpp
  LIBS glyphor_objects)
