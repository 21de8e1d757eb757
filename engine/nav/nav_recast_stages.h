#pragma once
// Stages of a tile's bake done here instead of by Recast, each giving exactly what Recast's function
// of the same name gives (the tests compare them), only faster on the common case of a heightfield:
// a column holding one span whose neighbours hold one span each. Recast walks every span's
// neighbours through its linked lists or generic loops; these read columns from flat arrays.
#include <Recast.h>

namespace ss::navstage {

// As rcRasterizeTriangles. A level triangle (its three corners at one height, as floors are) is
// clipped to the cells by Recast's own arithmetic on its x and z only: its height is the same in
// every clipped corner. Any other triangle goes to Recast. False when out of memory.
bool RasterizeTriangles(rcContext* ctx, const float* verts, const int* tris, const unsigned char* areas,
                        int ntris, rcHeightfield& hf, int flagMergeThr);

// As rcFilterLedgeSpans: walkable spans at a drop deeper than walkableClimb, or with neighbours
// spread over more than walkableClimb, become unwalkable.
void FilterLedgeSpans(int walkableHeight, int walkableClimb, rcHeightfield& solid);

// As rcBuildCompactHeightfield: the open space over every walkable span, linked to the neighbours an
// agent can step to. False when out of memory.
bool BuildCompactHeightfield(rcContext* ctx, int walkableHeight, int walkableClimb, const rcHeightfield& hf,
                             rcCompactHeightfield& chf);

// As rcErodeWalkableArea: spans closer than `radius` cells to an unwalkable span or an edge become
// unwalkable.
void ErodeWalkableArea(int radius, rcCompactHeightfield& chf);

}  // namespace ss::navstage
