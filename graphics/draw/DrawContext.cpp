// Start and reset values of the draw context.
#include "graphics/draw/DrawContext.h"

namespace qvapi::draw {

// Gives the draw context its start values and later clears it for reuse. Init drops the pointers
// to the state record and matrix context, while Reset keeps both and clears what they hold.
void InitDrawContext(SDrawContext& context) {
    context.pState = nullptr;
    context.pMatrices = nullptr;
    context.pInstances = nullptr;
    context.pSeconds = nullptr;
    context.uInstanceCount = 0;
    context.uPassMask = 15;
    context.sortKeys.SetSortMode(0);
    context.pCamera = nullptr;
    context.bRenderSystemByte = 1;
    for (float& f : context.afEye) f = 0.0f;
    context.bDrawAll = 1;
}

// Leaves the sort mode, the eye and the context's own instance pointers and count as they are.
void ResetDrawContext(SDrawContext& context) {
    context.uPassMask = 15;
    context.bRenderSystemByte = 1;
    context.pCamera = nullptr;
    if (SDrawStateRecord* pState = context.pState) {
        pState->pCamera = nullptr;
        pState->bAdditive = 0;
        pState->lights.uUsedCount = 0;
        pState->lights.uListedCount = 0;
        // Assigning a new value clears the extra light completely.
        pState->lights.extra = SExtraLight();
    }
    if (SMatrixContext* pMatrices = context.pMatrices) {
        pMatrices->pInstances = nullptr;
        pMatrices->pSeconds = nullptr;
        pMatrices->uInstanceCount = 0;
        pMatrices->pCamera = nullptr;
    }
}

}  // namespace qvapi::draw
