# Fuzz target of the image panel's reply reader: image replies of every request kind.
vendrix_fuzz_target(fuzz_live_image_reply
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/imaging/fuzz_live_image_reply.cpp
  LIBS imaging)
# Fuzz target of the calibrated image reader (the block inside an 8-bit BMP).
vendrix_fuzz_target(fuzz_calibrated_image
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/imaging/fuzz_calibrated_image.cpp
  LIBS imaging)
# Fuzz target of the trigger image reply reader: tagged and JSON decode information.
vendrix_fuzz_target(fuzz_trigger_image_reply
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/imaging/fuzz_trigger_image_reply.cpp
  LIBS imaging)
# Fuzz target of the BMP intake for the device's decoder.
vendrix_fuzz_target(fuzz_picture_intake
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/imaging/fuzz_picture_intake.cpp
  LIBS imaging)
# Fuzz target of the read tests' receive buffer: result packets and replies among noise.
vendrix_fuzz_target(fuzz_read_test_buffer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/imaging/fuzz_read_test_buffer.cpp
  LIBS imaging)
