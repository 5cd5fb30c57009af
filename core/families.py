"""The family table: what an exported name declares and what its entry calls.

core/gen_exports.py reads this table with the name list. For every listed name that a row covers it
writes the declaration into the public header (between the generated-declaration markers of
include/zotip/<header>, under the group's comment) and the one-line entry

    ZOT_ENTRY(name)(<args>) { return <call>; }

into the entry file of the row's unit. A stem that appears here has every listed name covered by
exactly one row; its names are declared nowhere else.

A group is one comment of a public header with the rows under it; its declarations stand in the
name list's order. A row:

  stem    the stem of the names it covers
  tails   the tails it covers (C1R, C3IR_L, ...); its types are every type the list gives the stem
          with that tail, or those of `types`
  args    the C parameter list, written once, with the placeholders below
  call    the expression the entry returns: an internal template, never another entry
  unit    where the template is visible: a header (the entry file of the family includes it) or
          the one source that defines it (that source includes its entry file at its end)
  ret     the result type of the few names that return something else than a status
  checks  (the families that state it) the order of the entry's argument checks, words of
          gen_exports.CHECKS: the build writes it into checks.tsv for the tests, and the
          families on the engine's entry frame take it as their check policy ($CHECKS)
  wide    (set by table.form) the row covers only the 32-bit names (False) or only the _L ones
          (True), where one row would cover both (an untyped name and its _L form)
  and any named column, e.g. kind="Mirror", read as the placeholder $kind: a per-name choice
          is a column with a name and a value (kind="Wrap", nt="Bytes", mask1="UnitCopy"),
          never a bare true or false; a yes-or-no template argument is one of the named values
          of core/choices.h (zot::choice::Inverse, zot::choice::Max, ...)

The rows stand in one module per public header, core/families/<header>.py (copy.py holds the
groups of include/zotip/copy.h in their order), each beginning `from zot_families_table import *`:
core/families/table.py holds the row and group builders and what families of several headers
share. This file loads the table, then the header modules in the order of HEADERS, and joins
their groups into GROUPS; the order of the modules changes nothing that is generated (each
header's groups keep their order, and entries stand in the name list's order).

A stem whose listed names are built by two families in turn lists the later family's names in
PENDING (in this file) until that family adds its rows.

Placeholders, from the parsed name:
  $T  the element type (zot8u, ...); $S and $D the source and destination types of a two-type name
  $I  the integer of steps, lengths and offsets: int, or zot64s in the _L form
  $Z  the region size: ImageSize, or ImageSizeL in the _L form; $PT a point: ImagePoint, or
      ImagePointL in the _L form; $WIDE true for the _L form
  $ES bytes per element; $CH elements per pixel of the (destination) layout: C1 1, C3 3, C4 and
      AC4 4; $PX bytes per pixel ($ES x $CH); $AC4 true for an AC4 layout; $LAYOUT the layout as
      written (C3C1, P3C3, ...)
  $args the parameter names, in order
  $CHECKS the row's checks column (its argument checks in their order) as the policy type of the
      engine's entry frame, zot::engine::Checks<...>
"""
import importlib.util
import os
import sys

_HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "families")

# The header modules, in a fixed order.
HEADERS = [
    "core", "filter_box", "filter_fixed", "filter_general", "stats", "warp", "border", "copy",
    "orientation", "arith", "logic", "convert", "alpha", "histogram", "filter_rank", "gradient",
    "filter_adaptive", "volume", "synth", "resize", "transform", "remap",
]


def _load(name):
    spec = importlib.util.spec_from_file_location("zot_families_" + name,
                                                  os.path.join(_HERE, name + ".py"))
    mod = importlib.util.module_from_spec(spec)
    sys.modules[spec.name] = mod
    spec.loader.exec_module(mod)
    return mod


_load("table")
GROUPS = []
for _header in HEADERS:
    for _g in _load(_header).GROUPS:
        if _g["header"] != _header + ".h":
            raise SystemExit("core/families/%s.py: a group of %s" % (_header, _g["header"]))
        GROUPS.append(_g)
_stray = sorted({f[:-3] for f in os.listdir(_HERE) if f.endswith(".py")} - set(HEADERS) - {"table"})
if _stray:
    raise SystemExit("core/families/: modules HEADERS does not load: %s" % _stray)

# Stems and sources whose entries compile slowly: at most this many names per compiled part, so
# that no part holds up the build (entries calling the same instantiation stay in one part).
UNIT_NAMES = {
    "zotiFilterMedian": 1,
    "zotiFilterMedianBorder": 1,
    "zotiAlphaComp": 4,
    "zotiAlphaCompC": 14,
    "zotiCompare": 4,
    "zotiCompareC": 4,
    "zotiGradientVectorSobel": 3,
    "zotiGradientVectorScharr": 4,
    "zotiGradientVectorPrewitt": 4,
    "zotiResizeLinear": 5,
    "zotiResizeAntialiasing": 6,
    "zotiResizeSuper": 8,
    "zotiResizeLanczos": 8,
    "zotiRemap": 5,
    "zotiWarpBilinear": 3,
    "zotiWarpBilinearBack": 3,
    "zotiWarpBilinearQuad": 3,
    "zotiWarpAffineNearest": 8,
    "zotiWarpAffineLinear": 8,
    "zotiWarpAffineCubic": 5,
    "zotiWarpPerspectiveNearest": 6,
    "zotiSub": 22,
    "zotiSqr": 16,
    "zotiMulC64f": 8,
    "filter/general/general.cpp": 1,
    "image/convert/scalec.cpp": 6,
    "image/convert/convert.cpp": 20,
    "image/arith/addsubc.cpp": 24,
}
