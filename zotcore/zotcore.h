/* zotcore: the core library that zotIP asks for memory, cache sizes and processor features. */
#ifndef ZOTCORE_H
#define ZOTCORE_H

#include "zotip/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Blocks aligned to 64 bytes, or null for a count below 1 or when memory is short. */
void* zotMalloc(int length);
void* zotMalloc_L(zot64s length);
void zotFree(void* ptr);

/* Writes the size in bytes of the largest data cache; returns 0 on success. */
int zotGetMaxCacheSizeB(int* pSize);
/* Writes the cache-line size in bytes (always a power of two); returns 0 on success. */
int zot_get_cache_line_size(int* pSize);

/* Processor features, one bit each. */
enum {
    ZotFeatureMmx = 0x1,
    ZotFeatureSse = 0x2,
    ZotFeatureSse2 = 0x4,
    ZotFeatureSse3 = 0x8,
    ZotFeatureSsse3 = 0x10,
    ZotFeatureMovbe = 0x20,
    ZotFeatureSse41 = 0x40,
    ZotFeatureSse42 = 0x80,
    ZotFeatureAvx = 0x100,
    ZotFeatureAes = 0x200,
    ZotFeatureClmul = 0x400,
    ZotFeatureAbm = 0x800,
    ZotFeatureRdrand = 0x1000,
    ZotFeatureF16c = 0x2000,
    ZotFeatureFma = 0x4000,
    ZotFeatureAvx2 = 0x8000,
    ZotFeatureAdx = 0x10000,
    ZotFeatureRdseed = 0x20000,
    ZotFeaturePrefetchw = 0x40000,
    ZotFeatureSha = 0x80000,
    ZotFeatureAvx512cd = 0x100000,
    ZotFeatureAvx512bw = 0x200000,
    ZotFeatureAvx512dq = 0x400000,
    ZotFeatureAvx512vl = 0x800000,
    ZotFeatureAvx512ifma = 0x1000000,
    ZotFeatureBmi1 = 0x2000000,
    ZotFeatureBmi2 = 0x4000000,
    ZotFeatureAvx512vbmi = 0x8000000,
    ZotFeatureAvx512f = 0x10000000,
    ZotFeatureAvx512vnni = 0x20000000,
    ZotFeatureGfni = 0x40000000
};

/* Non-zero when every feature of the mask is present (and, for the vector extensions, enabled by
   the operating system). */
zot64u ownGetFeature(zot64u mask);

/* Test controls: make the answers above what a test needs, so that every kernel path can be run on
   this machine. A forced answer holds until it is forced again or reset. */
void zotcoreForceCacheSize(int status, int size);
void zotcoreForceFeatures(zot64u features);
void zotcoreResetForcing(void);
/* The byte count of the latest zotMalloc or zotMalloc_L call, -1 before any. */
zot64s zotcoreLastAllocRequest(void);

#ifdef __cplusplus
}
#endif

#endif
