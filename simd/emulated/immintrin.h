// The intrinsics header of builds for processors without AVX-512 (x86-64-v3: AVX2 and FMA).
// The compiler's own 128- and 256-bit intrinsics are used as they are; the 512-bit types, the mask
// types and every AVX-512 intrinsic the library calls are carried out by portable code over AVX2
// (the SIMD Everywhere headers, and simd/emulated/avx512_extra.h for what those lack), so that
// the same sources give the same results. Intrinsic names are object-like macros, so they can be
// called and passed as functions alike.
#ifndef ZOT_EMULATED_IMMINTRIN_H
#define ZOT_EMULATED_IMMINTRIN_H
#ifdef __AVX512F__
#error "simd/emulated is for builds without AVX-512"
#endif
#define _IMMINTRIN_H_INCLUDED
#include <x86gprintrin.h>
#include <mmintrin.h>
#include <xmmintrin.h>
#include <emmintrin.h>
#include <pmmintrin.h>
#include <tmmintrin.h>
#include <smmintrin.h>
#include <wmmintrin.h>
#include <avxintrin.h>
#include <avx2intrin.h>
#include <fmaintrin.h>
#include <f16cintrin.h>

#include <simde/x86/avx512.h>

typedef simde__m512 __m512;
typedef simde__m512i __m512i;
typedef simde__m512d __m512d;
typedef simde__mmask8 __mmask8;
typedef simde__mmask16 __mmask16;
typedef simde__mmask32 __mmask32;
typedef simde__mmask64 __mmask64;

#include "avx512_extra.h"
#ifndef ZOT_EMULATED_NO_NAMES
#include <zot_emulated_names.h>
#endif
#endif
