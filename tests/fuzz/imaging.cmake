# Fuzz target of the image panel's reply reader: image replies of every request kind.
vendrix_fuzz_target(fuzz_image_reply
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/imaging/fuzz_image_reply.cpp
  LIBS imaging)
