// Smooth shading with a crease angle: faces meeting at a vertex share a normal only where they bend gently.
#pragma once

#include "engine/render/Mesh.h"

namespace game {

// Recomputes the normals of `mesh` from its faces. At each vertex position, a face's corner gets the
// average of the normals of the faces meeting there that lie within `angleDegrees` of that face; faces
// further apart keep a hard edge. Vertices whose faces end up with different normals are split, so the
// vertex list may grow (and loses vertices no triangle uses); triangles keep their order.
void RecalculateNormals(engine::Mesh& mesh, float angleDegrees);

}  // namespace game
