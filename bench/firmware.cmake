# Firmware download speed against the loader simulator over a pseudo-terminal.
if(TARGET vendrix_sim)
  vendrix_bench(bench_firmware_download
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/firmware_download.cpp
    LIBS devicelink_static vendrix_sim platform)
endif()
