// The widgets' shared conversions.
#include "gui/widgets/WidgetSupport.h"

#include "game/core/script/LuaArgs.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/types/Props.h"
#include "gui/core/GUIManager.h"

using base::math::CVector2D;

namespace GUI::widgets {

// The fallback of 1 also covers a slot of zero width or height, so the result is above zero and
// ToHud can divide by it. A slot of 1920 x 1080 gives about 1.78.
float SlotAspect(int32_t iSlot) {
    int iWidth = 0;
    int iHeight = 0;
    if (!CGUIManager::GetSceneSlotSize(iSlot, iWidth, iHeight) || iWidth <= 0 || iHeight <= 0) return 1.0f;
    return static_cast<float>(iWidth) / static_cast<float>(iHeight);
}

// The centre (0.5, 0.5) becomes (0, 0); with an aspect of 2 the corner (1, 1) becomes (1, 0.5).
// Dividing y gives one unit the same length on both axes. fAspect must not be zero.
CVector2D ToHud(const CVector2D& vPoint, float fAspect) {
    return CVector2D(2.0f * vPoint.x - 1.0f, (2.0f * vPoint.y - 1.0f) / fAspect);
}

engine::render::SClipRect ToClipRect(const CDisplayObject::SAlphaMaskArea& area) {
    engine::render::SClipRect rect;
    rect.fX = area.m_afValues[0];
    rect.fY = area.m_afValues[1];
    rect.fWidth = area.m_afValues[2];
    rect.fHeight = area.m_afValues[3];
    rect.fBorderX = area.m_afValues[4];
    rect.fBorderY = area.m_afValues[5];
    return rect;
}

int PushXYTable(lua_State* pState, const CVector2D& v) {
    // Built on the first call and kept for the later ones.
    static const base::global::CRntString s_x("x"), s_y("y");
    CProps table;
    table.AddFloat(s_x, v.x);
    table.AddFloat(s_y, v.y);
    return LuaPushResults(pState, "t", &table);
}

CDisplayObject* ReadDisplayObjectArg(SScriptCallArgs& args) {
    void* pSlot = nullptr;
    args.m_values.ReadFormatFromStart("o", &pSlot);
    if (pSlot == nullptr) return nullptr;  // a script may pass no object
    // pSlot is the address of the slot, not its content, hence the extra dereference to reach the
    // weak-reference record.
    const CTypedObject::TWeakRefTarget* pTarget = *static_cast<CTypedObject::TWeakRefTarget* const*>(pSlot);
    CTypedObject* pObject = pTarget != nullptr ? pTarget->GetObject() : nullptr;
    // The type is tested before the cast because the handle may name an object of another class.
    return CTypedObject::IsA(pObject, CDisplayObject::GetStaticType()) ? static_cast<CDisplayObject*>(pObject)
                                                                       : nullptr;
}

}  // namespace GUI::widgets
