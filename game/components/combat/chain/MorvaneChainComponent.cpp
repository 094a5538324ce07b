// CMorvaneChainComponent.
#include "game/components/combat/chain/MorvaneChainComponent.h"

#include "base/file/RntFile.h"
#include "base/math/Matrix4x4.h"
#include "base/res/ResManager.h"
#include "engine/facade/Engine.h"
#include "engine/items/effects/CurveModelsEffect.h"
#include "engine/items/effects/CurveParticlesEffect.h"
#include "engine/items/effects/TrailEffect.h"

using base::global::CRntString;
using base::global::CStrId;

// Replaces the player chain's visible links with a curve-particles effect. The base frame decides
// whether the chain shows and places its control points; this class then reads the result back
// from the chain model, hides the model and copies its node matrices to the particle points. The
// model stays the source of the curve although it is not drawn, so the base must run first.
DEFINE_TYPE(CMorvaneChainComponent) {}

CMorvaneChainComponent::CMorvaneChainComponent() = default;

CMorvaneChainComponent::~CMorvaneChainComponent() { DestroyItem(m_pParticleCurve); }

void CMorvaneChainComponent::SetParams(base::file::CRntFile& params) {
    CPlayerChainComponent::SetParams(params);
    DestroyItem(m_pParticleCurve);
    const CRntString sName = ReadText(params);
    CEngine* pEngine = CEngine::GetInstance();
    base::res::CResManager* pResources = base::res::CResManager::GetInstance();
    // The engine's model textures are searched first.
    pResources->PushSearchPath(CStrId("system/fx/textures/"));
    pResources->PushSearchPath(CStrId("system/engine/models/textures/"));
    m_pParticleCurve = pEngine->CreateCurveParticlesEffect(sName.CStr());
    if (m_pParticleCurve != nullptr) pEngine->AddItemToSceneSlot(m_pParticleCurve, GetSceneSlot());
    // Two pops for the two pushes, ahead of the early return, so the shared search paths are
    // restored even when no effect was made.
    pResources->PopSearchPath();
    pResources->PopSearchPath();
    if (m_pParticleCurve == nullptr) return;  // the class may name no particle curve
    // The count comes from the chain model, so the base record must have been read before; without
    // a model it is 0.
    m_pParticleCurve->SetPointCount(m_pChainModel != nullptr ? m_pChainModel->GetPointCount() : 0);
    m_pParticleCurve->SetVisible(false);
}

void CMorvaneChainComponent::Update(float fElapsed) {
    CPlayerChainComponent::Update(fElapsed);
    if (m_pParticleCurve == nullptr) return;  // the class may name no particle curve
    // Hidden by default, so a frame in which the base keeps the links hidden, such as a range's
    // first, shows no particles.
    m_pParticleCurve->SetVisible(false);
    // The links are never seen: the particles follow their curve instead.
    if (m_pChainModel == nullptr || !m_pChainModel->IsVisible()) return;
    m_pChainModel->SetVisible(false);
    m_pParticleCurve->SetVisible(true);
    for (uint32_t i = 0; i < m_ControlNodes.GetCount(); ++i) {
        base::math::CMatrix4x4 m;
        m_pChainModel->GetCurveNodeMatrix(i, m);
        m_pParticleCurve->SetPointFromMatrix(static_cast<int>(i), m);
    }
}

void CMorvaneChainComponent::SetEnabled(bool bEnabled) {
    m_bEnabled = bEnabled;
    if (!bEnabled) {
        ShowItem(m_pChainModel, false);
        ShowItem(m_pTrail, false);
    }
    ShowItem(m_pParticleCurve, bEnabled);
}

void CMorvaneChainComponent::SetVisible(bool bVisible) {
    SetItemRenderable(m_pChainModel, bVisible);
    SetItemRenderable(m_pTrail, bVisible);
    SetItemRenderable(m_pParticleCurve, bVisible);
}
