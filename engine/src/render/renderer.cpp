/*
 * Draws textured quads, triangles and solid polygons in software into 32-bit premultiplied pixel
 * buffers. A draw call takes its corners through the target's view to pixels, snaps them, fills in
 * a SpanJob and hands it to fillSpans; rasterize then cuts the shape into row spans, which the
 * current clip trims before they are either marked in a stencil or fetched, tinted and blended.
 * Targets form a stack with the screen at the bottom, and each target keeps its own clips and
 * stencil captures. beginStencil, endStencil and endClip must nest on one target, and a pushed
 * target must be popped before the frame ends. The screen's clear is put off until something needs
 * it, so code that touches the frame must settle it first.
 */
#include "engine/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// The attribute below lets single functions use AVX2 while the rest is built for the plain target,
// so each call to them has to sit behind useAvx2().
#define DK_AVX2 1
#define DK_TARGET_AVX2 __attribute__((target("avx2")))
#endif

#include "engine/director.h"
#include "engine/files.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/texture.h"
#include "pixel.h"

namespace engine {

using pixel::alpha;
using pixel::mul255;
using pixel::pack;

namespace {

// Shared by all renderers. When false, the plain loops run in place of the shortcuts; fillSpans
// also turns it off for the length of one draw, so it must be read at the time of use and not
// cached across draws.
bool gFastPaths = true;

#if defined(DK_AVX2)
// The static local asks the processor once; later calls read the stored answer.
bool cpuHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
inline bool useAvx2() { return gFastPaths && cpuHasAvx2(); }
#else
inline bool useAvx2() { return false; }
#endif

// Affine transform in double precision (x' = a x + c y + tx, y' = b x + d y + ty).
struct Affine {
    // The defaults make the identity, which is also the view of a target that has no texture.
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Affine() = default;
    Affine(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}
    explicit Affine(const AffineTransform& t) : a(t.a), b(t.b), c(t.c), d(t.d), tx(t.tx), ty(t.ty) {}
    // this, then `t`.
    Affine then(const Affine& t) const {
        // The point passes through this transform first and `t` second. Scaling by 2 and then
        // moving by 10 gives a = 2 and tx = 10, so x = 3 lands on 16; the other order would give
        // 26.
        return {t.a * a + t.c * b, t.b * a + t.d * b, t.a * c + t.c * d, t.b * c + t.d * d,
                t.a * tx + t.c * ty + t.tx, t.b * tx + t.d * ty + t.ty};
    }
    double det() const { return a * d - b * c; }
    bool inverse(Affine& out) const {
        double dt = det();
        // Written as a negated comparison so that a NaN determinant is refused along with a tiny
        // one. On false `out` is left as it was, so callers must test the result.
        if (!(std::fabs(dt) > 1e-12) || !std::isfinite(dt)) return false;
        double inv = 1.0 / dt;
        // The offset is the old one sent back through the inverted matrix. For a = 2, d = 1, tx =
        // 10 this gives a = 0.5 and tx = -5, which takes 16 back to 3.
        out = {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
        return true;
    }
    void apply(double x, double y, double& ox, double& oy) const {
        ox = a * x + c * y + tx;
        oy = b * x + d * y + ty;
    }
};

// Vertices are snapped to 1/256 pixel; coordinates beyond this many pixels are clamped.
constexpr double kCoordLimit = 1048576.0;
// Upper bound on corners for drawPolygon, which refuses more, and for drawDisc, which lowers its
// segment count to it.
constexpr int kMaxVertices = 4096;

// The clamp bounds results to 2^28 either way, so the products of two coordinate differences in
// rasterize stay below 2^59 and fit 64 bits. NaN slips through both comparisons, so callers drop
// shapes with a corner that is not finite.
inline int64_t toFixed(double v) {
    if (v > kCoordLimit) v = kCoordLimit;
    if (v < -kCoordLimit) v = -kCoordLimit;
    return (int64_t)std::llround(v * 256.0);
}

// A texel position or step in 16.16, within 2^24 texels either way: far beyond any picture, so that
// a frame placed anywhere by its sheet still steps through a span without overflowing.
inline int64_t toFixed16(double v) {
    constexpr double kLimit = 16777216.0 * 65536.0;
    // std::clamp would pass a NaN on to llround, whose result is then unspecified.
    if (std::isnan(v)) return 0;
    return (int64_t)std::llround(std::clamp(v * 65536.0, -kLimit, kLimit));
}

// Division rounding up, for a positive denominator.
inline int64_t ceilDiv(int64_t num, int64_t den) {
    // C++ division cuts toward zero, which already rounds a negative quotient up; only a positive
    // remainder needs the extra one. 7 / 4 gives 2 and -7 / 4 gives -1.
    int64_t q = num / den, r = num % den;
    return (r > 0) ? q + 1 : q;
}

// The first three have their own loops in blendRow and blendSolid; Generic works out both factors
// channel by channel and is the slowest.
enum class BlendKind { Normal, Replace, Add, Generic };

// Compares whole blend functions, so a pair of factors with the same effect as a named one but
// other constants still takes the generic path.
BlendKind kindOf(const BlendFunc& b) {
    if (b == BlendFunc::ALPHA_PREMULTIPLIED) return BlendKind::Normal;
    if (b == BlendFunc::DISABLE) return BlendKind::Replace;
    if (b == BlendFunc::ADDITIVE) return BlendKind::Add;
    return BlendKind::Generic;
}

// Weight, 0 to 255, by which blendGeneric multiplies a channel. sc and dc are the source and
// destination values of the channel being worked on, so for the alpha channel they equal sa and
// da. An unknown factor counts as zero and drops its term.
inline uint32_t factor(uint32_t f, uint32_t sc, uint32_t sa, uint32_t dc, uint32_t da) {
    switch (f) {
    case blend::ZERO: return 0;
    case blend::ONE: return 255;
    case blend::SRC_COLOR: return sc;
    case blend::ONE_MINUS_SRC_COLOR: return 255 - sc;
    case blend::SRC_ALPHA: return sa;
    case blend::ONE_MINUS_SRC_ALPHA: return 255 - sa;
    case blend::DST_ALPHA: return da;
    case blend::ONE_MINUS_DST_ALPHA: return 255 - da;
    case blend::DST_COLOR: return dc;
    case blend::ONE_MINUS_DST_COLOR: return 255 - dc;
    default: return 0;
    }
}

// Both terms are rounded on their own and can add up to 510, hence the cap. The alpha channel
// comes last in `out`, so the colour channels can be held to it only after the loop has finished.
uint32_t blendGeneric(uint32_t s, uint32_t d, const BlendFunc& bf) {
    uint32_t sa = alpha(s), da = alpha(d);
    uint32_t out[4];
    for (int ch = 0; ch < 4; ++ch) {
        uint32_t sc = (s >> (ch * 8)) & 0xFF, dc = (d >> (ch * 8)) & 0xFF;
        uint32_t v = mul255(sc, factor(bf.src, sc, sa, dc, da)) + mul255(dc, factor(bf.dst, sc, sa, dc, da));
        out[ch] = v > 255 ? 255 : v;
    }
    // Keep the colour premultiplied: no channel above alpha.
    for (int ch = 0; ch < 3; ++ch) out[ch] = std::min(out[ch], out[3]);
    return pack(out[0], out[1], out[2], out[3]);
}

// Channels are added one at a time so that an overflow is cut at 255 and does not carry into the
// next: 200 + 100 gives 255. Two premultiplied inputs give a premultiplied result, since capping
// colour and alpha alike keeps colour at or below alpha.
inline uint32_t addSaturate(uint32_t s, uint32_t d) {
    uint32_t r = 0;
    for (int ch = 0; ch < 32; ch += 8) {
        uint32_t v = ((s >> ch) & 0xFF) + ((d >> ch) & 0xFF);
        r |= (v > 255 ? 255u : v) << ch;
    }
    return r;
}

}  // namespace

// --- targets, captures and draw jobs ---

namespace {

// A rectangle of pixels [x0, x1) x [y0, y1).
struct PixelBox {
    // Right and bottom edges are exclusive, so the default of all zeros is an empty box.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    // Grows the box by one row span. An empty box is replaced and not merged, as its zero corner
    // would otherwise pull the result out to the top left of the target.
    void add(int y, int xa, int xb) {
        if (empty()) {
            *this = {xa, y, xb, y + 1};
            return;
        }
        x0 = std::min(x0, xa), x1 = std::max(x1, xb), y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
    }
    // An empty operand is skipped for the same reason as in add: its coordinates mean nothing.
    static PixelBox unite(const PixelBox& a, const PixelBox& b) {
        if (a.empty()) return b;
        if (b.empty()) return a;
        return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
    }
};

// One level of clipping: inside `box` the mask says which pixels pass; outside it every pixel
// passes or none does (`outside`).
struct Clip {
    // One byte a pixel, 0 or 1, for the whole target, indexed y * w + x. Bytes outside `box` are
    // zero and say nothing about the clip; `outside` answers for those pixels.
    std::vector<uint8_t> bits;
    PixelBox box;
    // Holds 0 or 1, as endStencil combines it with mask bytes by a bitwise and.
    uint8_t outside = 0;
};

}  // namespace

// Pixels marked while a stencil draws; only `box` can hold marks.
struct Renderer::Capture {
    // Same layout as a clip's mask. Whoever sets a byte must grow `box` to hold it, because
    // giveBack zeroes no more than the box before the buffer is used again.
    std::vector<uint8_t> bits;
    PixelBox box;
    // A pixel is marked when its alpha is strictly above this value.
    uint32_t threshold = 0;
    // Marks every covered pixel whatever its alpha, so the source need not be sampled.
    bool all = false;
};

// One surface on the stack. The screen's entry points into _frame and has no texture; a pushed one
// points into its texture's pixels. With a null `px` draws have no effect.
struct Renderer::Target {
    uint32_t* px = nullptr;
    int w = 0, h = 0;
    Affine view;  // world -> pixels (y down)
    // Retained by pushTarget and released by both forms of popTarget; null for the screen.
    Texture* texture = nullptr;
    // The last one is in force. As it already includes the levels around it, fillSpans tests a
    // single mask however deep the nesting goes.
    std::vector<Clip> clips;  // each the combined clip of its level
    // While this is not empty, draws mark the last capture and leave the target's pixels alone.
    std::vector<Capture> captures;
    std::vector<std::vector<uint8_t>> spare;  // w x h buffers, all zero

    // Callers rely on the buffer being all zero, whether it is new or taken from `spare`; giveBack
    // upholds that for the reused ones.
    std::vector<uint8_t> takeBuffer() {
        if (spare.empty()) return std::vector<uint8_t>((size_t)w * h, 0);
        std::vector<uint8_t> b = std::move(spare.back());
        spare.pop_back();
        return b;
    }
    // Zeroes what a buffer may hold (within `box`) and keeps it for the next stencil.
    void giveBack(std::vector<uint8_t>&& b, const PixelBox& box) {
        // A buffer of another size is dropped, since takeBuffer hands spares out without checking
        // them.
        if (b.size() != (size_t)w * h) return;
        if (!box.empty())
            for (int y = box.y0; y < box.y1; ++y) memset(b.data() + (size_t)y * w + box.x0, 0, (size_t)(box.x1 - box.x0));
        spare.push_back(std::move(b));
    }
    // Frees the masks without returning them to `spare`, so nothing has to be zeroed first.
    void dropClips() {
        clips.clear();
        captures.clear();
    }
};

// Everything fillSpans needs for one draw. The corner arrays and the texels are borrowed and must
// stay alive until fillSpans returns.
struct SpanJob {
    const int64_t* xs = nullptr;
    const int64_t* ys = nullptr;
    int n = 0;
    bool textured = false;
    uint32_t solid = 0;  // premultiplied source of an untextured job
    // Textured: pixel centre (x, y) -> texel (u, v) = (A x + B y + C, D x + E y + F).
    const uint32_t* tex = nullptr;
    bool opaque = false;  // every texel has alpha 255
    int texStride = 0;
    int rx0 = 0, ry0 = 0, rx1 = 0, ry1 = 0;  // texels that may be read: [rx0, rx1) x [ry0, ry1)
    // When false the texel under the pixel centre is taken as it is.
    bool bilinear = true;
    double A = 0, B = 0, C = 0, D = 0, E = 0, F = 0;
    // A and D in fixed point, used to step along a row. B and E have no such twin: each span's
    // start is worked out afresh from the doubles, so rounding errors do not pile up from row to
    // row.
    int64_t dU = 0, dV = 0;  // per pixel, 16.16
    int modKind = 0;         // 0 none, 1 every channel by `mod` alpha, 2 per channel
    // Premultiplied, as returned by modulation(); for kind 1 all four channels are equal.
    uint32_t mod = 0xFFFFFFFFu;
    BlendFunc blend;
    BlendKind blendKind = BlendKind::Normal;
};

namespace {

// Takes a denominator of either sign. A non-zero remainder whose sign differs from the
// denominator's means the true quotient was negative and was cut toward zero: -7 / 4 gives -2.
inline int64_t floorDiv(int64_t num, int64_t den) {
    int64_t q = num / den, r = num % den;
    return (r != 0 && ((r < 0) != (den < 0))) ? q - 1 : q;
}

// Narrows [first, last) to the steps i whose position P + i * dP (16.16) lies in [lo, hi); the
// result may come out empty with first beyond last.
void narrowSteps(int64_t P, int64_t dP, int64_t lo, int64_t hi, int64_t& first, int64_t& last) {
    // The position stays put, so either all the steps pass or none does; dividing by dP is not
    // possible here.
    if (dP == 0) {
        if (P < lo || P >= hi) last = std::min(last, first);
        return;
    }
    int64_t a, b;  // a <= i < b
    // Starting at texel 0.5 with steps of one texel and bounds [1, 4), a = 1 and b = 4: steps 1 to
    // 3 sit at 1.5, 2.5 and 3.5.
    if (dP > 0) {
        a = -floorDiv(P - lo, dP);      // ceil((lo - P) / dP)
        b = -floorDiv(P - hi, dP);      // ceil((hi - P) / dP)
    } else {
        // Moving backwards the upper bound decides the first step. From 3.5 in steps of -1 with
        // bounds [1, 3), a = 1 and b = 3: steps 1 and 2 sit at 2.5 and 1.5.
        a = floorDiv(P - hi, -dP) + 1;  // first i with P + i dP < hi
        b = floorDiv(P - lo, -dP) + 1;  // last i with P + i dP >= lo, plus one
    }
    // The caller's range is only ever tightened, so a horizontal and a vertical call can be
    // chained on the same pair.
    first = std::max(first, a);
    last = std::min(last, b);
}

// Spreads a pixel's four channels into 16-bit lanes: R, B, G, A from the low end.
inline uint64_t spread(uint32_t p) {
    // The 16 bits per channel leave room for a weighted sum: with weights adding up to 256 a lane
    // reaches at most 255 * 256 = 65280 and cannot carry into its neighbour.
    return (uint64_t)(p & 0x00FF00FFu) | ((uint64_t)((p >> 8) & 0x00FF00FFu) << 32);
}

// The four bilinear weights of a position's fractions (1/256 texel), summing to 256: every path
// that samples takes these, so that they give the same bytes.
struct Weights {
    uint32_t w00, w01, w10, w11;
};
inline Weights bilinearWeights(uint32_t fx, uint32_t fy) {
    // Only w11 is rounded; the others are derived from it, which makes the sum exactly 256. For fx
    // = 64, fy = 128: w11 = 8320 >> 8 = 32, w01 = 32, w10 = 96, w00 = 96. Rounding all four on
    // their own could miss 256 and shift the brightness of flat areas.
    const uint32_t w11 = (fx * fy + 128) >> 8;
    return {256 - fx - fy + w11, fx - w11, fy - w11, w11};
}

// Weighted sum of four texels, weights summing to 256, rounded down per channel.
inline uint32_t mix4(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t fx, uint32_t fy) {
    const auto [w00, w01, w10, w11] = bilinearWeights(fx, fy);
    // The reference arithmetic for bilinear sampling: the SSE2 and AVX2 versions have to give the
    // same bytes, so a change here must be made in each of them.
    const uint64_t s = spread(p00) * w00 + spread(p01) * w01 + spread(p10) * w10 + spread(p11) * w11;
    const uint64_t m = (s >> 8) & 0x00FF00FF00FF00FFull;
    // R and B are in the low half in their final places; G and A come from the high half and move
    // up one byte.
    return (uint32_t)m | ((uint32_t)(m >> 32) << 8);
}

// Where a span starts in the texture: the first pixel's position (16.16; for bilinear sampling
// relative to texel centres, rounded to 1/256 texel) and whether every pixel takes one texel exactly.
struct SpanStart {
    int64_t U, V;
    bool exact;
};

// Samples at the pixel's centre. At x = 3 of an unscaled texture U is 3.5 texels, 0x38000; taking
// off 0x7F80 leaves 0x30080, texel 3 with a zero fraction, so the copy is exact and no mixing is
// needed.
inline SpanStart spanStart(const SpanJob& j, int y, int x0, int n) {
    const double cx = x0 + 0.5, cy = y + 0.5;
    SpanStart s;
    s.U = toFixed16(j.A * cx + j.B * cy + j.C);
    s.V = toFixed16(j.D * cx + j.E * cy + j.F);
    s.exact = !j.bilinear;
    if (j.bilinear) {
        // 0x8000 is the half texel that moves the origin from a texel's corner to its centre. The
        // 0x80 added back makes the later cut to 8 fraction bits round to nearest.
        s.U -= 0x8000 - 0x80;
        s.V -= 0x8000 - 0x80;
        // Whole steps landing on texel centres: the nearest texel is exact.
        s.exact = (s.U & 0xFF00) == 0 && (s.V & 0xFF00) == 0 && (((j.dU | j.dV) & 0xFFFF) == 0 || n == 1);
    }
    // A fractional step loses exactness after the first pixel, which is why a span of one pixel is
    // exempt from the test on the steps.
    return s;
}

// The texels of a span that are one texture row read left to right, one texel a pixel, all
// inside the readable rectangle: the span's pixels are exactly these texels. Null otherwise.
const uint32_t* exactRow(const SpanJob& j, int y, int x0, int n) {
    // Rejects scaled, mirrored and rotated draws before the costlier start is computed.
    if (j.dU != 65536 || j.dV != 0) return nullptr;
    const SpanStart s = spanStart(j, y, x0, n);
    if (!s.exact) return nullptr;
    const int64_t tx = s.U >> 16, ty = s.V >> 16;
    // The whole span must lie inside the rectangle, as the returned pointer is read for n texels
    // without clamping.
    if (tx < j.rx0 || tx + n > j.rx1 || ty < j.ry0 || ty >= j.ry1) return nullptr;
    return j.tex + (size_t)ty * (size_t)j.texStride + (size_t)tx;
}

// Bilinear texels of m pixels one texel apart along a row: every pixel has the same weights.
// p points at the top-left texel of the first pixel; every pixel's four texels are readable.
// Returns how many pixels were done (the rest is left to the caller).
int fetchEvenRow(const uint32_t* p, size_t stride, uint32_t fx, uint32_t fy, int m, uint32_t* out);

#if defined(DK_AVX2)
// The AVX2 helpers are internal to this file: no ABI to keep.
#pragma GCC diagnostic ignored "-Wpsabi"

DK_TARGET_AVX2 int fetchEvenRowAvx2(const uint32_t* p, size_t stride, uint32_t fx, uint32_t fy, int m,
                                     uint32_t* out) {
    // The weighted sums go up to 65280, past the signed 16-bit range, which does no harm: the low
    // 16 bits of products and sums are the same for either sign, and the later shift is logical.
    const auto [w00, w01, w10, w11] = bilinearWeights(fx, fy);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i a = _mm256_set1_epi16((short)w00), b = _mm256_set1_epi16((short)w01);
    const __m256i c = _mm256_set1_epi16((short)w10), d = _mm256_set1_epi16((short)w11);
    const uint32_t* q = p + stride;
    int k = 0;
    // The fewer than eight pixels left over are the caller's. Loading at k + 1 reads one texel
    // beyond the last pixel's own, which the caller guarantees to be readable.
    for (; k + 8 <= m; k += 8) {
        const __m256i t0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k));
        const __m256i t1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k + 1));
        const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + k));
        const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + k + 1));
        // Unpacking splits within each 128-bit half and the pack at the end joins within the same
        // halves, so the pixels come out in their original order.
        __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(t0, zero), a),
                                      _mm256_mullo_epi16(_mm256_unpacklo_epi8(t1, zero), b));
        lo = _mm256_add_epi16(lo, _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(b0, zero), c),
                                                   _mm256_mullo_epi16(_mm256_unpacklo_epi8(b1, zero), d)));
        __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(t0, zero), a),
                                      _mm256_mullo_epi16(_mm256_unpackhi_epi8(t1, zero), b));
        hi = _mm256_add_epi16(hi, _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(b0, zero), c),
                                                   _mm256_mullo_epi16(_mm256_unpackhi_epi8(b1, zero), d)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k),
                            _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8)));
    }
    return k;
}

// Two texel pairs a pixel (pairs of pixels 0, 1, 4, 5 or 2, 3, 6, 7) weighted and summed per
// channel: the pixels' colours in the low half of each 64-bit lane. Channels are split into 16-bit
// lanes by masks (R, B and G, A), so the weights need no byte shuffles; each sum stays below 65536
// as the weights add up to 256.
DK_TARGET_AVX2 inline __m256i bilinearPairs(__m256i top, __m256i bottom, __m256i wTop, __m256i wBottom) {
    const __m256i lowBytes = _mm256_set1_epi32(0x00FF00FF);
    __m256i rb = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(top, lowBytes), wTop),
                                  _mm256_mullo_epi16(_mm256_and_si256(bottom, lowBytes), wBottom));
    __m256i ga = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(top, 8), lowBytes), wTop),
                                  _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(bottom, 8), lowBytes), wBottom));
    // Left texel plus right texel.
    rb = _mm256_add_epi16(rb, _mm256_srli_epi64(rb, 32));
    ga = _mm256_add_epi16(ga, _mm256_srli_epi64(ga, 32));
    // The R and B sums are shifted down into the low bytes. The G and A sums already have their
    // result in the high byte, where it belongs, so clearing the low byte is enough.
    return _mm256_or_si256(_mm256_srli_epi16(rb, 8), _mm256_andnot_si256(lowBytes, ga));
}

// Texel pairs of four pixels from their offsets o[0..3]: [o0, o1 | o2, o3].
DK_TARGET_AVX2 inline __m256i texelPairs(const uint32_t* base, const uint32_t* o) {
    // One 64-bit load brings in a texel and its right neighbour. The casts to double merely move
    // bits; no floating-point arithmetic takes place.
    const __m128i lo = _mm_castpd_si128(_mm_loadh_pd(
        _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + o[0]))),
        reinterpret_cast<const double*>(base + o[1])));
    const __m128i hi = _mm_castpd_si128(_mm_loadh_pd(
        _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + o[2]))),
        reinterpret_cast<const double*>(base + o[3])));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// Bilinear texels of m pixels at any steps, eight at a time; every pixel's four texels are
// readable and every position fits 32 bits. The sums are those of mix4.
DK_TARGET_AVX2 int fetchBilinearAvx2(const uint32_t* tex, size_t stride, int64_t u, int64_t v, int64_t dU, int64_t dV,
                                      int m, uint32_t* out) {
    // U and V hold the 16.16 positions of eight neighbouring pixels. Their 32-bit sums may wrap
    // for lanes past the end, which is why those lanes are masked below.
    const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i U = _mm256_add_epi32(_mm256_set1_epi32((int)(uint32_t)u),
                                 _mm256_mullo_epi32(steps, _mm256_set1_epi32((int)(uint32_t)dU)));
    __m256i V = _mm256_add_epi32(_mm256_set1_epi32((int)(uint32_t)v),
                                 _mm256_mullo_epi32(steps, _mm256_set1_epi32((int)(uint32_t)dV)));
    const __m256i dU8 = _mm256_set1_epi32((int)(uint32_t)(dU * 8)), dV8 = _mm256_set1_epi32((int)(uint32_t)(dV * 8));
    const __m256i strideV = _mm256_set1_epi32((int)stride), lowByte = _mm256_set1_epi32(0xFF);
    const __m256i w256 = _mm256_set1_epi32(256), half = _mm256_set1_epi32(128);
    int k = 0;
    for (; k < m; k += 8) {
        // Lanes past the end are not stored; they read the first texels, which are readable as
        // the rectangle of safe steps is at least two texels wide and high.
        const int left = m - k;
        // All ones in the lanes that stand for a wanted pixel; with three left, lanes 0 to 2. It
        // both forces the offsets of unused lanes to zero and limits the store.
        const __m256i valid = _mm256_cmpgt_epi32(_mm256_set1_epi32(left), steps);
        // Row times stride and fx times fy fit 16-bit factors: 16-bit multiplies are cheaper.
        const __m256i idx = _mm256_and_si256(
            valid, _mm256_add_epi32(_mm256_madd_epi16(_mm256_srli_epi32(V, 16), strideV), _mm256_srli_epi32(U, 16)));
        const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(U, 8), lowByte);
        const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(V, 8), lowByte);
        // fx * fy is at most 65025 and fits an unsigned 16-bit lane, and the upper half of each
        // 32-bit lane is zero, so the cheap multiply gives the full product.
        __m256i w11 = _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi16(fx, fy), half), 8);
        __m256i w01 = _mm256_sub_epi32(fx, w11), w10 = _mm256_sub_epi32(fy, w11);
        __m256i w00 = _mm256_add_epi32(_mm256_sub_epi32(_mm256_sub_epi32(w256, fx), fy), w11);
        // Each weight in both 16-bit halves of its lane.
        w00 = _mm256_or_si256(w00, _mm256_slli_epi32(w00, 16));
        w01 = _mm256_or_si256(w01, _mm256_slli_epi32(w01, 16));
        w10 = _mm256_or_si256(w10, _mm256_slli_epi32(w10, 16));
        w11 = _mm256_or_si256(w11, _mm256_slli_epi32(w11, 16));
        // Pixels 0, 1, 4, 5 and 2, 3, 6, 7: the order unpacklo and unpackhi give the weights.
        alignas(32) uint32_t at[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(at), idx);
        // The unpack instructions work within 128-bit halves and so pair up pixels 0, 1, 4, 5 and
        // 2, 3, 6, 7. Offsets must be gathered in that same order, or texels would meet another
        // pixel's weights.
        const uint32_t first[4] = {at[0], at[1], at[4], at[5]}, second[4] = {at[2], at[3], at[6], at[7]};
        const __m256i t0 = texelPairs(tex, first), t1 = texelPairs(tex, second);
        const __m256i b0 = texelPairs(tex + stride, first), b1 = texelPairs(tex + stride, second);
        const __m256i s0 = bilinearPairs(t0, b0, _mm256_unpacklo_epi32(w00, w01), _mm256_unpacklo_epi32(w10, w11));
        const __m256i s1 = bilinearPairs(t1, b1, _mm256_unpackhi_epi32(w00, w01), _mm256_unpackhi_epi32(w10, w11));
        // Takes the low 32 bits of each 64-bit lane from both sums, which puts pixels 0 to 7 back
        // in order.
        const __m256i texels = _mm256_castps_si256(
            _mm256_shuffle_ps(_mm256_castsi256_ps(s0), _mm256_castsi256_ps(s1), _MM_SHUFFLE(2, 0, 2, 0)));
        // A full store on a short last round would write past the m pixels the caller asked for.
        if (left >= 8)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), texels);
        else
            _mm256_maskstore_epi32(reinterpret_cast<int*>(out + k), valid, texels);
        U = _mm256_add_epi32(U, dU8);
        V = _mm256_add_epi32(V, dV8);
    }
    // The masked last round finishes the tail, so the caller has nothing left to do for this
    // range.
    return m;
}
#endif

// The stages share k: AVX2 takes eights, SSE2 goes on with fours and the last loop with what is
// left, so the count returned here is m. All three use the same weights and rounding, so the place
// where one stage hands over does not show.
int fetchEvenRow(const uint32_t* p, size_t stride, uint32_t fx, uint32_t fy, int m, uint32_t* out) {
    int k = 0;
#if defined(DK_AVX2)
    if (useAvx2()) k = fetchEvenRowAvx2(p, stride, fx, fy, m, out);
#endif
#if defined(__SSE2__)
    const auto [w00, w01, w10, w11] = bilinearWeights(fx, fy);
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_set1_epi16((short)w00), b = _mm_set1_epi16((short)w01);
    const __m128i c = _mm_set1_epi16((short)w10), d = _mm_set1_epi16((short)w11);
    const uint32_t* q = p + stride;
    for (; k + 4 <= m; k += 4) {
        const __m128i t0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        const __m128i t1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k + 1));
        const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + k));
        const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + k + 1));
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t0, zero), a),
                                   _mm_mullo_epi16(_mm_unpacklo_epi8(t1, zero), b));
        lo = _mm_add_epi16(lo, _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(b0, zero), c),
                                             _mm_mullo_epi16(_mm_unpacklo_epi8(b1, zero), d)));
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(t0, zero), a),
                                   _mm_mullo_epi16(_mm_unpackhi_epi8(t1, zero), b));
        hi = _mm_add_epi16(hi, _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(b0, zero), c),
                                             _mm_mullo_epi16(_mm_unpackhi_epi8(b1, zero), d)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                         _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8)));
    }
#endif
    for (; k < m; ++k) out[k] = mix4(p[k], p[k + 1], p[k + stride], p[k + stride + 1], fx, fy);
    return k;
}

// Texels of a span, premultiplied, into out[0..n).
void fetchTexels(const SpanJob& j, int y, int x0, int n, uint32_t* out) {
    // The span is split in three: steps before `a` and from `b` on have a position outside the
    // readable rectangle and are clamped, those between read the texture directly. The last texel
    // is inclusive in rxm and rym.
    const SpanStart start = spanStart(j, y, x0, n);
    const int64_t U = start.U, V = start.V;
    const int64_t dU = j.dU, dV = j.dV;
    const int rx0 = j.rx0, ry0 = j.ry0, rxm = j.rx1 - 1, rym = j.ry1 - 1;
    const uint32_t* tex = j.tex;
    const size_t stride = (size_t)j.texStride;

    // Positions off the rectangle take its nearest edge texel, so a neighbouring frame on the same
    // sheet does not bleed in.
    auto nearestClamped = [&](int64_t u, int64_t v) {
        int tx = (int)std::clamp<int64_t>(u >> 16, rx0, rxm);
        int ty = (int)std::clamp<int64_t>(v >> 16, ry0, rym);
        return tex[(size_t)ty * stride + tx];
    };

    if (start.exact) {
        // With texels 0 to 3 readable, a first position at texel -2 and one texel a pixel, a = 2
        // and b = 6. Of eight pixels, 0 and 1 repeat texel 0, 2 to 5 are copied, and 6 and 7
        // repeat texel 3.
        int64_t a = 0, b = n;
        narrowSteps(U, dU, (int64_t)rx0 << 16, (int64_t)(rxm + 1) << 16, a, b);
        narrowSteps(V, dV, (int64_t)ry0 << 16, (int64_t)(rym + 1) << 16, a, b);
        a = std::min<int64_t>(a, n);
        b = std::clamp<int64_t>(b, a, n);
        int i = 0;
        for (; i < a; ++i) out[i] = nearestClamped(U + dU * i, V + dV * i);
        // Without vertical movement the row address is the same for the whole middle part and is
        // worked out once.
        if (dV == 0 && i < b) {
            const uint32_t* row = tex + (size_t)((V + dV * i) >> 16) * stride;
            int64_t u = U + dU * i;
            // One texel a pixel makes the middle part a plain block of memory.
            if (dU == 65536) {
                memcpy(out + i, row + (u >> 16), (size_t)(b - i) * 4);
                i = (int)b;
            } else {
                for (; i < b; ++i, u += dU) out[i] = row[u >> 16];
            }
        } else {
            int64_t u = U + dU * i, v = V + dV * i;
            for (; i < b; ++i, u += dU, v += dV) out[i] = tex[(size_t)(v >> 16) * stride + (size_t)(u >> 16)];
        }
        for (; i < n; ++i) out[i] = nearestClamped(U + dU * i, V + dV * i);
        return;
    }

    auto bilinearClamped = [&](int64_t u, int64_t v) {
        // The shift rounds down for negative positions too: just left of texel 0 gives texel -1
        // with a fraction near 255, so the weights stay continuous across the edge.
        int64_t xi = u >> 16, yi = v >> 16;
        // Both columns are clamped on their own. Off the edge they fall on the same texel, and the
        // mix then gives that texel's colour unchanged.
        int xa = (int)std::clamp<int64_t>(xi, rx0, rxm), xb = (int)std::clamp<int64_t>(xi + 1, rx0, rxm);
        int ya = (int)std::clamp<int64_t>(yi, ry0, rym), yb = (int)std::clamp<int64_t>(yi + 1, ry0, rym);
        const uint32_t* ra = tex + (size_t)ya * stride;
        const uint32_t* rb = tex + (size_t)yb * stride;
        return mix4(ra[xa], ra[xb], rb[xa], rb[xb], (uint32_t)(u >> 8) & 0xFF, (uint32_t)(v >> 8) & 0xFF);
    };
    // Steps whose four texels all lie inside the rectangle need no clamping.
    int64_t a = 0, b = n;
    // The upper bound is the last texel and not one past it, as in the exact case, because the
    // right and lower neighbours are read as well. A rectangle one texel wide or high leaves this
    // range empty and every pixel goes through the clamped version.
    narrowSteps(U, dU, (int64_t)rx0 << 16, (int64_t)rxm << 16, a, b);
    narrowSteps(V, dV, (int64_t)ry0 << 16, (int64_t)rym << 16, a, b);
    a = std::min<int64_t>(a, n);
    b = std::clamp<int64_t>(b, a, n);
    int i = 0;
    for (; i < a; ++i) out[i] = bilinearClamped(U + dU * i, V + dV * i);
    {
        int64_t u = U + dU * i, v = V + dV * i;
        if (gFastPaths && i < b) {
            int done = 0;
            if (dU == 65536 && dV == 0) {
                // Upright and unscaled: the same weights all along the row.
                done = fetchEvenRow(tex + (size_t)(v >> 16) * stride + (size_t)(u >> 16), stride,
                                    (uint32_t)(u >> 8) & 0xFF, (uint32_t)(v >> 8) & 0xFF, (int)(b - i), out + i);
            }
#if defined(DK_AVX2)
            else if (useAvx2() && stride < 32768 && stride * (size_t)(rym + 1) < ((size_t)1 << 31) && rym < 32768) {
                // The bounds on stride and rows let the row offset be formed by a signed 16-bit
                // multiply, and the bound on their product keeps the offsets within 32 bits. A
                // larger texture falls through to the loops below.
                done = fetchBilinearAvx2(tex, stride, u, v, dU, dV, (int)(b - i), out + i);
            }
#endif
            // Moves on by however many pixels the fast version did, zero included, so that the
            // loops below carry on from the right position.
            i += done;
            u += dU * done;
            v += dV * done;
        }
#if defined(__SSE2__)
        // The same sums as mix4, in 16-bit lanes: weights [w00 x4, w01 x4] and [w10 x4, w11 x4].
        const __m128i zero = _mm_setzero_si128();
        // Repeats w00 and w01 (w10 and w11 for the lower row) four times each, to line up with the
        // four channels of the left and the right texel.
        auto weights = [](int64_t pu, int64_t pv, __m128i& top, __m128i& bottom) {
            const uint32_t fx = (uint32_t)(pu >> 8) & 0xFF, fy = (uint32_t)(pv >> 8) & 0xFF;
            const auto [w00, w01, w10, w11] = bilinearWeights(fx, fy);
            const __m128i a = _mm_cvtsi32_si128((int)(w00 | (w01 << 16)));
            const __m128i c = _mm_cvtsi32_si128((int)(w10 | (w11 << 16)));
            const __m128i a2 = _mm_unpacklo_epi16(a, a), c2 = _mm_unpacklo_epi16(c, c);
            top = _mm_unpacklo_epi32(a2, a2);
            bottom = _mm_unpacklo_epi32(c2, c2);
        };
        // Two pixels at a time.
        for (; i + 2 <= b; i += 2, u += 2 * dU, v += 2 * dV) {
            // Two pixels may lie on different texture rows when the draw is rotated, so each gets
            // its own address and its own weights.
            const int64_t u1 = u + dU, v1 = v + dV;
            const uint32_t* p0 = tex + (size_t)(v >> 16) * stride + (size_t)(u >> 16);
            const uint32_t* p1 = tex + (size_t)(v1 >> 16) * stride + (size_t)(u1 >> 16);
            const __m128i top = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0)),
                                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p1)));
            const __m128i bot = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0 + stride)),
                                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p1 + stride)));
            __m128i ta, tb, ua, ub;
            weights(u, v, ta, tb);
            weights(u1, v1, ua, ub);
            const __m128i s0 = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(top, zero), ta),
                                             _mm_mullo_epi16(_mm_unpacklo_epi8(bot, zero), tb));
            const __m128i s1 = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(top, zero), ua),
                                             _mm_mullo_epi16(_mm_unpackhi_epi8(bot, zero), ub));
            // s0 and s1 each hold one pixel as a left and a right half. Regrouping the halves lets
            // one addition finish both pixels.
            __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(s0, s1), _mm_unpackhi_epi64(s0, s1));
            sum = _mm_srli_epi16(sum, 8);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(sum, sum));
        }
        // At most one pixel gets here after the pairs; the arithmetic is the same.
        for (; i < b; ++i, u += dU, v += dV) {
            const uint32_t* p = tex + (size_t)(v >> 16) * stride + (size_t)(u >> 16);
            const uint32_t fx = (uint32_t)(u >> 8) & 0xFF, fy = (uint32_t)(v >> 8) & 0xFF;
            const auto [w00, w01, w10, w11] = bilinearWeights(fx, fy);
            const __m128i w = _mm_unpacklo_epi16(_mm_cvtsi32_si128((int)(w00 | (w01 << 16))),
                                                 _mm_cvtsi32_si128((int)(w00 | (w01 << 16))));
            const __m128i wb = _mm_unpacklo_epi16(_mm_cvtsi32_si128((int)(w10 | (w11 << 16))),
                                                  _mm_cvtsi32_si128((int)(w10 | (w11 << 16))));
            const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
            const __m128i bot =
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride)), zero);
            __m128i sum = _mm_add_epi16(_mm_mullo_epi16(top, _mm_unpacklo_epi32(w, w)),
                                        _mm_mullo_epi16(bot, _mm_unpacklo_epi32(wb, wb)));
            sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
            sum = _mm_srli_epi16(sum, 8);
            out[i] = (uint32_t)_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum));
        }
#else
        for (; i < b; ++i, u += dU, v += dV) {
            const uint32_t* p = tex + (size_t)(v >> 16) * stride + (size_t)(u >> 16);
            out[i] = mix4(p[0], p[1], p[stride], p[stride + 1], (uint32_t)(u >> 8) & 0xFF, (uint32_t)(v >> 8) & 0xFF);
        }
#endif
    }
    // Positions are multiplied out from the span's start, so it does not matter how the middle
    // part was stepped.
    for (; i < n; ++i) out[i] = bilinearClamped(U + dU * i, V + dV * i);
}

#if defined(__SSE2__)
// round(x * f / 255) per 16-bit lane, exactly as pixel::scale.
inline __m128i mul255x8(__m128i x, __m128i f) {
    // The largest value, 255 * 255 + 128 + 254 = 65407, still fits an unsigned 16-bit lane. For
    // 200 and 128: 25728, plus 100, shifted down gives 100, which is 100.39 rounded.
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, f), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Each 16-bit pixel's alpha lane copied into its four lanes.
inline __m128i alphas(__m128i x) {
    // Alpha is the top lane, number 3, of each pixel once its bytes are widened.
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// Source over destination for four pixels. Premultiplied channels never sum above 255.
inline __m128i over4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    // The destination is scaled by 255 minus the source's alpha, as in pixel::over; the source
    // itself is already multiplied by its alpha and is added unchanged.
    const __m128i lo = mul255x8(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, alphas(_mm_unpacklo_epi8(s, zero))));
    const __m128i hi = mul255x8(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, alphas(_mm_unpackhi_epi8(s, zero))));
    return _mm_adds_epu8(s, _mm_packus_epi16(lo, hi));
}

// Four pixels times f / 255 (f in every lane).
inline __m128i scale4(__m128i p, __m128i f) {
    const __m128i zero = _mm_setzero_si128();
    return _mm_packus_epi16(mul255x8(_mm_unpacklo_epi8(p, zero), f), mul255x8(_mm_unpackhi_epi8(p, zero), f));
}
#endif

#if defined(DK_AVX2)
// The sixteen-lane twin of mul255x8; the two have to stay equal, since one row can be finished by
// either.
DK_TARGET_AVX2 inline __m256i mul255x16(__m256i x, __m256i f) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, f), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// The shuffles act within each 128-bit half, so two pixels in each half get their own alpha.
DK_TARGET_AVX2 inline __m256i alphas16(__m256i x) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// Every channel of n pixels times o / 255; returns how many were done.
DK_TARGET_AVX2 int scaleRowAvx2(uint32_t* buf, int n, uint32_t o) {
    // Works in place and stops at the last full eight; modulateRow finishes the rest with its
    // narrower loops.
    const __m256i zero = _mm256_setzero_si256(), f = _mm256_set1_epi16((short)o);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i* p = reinterpret_cast<__m256i*>(buf + i);
        const __m256i x = _mm256_loadu_si256(p);
        _mm256_storeu_si256(p, _mm256_packus_epi16(mul255x16(_mm256_unpacklo_epi8(x, zero), f),
                                                   mul255x16(_mm256_unpackhi_epi8(x, zero), f)));
    }
    return i;
}

// Source over destination, eight pixels at a time: an opaque eight is copied, a clear eight
// skipped. Returns how many were done.
DK_TARGET_AVX2 int overRowAvx2(const uint32_t* src, uint32_t* dst, int n) {
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(255);
    const __m256i alphaMask = _mm256_set1_epi32((int)0xFF000000u);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i* d = reinterpret_cast<__m256i*>(dst + i);
        // True when all the mask's bits are set in s, which means all eight alphas are 255.
        if (_mm256_testc_si256(s, alphaMask)) {
            _mm256_storeu_si256(d, s);
            continue;
        }
        // Skips only if all bits are zero. A pixel with alpha 0 but some colour still adds light
        // under premultiplied blending, so testing alpha alone would lose it.
        if (_mm256_testz_si256(s, s)) continue;
        const __m256i dv = _mm256_loadu_si256(d);
        const __m256i lo =
            mul255x16(_mm256_unpacklo_epi8(dv, zero), _mm256_sub_epi16(full, alphas16(_mm256_unpacklo_epi8(s, zero))));
        const __m256i hi =
            mul255x16(_mm256_unpackhi_epi8(dv, zero), _mm256_sub_epi16(full, alphas16(_mm256_unpackhi_epi8(s, zero))));
        _mm256_storeu_si256(d, _mm256_adds_epu8(s, _mm256_packus_epi16(lo, hi)));
    }
    return i;
}

// A premultiplied colour of alpha below 255 over n pixels; returns how many were done.
DK_TARGET_AVX2 int overSolidAvx2(uint32_t s, uint32_t* dst, int n) {
    const __m256i zero = _mm256_setzero_si256(), sv = _mm256_set1_epi32((int)s);
    // The source is the same all along the row, so its remaining share is worked out once.
    // blendSolid has dealt with opaque and all-zero colours before calling.
    const __m256i f = _mm256_set1_epi16((short)(255 - (s >> 24)));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i* d = reinterpret_cast<__m256i*>(dst + i);
        const __m256i x = _mm256_loadu_si256(d);
        const __m256i scaled = _mm256_packus_epi16(mul255x16(_mm256_unpacklo_epi8(x, zero), f),
                                                   mul255x16(_mm256_unpackhi_epi8(x, zero), f));
        _mm256_storeu_si256(d, _mm256_adds_epu8(sv, scaled));
    }
    return i;
}
#endif

// Applies the draw's tint to texels in place. Kind 0 matches neither branch and leaves them as
// they are.
void modulateRow(const SpanJob& j, uint32_t* buf, int n) {
    if (j.modKind == 1) {
        // In kind 1 the four channels of `mod` are equal, so alpha serves as the single factor and
        // the rows can go through the faster uniform scale.
        const uint32_t o = alpha(j.mod);
        int i = 0;
#if defined(DK_AVX2)
        if (useAvx2()) i = scaleRowAvx2(buf, n, o);
#endif
#if defined(__SSE2__)
        const __m128i f = _mm_set1_epi16((short)o);
        for (; i + 4 <= n; i += 4) {
            __m128i* p = reinterpret_cast<__m128i*>(buf + i);
            _mm_storeu_si128(p, scale4(_mm_loadu_si128(p), f));
        }
#endif
        for (; i < n; ++i) buf[i] = pixel::scale(buf[i], o);
    } else if (j.modKind == 2) {
        for (int i = 0; i < n; ++i) buf[i] = pixel::modulate(buf[i], j.mod);
    }
}


// In the normal case the vector loops and the last loop share i, each taking up where the one
// before stopped. The shortcuts for opaque and clear pixels give the same bytes as the full
// formula, so they affect speed and nothing else.
void blendRow(const SpanJob& j, const uint32_t* src, uint32_t* dst, int n) {
    switch (j.blendKind) {
    case BlendKind::Normal: {
        int i = 0;
#if defined(DK_AVX2)
        if (useAvx2()) i = overRowAvx2(src, dst, n);
#endif
#if defined(__SSE2__)
        if (gFastPaths) {
            // Opaque fours are copied, clear ones skipped.
            const __m128i alphaMask = _mm_set1_epi32((int)0xFF000000u), zero = _mm_setzero_si128();
            for (; i + 4 <= n; i += 4) {
                const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
                __m128i* d = reinterpret_cast<__m128i*>(dst + i);
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), alphaMask)) == 0xFFFF)
                    _mm_storeu_si128(d, s);
                else if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) != 0xFFFF)
                    _mm_storeu_si128(d, over4(s, _mm_loadu_si128(d)));
            }
        }
        // Runs when the shortcuts are off: four pixels at a time without looking for opaque or
        // clear groups.
        for (; i + 4 <= n; i += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            __m128i* d = reinterpret_cast<__m128i*>(dst + i);
            _mm_storeu_si128(d, over4(s, _mm_loadu_si128(d)));
        }
#endif
        for (; i < n; ++i) {
            uint32_t s = src[i];
            uint32_t a = s >> 24;
            if (a == 255)
                dst[i] = s;
            else if (s != 0)
                dst[i] = s + pixel::scale(dst[i], 255 - a);
        }
        break;
    }
    case BlendKind::Replace: memcpy(dst, src, (size_t)n * 4); break;
    case BlendKind::Add:
        for (int i = 0; i < n; ++i)
            if (src[i]) dst[i] = addSaturate(src[i], dst[i]);
        break;
    case BlendKind::Generic:
        for (int i = 0; i < n; ++i) dst[i] = blendGeneric(src[i], dst[i], j.blend);
        break;
    }
}

// The counterpart of blendRow for one colour. As the source does not vary, the opaque and the
// empty case are settled once, before the loop, and not for each pixel.
void blendSolid(const SpanJob& j, uint32_t s, uint32_t* dst, int n) {
    switch (j.blendKind) {
    case BlendKind::Normal: {
        uint32_t a = s >> 24;
        if (a == 255) {
            std::fill(dst, dst + n, s);
        } else if (s != 0) {
            int i = 0;
#if defined(DK_AVX2)
            if (useAvx2()) i = overSolidAvx2(s, dst, n);
#endif
#if defined(__SSE2__)
            const __m128i sv = _mm_set1_epi32((int)s), f = _mm_set1_epi16((short)(255 - a));
            for (; i + 4 <= n; i += 4) {
                __m128i* d = reinterpret_cast<__m128i*>(dst + i);
                _mm_storeu_si128(d, _mm_adds_epu8(sv, scale4(_mm_loadu_si128(d), f)));
            }
#endif
            for (; i < n; ++i) dst[i] = s + pixel::scale(dst[i], 255 - a);
        }
        break;
    }
    // Replacing writes the colour with its alpha, so a translucent or clear colour also lowers the
    // target's alpha.
    case BlendKind::Replace: std::fill(dst, dst + n, s); break;
    case BlendKind::Add:
        if (s)
            for (int i = 0; i < n; ++i) dst[i] = addSaturate(s, dst[i]);
        break;
    case BlendKind::Generic:
        for (int i = 0; i < n; ++i) dst[i] = blendGeneric(s, dst[i], j.blend);
        break;
    }
}

// Calls span(y, x0, x1) for every row of the polygon, x1 exclusive, within [0, w) x [0, h).
template <class F>
void rasterize(const int64_t* xs, const int64_t* ys, int n, int w, int h, F&& span) {
    // Fewer than three corners enclose no area.
    if (n < 3) return;
    int64_t ymin = ys[0], ymax = ys[0];
    for (int i = 1; i < n; ++i) {
        ymin = std::min(ymin, ys[i]);
        ymax = std::max(ymax, ys[i]);
    }
    // Rows whose centre (j * 256 + 128) lies in [ymin, ymax).
    int64_t r0 = std::max<int64_t>(0, ceilDiv(ymin - 128, 256));
    // A row belongs to the shape if its centre is at or below the top and above the bottom. From
    // 0.5 to 2.5 pixels, 128 to 640, this gives rows 0 and 1. Shapes sharing an edge therefore
    // neither overlap nor leave a gap.
    int64_t r1 = std::min<int64_t>(h, ceilDiv(ymax - 128, 256));
    if (r0 >= r1) return;
    // Where an edge meets a row: x is the first pixel whose centre is at or right of the edge, dir
    // is 1 for an edge listed downwards and -1 for one listed upwards.
    struct Cross {
        int64_t x;
        int dir;
    };
    Cross small[16];
    std::vector<Cross> big;
    Cross* cross = small;
    // An edge meets a row at most once, so n entries suffice; common shapes do without a heap
    // allocation.
    if (n > 16) {
        big.resize((size_t)n);
        cross = big.data();
    }
    auto emit = [&](int64_t row, int k) {
        if (k < 2) return;
        // The outline is closed, so two crossings run in opposite directions and enclose the one
        // span; sorting and counting would find the same.
        if (k == 2 && gFastPaths) {
            // One span between the two crossings, whatever their directions.
            const int64_t a = std::max<int64_t>(std::min(cross[0].x, cross[1].x), 0);
            const int64_t b = std::min<int64_t>(std::max(cross[0].x, cross[1].x), w);
            if (a < b) span((int)row, (int)a, (int)b);
            return;
        }
        if (k == 2) {
            if (cross[0].x > cross[1].x) std::swap(cross[0], cross[1]);
        } else {
            std::sort(cross, cross + k, [](const Cross& a, const Cross& b) { return a.x < b.x; });
        }
        // Fills wherever the winding number is not zero. Crossings at 10, 20, 30 and 40 with
        // directions 1, 1, -1, -1 count 1, 2, 1, 0 and give three touching spans, so an overlap is
        // filled but not painted twice.
        int winding = 0;
        for (int i = 0; i < k; ++i) {
            int before = winding;
            winding += cross[i].dir;
            if (before != 0 && i > 0) {
                int64_t a = std::max<int64_t>(cross[i - 1].x, 0), b = std::min<int64_t>(cross[i].x, w);
                if (a < b) span((int)row, (int)a, (int)b);
            }
        }
    };
    if (gFastPaths) {
        // Each edge's crossing stepped from row to row: x = ceil(num / den) kept as quotient and
        // remainder, num growing by the same amount every row.
        struct Edge {
            // q is the current crossing and r = q * den - num, kept in [0, den). sq and sr are the
            // whole and the left-over part of what num / den gains per row. row0 and row1 bound
            // the rows the edge meets.
            int64_t q, r, sq, sr, den, row0, row1;
            int dir;
        };
        Edge small[16];
        std::vector<Edge> bigEdges;
        Edge* edges = small;
        if (n > 16) {
            bigEdges.resize((size_t)n);
            edges = bigEdges.data();
        }
        int m = 0;
        for (int i = 0; i < n; ++i) {
            int64_t x0 = xs[i], y0 = ys[i];
            int64_t x1 = xs[(i + 1) % n], y1 = ys[(i + 1) % n];
            int dir = 1;
            // Edges are turned to run downwards so that a shared edge gives the same crossing
            // whichever way each shape lists it; dir remembers the original direction.
            if (y0 > y1) {
                std::swap(x0, x1);
                std::swap(y0, y1);
                dir = -1;
            }
            // Rows whose centre lies in [y0, y1).
            const int64_t row0 = std::max(r0, ceilDiv(y0 - 128, 256)), row1 = std::min(r1, ceilDiv(y1 - 128, 256));
            // Drops horizontal edges and those that pass no row centre. What remains has y0 < y1,
            // so dy and den are positive.
            if (row0 >= row1) continue;
            const int64_t dy = y1 - y0, den = 256 * dy;
            // The edge's x at the row's centre, less half a pixel, as a fraction over 256 * dy. An
            // edge from (0, 0) to (1024, 1024), four pixels each way, starts with num = 0 and has
            // sq = 1, sr = 0: row k begins at pixel k.
            const int64_t num = x0 * dy + (row0 * 256 + 128 - y0) * (x1 - x0) - 128 * dy;
            Edge& e = edges[m++];
            e.q = ceilDiv(num, den);
            e.r = e.q * den - num;
            e.sq = floorDiv(256 * (x1 - x0), den);
            e.sr = 256 * (x1 - x0) - e.sq * den;
            e.den = den;
            e.row0 = row0;
            e.row1 = row1;
            e.dir = dir;
        }
        for (int64_t row = r0; row < r1; ++row) {
            int k = 0;
            for (int i = 0; i < m; ++i) {
                Edge& e = edges[i];
                // An edge is stepped only on the rows it meets. Its stored crossing is that of
                // row0, so the rows must be walked in ascending order without skipping any.
                if (row < e.row0 || row >= e.row1) continue;
                cross[k++] = {e.q, e.dir};
                e.q += e.sq;
                // num grew by sq * den + sr, so r shrinks by sr. As sr is below den, one
                // correction brings r back into range and rounds the crossing up.
                e.r -= e.sr;
                if (e.r < 0) {
                    e.r += e.den;
                    ++e.q;
                }
            }
            emit(row, k);
        }
        return;
    }
    // The plain version works out each crossing from scratch. It must find the same pixels as the
    // stepped one above.
    for (int64_t row = r0; row < r1; ++row) {
        const int64_t yc = row * 256 + 128;
        int k = 0;
        for (int i = 0; i < n; ++i) {
            int64_t x0 = xs[i], y0 = ys[i];
            int64_t x1 = xs[(i + 1) % n], y1 = ys[(i + 1) % n];
            int dir = 1;
            if (y0 > y1) {
                std::swap(x0, x1);
                std::swap(y0, y1);
                dir = -1;
            }
            // The lower end is left out, so a corner where one edge ends and the next goes on is
            // counted once, not twice.
            if (yc < y0 || yc >= y1) continue;
            const int64_t dy = y1 - y0;
            // First pixel whose centre is at or right of the crossing.
            int64_t num = x0 * dy + (yc - y0) * (x1 - x0) - 128 * dy;
            cross[k++] = {ceilDiv(num, 256 * dy), dir};
        }
        emit(row, k);
    }
}

}  // namespace

// --- renderer ---

Renderer::Renderer(int width, int height, float scaleX, float scaleY) {
    // Entry 0 is the screen and stays for the renderer's whole life; it has to exist before
    // setFrame, which writes to it.
    _targets.push_back(new Target());
    setFrame(width, height, scaleX, scaleY);
}

// Popping releases the textures of targets still open; the screen's entry holds none and is simply
// deleted.
Renderer::~Renderer() {
    while (_targets.size() > 1) popTarget();
    delete _targets[0];
}

// Starts the screen afresh in opaque black. The new size may move the frame's memory, so `px` has
// to be taken again, and masks made for the old size are thrown away with their spares.
void Renderer::setFrame(int width, int height, float scaleX, float scaleY) {
    _width = std::max(0, width);
    _height = std::max(0, height);
    _scaleX = scaleX;
    _scaleY = scaleY;
    _frame.assign((size_t)_width * _height, pack(0, 0, 0, 255));
    // The frame has just been filled; a clear still waiting from before would wipe it with an old
    // colour.
    _clearPending = false;
    Target& s = *_targets[0];
    s.px = _frame.data();
    s.w = _width;
    s.h = _height;
    // The world's y points up and the rows go down. With a scale of 2 and a height of 640, y = 0
    // falls on the bottom edge, 640, and y = 320 on row 0.
    s.view = Affine(scaleX, 0, 0, -scaleY, 0, _height);
    s.dropClips();
    s.spare.clear();
}

void Renderer::matchDirector() {
    Director& d = Director::getInstance();
    // Frame sizes are floats and are rounded to the nearest whole pixel. setFrame then also resets
    // the picture and the clips.
    const Size& fs = d.getFrameSize();
    setFrame((int)std::lround(fs.width), (int)std::lround(fs.height), d.getScaleX(), d.getScaleY());
}

void Renderer::beginFrame(const Color4B& color) {
    while (_targets.size() > 1) popTarget();
    _targets[0]->dropClips();
    // The clear is only noted here. The first draw either paints around itself or has the whole
    // frame filled first, which saves writing pixels that a full-screen background covers anyway.
    _clearPixel = pixel::premultiply(color);
    _clearPending = true;
    if (!gFastPaths) settleClear();
    _pixelsTouched = 0;
}

// Const so that the reading functions can call it: a frame not yet drawn to must still show its
// clear colour. Calling it again without a new beginFrame does nothing.
void Renderer::settleClear() const {
    if (!_clearPending) return;
    _clearPending = false;
    std::fill(_frame.begin(), _frame.end(), _clearPixel);
}

// Returns width * height pixels as R, G, B, A bytes, premultiplied, top row first. The memory is
// the renderer's own, changes with later draws and may move in setFrame.
const uint8_t* Renderer::getPixels() const {
    settleClear();
    return reinterpret_cast<const uint8_t*>(_frame.data());
}

// Takes effect for every renderer, not just one, as the switch is global.
void Renderer::setFastPaths(bool on) { gFastPaths = on; }

bool Renderer::getFastPaths() { return gFastPaths; }

void Renderer::endFrame() {
    // If nothing was drawn on the screen the clear is still waiting, and this is where it happens.
    settleClear();
    if (_targets.size() > 1 || !_targets[0]->clips.empty() || !_targets[0]->captures.empty()) {
        systemLog("render", "frame ended with an open render target or clip; closing it");
        while (_targets.size() > 1) popTarget();
        _targets[0]->dropClips();
    }
}

// A null scene gives a frame of just the clear colour.
void Renderer::renderScene(Scene* scene) {
    beginFrame();
    if (scene) scene->visit(this, AffineTransform::IDENTITY, false);
    endFrame();
}

// Goes through getPixels and so sees a settled frame.
bool Renderer::readScreen(Image& out) const {
    return out.initWithPremultipliedData(getPixels(), _width, _height);
}

// Saves the frame as it stands and draws nothing; the free function of the same name renders the
// scene first.
bool Renderer::saveScreenshot(const std::string& path) const {
    Image img;
    if (!readScreen(img)) {
        systemLog("render", "no screen to save to \"%s\"", path.c_str());
        return false;
    }
    return img.saveToFile(path, true);
}

void Renderer::pushTarget(Texture* texture) {
    if (!texture) {
        systemLog("render", "render target without a texture; drawing goes nowhere");
    }
    // Pushed even without a texture: the matching popTarget then takes off this entry and not the
    // caller's. Its null `px` makes the draws in between do nothing.
    auto* t = new Target();
    t->texture = texture;
    if (texture) {
        // Keeps the texture alive while `px` points into its memory.
        texture->retain();
        t->px = texture->getPixels();
        t->w = texture->getPixelsWide();
        t->h = texture->getPixelsHigh();
        // One unit is one pixel here, without the screen's scale; y is turned over so that the top
        // row comes first in the texture as well.
        t->view = Affine(1, 0, 0, -1, 0, t->h);
    }
    _targets.push_back(t);
}

void Renderer::popTarget() {
    // The screen's own entry must stay, so the last one is not popped.
    if (_targets.size() <= 1) {
        systemLog("render", "popTarget without a pushed render target");
        return;
    }
    Target* t = _targets.back();
    _targets.pop_back();
    if (t->texture) {
        t->texture->getPixels();  // drawn into: whether it is opaque must be worked out again
        t->texture->release();
    }
    delete t;
}

bool Renderer::popTarget(Texture* texture) {
    // Searches from the top for the innermost target on this texture and stops short of entry 0.
    // It may take one out from beneath others, which stay open; null finds a target pushed without
    // a texture. Unlike the other form it reports a miss by its result and logs nothing.
    for (size_t i = _targets.size(); i-- > 1;) {
        Target* t = _targets[i];
        if (t->texture != texture) continue;
        _targets.erase(_targets.begin() + (long)i);
        if (texture) {
            texture->getPixels();
            texture->release();
        }
        delete t;
        return true;
    }
    return false;
}

// Fills the whole target whatever clip or stencil is open. On the screen it also cancels a waiting
// clear, which would otherwise overwrite this one later.
void Renderer::clear(const Color4B& color) {
    Target& t = top();
    if (&t == _targets[0]) _clearPending = false;
    if (t.px) std::fill(t.px, t.px + (size_t)t.w * t.h, pixel::premultiply(color));
}

// From here to endStencil, draws on this target mark pixels and paint nothing.
void Renderer::beginStencil(float alphaThreshold) {
    Target& t = top();
    Capture c;
    c.bits = t.takeBuffer();
    // 1 or more takes every covered pixel; being negated, the test sends NaN the same way.
    c.all = !(alphaThreshold < 1.0f);
    float th = std::max(0.0f, alphaThreshold) * 255.0f;
    // 0.5 becomes 127, so alpha 128 is the first to pass; 0 lets through anything that is not
    // fully clear.
    c.threshold = c.all ? 255 : (uint32_t)std::floor(th);
    t.captures.push_back(std::move(c));
}

// Turns the marks into a clip and puts it in force until endClip. The new mask is combined with
// the clip around it here, once, so that draws need not look at the outer levels.
void Renderer::endStencil(bool inverted) {
    Target& t = top();
    if (t.captures.empty()) {
        systemLog("render", "endStencil without beginStencil");
        return;
    }
    Capture cap = std::move(t.captures.back());
    t.captures.pop_back();
    // Points into t.clips, so it must not be used after the push_back at the end, which can move
    // the entries.
    const Clip* outer = t.clips.empty() ? nullptr : &t.clips.back();
    Clip c;
    c.bits = t.takeBuffer();
    if (!inverted) {
        // Nothing passes where the stencil marked nothing.
        c.box = cap.box;
        c.outside = 0;
    } else {
        // Unmarked pixels pass as far as the outer clip lets them.
        c.box = outer ? PixelBox::unite(cap.box, outer->box) : cap.box;
        // Away from the box the answer is the outer clip's, or 1 when there is none. That holds
        // because the box covers the outer clip's box as well, so no pixel with a mask value of
        // its own is left out.
        c.outside = outer ? outer->outside : 1;
    }
    const size_t w = (size_t)t.w;
    for (int y = c.box.y0; y < c.box.y1; ++y) {
        for (int x = c.box.x0; x < c.box.x1; ++x) {
            const size_t i = (size_t)y * w + (size_t)x;
            uint8_t m = cap.bits[i];
            if (inverted) m ^= 1;
            // Beyond the outer box its bits mean nothing, and its `outside` value stands in for
            // them.
            if (outer) m &= outer->box.contains(x, y) ? outer->bits[i] : outer->outside;
            c.bits[i] = m;
        }
    }
    // Returned only after the loop has read the marks, since this zeroes them.
    t.giveBack(std::move(cap.bits), cap.box);
    t.clips.push_back(std::move(c));
}

void Renderer::endClip() {
    Target& t = top();
    if (t.clips.empty()) {
        systemLog("render", "endClip without a clip");
        return;
    }
    // Taking the clip off brings the one around it back into force without any work.
    Clip c = std::move(t.clips.back());
    t.clips.pop_back();
    t.giveBack(std::move(c.bits), c.box);
}

// Runs a finished job on the top target. The decisions that hold for the whole draw are taken
// first; `run` then deals with one visible span, and the callback given to rasterize cuts the
// spans to the clip before calling it.
void Renderer::fillSpans(const SpanJob& job) {
    Target& t = top();
    if (!t.px || t.w <= 0 || t.h <= 0) return;
    // One row is kept between draws and grows to the widest target seen; a span is never longer
    // than that.
    if (_rowBuffer.size() < (size_t)t.w) _rowBuffer.resize((size_t)t.w);
    uint32_t* buf = _rowBuffer.data();
    const Clip* clip = t.clips.empty() ? nullptr : &t.clips.back();
    Capture* cap = t.captures.empty() ? nullptr : &t.captures.back();
    const int w = t.w;
    uint64_t touched = 0;

    // The texels end up in the target unmixed, so they can be fetched straight into it. An opaque
    // texture under a tint with normal blending does not qualify, as the tint may make it
    // translucent.
    const bool direct = job.textured && (job.blendKind == BlendKind::Replace ||
                                         (job.blendKind == BlendKind::Normal && job.opaque && job.modKind == 0));
    // Pixels whose new value does not depend on what was there.
    const bool covers = direct || (!job.textured && (job.blendKind == BlendKind::Replace ||
                                                     (job.blendKind == BlendKind::Normal && alpha(job.solid) == 255)));
    // The screen's clear still waits: a draw that covers fills the clear colour around its own
    // spans instead (rows come top to bottom, spans left to right), any other draw needs it first.
    size_t clearedTo = 0;
    const bool onScreen = &t == _targets[0];
    // A clip or a stencil rules this out: with a clip, pixels inside the shape may stay unpainted,
    // and with a stencil nothing is painted at all.
    const bool clearAround = onScreen && _clearPending && covers && !clip && !cap;
    if (onScreen) {
        if (!clearAround) settleClear();
        // Cleared up front in both cases: either the frame is filled already, or this draw fills
        // in the rest before it returns.
        _clearPending = false;
    }
    // A texture drawn into itself reads what the draw writes: only the general path's order of
    // reads and writes gives its bytes.
    struct Restore {
        // Puts the global switch back on leaving the function, whichever way that happens.
        bool was = gFastPaths;
        ~Restore() { gFastPaths = was; }
    } restore;
    if (job.textured && job.tex == t.px) gFastPaths = false;
    // Read after the check above, so `run` sees the switch as it stands for this draw.
    const bool fast = gFastPaths;
    auto run = [&](int y, int x0, int x1) {
        const int n = x1 - x0;
        // Pixels marked in a stencil count too, not just painted ones.
        touched += (uint64_t)n;
        if (cap) {
            uint8_t* bits = cap->bits.data() + (size_t)y * w + x0;
            // Must cover all that is written below, or giveBack would leave marks behind in a
            // reused buffer. The box may be larger than the marks, as pixels at or below the
            // threshold still widen it.
            cap->box.add(y, x0, x1);
            if (cap->all) {
                memset(bits, 1, (size_t)n);
                return;
            }
            // The tint is applied before the alpha is compared, so a node's opacity counts toward
            // the threshold.
            if (job.textured) {
                fetchTexels(job, y, x0, n, buf);
                modulateRow(job, buf, n);
                for (int i = 0; i < n; ++i)
                    if (alpha(buf[i]) > cap->threshold) bits[i] = 1;
            } else if (alpha(job.solid) > cap->threshold) {
                memset(bits, 1, (size_t)n);
            }
            return;
        }
        uint32_t* dst = t.px + (size_t)y * w + x0;
        if (clearAround) {
            // Fills from the end of the last span to the start of this one, across row ends if
            // need be. This works because the frame is one block without gaps between rows.
            std::fill(t.px + clearedTo, dst, _clearPixel);
            clearedTo = (size_t)y * w + (size_t)x1;
        }
        if (fast && job.textured && (direct || job.modKind == 0)) {
            if (const uint32_t* row = exactRow(job, y, x0, n)) {
                // One texel a pixel, straight from the texture.
                if (direct) {
                    memcpy(dst, row, (size_t)n * 4);
                    modulateRow(job, dst, n);
                } else {
                    // The row is read from the texture itself, which saves copying it into the
                    // buffer.
                    blendRow(job, row, dst, n);
                }
                return;
            }
        }
        if (direct) {
            // Texels that replace what is there: no row buffer.
            fetchTexels(job, y, x0, n, dst);
            modulateRow(job, dst, n);
        } else if (job.textured) {
            fetchTexels(job, y, x0, n, buf);
            modulateRow(job, buf, n);
            blendRow(job, buf, dst, n);
        } else {
            blendSolid(job, job.solid, dst, n);
        }
    };

    rasterize(job.xs, job.ys, job.n, t.w, t.h, [&](int y, int x0, int x1) {
        if (!clip) {
            run(y, x0, x1);
            return;
        }
        const PixelBox& box = clip->box;
        // Splits the span at the clip's box: what lies left and right of it follows `outside`, and
        // the part between is looked up in the mask.
        const int a = std::max(x0, box.x0), b = std::min(x1, box.x1);
        if (y < box.y0 || y >= box.y1 || a >= b) {
            if (clip->outside) run(y, x0, x1);
            return;
        }
        if (clip->outside && x0 < a) run(y, x0, a);
        const uint8_t* m = clip->bits.data() + (size_t)y * w;
        // Joins neighbouring passing pixels into runs, since `run` has a fixed cost per call.
        int x = a;
        while (x < b) {
            while (x < b && !m[x]) ++x;
            int s = x;
            while (x < b && m[x]) ++x;
            if (x > s) run(y, s, x);
        }
        if (clip->outside && b < x1) run(y, b, x1);
    });
    // Fills what lies below and right of the last span. If the shape missed the screen, clearedTo
    // is still 0 and the whole frame gets its clear colour here.
    if (clearAround) std::fill(t.px + clearedTo, t.px + (size_t)w * t.h, _clearPixel);
    _pixelsTouched += touched;
}

namespace {

// Premultiplied modulation colour of a straight tint and opacity.
uint32_t modulation(const Color4B& c, int& kind) {
    // A white tint changes all channels alike, so it needs just one factor: kind 0 when opaque,
    // kind 1 otherwise. Other colours are premultiplied, which lets one product apply both tint
    // and opacity to a premultiplied texel.
    if (c.r == 255 && c.g == 255 && c.b == 255) {
        kind = c.a == 255 ? 0 : 1;
        return pack(c.a, c.a, c.a, c.a);
    }
    kind = 2;
    return pixel::premultiply(c);
}

// Whether a draw with this blend and source alpha 0 everywhere changes nothing.
bool invisible(BlendKind k, uint8_t a) { return a == 0 && (k == BlendKind::Normal || k == BlendKind::Add); }

}  // namespace

// Drops to float, so the result is less precise than the view used for drawing.
AffineTransform Renderer::viewTransform() const {
    const Affine& v = _targets.back()->view;
    return {(float)v.a, (float)v.b, (float)v.c, (float)v.d, (float)v.tx, (float)v.ty};
}

// texRect is in texels with y down, quad in the node's units with y up; `n` below turns one into
// the other. The quad's corners give the shape, and the inverse mapping gives each pixel its
// texel.
void Renderer::drawTexture(const AffineTransform& transform, Texture* texture, const Rect& texRect, const Rect& quad,
                           const Color4B& color, const BlendFunc& bf, bool flipX, bool flipY) {
    if (!texture || texture->getPixelsWide() <= 0) return;
    // Positive comparisons under one negation also turn away NaN sizes.
    if (!(quad.size.width > 0 && quad.size.height > 0 && texRect.size.width > 0 && texRect.size.height > 0)) return;
    Target& t = top();
    const BlendKind bk = kindOf(bf);
    // While a stencil is open a clear draw still counts, since the capture may take covered pixels
    // whatever their alpha.
    if (t.captures.empty() && invisible(bk, color.a)) return;
    Affine m = Affine(transform).then(t.view);  // node -> pixel
    Affine inv;
    // A transform squeezed to a line or a point covers no pixels and cannot be turned back to
    // texels.
    if (!m.inverse(inv)) return;

    // node -> texel
    const double qx = quad.origin.x, qy = quad.origin.y, qw = quad.size.width, qh = quad.size.height;
    const double tx0 = texRect.origin.x, ty0 = texRect.origin.y, tw = texRect.size.width, th = texRect.size.height;
    // Texels per node unit. For a quad 100 high at y = 0 over 50 texels from 0, sv = 0.5:
    // unflipped, y = 100 gives texel 0 and y = 0 gives texel 50. A flip swaps the two ends.
    const double su = tw / qw, sv = th / qh;
    Affine n;
    if (!flipX)
        n.a = su, n.c = 0, n.tx = tx0 - qx * su;
    else
        n.a = -su, n.c = 0, n.tx = tx0 + tw + qx * su;
    if (!flipY)
        n.b = 0, n.d = -sv, n.ty = ty0 + (qy + qh) * sv;
    else
        n.b = 0, n.d = sv, n.ty = ty0 - qy * sv;
    // Pixel to node, then node to texel, in one step.
    Affine p2t = inv.then(n);

    int64_t xs[4], ys[4];
    const double cx[4] = {qx, qx + qw, qx + qw, qx}, cy[4] = {qy, qy, qy + qh, qy + qh};
    for (int i = 0; i < 4; ++i) {
        double px, py;
        m.apply(cx[i], cy[i], px, py);
        // One corner that is not finite drops the whole quad, before toFixed could see a NaN.
        if (!std::isfinite(px) || !std::isfinite(py)) return;
        xs[i] = toFixed(px);
        ys[i] = toFixed(py);
    }

    SpanJob job;
    job.xs = xs;
    job.ys = ys;
    job.n = 4;
    job.textured = true;
    // Reads through the const getPixels. The non-const one is what popTarget calls to have opacity
    // worked out again, which a mere read should not cause.
    job.tex = static_cast<const Texture*>(texture)->getPixels();
    job.opaque = texture->isOpaque();
    job.texStride = texture->getPixelsWide();
    const int tw_ = texture->getPixelsWide(), th_ = texture->getPixelsHigh();
    // The texel rectangle of the frame, within the picture (a sheet may name one far outside it).
    job.rx0 = boundedInt(std::floor(tx0 + 1e-3), 0, tw_ - 1);
    // The 0.001 absorbs rounding in the frame's float coordinates: an end at 30.0004 still gives
    // 30, not 31, so a sliver of error does not admit a neighbour's column. Starting the range at
    // rx0 + 1 keeps at least one texel readable.
    job.rx1 = boundedInt(std::ceil(tx0 + tw - 1e-3), job.rx0 + 1, tw_);
    job.ry0 = boundedInt(std::floor(ty0 + 1e-3), 0, th_ - 1);
    job.ry1 = boundedInt(std::ceil(ty0 + th - 1e-3), job.ry0 + 1, th_);
    job.bilinear = texture->isAntiAlias();
    // Affine keeps x and y factors by column, so u takes a and c, and v takes b and d.
    job.A = p2t.a, job.B = p2t.c, job.C = p2t.tx;
    job.D = p2t.b, job.E = p2t.d, job.F = p2t.ty;
    job.dU = toFixed16(job.A);
    job.dV = toFixed16(job.D);
    // Also sets job.modKind, through its reference argument.
    job.mod = modulation(color, job.modKind);
    job.blend = bf;
    job.blendKind = bk;
    fillSpans(job);
}

// Each three vertices in turn make a triangle of their own; one or two left over at the end are
// ignored. Texture coordinates are in texels, not in 0 to 1.
void Renderer::drawTriangles(const AffineTransform& transform, Texture* texture, const TexturedVertex* v, size_t count,
                             const Color4B& color, const BlendFunc& bf) {
    if (!texture || !v || texture->getPixelsWide() <= 0) return;
    Target& t = top();
    const BlendKind bk = kindOf(bf);
    if (t.captures.empty() && invisible(bk, color.a)) return;
    const Affine m = Affine(transform).then(t.view);
    const int texW = texture->getPixelsWide(), texH = texture->getPixelsHigh();
    for (size_t k = 0; k + 2 < count; k += 3) {
        double px[3], py[3];
        int64_t xs[3], ys[3];
        bool ok = true;
        double umin = 1e30, umax = -1e30, vmin = 1e30, vmax = -1e30;
        for (int i = 0; i < 3; ++i) {
            m.apply(v[k + i].pos.x, v[k + i].pos.y, px[i], py[i]);
            // Only the triangle with the bad corner is dropped; the ones after it are still drawn.
            if (!std::isfinite(px[i]) || !std::isfinite(py[i])) ok = false;
            xs[i] = toFixed(px[i]);
            ys[i] = toFixed(py[i]);
            umin = std::min(umin, (double)v[k + i].uv.x);
            umax = std::max(umax, (double)v[k + i].uv.x);
            vmin = std::min(vmin, (double)v[k + i].uv.y);
            vmax = std::max(vmax, (double)v[k + i].uv.y);
        }
        if (!ok) continue;
        const double e1x = px[1] - px[0], e1y = py[1] - py[0], e2x = px[2] - px[0], e2y = py[2] - py[0];
        // Twice the triangle's signed area in pixels. The check below skips flat triangles, for
        // which the divisions would have no usable result; either winding is accepted.
        const double det = e1x * e2y - e1y * e2x;
        if (!(std::fabs(det) > 1e-9)) continue;
        const double t1x = v[k + 1].uv.x - v[k].uv.x, t1y = v[k + 1].uv.y - v[k].uv.y;
        const double t2x = v[k + 2].uv.x - v[k].uv.x, t2y = v[k + 2].uv.y - v[k].uv.y;
        SpanJob job;
        job.xs = xs;
        job.ys = ys;
        job.n = 3;
        job.textured = true;
        job.tex = static_cast<const Texture*>(texture)->getPixels();
    job.opaque = texture->isOpaque();
        job.texStride = texW;
        // Solves for the linear map that takes both edge vectors to their texel differences. With
        // edges (10, 0) and (0, 10) and differences (20, 0) and (0, 20), det = 100, A = 2 and B =
        // 0: two texels a pixel.
        job.A = (t1x * e2y - t2x * e1y) / det;
        job.B = (t2x * e1x - t1x * e2x) / det;
        // The offset that makes the map hit the first vertex's texel exactly.
        job.C = v[k].uv.x - job.A * px[0] - job.B * py[0];
        job.D = (t1y * e2y - t2y * e1y) / det;
        job.E = (t2y * e1x - t1y * e2x) / det;
        job.F = v[k].uv.y - job.D * px[0] - job.E * py[0];
        job.dU = toFixed16(job.A);
        job.dV = toFixed16(job.D);
        // Reads are held to the box around the triangle's three texture coordinates, with the same
        // tolerance as in drawTexture.
        job.rx0 = boundedInt(std::floor(umin + 1e-3), 0, texW - 1);
        job.rx1 = boundedInt(std::ceil(umax - 1e-3), job.rx0 + 1, texW);
        job.ry0 = boundedInt(std::floor(vmin + 1e-3), 0, texH - 1);
        job.ry1 = boundedInt(std::ceil(vmax - 1e-3), job.ry0 + 1, texH);
        job.bilinear = texture->isAntiAlias();
        job.mod = modulation(color, job.modKind);
        job.blend = bf;
        job.blendKind = bk;
        fillSpans(job);
    }
}

// The corners form one closed outline, with the last joined to the first. It may be concave or
// cross itself, as rasterize fills by winding number.
void Renderer::drawPolygon(const AffineTransform& transform, const Vec2* points, size_t count, const Color4B& color,
                           const BlendFunc& bf) {
    if (!points || count < 3) return;
    if (count > (size_t)kMaxVertices) {
        systemLog("render", "polygon of %zu corners refused", count);
        return;
    }
    Target& t = top();
    const BlendKind bk = kindOf(bf);
    if (t.captures.empty() && invisible(bk, color.a)) return;
    const Affine m = Affine(transform).then(t.view);
    std::vector<int64_t> xs(count), ys(count);
    for (size_t i = 0; i < count; ++i) {
        double px, py;
        m.apply(points[i].x, points[i].y, px, py);
        // A single bad corner drops the whole polygon, as leaving it out would change the shape.
        if (!std::isfinite(px) || !std::isfinite(py)) return;
        xs[i] = toFixed(px);
        ys[i] = toFixed(py);
    }
    // `textured` stays false, so fillSpans uses `solid` and ignores the texture fields.
    SpanJob job;
    job.xs = xs.data();
    job.ys = ys.data();
    job.n = (int)count;
    job.solid = pixel::premultiply(color);
    job.blend = bf;
    job.blendKind = bk;
    fillSpans(job);
}

void Renderer::drawRect(const AffineTransform& transform, const Rect& r, const Color4B& color, const BlendFunc& bf) {
    // Corners go around the outline; listing them row by row would give a bow tie.
    const Vec2 p[4] = {{r.getMinX(), r.getMinY()}, {r.getMaxX(), r.getMinY()}, {r.getMaxX(), r.getMaxY()},
                       {r.getMinX(), r.getMaxY()}};
    drawPolygon(transform, p, 4, color, bf);
}

void Renderer::drawDisc(const AffineTransform& transform, const Vec2& centre, float radius, int segments,
                        const Color4B& color, const BlendFunc& bf) {
    if (!(radius > 0)) return;
    // Three is the least that encloses an area, and the upper limit keeps drawPolygon from
    // refusing the shape.
    segments = std::clamp(segments, 3, kMaxVertices);
    std::vector<Vec2> p((size_t)segments);
    // One full turn divided evenly. The corners lie on the circle, so the shape stays inside it:
    // four segments of radius 10 give a square on its tip and not a disc.
    const double step = 2.0 * 3.14159265358979323846 / segments;
    for (int i = 0; i < segments; ++i) {
        double a = step * i;
        p[(size_t)i] = Vec2((float)(centre.x + radius * std::cos(a)), (float)(centre.y + radius * std::sin(a)));
    }
    drawPolygon(transform, p.data(), p.size(), color, bf);
}

void Renderer::drawLine(const AffineTransform& transform, const Vec2& from, const Vec2& to, float width,
                        const Color4B& color, const BlendFunc& bf) {
    const double dx = (double)to.x - from.x, dy = (double)to.y - from.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    // Without a length there is no direction to set the width across, and the division below needs
    // it.
    if (!(len > 0) || !(width > 0)) return;
    // Half the width at right angles to the line. From (0, 0) to (10, 0) with width 4 the offset
    // is (0, 2), so the quad spans y from -2 to 2. The ends are cut square at both points, and the
    // width scales with the transform.
    const double nx = -dy / len * width * 0.5, ny = dx / len * width * 0.5;
    const Vec2 p[4] = {{(float)(from.x + nx), (float)(from.y + ny)},
                       {(float)(from.x - nx), (float)(from.y - ny)},
                       {(float)(to.x - nx), (float)(to.y - ny)},
                       {(float)(to.x + nx), (float)(to.y + ny)}};
    drawPolygon(transform, p, 4, color, bf);
}

// Renders the running scene anew and reads that frame, so the picture shows the scene's present
// state and not what was last drawn.
bool captureScreen(Image& out) {
    Director& d = Director::getInstance();
    Scene* scene = d.getRunningScene();
    if (!scene) {
        systemLog("render", "screenshot: no running scene");
        return false;
    }
    // The director's own renderer is used if there is one, which replaces the frame it held.
    if (Renderer* r = d.getRenderer()) {
        r->renderScene(scene);
        return r->readScreen(out);
    }
    // Otherwise a renderer is made for this one picture; it must be given the director's size and
    // scale before it draws.
    Renderer r;
    r.matchDirector();
    r.renderScene(scene);
    return r.readScreen(out);
}

bool saveScreenshot(const std::string& path) {
    Image img;
    if (!captureScreen(img)) return false;
    const size_t slash = path.rfind('/');
    // Creates the folder part of the path before writing. A slash in first place means the root,
    // which needs no creating, and a name without a slash has no folder.
    if (slash != std::string::npos && slash > 0) FileUtils::makeDirectories(path.substr(0, slash));
    return img.saveToFile(path);
}

}  // namespace engine
