# Build-time table generators: host programs linked with MPFR that write headers into the
# generated include folder (${ZOT_GEN_DIR}), which the library's objects depend on.
#
#   include(${CMAKE_SOURCE_DIR}/vector/elementary/tablegen.cmake)
#   zot_add_table_generator(<target> SOURCES <generator .cc files> OUTPUTS <header names>)
#
# The generator is run as `<target> ${ZOT_GEN_DIR}` and writes each header of OUTPUTS there;
# vector/elementary/tablegen.h has the exact-arithmetic helpers and the header writer.
include_guard(GLOBAL)

find_path(ZOT_MPFR_INCLUDE_DIR mpfr.h)
find_library(ZOT_MPFR_LIBRARY mpfr)
find_library(ZOT_GMP_LIBRARY gmp)
if(NOT ZOT_MPFR_INCLUDE_DIR OR NOT ZOT_MPFR_LIBRARY OR NOT ZOT_GMP_LIBRARY)
  message(FATAL_ERROR "The table generators need MPFR and GMP (Debian libmpfr-dev and libgmp-dev; "
                      "scripts/setup.sh installs them).")
endif()

function(zot_add_table_generator target)
  cmake_parse_arguments(G "" "" "SOURCES;OUTPUTS" ${ARGN})
  add_executable(${target} ${G_SOURCES})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/vector/elementary
                             ${ZOT_MPFR_INCLUDE_DIR})
  target_link_libraries(${target} PRIVATE ${ZOT_MPFR_LIBRARY} ${ZOT_GMP_LIBRARY})
  set(outs)
  foreach(o ${G_OUTPUTS})
    list(APPEND outs ${ZOT_GEN_DIR}/${o})
  endforeach()
  # MPFR keeps caches for the life of the process; a sanitizer build must not call them leaks.
  add_custom_command(OUTPUT ${outs}
                     COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                             $<TARGET_FILE:${target}> ${ZOT_GEN_DIR}
                     DEPENDS ${target}
                     COMMENT "Generating ${G_OUTPUTS}" VERBATIM)
  set_source_files_properties(${outs} PROPERTIES GENERATED TRUE HEADER_FILE_ONLY TRUE)
  target_sources(zotip_objs PRIVATE ${outs})
endfunction()
