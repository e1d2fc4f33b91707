# Fuzz target of the server library: JSON replies read into the server records.
vendrix_fuzz_target(fuzz_server_reply
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/serverdata/fuzz_server_reply.cpp
  LIBS serverdata_core)
