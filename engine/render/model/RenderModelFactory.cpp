// Factory of render models.
#include "engine/render/model/RenderModelFactory.h"

#include "base/mem/Memory.h"
#include "engine/render/model/RenderModel.h"

namespace engine::render {

// Allocates the model under the E_ALLOC_GRX tag and returns it as its IRenderItem base; a failed
// allocation stays null.
IRenderItem* CreateRenderModel() {
    auto* pModel = base::mem::New<CRenderModel>(base::mem::E_ALLOC_GRX);
    return pModel != nullptr ? static_cast<IRenderItem*>(pModel) : nullptr;
}

}  // namespace engine::render
