# Fuzz target of the description readers: one document read as a page file, an
# event table, an offline description and a renaming table, then driven through
# the setting items' value paths.
vendrix_fuzz_target(fuzz_page_description
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pages/fuzz_page_description.cpp
  LIBS pages)
