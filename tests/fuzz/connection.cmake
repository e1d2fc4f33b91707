# Fuzz targets of the command protocol: reply parsing, network frame reading and
# the pushed-data parsers.
foreach(target fuzz_reply_parse fuzz_net_frame fuzz_pushed_data)
  vendrix_fuzz_target(${target}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/connection/${target}.cpp
    LIBS connection)
endforeach()
