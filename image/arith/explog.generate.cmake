# Tables of the integer exponentials of images, computed at build time in exact arithmetic.
include(${CMAKE_SOURCE_DIR}/vector/elementary/tablegen.cmake)
zot_add_table_generator(zot_explog_tablegen
                        SOURCES ${CMAKE_CURRENT_LIST_DIR}/explog_tables.cc
                        OUTPUTS explog_tables.h)
