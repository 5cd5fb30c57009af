"""Rows of include/zotip/core.h: its groups in header order."""
from zot_families_table import *  # noqa: F401,F403

GROUPS = []

# --- core.h: the version record and the allocators ----------------------------------------------
MALLOC = "core/malloc.cpp"

GROUPS += [
    group("core.h", "The library's constant version record; the same pointer on every call.",
          row("zotiGetLibVersion", "", "void", "&s_libVer", "core/version.cpp",
              ret="const LibraryVersion*")),
    group("core.h",
          "Images whose rows are padded to a multiple of 64 bytes. The step is written through "
          "pStep; the result is null on failure. Free with zotiFree.",
          row("zotiMalloc", "C1 C2 C3 C4 AC4", "int width, int height, int* pStep",
              "alloc32<$T, $CH>($args)", MALLOC, ret="$T*"),
          row("zotiMalloc", "C1_L C2_L C3_L C4_L AC4_L", "zot64s width, zot64s height, zot64s* pStep",
              "alloc64<$T, $CH>($args)", MALLOC, ret="$T*")),
    group("core.h", "Gives back an image of the allocators above; null is passed on as it is.",
          row("zotiFree", "", "void* ptr", "zotFree(ptr)", MALLOC, ret="void")),
]
