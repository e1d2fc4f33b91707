if(TARGET devices)
  vendrix_bench(bench_devices
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/devices_bench.cpp
    LIBS devices)
  target_compile_definitions(bench_devices PRIVATE VENDRIX_CATALOGUE="${CMAKE_SOURCE_DIR}/Config/devicesinfo.xml")
endif()
if(TARGET devices)
  vendrix_bench(bench_group_tree
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/group_tree_bench.cpp
    LIBS devices)
  target_compile_definitions(bench_group_tree PRIVATE VENDRIX_CATALOGUE="${CMAKE_SOURCE_DIR}/Config/devicesinfo.xml")
endif()
