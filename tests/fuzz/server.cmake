# Fuzz targets of the update check and of the archive check: the application
# server's reply read member by member, and any archive listing judged.
vendrix_fuzz_target(fuzz_update_reply
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/server/fuzz_update_reply.cpp
  LIBS server)
vendrix_fuzz_target(fuzz_archive_listing
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/server/fuzz_archive_listing.cpp
  LIBS platform)
