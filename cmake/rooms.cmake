# A room is a library whose include folder holds that room alone: rooms/<target>/ in the build
# tree, with one symbolic link for each header the room shows, from its path to its source.
# Another room reaches these headers only by linking the library, so a room that may not use
# another cannot include it. The room's own sources see the whole of their folder.
# Every header of a room is also compiled on its own with only what its library passes on
# (PUBLIC and INTERFACE links), so the headers keep to the floors as the sources do.
# HEADERS names the room's headers this library owns, when two libraries share a room.
# INSIDE names the headers of the room's own workings, which no other room sees: they are shown
# by <target>_inside, for the room's tests.
function(expose_room target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS;INSIDE")
  file(RELATIVE_PATH room ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(arg_HEADERS)
    set(headers ${arg_HEADERS})
  else()
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
         ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  list(REMOVE_ITEM headers ${arg_INSIDE})

  # Made anew at each configure, so that a header no longer shown is no longer found.
  set(folder ${PROJECT_BINARY_DIR}/rooms/${target})
  file(REMOVE_RECURSE ${folder}/${room})
  file(MAKE_DIRECTORY ${folder}/${room})
  foreach(header ${headers})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${folder}/${room}/${header} SYMBOLIC)
  endforeach()
  list(TRANSFORM headers PREPEND ${folder}/${room}/)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL INTERFACE_LIBRARY)
    set(scope INTERFACE)
  else()
    set(scope PUBLIC)
  endif()
  target_sources(${target} ${scope} FILE_SET HEADERS BASE_DIRS ${folder} FILES ${headers})
  set_target_properties(${target} PROPERTIES VERIFY_INTERFACE_HEADER_SETS ON)

  set(whole ${PROJECT_BINARY_DIR}/rooms-inside/${target})
  cmake_path(GET room PARENT_PATH parent)
  file(MAKE_DIRECTORY ${whole}/${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${whole}/${room} SYMBOLIC)
  if(NOT type STREQUAL INTERFACE_LIBRARY)
    target_include_directories(${target} PRIVATE ${whole})
  endif()
  if(arg_INSIDE)
    list(TRANSFORM arg_INSIDE PREPEND ${whole}/${room}/)
    add_library(${target}_inside INTERFACE)
    target_link_libraries(${target}_inside INTERFACE ${target})
    target_sources(${target}_inside INTERFACE FILE_SET HEADERS BASE_DIRS ${whole}
                   FILES ${arg_INSIDE})
    set_target_properties(${target}_inside PROPERTIES VERIFY_INTERFACE_HEADER_SETS ON)
  endif()
endfunction()
