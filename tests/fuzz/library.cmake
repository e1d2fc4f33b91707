# Fuzz target of the configuration record decoder: library text comes from devices
# and settings files.
vendrix_fuzz_target(fuzz_config_record
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/library/fuzz_config_record.cpp
  LIBS pages_library)
