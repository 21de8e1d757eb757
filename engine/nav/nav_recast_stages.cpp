#include "engine/nav/nav_recast_stages.h"

#include <RecastAlloc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ss::navstage {

namespace {

constexpr int kMaxHeight = 0xffff;  // "no span above", as Recast's filters take it
constexpr int kDx[4] = {-1, 0, 1, 0};
constexpr int kDy[4] = {0, 1, 0, -1};

// A bake thread's scratch arrays, kept between tiles.
struct Scratch {
    std::vector<unsigned short> bot, top;
    std::vector<unsigned char> kind;  // 0: no span, 1: one span, 2: more
    std::vector<unsigned char> flag, wide;
    std::vector<unsigned char> areas;
};
Scratch& ThreadScratch() {
    thread_local Scratch s;
    return s;
}

// Recast's test for one walkable span `s` of column (x, y).
void LedgeTestGeneral(const rcHeightfield& solid, int x, int y, rcSpan* s, int walkableHeight,
                      int walkableClimb) {
    const int w = solid.width, h = solid.height;
    const int bot = static_cast<int>(s->smax);
    const int top = s->next ? static_cast<int>(s->next->smin) : kMaxHeight;
    int minh = kMaxHeight;
    int asmin = static_cast<int>(s->smax), asmax = asmin;
    for (int dir = 0; dir < 4; ++dir) {
        const int dx = x + kDx[dir], dy = y + kDy[dir];
        if (dx < 0 || dy < 0 || dx >= w || dy >= h) {
            minh = std::min(minh, -walkableClimb - bot);
            continue;
        }
        const rcSpan* ns = solid.spans[dx + dy * w];
        // From minus infinity to the first span.
        int nbot = -walkableClimb;
        int ntop = ns ? static_cast<int>(ns->smin) : kMaxHeight;
        if (std::min(top, ntop) - std::max(bot, nbot) > walkableHeight) minh = std::min(minh, nbot - bot);
        for (; ns; ns = ns->next) {
            nbot = static_cast<int>(ns->smax);
            ntop = ns->next ? static_cast<int>(ns->next->smin) : kMaxHeight;
            if (std::min(top, ntop) - std::max(bot, nbot) > walkableHeight) {
                minh = std::min(minh, nbot - bot);
                if (std::abs(nbot - bot) <= walkableClimb) {
                    asmin = std::min(asmin, nbot);
                    asmax = std::max(asmax, nbot);
                }
            }
        }
    }
    if (minh < -walkableClimb || asmax - asmin > walkableClimb) s->area = RC_NULL_AREA;
}

// Recast's dividePoly on the corners' x and z (they carry as Recast's do; y stays the level
// triangle's height): `out1` gets the part at or below `line` on `axis` (0: x, 2: z), `out2` the rest.
// The same operations in the same order, so the same floats.
struct Corner {
    float x, z;
};
template <int axis>
int DividePoly(const Corner* in, int nin, Corner* out1, int* nout1, Corner* out2, float line) {
    float d[12];
    for (int i = 0; i < nin; ++i) d[i] = line - (axis == 0 ? in[i].x : in[i].z);
    int m = 0, n = 0;
    for (int i = 0, j = nin - 1; i < nin; j = i, ++i) {
        const bool ina = d[j] >= 0;
        const bool inb = d[i] >= 0;
        if (ina != inb) {
            const float s = d[j] / (d[j] - d[i]);
            // Across the columns of a row only x is read again. Built whole, then stored: copying
            // a half-written corner stalls.
            Corner c{in[j].x + (in[i].x - in[j].x) * s, 0.0f};
            if constexpr (axis == 2) c.z = in[j].z + (in[i].z - in[j].z) * s;
            out1[m] = c;
            out2[n] = c;
            ++m;
            ++n;
            // The i'th corner on its side; one on the line went in above.
            if (d[i] > 0) {
                out1[m++] = in[i];
            } else if (d[i] < 0) {
                out2[n++] = in[i];
            }
        } else {
            // Same side: a corner on the line goes to both.
            if (d[i] >= 0) {
                out1[m++] = in[i];
                if (d[i] != 0) continue;
            }
            out2[n++] = in[i];
        }
    }
    *nout1 = m;
    return n;
}

// Recast's rasterizeTri for a triangle whose corners share the height y.
bool RasterizeLevel(const float* v0, const float* v1, const float* v2, unsigned char area, rcHeightfield& hf,
                    float ics, float ich, int flagMergeThr, rcContext* ctx) {
    const int w = hf.width, h = hf.height;
    const float* bmin = hf.bmin;
    const float* bmax = hf.bmax;
    const float cs = hf.cs;
    const float by = bmax[1] - bmin[1];
    float tmin[3], tmax[3];
    rcVcopy(tmin, v0);
    rcVcopy(tmax, v0);
    rcVmin(tmin, v1);
    rcVmin(tmin, v2);
    rcVmax(tmax, v1);
    rcVmax(tmax, v2);
    for (int k = 0; k < 3; ++k)
        if (bmin[k] > tmax[k] || bmax[k] < tmin[k]) return true;  // off the heightfield

    // The span every covered cell gets: Recast's height arithmetic on the one height.
    float smin = v0[1] - bmin[1], smax = smin;
    if (smax < 0.0f || smin > by) return true;
    if (smin < 0.0f) smin = 0;
    if (smax > by) smax = by;
    const auto ismin =
        static_cast<unsigned short>(rcClamp(static_cast<int>(std::floor(smin * ich)), 0, RC_SPAN_MAX_HEIGHT));
    const auto ismax = static_cast<unsigned short>(
        rcClamp(static_cast<int>(std::ceil(smax * ich)), static_cast<int>(ismin) + 1, RC_SPAN_MAX_HEIGHT));

    int y0 = static_cast<int>((tmin[2] - bmin[2]) * ics);
    int y1 = static_cast<int>((tmax[2] - bmin[2]) * ics);
    y0 = rcClamp(y0, 0, h - 1);
    y1 = rcClamp(y1, 0, h - 1);
    Corner buf[7 * 4]{};
    Corner *in = buf, *inrow = buf + 7, *p1 = inrow + 7, *p2 = p1 + 7;
    in[0] = {v0[0], v0[2]};
    in[1] = {v1[0], v1[2]};
    in[2] = {v2[0], v2[2]};
    int nvrow = 0, nvIn = 3;
    for (int y = y0; y <= y1; ++y) {
        const float cz = bmin[2] + static_cast<float>(y) * cs;
        nvIn = DividePoly<2>(in, nvIn, inrow, &nvrow, p1, cz + cs);
        std::swap(in, p1);
        if (nvrow < 3) continue;
        float minX = inrow[0].x, maxX = inrow[0].x;
        for (int i = 1; i < nvrow; ++i) {
            if (minX > inrow[i].x) minX = inrow[i].x;
            if (maxX < inrow[i].x) maxX = inrow[i].x;
        }
        int x0 = static_cast<int>((minX - bmin[0]) * ics);
        int x1 = static_cast<int>((maxX - bmin[0]) * ics);
        x0 = rcClamp(x0, 0, w - 1);
        x1 = rcClamp(x1, 0, w - 1);
        int nv = 0, nv2 = nvrow;
        for (int x = x0; x <= x1; ++x) {
            const float cx = bmin[0] + static_cast<float>(x) * cs;
            nv2 = DividePoly<0>(inrow, nv2, p1, &nv, p2, cx + cs);
            std::swap(inrow, p2);
            if (nv < 3) continue;
            // Into an empty column from the free list as Recast would take it; else Recast merges.
            rcSpan*& column = hf.spans[x + y * w];
            if (!column && hf.freelist && hf.freelist->next) {
                rcSpan* span = hf.freelist;
                hf.freelist = span->next;
                span->smin = ismin;
                span->smax = ismax;
                span->area = area;
                span->next = nullptr;
                column = span;
            } else if (!rcAddSpan(ctx, hf, x, y, ismin, ismax, area, flagMergeThr)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool RasterizeTriangles(rcContext* ctx, const float* verts, const int* tris, const unsigned char* areas,
                        int ntris, rcHeightfield& hf, int flagMergeThr) {
    const float ics = 1.0f / hf.cs, ich = 1.0f / hf.ch;
    for (int i = 0; i < ntris; ++i) {
        const float* v0 = &verts[tris[i * 3 + 0] * 3];
        const float* v1 = &verts[tris[i * 3 + 1] * 3];
        const float* v2 = &verts[tris[i * 3 + 2] * 3];
        const bool level = v0[1] == v1[1] && v1[1] == v2[1];
        if (level ? !RasterizeLevel(v0, v1, v2, areas[i], hf, ics, ich, flagMergeThr, ctx)
                  : !rcRasterizeTriangle(ctx, v0, v1, v2, areas[i], hf, flagMergeThr))
            return false;
    }
    return true;
}

void FilterLedgeSpans(int walkableHeight, int walkableClimb, rcHeightfield& solid) {
    const int w = solid.width, h = solid.height;
    const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h);
    // Recast takes the gap over a column's top span as open; the shortcut below does too.
    const bool openAbove = kMaxHeight - RC_SPAN_MAX_HEIGHT > walkableHeight;
    Scratch& sc = ThreadScratch();
    sc.bot.resize(cells);
    sc.top.resize(cells);
    sc.kind.resize(cells);
    for (size_t i = 0; i < cells; ++i) {
        const rcSpan* s = solid.spans[i];
        sc.kind[i] = s ? (s->next ? 2 : 1) : 0;
        if (s) {
            sc.bot[i] = static_cast<unsigned short>(s->smin);
            sc.top[i] = static_cast<unsigned short>(s->smax);
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t at = static_cast<size_t>(x + y * w);
            if (sc.kind[at] == 0) continue;
            // One span among four neighbours of one span each, all with the same top: nothing to
            // drop to and no spread, so the span stays as it is (a span's bottom never lies over its
            // top, so no neighbour leaves room under it).
            const unsigned short top = sc.top[at];
            if (sc.kind[at] == 1 && x > 0 && y > 0 && x < w - 1 && y < h - 1 && openAbove &&
                sc.kind[at - 1] == 1 && sc.kind[at + 1] == 1 && sc.kind[at - static_cast<size_t>(w)] == 1 &&
                sc.kind[at + static_cast<size_t>(w)] == 1 && sc.top[at - 1] == top && sc.top[at + 1] == top &&
                sc.top[at - static_cast<size_t>(w)] == top && sc.top[at + static_cast<size_t>(w)] == top)
                continue;
            rcSpan* first = solid.spans[at];
            // One span with nothing over it, among neighbours of at most one span each: Recast's test
            // on the flat arrays. A neighbour's gap under its span counts only when that gap is taller
            // than walkableHeight over our floor, and the gap over it is always open.
            const bool inside = x > 0 && y > 0 && x < w - 1 && y < h - 1 && openAbove;
            if (sc.kind[at] == 1 && inside) {
                const size_t n[4] = {at - 1, at + static_cast<size_t>(w), at + 1,
                                     at - static_cast<size_t>(w)};
                if (sc.kind[n[0]] < 2 && sc.kind[n[1]] < 2 && sc.kind[n[2]] < 2 && sc.kind[n[3]] < 2) {
                    if (first->area == RC_NULL_AREA) continue;
                    const int bot = sc.top[at];
                    int minh = kMaxHeight, asmin = bot, asmax = bot;
                    for (size_t k : n) {
                        if (sc.kind[k] == 0) {
                            minh = std::min(minh, -walkableClimb - bot);
                            continue;
                        }
                        if (static_cast<int>(sc.bot[k]) - bot > walkableHeight)
                            minh = std::min(minh, -walkableClimb - bot);
                        const int nbot = sc.top[k];
                        minh = std::min(minh, nbot - bot);
                        if (std::abs(nbot - bot) <= walkableClimb) {
                            asmin = std::min(asmin, nbot);
                            asmax = std::max(asmax, nbot);
                        }
                    }
                    if (minh < -walkableClimb || asmax - asmin > walkableClimb) first->area = RC_NULL_AREA;
                    continue;
                }
            }
            for (rcSpan* s = first; s; s = s->next)
                if (s->area != RC_NULL_AREA) LedgeTestGeneral(solid, x, y, s, walkableHeight, walkableClimb);
        }
    }
}

bool BuildCompactHeightfield(rcContext* ctx, int walkableHeight, int walkableClimb, const rcHeightfield& hf,
                             rcCompactHeightfield& chf) {
    const int w = hf.width, h = hf.height;
    const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h);
    // The walkable spans in Recast's order (by row, by column, upwards), read from the lists once:
    // their floor, the room over it (at most 255) and their area.
    Scratch& sc = ThreadScratch();
    sc.bot.clear();
    sc.kind.clear();
    sc.areas.clear();
    chf.cells = static_cast<rcCompactCell*>(rcAlloc(sizeof(rcCompactCell) * cells, RC_ALLOC_PERM));
    if (!chf.cells) return false;
    std::memset(chf.cells, 0, sizeof(rcCompactCell) * cells);
    for (size_t at = 0; at < cells; ++at) {
        const rcSpan* s = hf.spans[at];
        if (!s) continue;  // index 0, count 0
        rcCompactCell& c = chf.cells[at];
        c.index = static_cast<unsigned int>(sc.bot.size());
        unsigned int count = 0;
        for (; s; s = s->next) {
            if (s->area == RC_NULL_AREA) continue;
            const int bot = static_cast<int>(s->smax);
            const int top = s->next ? static_cast<int>(s->next->smin) : kMaxHeight;
            sc.bot.push_back(static_cast<unsigned short>(std::clamp(bot, 0, 0xffff)));
            sc.kind.push_back(static_cast<unsigned char>(std::clamp(top - bot, 0, 0xff)));
            sc.areas.push_back(static_cast<unsigned char>(s->area));
            ++count;
        }
        c.count = count;
    }
    const int spanCount = static_cast<int>(sc.bot.size());
    chf.width = w;
    chf.height = h;
    chf.spanCount = spanCount;
    chf.walkableHeight = walkableHeight;
    chf.walkableClimb = walkableClimb;
    chf.maxRegions = 0;
    rcVcopy(chf.bmin, hf.bmin);
    rcVcopy(chf.bmax, hf.bmax);
    chf.bmax[1] += static_cast<float>(walkableHeight) * hf.ch;
    chf.cs = hf.cs;
    chf.ch = hf.ch;
    const size_t n = static_cast<size_t>(spanCount);
    chf.spans =
        static_cast<rcCompactSpan*>(rcAlloc(sizeof(rcCompactSpan) * std::max<size_t>(n, 1), RC_ALLOC_PERM));
    chf.areas = static_cast<unsigned char*>(rcAlloc(std::max<size_t>(n, 1), RC_ALLOC_PERM));
    if (!chf.spans || !chf.areas) return false;
    if (n) std::memcpy(chf.areas, sc.areas.data(), n);

    // Links to the first neighbour span with room to stand and within a climb.
    constexpr int kMaxLayers = RC_NOT_CONNECTED - 1;
    const unsigned short* ys = sc.bot.data();
    const unsigned char* hs = sc.kind.data();
    int tooHigh = 0;
    auto write = [&](int i, unsigned int con) {
        rcCompactSpan span;
        span.y = ys[i];
        span.reg = 0;
        span.con = con;
        span.h = hs[i];
        chf.spans[i] = span;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t at = static_cast<size_t>(x + y * w);
            const rcCompactCell& c = chf.cells[at];
            // One span among neighbours of one span: one test a side.
            if (c.count == 1 && x > 0 && y > 0 && x < w - 1 && y < h - 1) {
                const size_t n[4] = {at - 1, at + static_cast<size_t>(w), at + 1,
                                     at - static_cast<size_t>(w)};
                if (chf.cells[n[0]].count == 1 && chf.cells[n[1]].count == 1 && chf.cells[n[2]].count == 1 &&
                    chf.cells[n[3]].count == 1) {
                    const int i = static_cast<int>(c.index);
                    const int sy = ys[i], stop = sy + hs[i];
                    unsigned int con = 0;
                    for (int dir = 0; dir < 4; ++dir) {
                        const int k = static_cast<int>(chf.cells[n[dir]].index);
                        const int ny2 = ys[k];
                        const bool open = std::min(stop, ny2 + hs[k]) - std::max(sy, ny2) >= walkableHeight &&
                                          std::abs(ny2 - sy) <= walkableClimb;
                        con |= static_cast<unsigned int>(open ? 0 : RC_NOT_CONNECTED) << (dir * 6);
                    }
                    write(i, con);
                    continue;
                }
            }
            for (int i = static_cast<int>(c.index), ni = static_cast<int>(c.index + c.count); i < ni; ++i) {
                const int sy = ys[i], stop = sy + hs[i];
                unsigned int con = 0;
                for (int dir = 0; dir < 4; ++dir) {
                    int link = RC_NOT_CONNECTED;
                    const int nx = x + kDx[dir], ny = y + kDy[dir];
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h) {
                        const rcCompactCell& nc = chf.cells[nx + ny * w];
                        for (int k = static_cast<int>(nc.index), nk = static_cast<int>(nc.index + nc.count);
                             k < nk; ++k) {
                            const int ny2 = ys[k];
                            const int bot = std::max(sy, ny2);
                            const int top = std::min(stop, ny2 + hs[k]);
                            if (top - bot >= walkableHeight && std::abs(ny2 - sy) <= walkableClimb) {
                                const int layer = k - static_cast<int>(nc.index);
                                if (layer > kMaxLayers) {
                                    tooHigh = std::max(tooHigh, layer);
                                    continue;
                                }
                                link = layer;
                                break;
                            }
                        }
                    }
                    con |= static_cast<unsigned int>(link) << (dir * 6);
                }
                write(i, con);
            }
        }
    }
    if (tooHigh > kMaxLayers && ctx)
        ctx->log(RC_LOG_ERROR, "rcBuildCompactHeightfield: Heightfield has too many layers %d (max: %d)",
                 tooHigh, kMaxLayers);
    return true;
}

namespace {

// Recast's two passes of chamfer distances from the unwalkable spans and the edges, any radius.
void ErodeGeneral(int radius, rcCompactHeightfield& chf, unsigned char* dist) {
    const int w = chf.width, h = chf.height;
    auto neighbour = [&](int x, int y, const rcCompactSpan& s, int dir) {
        return static_cast<int>(chf.cells[(x + kDx[dir]) + (y + kDy[dir]) * w].index) + rcGetCon(s, dir);
    };
    auto relax = [&](int i, int from, int step) {
        const auto nd = static_cast<unsigned char>(std::min(static_cast<int>(dist[from]) + step, 255));
        if (nd < dist[i]) dist[i] = nd;
    };
    // Pass 1: from (-1,0), (-1,-1), (0,-1) and (1,-1); pass 2: the other four.
    auto visit = [&](int x, int y, int d1, int d2, int d3, int d4) {
        const rcCompactCell& c = chf.cells[x + y * w];
        for (int i = static_cast<int>(c.index), ni = static_cast<int>(c.index + c.count); i < ni; ++i) {
            const rcCompactSpan& s = chf.spans[i];
            if (rcGetCon(s, d1) != RC_NOT_CONNECTED) {
                const int ai = neighbour(x, y, s, d1);
                relax(i, ai, 2);
                const rcCompactSpan& as = chf.spans[ai];
                if (rcGetCon(as, d2) != RC_NOT_CONNECTED)
                    relax(i, neighbour(x + kDx[d1], y + kDy[d1], as, d2), 3);
            }
            if (rcGetCon(s, d3) != RC_NOT_CONNECTED) {
                const int ai = neighbour(x, y, s, d3);
                relax(i, ai, 2);
                const rcCompactSpan& as = chf.spans[ai];
                if (rcGetCon(as, d4) != RC_NOT_CONNECTED)
                    relax(i, neighbour(x + kDx[d3], y + kDy[d3], as, d4), 3);
            }
        }
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) visit(x, y, 0, 3, 3, 2);
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x) visit(x, y, 2, 1, 1, 0);
    const auto thr = static_cast<unsigned char>(radius * 2);
    for (int i = 0; i < chf.spanCount; ++i)
        if (dist[i] < thr) chf.areas[i] = RC_NULL_AREA;
}

}  // namespace

void ErodeWalkableArea(int radius, rcCompactHeightfield& chf) {
    const int w = chf.width, h = chf.height;
    const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h);
    auto neighbour = [&](int x, int y, const rcCompactSpan& s, int dir) {
        return static_cast<int>(chf.cells[(x + kDx[dir]) + (y + kDy[dir]) * w].index) + rcGetCon(s, dir);
    };
    // Boundary spans: unwalkable, or missing a walkable neighbour on one of the four sides.
    Scratch& sc = ThreadScratch();
    std::vector<unsigned char>& boundary = sc.flag;
    boundary.resize(static_cast<size_t>(chf.spanCount));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t at = static_cast<size_t>(x + y * w);
            const rcCompactCell& c = chf.cells[at];
            // The same test with the neighbour cells' indices at hand.
            if (c.count == 1 && x > 0 && y > 0 && x < w - 1 && y < h - 1) {
                const size_t n[4] = {at - 1, at + static_cast<size_t>(w), at + 1,
                                     at - static_cast<size_t>(w)};
                if (chf.cells[n[0]].count == 1 && chf.cells[n[1]].count == 1 && chf.cells[n[2]].count == 1 &&
                    chf.cells[n[3]].count == 1) {
                    const unsigned int i = c.index;
                    const unsigned int con = chf.spans[i].con;
                    bool edge = chf.areas[i] == RC_NULL_AREA;
                    for (int dir = 0; dir < 4 && !edge; ++dir) {
                        const unsigned int link = (con >> (dir * 6)) & 0x3f;
                        edge = link == RC_NOT_CONNECTED ||
                               chf.areas[chf.cells[n[dir]].index + link] == RC_NULL_AREA;
                    }
                    boundary[i] = edge ? 1 : 0;
                    continue;
                }
            }
            for (int i = static_cast<int>(c.index), ni = static_cast<int>(c.index + c.count); i < ni; ++i) {
                const rcCompactSpan& s = chf.spans[i];
                bool edge = chf.areas[i] == RC_NULL_AREA;
                for (int dir = 0; dir < 4 && !edge; ++dir)
                    edge = rcGetCon(s, dir) == RC_NOT_CONNECTED ||
                           chf.areas[neighbour(x, y, s, dir)] == RC_NULL_AREA;
                boundary[static_cast<size_t>(i)] = edge ? 1 : 0;
            }
        }
    }
    if (radius != 2) {
        // Distances from the boundary spans, as Recast counts them.
        std::vector<unsigned char> dist(static_cast<size_t>(chf.spanCount));
        for (size_t i = 0; i < dist.size(); ++i) dist[i] = boundary[i] ? 0 : 0xff;
        ErodeGeneral(radius, chf, dist.data());
        return;
    }
    // Radius 2, a threshold of 4: Recast's distance of a span is under 4 exactly when the span is a
    // boundary span, or a side neighbour is (2), or a diagonal one Recast reaches through a side
    // neighbour and a turn to its right (3); every other distance is at least 4.
    auto nearBoundary = [&](int x, int y, int i) {
        if (boundary[static_cast<size_t>(i)]) return true;
        const rcCompactSpan& s = chf.spans[i];
        for (int dir = 0; dir < 4; ++dir) {
            const int ai = neighbour(x, y, s, dir);  // a span that is no boundary has all four
            if (boundary[static_cast<size_t>(ai)]) return true;
            const rcCompactSpan& as = chf.spans[ai];
            const int turn = (dir + 3) & 3;
            if (rcGetCon(as, turn) != RC_NOT_CONNECTED &&
                boundary[static_cast<size_t>(neighbour(x + kDx[dir], y + kDy[dir], as, turn))])
                return true;
        }
        return false;
    };
    // Where a cell and the eight around it hold one span each or none, that is the boundary grid
    // grown by one cell each way: a span that is no boundary has all four side neighbours, each of
    // those its own, so its diagonal ones are the single spans of the corner cells. Per cell: bit 0
    // a boundary span or no span, bit 1 more than one span (those cells and their neighbours go
    // span by span).
    std::vector<unsigned char>& grid = sc.wide;
    grid.resize(cells);
    for (size_t at = 0; at < cells; ++at) {
        const rcCompactCell& c = chf.cells[at];
        grid[at] = c.count == 0 ? 1 : c.count == 1 ? boundary[c.index] : 2;
    }
    std::vector<unsigned char>& rows = sc.kind;
    rows.resize(cells);
    for (int y = 0; y < h; ++y) {
        const unsigned char* g = &grid[static_cast<size_t>(y * w)];
        unsigned char* r = &rows[static_cast<size_t>(y * w)];
        for (int x = 0; x < w; ++x)
            r[x] = static_cast<unsigned char>(g[x] | (x > 0 ? g[x - 1] : 1) | (x < w - 1 ? g[x + 1] : 1));
    }
    // The areas are not read again: mark as we go.
    for (int y = 0; y < h; ++y) {
        const unsigned char* mid = &rows[static_cast<size_t>(y * w)];
        const unsigned char* up = y > 0 ? mid - w : nullptr;
        const unsigned char* down = y < h - 1 ? mid + w : nullptr;
        for (int x = 0; x < w; ++x) {
            const rcCompactCell& c = chf.cells[x + y * w];
            if (c.count == 0) continue;
            const int around = mid[x] | (up ? up[x] : 1) | (down ? down[x] : 1);
            if (!(around & 2)) {
                if (around & 1) chf.areas[c.index] = RC_NULL_AREA;
                continue;
            }
            for (int i = static_cast<int>(c.index), ni = static_cast<int>(c.index + c.count); i < ni; ++i)
                if (nearBoundary(x, y, i)) chf.areas[i] = RC_NULL_AREA;
        }
    }
}

}  // namespace ss::navstage
