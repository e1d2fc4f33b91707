# Fuzz target of the QR Code encoder behind MakeBarCode.
vendrix_fuzz_target(fuzz_qrcode
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/qrcode/fuzz_qrcode.cpp
  LIBS glyphor_objects)
