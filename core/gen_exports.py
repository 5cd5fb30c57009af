#!/usr/bin/env python3
"""Expands the list of exported names and generates the entries, the export table and the
linker version script from it.

Only names whose implementation (`q5_` + name) is defined in the given object files get an
entry, so the library never exports a name that does nothing.

  gen_exports.py --list exports.list --check
  gen_exports.py --list exports.list --manifest all.txt
  gen_exports.py --list exports.list --nm nm --objects a.o b.o ... --out-dir DIR
  gen_exports.py --list exports.list --verify-dso libzotiq5.so --nm nm
  gen_exports.py --list exports.list --headers include/zotip [--write]
  gen_exports.py --list exports.list --entries DIR

The declarations and the one-line entries of the families in core/families.py are generated too:
the declarations into the checked-in public headers (--write; without it the headers are only
compared), the entries into the build tree. names.tsv, written beside the export table, gives every
name's parts (stem, source and destination type, layout, flags) and whether it is built; checks.tsv
beside it the order of the argument checks of every name whose row has a checks column (CHECKS).
"""
import argparse
import os
import re
import subprocess
import sys

TOTAL, IMAGE, VOLUME, WIDE = 3293, 3269, 24, 505


def read_list(path):
    """Returns one Name per listed name, in list order, and {subsystem: declared count}. Each name
    is taken apart once, here, for every generator and test that needs its parts."""
    records, declared, sub = [], {}, None
    for raw in open(path, encoding="utf-8"):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        if line.startswith("@"):
            m = re.match(r"@ (\d+) (.*) \| (\d+)$", line)
            if not m:
                raise SystemExit("bad subsystem line: " + line)
            sub = int(m.group(1))
            declared[sub] = int(m.group(3))
            continue
        if sub is None:
            raise SystemExit("family line before any subsystem: " + line)
        for stem_part in line.split(" | "):
            for stem, typ, tail in expand_parts(stem_part.strip()):
                records.append(Name(sub, stem, typ, tail))
    return records, declared


def tails_of(tail):
    if tail.endswith("+L"):
        t = tail[:-2]
        return [t, t + "_L"]
    return [tail]


def expand_parts(text):
    """(stem, type, tail) of every name of one stem part; type and tail are "" where absent."""
    stem, _, rest = text.partition(" ")
    rest = rest.strip()
    if not rest:
        return [(stem, "", "")]
    out = []
    for group in rest.split(";"):
        group = group.strip()
        if " x " in group:
            types, tails = group.split(" x ")
            for t in (s.strip() for s in types.split(",")):
                for tl in (s.strip() for s in tails.split(",")):
                    for full in tails_of(tl):
                        out.append((stem, t, full))
        else:
            for t in (s.strip() for s in group.split(",")):
                out.append((stem, t, ""))
    return out


def expand_stem(text):
    return ["_".join(p for p in parts if p) for parts in expand_parts(text)]


# --- The parts of a name ----------------------------------------------------------------------
#
# stem_type_tail: the type is one element type (8u: source and destination alike) or two
# (8u16s: source 8u, destination 16s); the tail is a layout, then flags, then _L for the 64-bit
# form. The layout is a run of channel groups: C1, C3, C4, AC4 (alpha left alone), AP4, P3, P4
# (planes), so C3C1, C3AC4, P3C3 name a source and a destination layout. Flags: C one channel of
# interest, I in place, M masked, R region, Sfs integer result scaled by 2^-scaleFactor, s
# saturating, P and V the volume forms; L the 64-bit form.

ELEM = re.compile(r"32sc|32fc|1u|8u|8s|16u|16s|24u|32u|32s|32f|64s|64u|64f")
LAYOUT = re.compile(r"^((?:A?[CP]\d)*)")
FLAG = re.compile(r"Sfs|[CIMPRVs]")


def split_types(typ):
    """The element types of a type field, e.g. "8u16s" -> ["8u", "16s"], "32fc" -> ["32fc"]."""
    out, pos = [], 0
    while pos < len(typ):
        m = ELEM.match(typ, pos)
        if not m:
            raise SystemExit("unknown element type in %r" % typ)
        out.append(m.group(0))
        pos = m.end()
    return out


def split_tail(tail):
    """(layout, [flags]) of a tail: "C3IRSfs_L" -> ("C3", ["I", "R", "Sfs", "L"])."""
    wide = tail.endswith("_L")
    body = tail[:-2] if wide else tail
    layout = LAYOUT.match(body).group(1)
    rest, flags = body[len(layout):], []
    while rest:
        m = FLAG.match(rest)
        if not m:  # a tail outside the grammar (L2 of a norm) stays one flag
            flags.append(rest)
            break
        flags.append(m.group(0))
        rest = rest[m.end():]
    if wide:
        flags.append("L")
    return layout, flags


class Name:
    def __init__(self, sub, stem, typ, tail):
        self.sub, self.stem, self.type, self.tail = sub, stem, typ, tail
        self.name = "_".join(p for p in (stem, typ, tail) if p)
        self.types = split_types(typ) if typ else []
        self.layout, self.flags = split_tail(tail)
        if not typ and not tail and stem.endswith("_L"):  # an untyped name's 64-bit form
            self.stem, self.flags = stem[:-2], ["L"]

    @property
    def src(self):
        return self.types[0] if self.types else ""

    @property
    def dst(self):
        return self.types[-1] if self.types else ""

    @property
    def wide(self):
        return "L" in self.flags

    @property
    def channels(self):
        """Elements per pixel of the destination layout: C3 3, C4 and AC4 4, C3C1 1, P3C3 3."""
        groups = re.findall(r"A?[CP](\d)", self.layout)
        return int(groups[-1]) if groups else 0


def names_tsv(records, built):
    rows = ["name\tsubsystem\tstem\tsrc\tdst\tlayout\tflags\tbuilt"]
    for r in sorted(records, key=lambda r: order_key(r.name)):
        rows.append("\t".join([r.name, str(r.sub), r.stem, r.src or "-", r.dst or "-",
                               r.layout or "-", ",".join(r.flags) or "-",
                               "yes" if r.name in built else "no"]))
    return "\n".join(rows) + "\n"


def order_key(name):
    """Entries stand in ascending order of the name without a final _L, by character code; a name
    that ends where another goes on ranks after it. A name precedes its _L form."""
    base = name[:-2] if name.endswith("_L") else name
    return (base + "\x7f", name.endswith("_L"))


def ordered(names):
    return sorted(names, key=lambda ns: order_key(ns[0]))


def check(names, declared, records=()):
    errs = []
    all_names = [n for n, _ in names]
    if len(set(all_names)) != len(all_names):
        seen, dup = set(), set()
        for n in all_names:
            (dup if n in seen else seen).add(n)
        errs.append("duplicate names: %s" % sorted(dup)[:10])
    counts = {}
    for _, s in names:
        counts[s] = counts.get(s, 0) + 1
    for s, c in declared.items():
        if counts.get(s, 0) != c:
            errs.append("subsystem %d: %d names, list says %d" % (s, counts.get(s, 0), c))
    facts = [
        ("names", len(all_names), TOTAL),
        ("zoti names", sum(n.startswith("zoti") for n in all_names), IMAGE),
        ("zotr names", sum(n.startswith("zotr") for n in all_names), VOLUME),
        ("_L names", sum(n.endswith("_L") for n in all_names), WIDE),
    ]
    # Every name is its parts put back together: stem, the type (one, or source and destination),
    # layout, flags, _L.
    for r in records:
        typ = r.src if r.src == r.dst else r.src + r.dst
        tail = r.layout + "".join(f for f in r.flags if f != "L")
        back = "_".join(p for p in (r.stem, typ, tail) if p) + ("_L" if r.wide else "")
        if back != r.name:
            errs.append("%s does not come apart into its parts (%s)" % (r.name, back))
    for what, got, want in facts:
        if got != want:
            errs.append("%s: %d, expected %d" % (what, got, want))
    return errs


def defined_impls(nm, objects):
    found = set()
    for chunk in range(0, len(objects), 200):
        out = subprocess.run([nm, "--defined-only", "-g"] + objects[chunk:chunk + 200],
                             check=True, capture_output=True, text=True).stdout
        for line in out.splitlines():
            parts = line.split()
            if len(parts) == 3 and parts[1] in "TtW" and parts[2].startswith("q5_zot"):
                found.add(parts[2][3:])
    return found


HEADER = "/* Generated by core/gen_exports.py from core/exports.list. Do not edit. */\n"


def write_if_changed(path, text):
    if os.path.exists(path) and open(path, encoding="utf-8").read() == text:
        return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def generate(names, impl, out_dir, records):
    built = [n for n, _ in ordered(names) if n in impl]
    write_if_changed(os.path.join(out_dir, "names.tsv"), names_tsv(records, set(built)))
    unknown = sorted(impl - {n for n, _ in names})
    if unknown:
        raise SystemExit("implementations of names that are not in the list: %s" % unknown[:20])
    asm = [HEADER.replace("/*", "#").replace(" */", ""),
           "\t.text", "\t.p2align 4"]
    for n in built:
        # Ten bytes: lea r11,[rip+slot] (7) then jmp [r11] (3).
        asm += ["\t.globl %s" % n, "\t.type %s, @function" % n, "%s:" % n,
                "\tleaq %s_arraddr(%%rip), %%r11" % n, "\tjmpq *(%r11)", "\t.size %s, 10" % n]
    # The table is relocated once at load time and read-only afterwards (RELRO with BIND_NOW).
    asm += ["", "\t.section .data.rel.ro,\"aw\",@progbits", "\t.p2align 3"]
    for n in built:
        asm += ["\t.type %s_arraddr, @object" % n, "%s_arraddr:" % n,
                "\t.quad q5_%s" % n, "\t.size %s_arraddr, 8" % n]
    asm += ["", "\t.section .note.GNU-stack,\"\",@progbits", ""]
    write_if_changed(os.path.join(out_dir, "entries.S"), "\n".join(asm))
    vs = ["{", "  global:"] + ["    %s;" % n for n in built] + ["  local: *;", "};", ""]
    if not built:
        vs = ["{", "  local: *;", "};", ""]
    write_if_changed(os.path.join(out_dir, "exports.map"), "\n".join(vs))
    write_if_changed(os.path.join(out_dir, "implemented.txt"), "".join(n + "\n" for n in built))
    # Every built name must be declared in the public header: this file takes each one's address.
    decl = [HEADER, "#include \"zotip.h\"", "", "typedef void (*zot_any_fn)(void);",
            "const zot_any_fn zot_declared_names[] = {"]
    decl += ["  (zot_any_fn)&%s," % n for n in built] + ["  0", "};", ""]
    write_if_changed(os.path.join(out_dir, "declcheck.c"), "\n".join(decl))


# --- Declarations and entries from the family table ---------------------------------------------

CTYPE = {"1u": "zot8u", "8u": "zot8u", "8s": "zot8s", "16u": "zot16u", "16s": "zot16s", "32u": "zot32u",
         "32s": "zot32s", "32f": "zot32f", "64s": "zot64s", "64u": "zot64u", "64f": "zot64f",
         "32sc": "Complex32sc", "32fc": "Complex32fc", "24u": "zot8u"}
# 24u: pixels of three bytes, each an element of zot8u.
ESIZE = {"24u": 3, "1u": 1, "8u": 1, "8s": 1, "16u": 2, "16s": 2, "32u": 4, "32s": 4, "32f": 4, "64s": 8, "64u": 8,
         "64f": 8, "32sc": 8, "32fc": 8}
BEGIN = ("/* Declarations generated from core/families.py and core/exports.list: edit the table,"
         " then\n   run python3 core/gen_exports.py --list core/exports.list --headers include/zotip"
         " --write */")
END = "/* End of generated declarations. */"
DECLARED = re.compile(r"\b((?:zoti|zotr)\w+)\s*\(")


def load_families(path):
    import importlib.util
    spec = importlib.util.spec_from_file_location("zot_families", path)
    mod = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(mod)
    global PENDING, UNIT_NAMES
    PENDING = set(getattr(mod, "PENDING", ()))
    UNIT_NAMES = dict(getattr(mod, "UNIT_NAMES", {}))
    return mod.GROUPS


# Listed names of a stem in the table that a later family builds (families.py's PENDING): not
# covered yet, and not an error.
PENDING = set()

# Stems of header units and sources whose entries compile slowly (families.py's UNIT_NAMES): at
# most this many names per part (entry_files).
UNIT_NAMES = {}


def param_names(args):
    out = []
    for p in args.split(","):
        m = re.search(r"(\w+)\s*(?:\[[^\]]*\]\s*)*$", p.strip())
        if not m:
            raise SystemExit("no parameter name in %r" % p)
        out.append(m.group(1))
    return ", ".join(out)


def substitute(text, rec, columns, args=None):
    wide = rec.wide
    values = {"I": "zot64s" if wide else "int", "Z": "ImageSizeL" if wide else "ImageSize",
              "PT": "ImagePointL" if wide else "ImagePoint", "WIDE": "true" if wide else "false",
              # the data-type argument that an untyped _L initialiser has and its 32-bit form lacks
              "LTYPE": ", DataTypeCode dataType" if wide else ""}
    if rec.dst:  # an untyped name (a size query, an initialiser) has no element placeholders
        if rec.dst not in CTYPE or rec.src not in CTYPE:
            raise SystemExit("%s: no C type for its elements" % rec.name)
        values.update({"T": CTYPE[rec.dst], "S": CTYPE[rec.src], "D": CTYPE[rec.dst],
                       "ES": str(ESIZE[rec.dst]), "CH": str(rec.channels),
                       "PX": str(ESIZE[rec.dst] * rec.channels),
                       "AC4": "true" if rec.layout == "AC4" else "false", "LAYOUT": rec.layout})
    values.update(columns)
    if "checks" in columns:  # the checks as the engine frame's policy type
        values["CHECKS"] = "zot::engine::Checks<%s>" % ", ".join(
            "zot::engine::Check::" + w for w in columns["checks"].split())
    if args is not None:
        values["args"] = param_names(args)

    def one(m):
        key = m.group(1)
        if key not in values:
            raise SystemExit("unknown placeholder $%s in %r" % (key, text))
        return values[key]
    return re.sub(r"\$([A-Za-z][A-Za-z0-9]*)", one, text)


# The argument checks a row's checks column may name, in the order the entry makes them; each
# returns at the first failure: Width a width below 1 (-6) before the rest, Size a width or height
# below 1 (-6), Pointers a null pointer (-8), Steps a step below 1 (-14), Range a value range the
# form refuses (-13), BitOffset a negative bit offset (-6), Elements a row of width x channels
# elements beyond 31 bits (-232), Row a row beyond 31 bits in bytes (-232), Span the row of one
# channel of interleaved pixels, (width - 1) x channels + 1 elements, beyond 31 bits in bytes
# (-232), Mode a mode or operation argument the form refuses, Values the form's constants (a null
# array, a value it refuses), both with the family's own statuses. The placeholder $CHECKS is the
# row's checks as the engine frame's policy (image/engine/entry_frames.h: Checks<...>).
# The filters, the queries and the remaining image families add: Buffer a null work buffer,
# specification or result pointer tested apart from the images (-8), StepUnit a step that is not
# a whole number of elements (-108), MaskSize a mask the form refuses (-33), Anchor an anchor
# outside the mask (-34), Border a border type the form refuses (-225), BorderValue a constant
# border built with no values given (-8), DataType (-12) and Channels (-53) a form refuses. The
# geometry, volume and transform entries add Spec (a null specification, -8), Interpolation (-22),
# Algorithm (-228), Divisor (a divisor of 0, -51), Factor (a resize factor not above 0, -23),
# Planes (a null plane pointer in a plane array, -8), Order (a transform order the form refuses,
# -15) and Empty (a size of zero width or height, warning 1). The warps add Direction (-231), Roi
# (a source region empty or starting outside its image, -57), Smoothing (edge smoothing refused
# with the border, -9999), WarpKind (a transform kind, -233), Narrow (a source one pixel wide or
# high, -6), Column (a source column of 2^30 bytes or more, -6), Offset (-11), StepElements (a
# step not a whole number of elements, -14), Negative (a negative width or height, -6) and
# EmptyTile (a zero width or height while none is negative, warning 1). The resize
# entries add Least (an extent below the least the form takes, -6). ZeroStep refuses a step of 0
# only (-14), for the forms that take negative steps. Outputs, for the outputs a caller may leave
# out, takes each one given in turn: a step below 1 (-14), not whole elements (-108), then the
# form's own test of the argument that goes with it (the magnitude's norm, its status).
# ChannelCode refuses a channel count or code with -47; Images takes its images in turn, each
# one's step below 1 (-14), then its width or height below 1 (-6).
CHECKS = ("Width", "Size", "Pointers", "Steps", "Range", "BitOffset", "Elements", "Row", "Span",
          "Mode", "Values",
          "Buffer", "StepUnit", "MaskSize", "Anchor", "Border", "BorderValue", "DataType", "Channels",
          "Spec", "Interpolation", "Algorithm", "Divisor", "Factor", "Planes", "Order", "Empty",
          "Direction", "Roi", "Smoothing", "WarpKind", "Narrow", "Column", "Offset", "StepElements",
          "Negative", "EmptyTile", "Least",
          "ZeroStep", "Outputs", "ChannelCode", "Images")


def checks_of(rec, row):
    """The words of a row's checks column, refused when one is not in CHECKS or stands twice."""
    words = row["columns"].get("checks", "").split()
    bad = [w for w in words if w not in CHECKS] + [w for w in set(words) if words.count(w) > 1]
    if bad:
        raise SystemExit("%s: checks %r: unknown or repeated %s" % (rec.name, words, bad))
    return words


def checks_tsv(entries):
    """name, then its checks in order (comma-separated), for every name whose row states them."""
    rows = ["name\tchecks"] + ["%s\t%s" % (e.rec.name, ",".join(e.checks)) for e in entries
                               if e.checks]
    return "\n".join(rows) + "\n"


class Entry:
    def __init__(self, rec, grp, row):
        self.rec, self.group, self.row = rec, grp, row
        self.args = substitute(row["args"], rec, row["columns"])
        self.call = substitute(row["call"], rec, row["columns"],
                               None if self.args == "void" else self.args)
        # The few names whose result is not a status (allocators, the version record).
        self.ret = substitute(row["ret"], rec, row["columns"]) if row.get("ret") else None
        self.checks = checks_of(rec, row)

    def declaration(self):
        return "%s %s(%s);" % (self.ret or "StatusCode", self.rec.name, self.args)

    def definition(self):
        if self.ret:
            return "ZOT_ENTRY_RET(%s, %s)(%s) { return %s; }" % (self.ret, self.rec.name, self.args,
                                                              self.call)
        return "ZOT_ENTRY(%s)(%s) { return %s; }" % (self.rec.name, self.args, self.call)


def table_entries(records, groups):
    """Every listed name a row covers, once; errors for rows that cover nothing, names covered
    twice and stems of the table whose names are not all covered."""
    by_stem = {}
    for r in records:
        by_stem.setdefault(r.stem, []).append(r)
    entries, errs, covered = [], [], {}
    for g in groups:
        for row in g["rows"]:
            stem = row["stem"]
            for tail in row["tails"]:
                hits = [r for r in by_stem.get(stem, []) if r.tail == tail
                        and (row["types"] is None or r.type in row["types"])
                        and row.get("wide") in (None, r.wide)]
                if not hits:
                    errs.append("%s: no listed name ends in _%s" % (stem, tail))
                for r in hits:
                    if r.name in covered:
                        errs.append("%s is covered by two rows" % r.name)
                        continue
                    covered[r.name] = True
                    entries.append(Entry(r, g, row))
    for stem in sorted({row["stem"] for g in groups for row in g["rows"]}):
        missing = [r.name for r in by_stem.get(stem, [])
                   if r.name not in covered and r.name not in PENDING]
        if missing:
            errs.append("%s: listed names no row covers: %s" % (stem, missing[:8]))
    if errs:
        raise SystemExit("the family table does not fit the name list:\n  " + "\n  ".join(errs))
    rank = {r.name: i for i, r in enumerate(records)}
    entries.sort(key=lambda e: rank[e.rec.name])
    return entries


def wrap_comment(text, width=100):
    import textwrap
    lines = textwrap.wrap(text, width - 3)
    out = "/* " + lines[0]
    for l in lines[1:]:
        out += "\n   " + l
    return out + " */"


TYPE_ORDER = ["1u", "8u", "8s", "16u", "16s", "24u", "32u", "32s", "32f", "64s", "64u", "64f",
              "32sc", "32fc"]


def layout_key(tail):
    """The layout, a channel-of-interest form (C3CR) apart from the whole pixel (C3R)."""
    layout, flags = split_tail(tail)
    return layout + ("C" if "C" in flags else "")


def header_rank(e, g):
    """Declarations of a group by type (8u, 8s, 16u, 16s, 32u, 32s, 32f, 64f, ...), then by layout
    in the order the group's rows first name it, the 32-bit forms before the _L forms, then in the
    rows' order of tails."""
    tails, layouts = [], []
    for row in g["rows"]:
        for t in row["tails"]:
            tails.append(t)
            lay = layout_key(t)
            if lay not in layouts:
                layouts.append(lay)
    return ([TYPE_ORDER.index(t) for t in e.rec.types], layouts.index(layout_key(e.rec.tail)),
            e.rec.wide, tails.index(e.rec.tail))


def render_headers(entries, groups):
    """{header: text of its generated region}: each group's comment, then its declarations."""
    blocks = {}
    for g in groups:
        decls = [e.declaration() for e in sorted((e for e in entries if e.group is g),
                                                  key=lambda e: header_rank(e, g))]
        blocks.setdefault(g["header"], []).append("\n".join([wrap_comment(g["comment"])] + decls))
    return {h: "\n\n".join([BEGIN] + b + [END]) for h, b in blocks.items()}


def update_headers(entries, groups, header_dir, write):
    """Puts the generated regions into the headers (write) or reports the headers whose region
    differs; also reports names declared by hand that the table declares."""
    errs, generated = [], {e.rec.name for e in entries}
    regions = render_headers(entries, groups)
    for h in sorted(set(regions) - set(os.listdir(header_dir))):
        errs.append("%s: the table names a header that does not exist" % h)
    for fn in sorted(os.listdir(header_dir)):
        if not fn.endswith(".h"):
            continue
        path = os.path.join(header_dir, fn)
        text = open(path, encoding="utf-8").read()
        if fn in regions:
            if text.count(BEGIN) != 1 or text.count(END) != 1:
                errs.append("%s: no generated-declaration markers" % fn)
                continue
            head, rest = text.split(BEGIN)
            _, tail = rest.split(END)
            new = head + regions[fn] + tail
            if new != text:
                if write:
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(new)
                else:
                    errs.append("%s: generated declarations are stale (run with --write)" % fn)
            hand = head + tail
        else:
            hand = text
        for n in sorted(set(DECLARED.findall(hand)) & generated):
            errs.append("%s: %s is declared by hand and by the table" % (fn, n))
    return errs


CHOICE = "zot::choice::"


def call_template(e):
    """What an entry instantiates: its call up to the argument list."""
    return e.call.split("(", 1)[0]


def split_parts(unit_entries, per):
    """The entries of one stem or source in parts of at most `per` names, in the list's order;
    entries calling the same template instantiation stay in one part, so that no part compiles
    another's instantiation again."""
    runs = {}
    for e in unit_entries:
        runs.setdefault(call_template(e), []).append(e)
    parts = [[]]
    for run in runs.values():
        if parts[-1] and len(parts[-1]) + len(run) > per:
            parts.append([])
        parts[-1].extend(run)
    return parts


def entry_files(entries):
    """{file name: text}: one file per unit. A header unit's entries go to one .cpp per stem,
    which includes the header, so the families compile in parallel; a source unit's entries to
    the .inc that source includes at its end. A stem or source of UNIT_NAMES, whose entries
    compile slowly, spreads them over parts of at most that many names, the lines unchanged: a
    stem over <stem>.1.cpp, <stem>.2.cpp, ...; a source over <source>.part1.cpp, ... that each
    define ZOT_ENTRY_PART and compile the source, whose .inc holds every part's lines under its
    number (split_sources gives the sources compiled this way only)."""
    files, by_key = {}, {}
    for e in entries:
        unit = e.row["unit"]
        header = unit.endswith(".h")
        key = e.rec.stem if header else unit
        by_key.setdefault(key, []).append(e)
    stray = sorted(set(UNIT_NAMES) - set(by_key))
    if stray:
        raise SystemExit("UNIT_NAMES names no stem of a header unit nor a source unit: %s" % stray)
    head = ("// Generated by core/gen_exports.py from core/families.py and core/exports.list."
            " Do not edit.")
    for key, es in by_key.items():
        unit = es[0].row["unit"]
        header = unit.endswith(".h")
        includes = (['#include "core/impl.h"'] + list(dict.fromkeys(
            '#include "%s"' % e.row["unit"] for e in es))) if header else []
        if any(CHOICE in e.call for e in es):  # the named yes-or-no template arguments
            includes.insert(1 if header else 0, '#include "core/choices.h"')
        parts = split_parts(es, UNIT_NAMES[key]) if key in UNIT_NAMES else [es]
        if header:
            for i, part in enumerate(parts):
                fn = "%s.%d.cpp" % (key, i + 1) if len(parts) > 1 else key + ".cpp"
                files[fn] = "\n".join([head] + includes + [""] + [e.definition() for e in part])
            continue
        base = unit.replace("/", "_").rsplit(".", 1)[0]
        if len(parts) == 1:
            files[base + ".inc"] = "\n".join([head] + includes + [""] + [e.definition() for e in es])
            continue
        body = [head] + includes + [""]
        for i, part in enumerate(parts):
            body += ["#if ZOT_ENTRY_PART == %d" % (i + 1)] + [e.definition() for e in part] + ["#endif"]
            files["%s.part%d.cpp" % (base, i + 1)] = "\n".join([
                head, "// Part %d of %d of the entries of %s, compiled with that source." % (
                    i + 1, len(parts), unit), "#define ZOT_ENTRY_PART %d" % (i + 1),
                '#include "%s"' % unit])
        files[base + ".inc"] = "\n".join(body)
    return {fn: text + "\n" for fn, text in files.items()}


def split_sources(entries):
    """The sources that are compiled through their entry parts instead of on their own."""
    entry_files(entries)  # refuses a stray UNIT_NAMES key
    units = {e.row["unit"] for e in entries if not e.row["unit"].endswith(".h")}
    return sorted(u for u in units if u in UNIT_NAMES and len(split_parts(
        [e for e in entries if e.row["unit"] == u], UNIT_NAMES[u])) > 1)


def write_entries(entries, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    files = entry_files(entries)
    for fn, text in files.items():
        write_if_changed(os.path.join(out_dir, fn), text)
    for fn in os.listdir(out_dir):  # entry files of units the table no longer has
        if fn not in files and fn.endswith((".cpp", ".inc")):
            os.remove(os.path.join(out_dir, fn))
    return sorted(files)


def verify_dso(names, dso, nm):
    listed = {n for n, _ in names}
    out = subprocess.run([nm, "-D", "--defined-only", dso], check=True,
                         capture_output=True, text=True).stdout
    exported = [l.split()[-1] for l in out.splitlines() if l.split()]
    stray = sorted(e for e in exported if e not in listed)
    return exported, stray


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--list", required=True)
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--manifest")
    ap.add_argument("--nm", default="nm")
    ap.add_argument("--objects", nargs="*")
    ap.add_argument("--out-dir")
    ap.add_argument("--verify-dso")
    ap.add_argument("--families", default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                      "families.py"))
    ap.add_argument("--headers", help="the public header folder: check its generated declarations")
    ap.add_argument("--write", action="store_true", help="with --headers: rewrite them instead")
    ap.add_argument("--entries", help="folder for the generated entry files")
    ap.add_argument("--entry-files", action="store_true", help="print the entry files' names")
    ap.add_argument("--split-sources", action="store_true",
                    help="print the sources compiled through their entry parts")
    a = ap.parse_args()
    records, declared = read_list(a.list)
    names = [(r.name, r.sub) for r in records]
    errs = check(names, declared, records)
    if a.check:
        for e in errs:
            print("error:", e)
        print("%d names (%d zoti, %d zotr, %d ending _L) in %d subsystems" % (
            len(names), sum(n.startswith("zoti") for n, _ in names),
            sum(n.startswith("zotr") for n, _ in names),
            sum(n.endswith("_L") for n, _ in names), len(declared)))
        sys.exit(1 if errs else 0)
    if errs:
        raise SystemExit("the name list is inconsistent: " + "; ".join(errs))
    if a.headers or a.entries or a.entry_files or a.split_sources:
        groups = load_families(a.families)
        entries = table_entries(records, groups)
        if a.entry_files:
            print(";".join(sorted(entry_files(entries))))
        if a.split_sources:
            print(";".join(split_sources(entries)))
        if a.entries:
            write_entries(entries, a.entries)
        if a.headers:
            errs = update_headers(entries, groups, a.headers, a.write)
            for e in errs:
                print("error:", e)
            if errs:
                sys.exit(1)
            print("%d declarations generated from the family table are current" % len(entries))
    if a.manifest:
        write_if_changed(a.manifest, "".join("%s %d\n" % ns for ns in ordered(names)))
    if a.out_dir is not None:
        os.makedirs(a.out_dir, exist_ok=True)
        generate(names, defined_impls(a.nm, a.objects or []), a.out_dir, records)
        entries = table_entries(records, load_families(a.families))
        write_if_changed(os.path.join(a.out_dir, "checks.tsv"), checks_tsv(entries))
    if a.verify_dso:
        exported, stray = verify_dso(names, a.verify_dso, a.nm)
        for s in stray:
            print("exported but not in the list:", s)
        per = {}
        built = set(exported)
        for n, s in names:
            t = per.setdefault(s, [0, 0])
            t[1] += 1
            t[0] += n in built
        for s in sorted(per):
            if per[s][0]:
                print("subsystem %2d: %4d of %4d built" % (s, per[s][0], per[s][1]))
        print("%d of %d exported names are built" % (len(built & {n for n, _ in names}), len(names)))
        sys.exit(1 if stray else 0)


if __name__ == "__main__":
    main()
