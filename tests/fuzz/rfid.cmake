# Fuzz target of the RFID side: status packets decoded into tag reports and merged
# into the tag table, and the setting controls' value codecs.
vendrix_fuzz_target(fuzz_rfid_packet
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rfid/fuzz_rfid_packet.cpp
  LIBS rfid)
# The action controls' reply values and the hopping channel table file.
vendrix_fuzz_target(fuzz_rfid_replies
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rfid/fuzz_rfid_replies.cpp
  LIBS rfid)
