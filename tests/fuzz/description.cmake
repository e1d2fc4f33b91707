# Fuzz target of the description readers: one document read by each reader whose
# root element it names (page file, event table, device commands, renaming table),
# online or offline, then driven through the setting items' value paths.
vendrix_fuzz_target(fuzz_page_description
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/description/fuzz_page_description.cpp
  LIBS description)
