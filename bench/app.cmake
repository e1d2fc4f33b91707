# The bare wx frame that bench/app_startup.sh starts beside the Vendrix program.
add_executable(bare_frame ${CMAKE_CURRENT_LIST_DIR}/app/bare_frame.cpp)
target_link_libraries(bare_frame PRIVATE wx::gui)
set_target_properties(bare_frame PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-bin)
