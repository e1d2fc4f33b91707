# MakeBarCode making PDF417 symbols from arbitrary option blocks and data.
vendrix_fuzz_target(fuzz_pdf417
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/symbols/fuzz_pdf417.cpp
  LIBS glyphor_objects)
