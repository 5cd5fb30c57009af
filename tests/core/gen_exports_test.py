#!/usr/bin/env python3
"""The generator of declarations and entries on a small name list and family table: the lines it
writes, and the faults of a table it refuses (a name no row covers, a name two rows cover, a tail
the list does not have, an unknown placeholder, stale or doubled declarations)."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "core"))
import gen_exports as g  # noqa: E402

LIST = """@ 1 Frame | 1
zotiFree
@ 4 Copies | 5
zotiCopy 8u, 32f x C1R+L; 16s x AC4R
"""

TABLE = '''
COPY = "const $T* pSrc, $I srcStep, $T* pDst, $I dstStep, $Z roiSize"
GROUPS = [dict(header="copy.h", comment="Copies.", rows=[
    dict(stem="zotiCopy", tails=["C1R", "C1R_L"], args=COPY, call="copy<$T, $CH>($args)",
         unit="image/copy/copy.cpp", types=None, columns={}),
    dict(stem="zotiCopy", tails=["AC4R"], args=COPY, call="copy_ac4<$ES, $AC4, $kind>($args)",
         unit="image/copy/ac4.h", types=None, columns={"kind": "Keep"}),
])]
'''

HEADER = """#ifndef COPY_H
#define COPY_H
%s
%s
#endif
""" % (g.BEGIN, g.END)


class Generator(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.list = self.file("exports.list", LIST)
        self.records, _ = g.read_list(self.list)

    def tearDown(self):
        self.dir.cleanup()

    def file(self, name, text):
        path = os.path.join(self.dir.name, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
        return path

    def groups(self, table=TABLE):
        return g.load_families(self.file("families.py", table))

    def entries(self, table=TABLE, groups=None):
        return g.table_entries(self.records, groups or self.groups(table))

    def refused(self, table, words):
        with self.assertRaises(SystemExit) as e:
            self.entries(table)
        self.assertIn(words, str(e.exception))

    def test_lines_of_one_name_each_form(self):
        by = {e.rec.name: e for e in self.entries()}
        self.assertEqual(sorted(by), ["zotiCopy_16s_AC4R", "zotiCopy_32f_C1R", "zotiCopy_32f_C1R_L",
                                      "zotiCopy_8u_C1R", "zotiCopy_8u_C1R_L"])
        self.assertEqual(by["zotiCopy_32f_C1R_L"].declaration(),
                         "StatusCode zotiCopy_32f_C1R_L(const zot32f* pSrc, zot64s srcStep, "
                         "zot32f* pDst, zot64s dstStep, ImageSizeL roiSize);")
        self.assertEqual(by["zotiCopy_16s_AC4R"].definition(),
                         "ZOT_ENTRY(zotiCopy_16s_AC4R)(const zot16s* pSrc, int srcStep, zot16s* "
                         "pDst, int dstStep, ImageSize roiSize) { return copy_ac4<2, true, Keep>"
                         "(pSrc, srcStep, pDst, dstStep, roiSize); }")

    def test_entry_files_by_unit(self):
        files = g.entry_files(self.entries())
        self.assertEqual(sorted(files), ["image_copy_copy.inc", "zotiCopy.cpp"])
        # A source unit's file holds entries only; a header unit's file includes the header.
        self.assertNotIn("#include", files["image_copy_copy.inc"])
        self.assertIn('#include "image/copy/ac4.h"', files["zotiCopy.cpp"])
        self.assertEqual(files["image_copy_copy.inc"].count("ZOT_ENTRY("), 4)

    def test_slow_stem_spreads_over_files_with_the_same_lines(self):
        one_unit = TABLE.replace('"image/copy/copy.cpp"', '"image/copy/ac4.h"')
        def body(text):  # the entry lines of a file, in order
            return [l for l in text.splitlines() if l.startswith("ZOT_ENTRY(")]
        whole = g.entry_files(self.entries(one_unit))
        self.assertEqual(sorted(whole), ["zotiCopy.cpp"])
        split = g.entry_files(self.entries(one_unit + "UNIT_NAMES = {'zotiCopy': 2}\n"))
        self.assertEqual(sorted(split), ["zotiCopy.1.cpp", "zotiCopy.2.cpp", "zotiCopy.3.cpp"])
        self.assertEqual([len(body(split["zotiCopy.%d.cpp" % i])) for i in (1, 2, 3)], [2, 2, 1])
        for text in split.values():
            self.assertIn('#include "image/copy/ac4.h"', text)
        self.assertEqual(sum((body(split["zotiCopy.%d.cpp" % i]) for i in (1, 2, 3)), []),
                         body(whole["zotiCopy.cpp"]))
        # A key that names neither a stem of a header unit nor a source unit is refused.
        with self.assertRaises(SystemExit) as e:
            g.entry_files(self.entries(TABLE + "UNIT_NAMES = {'zotiCopyX': 2}\n"))
        self.assertIn("zotiCopyX", str(e.exception))

    def test_slow_source_compiles_in_parts_with_the_same_lines(self):
        whole = g.entry_files(self.entries())
        self.assertEqual(g.split_sources(self.entries()), [])
        es = self.entries(TABLE + "UNIT_NAMES = {'image/copy/copy.cpp': 2}\n")
        split = g.entry_files(es)
        self.assertEqual(g.split_sources(es), ["image/copy/copy.cpp"])
        self.assertEqual(sorted(split), ["image_copy_copy.inc", "image_copy_copy.part1.cpp",
                                         "image_copy_copy.part2.cpp", "zotiCopy.cpp"])
        # Each part defines its number and compiles the source; the .inc holds every line once,
        # under the number of its part; the C1R and C1R_L forms of a type call one instantiation
        # and stay in one part.
        self.assertIn("#define ZOT_ENTRY_PART 2\n#include \"image/copy/copy.cpp\"",
                      split["image_copy_copy.part2.cpp"])
        inc = split["image_copy_copy.inc"].splitlines()
        lines = [l for l in inc if l.startswith("ZOT_ENTRY(")]
        self.assertEqual(sorted(lines), sorted(l for l in whole["image_copy_copy.inc"].splitlines()
                                               if l.startswith("ZOT_ENTRY(")))
        self.assertEqual([l for l in inc if l.startswith("#")],
                         ["#if ZOT_ENTRY_PART == 1", "#endif", "#if ZOT_ENTRY_PART == 2", "#endif"])
        first = inc[inc.index("#if ZOT_ENTRY_PART == 1") + 1:inc.index("#endif")]
        self.assertEqual([l.split(")")[0] for l in first],
                         ["ZOT_ENTRY(zotiCopy_8u_C1R", "ZOT_ENTRY(zotiCopy_8u_C1R_L"])

    def test_result_type_checks_and_named_choices(self):
        # A name that returns something else than a status; a row whose checks column gives the
        # order of its argument checks, as the engine frame's policy ($CHECKS) and in checks.tsv;
        # a named yes-or-no choice, whose header the entry file includes.
        table = TABLE.replace("GROUPS = [", """GROUPS = [dict(header="core.h", comment="Frees.", rows=[
    dict(stem="zotiFree", tails=[""], args="void* ptr", call="zotFree(ptr)", unit="core/malloc.cpp",
         types=None, columns={}, ret="void")]),
""").replace('columns={}),\n    dict(stem="zotiCopy", tails=["AC4R"]',
             'columns={"checks": "Pointers Size Row"}),\n    dict(stem="zotiCopy", tails=["AC4R"]')
        table = table.replace('call="copy<$T, $CH>($args)"',
                              'call="copy<$T, $CH, zot::choice::Plain, $CHECKS>($args)"')
        es = self.entries(table)
        by = {e.rec.name: e for e in es}
        self.assertEqual(by["zotiFree"].declaration(), "void zotiFree(void* ptr);")
        self.assertEqual(by["zotiFree"].definition(),
                         "ZOT_ENTRY_RET(void, zotiFree)(void* ptr) { return zotFree(ptr); }")
        self.assertIn("copy<zot8u, 1, zot::choice::Plain, zot::engine::Checks<zot::engine::Check::"
                      "Pointers, zot::engine::Check::Size, zot::engine::Check::Row>>(pSrc, ",
                      by["zotiCopy_8u_C1R"].definition())
        self.assertEqual(g.checks_tsv(es).splitlines(),
                         ["name\tchecks", "zotiCopy_8u_C1R\tPointers,Size,Row",
                          "zotiCopy_8u_C1R_L\tPointers,Size,Row", "zotiCopy_32f_C1R\tPointers,Size,Row",
                          "zotiCopy_32f_C1R_L\tPointers,Size,Row"])
        files = g.entry_files(es)
        self.assertIn('#include "core/choices.h"', files["image_copy_copy.inc"])
        self.assertNotIn("#include", files["core_malloc.inc"])
        # A check the frame does not know, or one named twice, is refused.
        self.refused(table.replace("Pointers Size Row", "Pointers Sizes"), "unknown or repeated")
        self.refused(table.replace("Pointers Size Row", "Size Pointers Size"), "unknown or repeated")

    def test_rows_of_one_form(self):
        # An untyped name and its _L form: one row covers both; a row of each form (wide False,
        # True) gives each its own checks; a form no row covers is refused.
        records, _ = g.read_list(self.file("forms.list", "@ 1 Frame | 2\nzotiFoo | zotiFoo_L\n"))
        r = dict(stem="zotiFoo", tails=[""], args="$Z size$LTYPE, void* p", call="foo<$CHECKS>($args)",
                 unit="core/foo.h", types=[""], columns={"checks": "Pointers Size"})
        group = lambda *rows: [dict(header="core.h", comment="Foo.", rows=list(rows))]
        both = g.table_entries(records, group(r))
        self.assertEqual([e.checks for e in both], [["Pointers", "Size"], ["Pointers", "Size"]])
        short = dict(r, wide=False)
        wide = dict(r, wide=True, columns={"checks": "Pointers Size DataType"})
        by = {e.rec.name: e for e in g.table_entries(records, group(short, wide))}
        self.assertEqual(by["zotiFoo"].checks, ["Pointers", "Size"])
        self.assertEqual(by["zotiFoo_L"].checks, ["Pointers", "Size", "DataType"])
        self.assertEqual(by["zotiFoo_L"].declaration(),
                         "StatusCode zotiFoo_L(ImageSizeL size, DataTypeCode dataType, void* p);")
        with self.assertRaises(SystemExit) as e:
            g.table_entries(records, group(short))
        self.assertIn("listed names no row covers: ['zotiFoo_L']", str(e.exception))

    def test_faulty_tables_are_refused(self):
        self.refused(TABLE.replace('["AC4R"]', '["C1R"]'), "covered by two rows")
        self.refused(TABLE.replace('["C1R", "C1R_L"]', '["C1R"]'),
                     "listed names no row covers: ['zotiCopy_8u_C1R_L'")
        self.refused(TABLE.replace('["AC4R"]', '["AC4R", "C4R"]'), "no listed name ends in _C4R")
        self.refused(TABLE.replace("$kind", "$mode"), "unknown placeholder $mode")

    def test_headers_are_written_then_current_and_never_declare_twice(self):
        groups = self.groups()
        entries = self.entries(groups=groups)
        inc = os.path.join(self.dir.name, "include")
        self.file("include/copy.h", HEADER)
        self.assertIn("copy.h: generated declarations are stale (run with --write)",
                      g.update_headers(entries, groups, inc, write=False))
        self.assertEqual(g.update_headers(entries, groups, inc, write=True), [])
        self.assertEqual(g.update_headers(entries, groups, inc, write=False), [])
        text = open(os.path.join(inc, "copy.h")).read()
        # The comment, then the declarations by type (8u, 16s, 32f), the 32-bit form first.
        order = [text.index(s) for s in ("/* Copies. */", "zotiCopy_8u_C1R(", "zotiCopy_8u_C1R_L(",
                                          "zotiCopy_16s_AC4R(", "zotiCopy_32f_C1R(")]
        self.assertEqual(order, sorted(order))
        self.file("include/other.h", "StatusCode zotiCopy_8u_C1R(void);\n")
        self.assertIn("other.h: zotiCopy_8u_C1R is declared by hand and by the table",
                      g.update_headers(entries, groups, inc, write=False))
        os.remove(os.path.join(inc, "other.h"))
        self.file("include/copy.h", "no markers\n")
        self.assertIn("copy.h: no generated-declaration markers",
                      g.update_headers(entries, groups, inc, write=False))


if __name__ == "__main__":
    unittest.main()
