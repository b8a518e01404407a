# A room is a library whose include folder holds that room alone: rooms/<target>/ in the build
# tree, with one symbolic link from the room's path to its sources. Another room reaches these
# headers only by linking the library, so a room that may not use another cannot include it.
# Every header of a room is also compiled on its own with only what its library passes on
# (PUBLIC and INTERFACE links), so the headers keep to the floors as the sources do.
# HEADERS names the room's headers this library owns, when two libraries share a room.
function(expose_room target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" HEADERS)
  file(RELATIVE_PATH room ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(folder ${PROJECT_BINARY_DIR}/rooms/${target})
  cmake_path(GET room PARENT_PATH parent)
  file(MAKE_DIRECTORY ${folder}/${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${folder}/${room} SYMBOLIC)

  if(arg_HEADERS)
    set(headers ${arg_HEADERS})
  else()
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
         ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  list(TRANSFORM headers PREPEND ${folder}/${room}/)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL INTERFACE_LIBRARY)
    set(scope INTERFACE)
  else()
    set(scope PUBLIC)
  endif()
  target_sources(${target} ${scope} FILE_SET HEADERS BASE_DIRS ${folder} FILES ${headers})
  set_target_properties(${target} PROPERTIES VERIFY_INTERFACE_HEADER_SETS ON)
endfunction()
