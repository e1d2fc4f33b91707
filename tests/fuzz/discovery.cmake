# Fuzz target of discovery datagrams: the frame header, the key=value and JSON
# payload parsers and every announcement built from them.
vendrix_fuzz_target(fuzz_discovery
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/discovery/fuzz_discovery.cpp
  LIBS connection)
