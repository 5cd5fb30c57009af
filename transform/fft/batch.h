// Batched column transforms: the complex power-of-two FFT of up to 16 sequences at once, one
// sequence per vector lane, read from and written to the rows of an image (value k of every
// sequence in row k). Each sequence goes through the same algorithm as the one-dimensional
// executor of its specification (the radix-2 kernel up to 64 values, the radix-4 kernels up to
// 2^18: the same butterflies, twiddles, operation order, fused multiply-adds and scaling), so
// every output equals, bit for bit, that of the one-dimensional transform of the sequence.
#pragma once

#include <cstdint>

#include "transform/fft/fft.h"

namespace zot::fft {

// Where the complex values of the sequences of a group sit in a row: sequence l has its real
// part at float 2P (l / K) + l % K of the group's start and its imaginary part P floats later
// (P = K = 1: interleaved complex values, one sequence per 8 bytes; P floats per pixel with K
// channels transformed: the real parts in pixel x, the imaginary parts in pixel x + 1 of each
// pixel pair). Floats of a row that hold no sequence of the group are neither read nor written.
struct ColumnLayout {
    int P = 1, K = 1;
};

// The sequences of one row chunk of a layout (16 interleaved floats, or two pixel pairs): a call
// of up to this many sequences runs on 8-lane vectors, of up to twice as many on 16-lane vectors.
inline int batchChunkLanes(ColumnLayout l) { return l.P == 1 ? 8 : 2 * l.K; }

// Whether the batched kernels cover a specification: complex, of order 1 to 18.
bool batchCovers(const FftSpec1D* spec);

// The bytes of work area the batched transform of `lanes` sequences needs (0 up to 64 values).
std::int64_t batchWorkBytes(const FftSpec1D* spec, ColumnLayout layout, int lanes);

// The transform of `lanes` (1 .. 2 batchChunkLanes) sequences of 2^order values from rows of src (step sStep
// bytes, any alignment) to rows of dst (dStep), which may be src: every row is read before any
// is written. Scaled as the specification's flag says for the direction. work: a 64-byte-aligned
// area of batchWorkBytes bytes, or, when work2 is given, two such areas of half that size each.
// The caller has checked batchCovers. Where two NaNs meet, a sequence keeps the NaN it keeps in a
// call of more than one chunk, whatever the count and its place in the call: a call of one chunk
// or fewer of more than 64 values whose parts are not all below 2^32 takes the sums of the 16-lane
// kernels (the AVX-512 build: on 16-lane vectors, its area on the stack up to 512 values, else in
// a heap block of its own; 8-lane ones when the heap refuses it).
template <bool Inv>
void fftColumns(const FftSpec1D* spec, ColumnLayout layout, int lanes, const void* src,
                std::int64_t sStep, void* dst, std::int64_t dStep, float* work,
                float* work2 = nullptr);

// While one lives, the column transforms of more than 64 interleaved values that its thread
// runs write only the destination rows below `rows`, the others left as they were; the rows
// written hold the same bits. For a caller that reads only the first rows of a column pass, such
// as the FFT deconvolution's inverse. (The AVX-512 build's transforms still form the others'
// scaled values, for the flags they raise, and store none of them; and there, as the two guards
// below, it holds for the column calls the FFT deconvolution makes alone, through keptColumns.)
class KeptRows {
public:
    explicit KeptRows(std::int64_t rows);
    ~KeptRows();
    KeptRows(const KeptRows&) = delete;
    KeptRows& operator=(const KeptRows&) = delete;

private:
    std::int64_t before_;
};

// While one lives, those column transforms take the source rows from `from` on as zeros,
// neither reading nor prefetching them, with the operations they take on rows of zeros; the
// caller need not write them. For the FFT deconvolution's forward column pass, whose rows past
// the region's are zeros.
class ZeroSourceRows {
public:
    explicit ZeroSourceRows(std::int64_t from);
    ~ZeroSourceRows();
    ZeroSourceRows(const ZeroSourceRows&) = delete;
    ZeroSourceRows& operator=(const ZeroSourceRows&) = delete;

private:
    std::int64_t before_;
};

// While one lives, those column transforms take each source row r from `from` on as the
// conjugate of row N - r, read from there with the imaginary parts' signs flipped; the caller
// need not write those rows. For the FFT deconvolution's inverse column pass, whose rows from
// N/2 + 1 on mirror the ones above them.
class MirroredSourceRows {
public:
    explicit MirroredSourceRows(std::int64_t from);
    ~MirroredSourceRows();
    MirroredSourceRows(const MirroredSourceRows&) = delete;
    MirroredSourceRows& operator=(const MirroredSourceRows&) = delete;

private:
    std::int64_t before_;
};

#ifndef ZOT_EMULATED_AVX512
// (the AVX-512 build: while one lives, the inverse column transforms of a plane whose rows lie
// `planeStep` bytes apart write, in place of the complex values of each row they keep, their
// real parts to the floats of an image (`to`, rows `step` bytes apart, column c of the plane
// at float c of the image's rows), each of magnitude at most `threshold` (and each NaN) as 0,
// as long as their groups of columns run on from column 0 without a gap; the other groups write
// the plane. done() tells how many columns from 0 went to the image. For the FFT deconvolution's
// inverse column pass, whose result the image takes so; the plane's rows went to memory and
// were read back. A null `to`: none go there.)
class RealParts {
public:
    RealParts(const void* plane, std::int64_t planeStep, void* to, std::int64_t step, float threshold);
    ~RealParts();
    std::int64_t done() const;
    RealParts(const RealParts&) = delete;
    RealParts& operator=(const RealParts&) = delete;

private:
    const char* plane_;
    char* to_;
    std::int64_t planeStep_, step_, done_;
    float threshold_;
};
#endif

// The transform of `lanes` (1 .. 16) interleaved sequences of more than 64 values, as
// fftColumns runs them (the portable build: two chunks of eight one after the other; the AVX-512
// build: up to eight on 8-lane vectors, more on 16-lane ones), with the rows of the guards alive
// on this thread (keptrows.cpp); the same bits in the rows written.
template <bool Inv>
void keptColumns(const FftSpec1D* sp, int lanes, const char* src, std::int64_t sStep, char* dst,
                 std::int64_t dStep, float* work, float* work2);

#ifdef ZOT_EMULATED_AVX512
// (the portable build: while one lives, those column transforms write the destination rows from
// `from` on to tiles of 64-byte rows in `tiles`, the destination's own rows left as they were:
// the value of row k and column c of the destination whose first row is `plane` at byte
// 64 (rows (c + shift) / 8 + k - from) + 8 ((c + shift) % 8), `rows` the rows of a tile. With
// `shift` such that every group of columns the pass takes starts a tile or, shorter, ends one, a
// group's rows are 64 bytes apart in one tile, in place of a row of the plane apart. For the FFT
// deconvolution's forward column pass, whose rows from N/2 + 1 on are read only as mirrors.)
class RowsElsewhere {
public:
    RowsElsewhere(std::int64_t from, const void* plane, void* tiles, std::int64_t shift,
                  std::int64_t rows);
    ~RowsElsewhere();
    RowsElsewhere(const RowsElsewhere&) = delete;
    RowsElsewhere& operator=(const RowsElsewhere&) = delete;

private:
    std::int64_t from_, shift_, rows_;
    const char* plane_;
    char* tiles_;
};
#endif

// Batched row transforms: up to 16 rows of an image at once, one row per lane of a 512-bit vector,
// each through the algorithm of its one-dimensional executor (the small complex kernel, the
// small real kernel, the real recombination over the small complex kernel), so every output
// equals, bit for bit, that of the one-dimensional transform of the row.
//
// Whether they cover a specification: complex of order 1 to 6, real (Pack layout) of order 1 to 7.
bool rowBatchCovers(const FftSpec1D* spec);
constexpr int kRowBatch = 16, kRowBatchFloats = 128;  // rows a call, floats a row at most

// The transform of `lanes` (1 .. 16) rows of the specification's length (complex values or real
// floats) from src (step sStep bytes, any alignment) to dst (dStep): every row is read before any
// is written. Scaled as the specification's flag says. The caller has checked rowBatchCovers.
template <bool Inv>
void fftRows(const FftSpec1D* spec, int lanes, const void* src, std::int64_t sStep, void* dst,
             std::int64_t dStep);

}  // namespace zot::fft
