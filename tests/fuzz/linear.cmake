# The linear encoders that callers create themselves, one target each, over
# arbitrary option blocks and texts. They draw text, so fontconfig's lifelong
# allocations are suppressed as in the symbols tests.
foreach(encoder IN ITEMS code39:1 codabar:2 ean_upc:3 itf:4 gs1_128:5 code43rs:6)
  string(REPLACE ":" ";" parts ${encoder})
  list(GET parts 0 name)
  list(GET parts 1 number)
  vendrix_fuzz_target(fuzz_${name}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/symbols/fuzz_linear.cpp ${CMAKE_SOURCE_DIR}/tests/symbols/FontconfigLeaks.cpp
    LIBS glyphor_objects)
  target_compile_definitions(fuzz_${name} PRIVATE FUZZ_ENCODER=${number})
endforeach()
