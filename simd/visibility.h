// The one mark of the library's internal declarations. Every unit is compiled with hidden
// visibility already; the mark on a declaration also lets the other units of the library call the
// function or read the table directly, not through the procedure linkage or global offset table.
#pragma once

#define ZOT_HIDDEN __attribute__((visibility("hidden")))
