# The include folder a caller of one of our shared libraries compiles against:
# ${VENDRIX_PUBLIC_INCLUDE_DIR}/<library>/ holds the library's public headers and the
# headers of a linked library that its interface names, so that folder alone on the
# include path is enough. The source tree keeps one copy of every header; the build
# copies it into each folder that needs it, again whenever it changes.
set(VENDRIX_PUBLIC_INCLUDE_DIR ${CMAKE_BINARY_DIR}/include)

# vendrix_public_headers(<library> <header>...)
function(vendrix_public_headers library)
  set(outputs "")
  foreach(header IN LISTS ARGN)
    get_filename_component(name ${header} NAME)
    set(output ${VENDRIX_PUBLIC_INCLUDE_DIR}/${library}/${name})
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${header} ${output}
      DEPENDS ${header} VERBATIM)
    list(APPEND outputs ${output})
  endforeach()
  add_custom_target(${library}_public_headers ALL DEPENDS ${outputs})
  add_dependencies(${library} ${library}_public_headers)
  set_property(GLOBAL APPEND PROPERTY VENDRIX_PUBLIC_LIBRARIES ${library})
endfunction()
