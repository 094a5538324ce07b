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

// Allocates a CModel (tag 9), runs its creation hook and registers it with
// the gfx item manager. Without a descriptor, or when the resource manager has
// no file of the descriptor's name (a descriptor without a file is looked up
// by its name), the model stays empty: no meshes, nothing drawn. Otherwise one
// reference on the file is taken and the file attached (the manager's flush
// releases that reference); a file without loaded model data gives null, the
// item handed to the manager for destruction. Null also when the model cannot
// be allocated.
qvapi::geom::CModel* CreateModelGfxItem(base::res::CRes* pDescriptor);

}  // namespace engine::render
