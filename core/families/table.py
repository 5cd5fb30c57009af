"""The vocabulary of the family table: the row and group builders and the argument lists and
units that families of several public headers share (core/families.py loads it first)."""


# Copies: source, destination, region.
COPY = "const $T* pSrc, $I srcStep, $T* pDst, $I dstStep, $Z roiSize"


def row(stem, tails, args, call, unit, types=None, ret=None, **columns):
    """tails "" covers the names without a tail (zotiLUT_Init_8u, zotiLUT_GetSize); ret is the
    result type of the few names that return something else than a status (args "void": none)."""
    return dict(stem=stem, tails=tails.split() or [""], args=args, call=call, unit=unit,
                types=types.split() if types else None, columns=columns, ret=ret)


def group(header, comment, *rows):
    return dict(header=header, comment=comment, rows=list(rows))


TWO_R = ("const $T* pSrc1, $I src1Step, const $T* pSrc2, $I src2Step, $T* pDst, $I dstStep, "
         "$Z roiSize")
TWO_IR = "const $T* pSrc, $I srcStep, $T* pSrcDst, $I srcDstStep, $Z roiSize"


def bordered_rows(stem, args, kernel, op, unit, checks):
    """A bordered filter with one border value a channel: C1R takes it by value, C3R and AC4R
    three values, C4R four; args holds %s where the border value stands. The one-channel form
    calls kernel::filter_c1<op, T, checks>, the others kernel::filter_cn<op, T, channels, AC4,
    checks> (checks: the entries' argument checks in their order)."""
    call_c1 = "%s::filter_c1<%s, $T, $CHECKS>($args)" % (kernel, op)
    call_cn = "%s::filter_cn<%s, $T, $CH, $AC4, $CHECKS>($args)" % (kernel, op)
    return [row(stem, "C1R", args % "$T borderValue", call_c1, unit, checks=checks),
            row(stem, "C3R AC4R", args % "const $T borderValue[3]", call_cn, unit, checks=checks),
            row(stem, "C4R", args % "const $T borderValue[4]", call_cn, unit, checks=checks)]


def rows_by_checks(stem, tails, args, call, unit, checks, **columns):
    """The rows of the given tails, one for each run of consecutive tails that check alike
    (checks: a tail's check order); the tails keep their order."""
    rows, run = [], []
    for t in tails.split() + [None]:
        if run and (t is None or checks(t) != checks(run[0])):
            rows.append(row(stem, " ".join(run), args, call, unit, checks=checks(run[0]), **columns))
            run = []
        if t is not None:
            run.append(t)
    return rows


def checks_type(checks):
    """A checks column as the engine frame's policy type (what $CHECKS stands for in a call)."""
    return "zot::engine::Checks<%s>" % ", ".join("zot::engine::Check::" + w for w in checks.split())


def untailed(r):
    """A row for names with a type and no tail (zotiFilterBorderInit_16s)."""
    r["tails"] = [""]
    return r


def untyped(r):
    return dict(r, types=[""])


def form(r, wide):
    """A row for one form of its names: the 32-bit ones (wide False) or the _L ones (True), where
    one row would cover both (an untyped name and its _L form)."""
    return dict(r, wide=wide)
