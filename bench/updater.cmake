# The updater with a 20 MiB package: download from a local HTTP test server into the
# staging folder, then the checked unpack and the move into a program folder.
if(TARGET tamble_update_core AND TARGET GTest::gtest)
  find_program(VENDRIX_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
  find_program(VENDRIX_PYTHON3 NAMES python3 REQUIRED)
  vendrix_bench(bench_updater
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/updater_bench.cpp ${CMAKE_SOURCE_DIR}/tests/serverdata/PmsServer.cpp
    LIBS tamble_update_core GTest::gtest PkgConfig::CURL PkgConfig::CJSON)
  target_include_directories(bench_updater PRIVATE ${CMAKE_SOURCE_DIR}/tests/serverdata)
  target_compile_definitions(bench_updater PRIVATE PMS_SERVER_SCRIPT="${CMAKE_SOURCE_DIR}/tests/sim/pms_server.py"
    PMS_PYTHON="${VENDRIX_PYTHON3}")
endif()
