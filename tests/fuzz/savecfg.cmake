# Fuzz targets of the command object's outside input: saved settings files and
# the multi-region and region-of-interest values that devices and files carry.
vendrix_fuzz_target(fuzz_settings_file
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/savecfg/fuzz_settings_file.cpp
  LIBS connection)
