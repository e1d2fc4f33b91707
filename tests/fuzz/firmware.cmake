# Firmware package readers and module record answers on arbitrary bytes.
vendrix_fuzz_target(fuzz_firmware_packages
  SOURCES ${CMAKE_SOURCE_DIR}/tests/devicelink/firmware/packages_fuzz.cpp
  LIBS devicelink_static)
