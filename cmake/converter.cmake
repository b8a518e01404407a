# A converter of its own folder: its numbered lines as NAME_program, a library so that the tests
# run it in-process (SOURCES), with the facts its command line tells; and NAME, its main, the
# only one to link the machines (program_main). The scan set-ups show convert's parameters to
# whoever includes them.
function(add_converter name)
  add_library(${name}_program STATIC ${ARGN})
  expose_room(${name}_program)
  target_link_libraries(${name}_program PUBLIC services_run command_line convert PRIVATE dialogue)

  add_executable(${name} main.cc)
  target_link_libraries(${name} PRIVATE ${name}_program program_main)
  install(TARGETS ${name} RUNTIME DESTINATION bin)
endfunction()
