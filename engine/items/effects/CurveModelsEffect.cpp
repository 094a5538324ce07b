// CCurveModelsEffect.
#include "engine/items/effects/CurveModelsEffect.h"

#include "base/mem/Memory.h"
#include "engine/scene/effects/SceneEffectCurveModels.h"

namespace engine::items::effect {

// Builds the scene effect for a model repeated along a curve and forwards node and colour changes
// to it. The constructor keeps a typed pointer for these calls and hands the same object to the
// effect base; if the allocation gave null, the calls do nothing.
CCurveModelsEffect::CCurveModelsEffect(uint32_t uId) : IEffectBase(uId) {
    m_pScene = base::mem::New<engine::scene::sceneItems::CSceneEffectCurveModels>(base::mem::E_ALLOC_GRX);
    SetSceneEffect(m_pScene);
    SetKind(kKind);
}

void CCurveModelsEffect::SetCurveNodes(unsigned uCount, int iParam, float fValue) {
    if (m_pScene != nullptr) m_pScene->SetCurveNodes(uCount, iParam, fValue);
}

// Without a scene effect out is left untouched, so set it beforehand if it will be read
// regardless.
void CCurveModelsEffect::GetCurveNodeMatrix(unsigned uIndex, base::math::CMatrix4x4& out) {
    if (m_pScene != nullptr) m_pScene->GetCurveNodeMatrix(uIndex, out);
}

void CCurveModelsEffect::SetCurveNodeMatrix(unsigned uIndex, const base::math::CMatrix4x4& m) {
    if (m_pScene != nullptr) m_pScene->SetCurveNodeMatrix(uIndex, m);
}

void CCurveModelsEffect::SetColor(const engine::spatial::CColor& colour) {
    if (m_pScene != nullptr) m_pScene->SetColor(colour);
}

}  // namespace engine::items::effect
