# Tables of the scalar elementary functions, computed at build time in exact arithmetic.
include(${CMAKE_SOURCE_DIR}/vector/elementary/tablegen.cmake)
zot_add_table_generator(zot_elementary_tablegen
                        SOURCES ${CMAKE_CURRENT_LIST_DIR}/tables.cc
                        OUTPUTS elementary_tables.h)

# The accuracy test of these functions and the huge-argument reference compare with MPFR or take
# constants from it; their targets are created later, in tests/, so the link is added once the
# whole tree has been read.
function(zot_elementary_test_link_mpfr)
  foreach(t vector_elementary_test vector_sincos_huge_test)
    if(TARGET ${t})
      target_include_directories(${t} PRIVATE ${ZOT_MPFR_INCLUDE_DIR})
      target_link_libraries(${t} PRIVATE ${ZOT_MPFR_LIBRARY} ${ZOT_GMP_LIBRARY})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL zot_elementary_test_link_mpfr)
