// Accuracy-named entries of the vector-math kernels and the float exponential and logarithm
// entries of the image operations.
#include "vector/vecmath/vecmath.h"

namespace zot {

int q5_zotsExp_32f_A21(const float* s, float* d, int n) { return own_zots_sExp_B6_ttab[0](s, d, n); }
int q5_zotsLn_32f_A21(const float* s, float* d, int n) { return own_zots_sLn_B6_ttab[0](s, d, n); }
int q5_zotsSin_32f_A21(const float* s, float* d, int n) { return own_zots_sSin_B6_ttab[0](s, d, n); }
int q5_zotsSin_32f_A24(const float* s, float* d, int n) { return own_zots_sSin_B6_ttab[1](s, d, n); }
int q5_zotsCos_32f_A24(const float* s, float* d, int n) { return own_zots_sCos_B6_ttab[1](s, d, n); }
int q5_zotsSinCos_32f_A21(const float* s, float* sn, float* cs, int n) {
    return own_zots_sSinCos_B6_ttab[0](s, sn, cs, n);
}
int q5_zotsAtan2_32f_A21(const float* y, const float* x, float* d, int n) {
    return own_zots_sAtan2_B6_ttab[0](y, x, d, n);
}
int q5_zotsCos_64f_A50(const double* s, double* d, int n) { return own_zots_dCos_B6_ttab[0](s, d, n); }

int q5_zotsExp_32f(const float* src, float* dst, int len) {
    if (!src || !dst) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    return q5_zotsExp_32f_A21(src, dst, len);
}
int q5_zotsExp_32f_I(float* srcdst, int len) {
    if (!srcdst) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    return q5_zotsExp_32f_A21(srcdst, srcdst, len);
}

static int ln_status(int s) { return s == kVmPole ? StatusLnZero : s == kVmDomain ? StatusLnNegative : 0; }

int q5_zotsLn_32f(const float* src, float* dst, int len) {
    if (!src || !dst) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    return ln_status(q5_zotsLn_32f_A21(src, dst, len));
}
int q5_zotsLn_32f_I(float* srcdst, int len) {
    if (!srcdst) return StatusNullPointer;
    if (len < 1) return StatusBadSize;
    return ln_status(q5_zotsLn_32f_A21(srcdst, srcdst, len));
}

}  // namespace zot

// The error hooks: the kernels pass code, index, arrays and name; nothing is done with them here.
ZOT_VM_API void own_zots_sError(int, int, const void*, const void*, void*, void*, const char*) {}
ZOT_VM_API void own_zots_dError(int, int, const void*, const void*, void*, void*, const char*) {}
ZOT_VM_API void own_zots_cError(int, int, const void*, const void*, void*, void*, const char*) {}
ZOT_VM_API void own_zots_zError(int, int, const void*, const void*, void*, void*, const char*) {}
