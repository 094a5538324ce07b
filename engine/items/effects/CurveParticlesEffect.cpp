// CCurveParticlesEffect.
#include "engine/items/effects/CurveParticlesEffect.h"

#include "base/mem/Memory.h"
#include "engine/scene/effects/SceneEffectCurveParticles.h"

namespace engine::items::effect {

CCurveParticlesEffect::CCurveParticlesEffect(uint32_t uId) : IEffectBase(uId) {
    m_pScene = base::mem::New<engine::scene::sceneItems::CSceneEffectCurveParticles>(base::mem::E_ALLOC_GRX);
    SetSceneEffect(m_pScene);
    SetKind(kKind);
}

// The engine adds, removes and waits for the effect item itself, whatever point is selected.
engine::scene::sceneItems::ISceneItem* CCurveParticlesEffect::GetSceneItem() { return m_pSceneItem; }

engine::scene::sceneItems::ISceneItem* CCurveParticlesEffect::GetSceneNode() {
    // No scene effect when its allocation failed (the creators refuse such a handle).
    if (m_pScene == nullptr) return nullptr;
    if (m_iSelected == 0) return m_pSceneItem;
    return m_pScene->GetPoint(m_iSelected - 1);
}

void CCurveParticlesEffect::SelectPoint(int i) {
    if (i >= 0 && i < GetPointCount()) m_iSelected = i;
}

void CCurveParticlesEffect::SetPointFromMatrix(int i, const base::math::CMatrix4x4& matrix) {
    if (m_pScene != nullptr) m_pScene->SetPointPosition(i, matrix);
}

}  // namespace engine::items::effect
