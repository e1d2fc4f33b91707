if(TARGET imaging_ui)
  vendrix_bench(bench_imaging
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/imaging_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/image_view_bench.cpp
    LIBS imaging_ui)
  if(TARGET vendrix_sim_images)
    target_sources(bench_imaging PRIVATE ${CMAKE_CURRENT_LIST_DIR}/live_image_bench.cpp)
    target_link_libraries(bench_imaging PRIVATE vendrix_sim_images)
  endif()
endif()
