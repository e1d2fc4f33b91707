# Fuzz targets of what readers send to the device list's tools: the stored-image reply.
vendrix_fuzz_target(fuzz_image_reply
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/devices/fuzz_image_reply.cpp ${CMAKE_SOURCE_DIR}/devices/StoredImageReply.cpp
  LIBS connection)
