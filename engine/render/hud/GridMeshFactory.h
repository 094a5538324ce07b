// The grid-mesh factory of the sprite grid and the text: a CGridMesh (tag 9),
// initialised and registered with the gfx item manager; with a descriptor its
// file is loaded as a render resource and attached (a texture). Null when
// memory runs out or the descriptor's data cannot be had.
#pragma once

namespace base::res {
class CRes;
}

namespace qvapi::item {
class CGfxItemManager;
}

namespace qvapi::geom {
class CGridMesh;
}

namespace engine::render {

qvapi::geom::CGridMesh* CreateGridMesh(qvapi::item::CGfxItemManager* pManager, base::res::CRes* pDescriptor);

}  // namespace engine::render
