# Fuzz target of the shell's parsers of device texts: parameter strings with their
# ranges, choice lists and data-format command texts.
vendrix_fuzz_target(fuzz_shell_parse
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/shell/fuzz_shell_parse.cpp
  LIBS shell)
