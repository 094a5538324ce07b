// The model gfx factory: makes the CModel graphics item of a model resource.
// Render models, curve models and custom-material effects make their models
// through it.
#pragma once

namespace base::res {
class CRes;
}

namespace qvapi::geom {
class CModel;
}

namespace engine::render {

// Allocates a CModel (tag 9), runs its creation hook, registers it with the
// gfx item manager, takes one reference on the resource and attaches it (the
// manager's flush releases that reference). Null, with no item left alive,
// for a null resource or one that holds no loaded model data (the item is
// handed to the manager for destruction then).
qvapi::geom::CModel* CreateModelGfxItem(base::res::CRes* pResource);

}  // namespace engine::render
