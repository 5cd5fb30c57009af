/* zotIP: records, element types, enumerations and status codes shared by every function. */
#ifndef ZOTIP_TYPES_H
#define ZOTIP_TYPES_H

#ifdef __cplusplus
extern "C" {
#endif

/* Element types. Multi-byte elements are little-endian. */
typedef unsigned char zot8u;
/* The sign is spelled out because plain char may be signed or unsigned, depending on the compiler. */
typedef signed char zot8s;
typedef unsigned short zot16u;
typedef short zot16s;
typedef unsigned int zot32u;
typedef int zot32s;
typedef float zot32f;
typedef double zot64f;
/* long long rather than long, which is 64 bits wide on Linux but 32 on Windows. */
typedef long long zot64s;
typedef unsigned long long zot64u;

typedef struct { zot32s re, im; } Complex32sc;
typedef struct { zot32f re, im; } Complex32fc;

/* Records, passed by value unless a function writes one. */
typedef struct { int width, height; } ImageSize;
typedef struct { zot64s width, height; } ImageSizeL;
/* The far edges are exclusive, at x + width and y + height; either sum can exceed an int even when
   both terms fit. */
typedef struct { int x, y, width, height; } ImageRect;
typedef struct { int x, y; } ImagePoint;
typedef struct { zot64s x, y; } ImagePointL;
/* The member order is left, top, right, bottom, while the in-memory border bits run top, bottom,
   left, right, so positional initialisers cannot follow the bit order. */
typedef struct { int left, top, right, bottom; } BorderWidths;
typedef struct { int width, height, depth; } VolumeSize;
typedef struct { int x, y, z, width, height, depth; } VolumeCuboid;

/* Status codes: 0 success, negative an error (nothing was done), positive a warning. */
typedef int StatusCode;

/* A positive status does not promise a written destination: the volume remap returns 40, and the
   resize 1 or 40, with nothing done. Testing only for negative values misses those cases. */
enum {
    StatusOk = 0,
    StatusBadArgument = -5,
    StatusBadSize = -6,
    StatusBadRange = -7,
    StatusNullPointer = -8,
    StatusBufferNull = -9,
    StatusZeroConstant = -10,
    StatusOutOfRange = -11,
    StatusBadDataType = -12,
    StatusBadScaleRange = -13,
    StatusBadStep = -14,
    StatusBadFftOrder = -15,
    StatusBadFftFlag = -16,
    StatusSpecMismatch = -17,
    StatusBadThresholdOrder = -18,
    StatusMomentTooSmall = -20,
    StatusBadAxis = -21,
    StatusBadInterpolation = -22,
    StatusBadResizeFactor = -23,
    StatusBadMaskSize = -33,
    StatusBadAnchor = -34,
    StatusBadEpsilon = -36,
    StatusRowExceedsStep = -37,
    StatusBadChannel = -47,
    StatusBadAlphaType = -50,
    StatusZeroDivisor = -51,
    StatusBadChannelCount = -53,
    StatusDegenerateCoeffs = -56,
    StatusDegenerateRect = -57,
    StatusDegenerateQuad = -58,
    StatusBadChannelOrder = -60,
    StatusBadLutLevels = -106,
    StatusBadHistogramLevels = -107,
    StatusStepNotMultiple = -108,
    StatusBadNoise = -125,
    StatusQualityIndexUndefined = -210,
    StatusBadWeight = -211,
    StatusBadDecimation = -212,
    StatusBadRoundMode = -213,
    StatusBadBorder = -225,
    StatusOddOffset = -227,
    StatusBadAlgorithm = -228,
    StatusBadDirection = -231,
    StatusSizeOverflow = -232,
    StatusBadTransformKind = -233,
    StatusUnsupportedMode = -9999,
    StatusNothingDone = 1,
    StatusSqrtNegative = 3,
    StatusDivByZeroWarning = 6,
    StatusLnZero = 7,
    StatusLnNegative = 8,
    StatusResultOverflow = 12,
    StatusResultUnderflow = 17,
    StatusNotParallelogram = 28,
    StatusRoiNoIntersection = 29,
    StatusQuadMissesImage = 30,
    StatusOddWidth = 35,
    StatusWeightLowered = 39,
    StatusVolumeRoiOutside = 40,
    StatusAntialiasingIgnored = 46,
    StatusDstRoiClipped = 48,
    StatusAccurateFlagIgnored = 52
};
/* Codes travel as signed 32-bit integers; the constants below name the accepted values. */
typedef int DataTypeCode;
enum { DataType8u = 1, DataType16u = 5, DataType16s = 7, DataType32f = 13, DataType64f = 19 };

/* Border word: low four bits the kind, high four bits the sides already in valid memory. */
typedef int BorderType;
/* The kinds are numbers, not flags, so two of them cannot be combined: 1 | 6 gives 7, the
   transparent kind. A kind is joined only with side bits: replicate with top and left in memory is
   1 | 0x10 | 0x40 = 0x51, from which & 0x0F recovers 1 and & 0xF0 recovers 0x50. */
enum {
    BorderReplicate = 1,
    BorderReflect = 3,
    BorderConstant = 6,
    BorderTransparent = 7,
    BorderTopInMemory = 0x10,
    BorderBottomInMemory = 0x20,
    BorderLeftInMemory = 0x40,
    BorderRightInMemory = 0x80,
    /* The union of the four side bits with a kind of 0; the perspective warps accept it alone as a
       border. */
    BorderAllInMemory = 0xF0
};

typedef int InterpolationCode;
/* Compare these for equality, not bit by bit: 6 is also 2 | 4, yet it names Catmull-Rom and not a
   mix of linear and cubic. */
enum {
    InterpNearest = 1,
    InterpLinear = 2,
    InterpCubic = 4,
    /* In the volume functions, 4 is the Lagrange cubic, 5 the B-spline, and 7 the cubic with B =
       1/2, C = 3/10. */
    InterpCubicVariant5 = 5,
    InterpCatmullRom = 6,
    InterpCubicVariant7 = 7,
    InterpSuper = 8,
    InterpLanczos = 16
};
/* Only the top bit is set, so it can be joined to a method without disturbing it: with linear the
   word is 0x80000002. That word is negative as an int and equals no enumerator until the bit is
   masked off. */
#define InterpSmoothEdge ((int)0x80000000u)

typedef int MaskCode;
/* Decimal digit pairs, 33 for 3 by 3, not hexadecimal. */
enum { Mask3x3 = 33, Mask5x5 = 55 };

typedef int RoundMode;
/* The modes part on ties: 2.5 becomes 2, 2 and 3 in this order, and 3.5 becomes 3, 4 and 4. */
enum { RoundTowardZero = 0, RoundHalfEven = 1, RoundHalfAway = 2 };

typedef int AccuracyHint;
enum { HintQuick = 0, HintPrecise = 2 };

typedef int CompareOp;
enum {
    CompareLess = 0,
    CompareLessOrEqual = 1,
    CompareEqual = 2,
    CompareGreaterOrEqual = 3,
    CompareGreater = 4
};

typedef int MirrorAxis;
enum {
    MirrorAboutHorizontal = 0,
    MirrorAboutVertical = 1,
    MirrorAboutBoth = 2,
    MirrorAboutMainDiagonal = 3,
    MirrorAboutAntiDiagonal = 4
};

typedef int NormType;
/* Tags, not the order of the norm: L1 is 2 and L2 is 4. */
enum { NormKindL1 = 2, NormKindL2 = 4 };

typedef int ChannelCode;

typedef int AlphaType;
enum {
    AlphaOpOver = 0,
    AlphaOpIn = 1,
    AlphaOpOut = 2,
    AlphaOpAtop = 3,
    AlphaOpXor = 4,
    AlphaOpPlus = 5
};

typedef int AlgorithmWord;
/* Three choices share one word: the algorithm in the low bits, normalisation from bit 8, shape
   from bit 16. Fourier with coefficient normalisation and the same shape is 2 | 0x200 | 0x20000 =
   0x20202. The zero member of each group cannot be found with &; mask the group and compare with
   0. */
enum {
    AlgorithmAuto = 0,
    AlgorithmDirect = 1,
    AlgorithmFourier = 2,
    CorrNormNone = 0,
    CorrNormScaled = 0x100,
    CorrNormCoefficient = 0x200,
    ShapeFull = 0,
    ShapeValid = 0x10000,
    ShapeSame = 0x20000
};

typedef int FftFlag;
/* Leaving results undivided has its own value, 8, so 0 matches no enumerator. */
enum { FftDivFwdByN = 1, FftDivInvByN = 2, FftDivBySqrtN = 4, FftNoDivByAny = 8 };

typedef int DecimationFraction;
enum { Decimate1by2 = 0, Decimate3by5 = 1, Decimate2by3 = 2, Decimate7by10 = 3, Decimate3by4 = 4 };

typedef int WarpDirection;
/* With forward, the perspective warp takes the adjugate of the given coefficients to get from
   destination to source; backward coefficients already map that way. */
enum { WarpForward = 0, WarpBackward = 1 };

typedef int WarpKind;
enum { WarpKindAffine = 0, WarpKindPerspective = 1 };

/* The constant version record of the library. */
typedef struct {
    int major;
    int minor;
    int update;
    int build;
    /* Four characters fill the array and leave no room for a terminator, so it need not be a C
       string. */
    char code[4];
    /* A copy of the record copies the pointers only and shares the text. */
    const char* name;
    const char* version;
    const char* buildDate;
} LibraryVersion;

#ifdef __cplusplus
}
#endif

#endif
