# Tables of the vector-math kernels and the scaled 16-bit exponential and logarithm, computed at
# build time in exact arithmetic.
include(${CMAKE_SOURCE_DIR}/vector/elementary/tablegen.cmake)
zot_add_table_generator(zot_vecmath_tablegen
                        SOURCES ${CMAKE_CURRENT_LIST_DIR}/tables.cc
                        OUTPUTS vecmath_tables.h)
