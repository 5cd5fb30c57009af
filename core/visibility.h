// The one mark of the library's internal declarations. Every unit is compiled with hidden
// visibility already; the mark also lets the compiler reach a function or table of another unit
// directly instead of through the symbol tables, and it keeps a declaration seen by the internal
// tests from asking for an exported symbol.
#pragma once

#define ZOT_HIDDEN __attribute__((visibility("hidden")))
