# Fuzz target of the code-image holder's BMP reading and the operations on what it accepts.
vendrix_fuzz_target(fuzz_bmp_holder
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/codeimage/fuzz_bmp_holder.cpp
  LIBS codeimage_dib)
