// CPlayerChainComponent: the trail and the "Draw Chain" frame.
#include "game/components/combat/chain/PlayerChainComponent.h"

#include <cmath>
#include <cstdio>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector3D.h"
#include "base/res/ResManager.h"
#include "engine/facade/Engine.h"
#include "engine/items/effects/CurveModelsEffect.h"
#include "engine/items/effects/TrailEffect.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/Track.h"
#include "game/world/charclass/TrackRange.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::global::CStrId;
using base::math::CMatrix4x4;
using base::math::CVector3D;
using engine::items::effect::CCurveModelsEffect;
using engine::items::effect::CTrailEffect;

DEFINE_TYPE(CPlayerChainComponent) {}

namespace {

// The control node of a trail column; the empty name past the node list.
CStrId ColumnNode(const base::global::CRntVector<CStrId>& nodes, int32_t iColumn) {
    return static_cast<uint32_t>(iColumn) < nodes.GetCount() ? nodes[static_cast<uint32_t>(iColumn)] : CStrId();
}

}  // namespace

CPlayerChainComponent::CPlayerChainComponent() = default;

CPlayerChainComponent::~CPlayerChainComponent() { DestroyItem(m_pTrail); }

// ---- Trail

void CPlayerChainComponent::BindTrailDummies(CTrailEffect* pTrail) {
    PROJECT_ASSERT(pTrail != nullptr);
    pTrail->InitGrid();
    // The engine's grid rows are the chain's columns (control nodes) and its columns the chain's rows (time).
    char szName[48];
    for (int32_t c = 0; c < kTrailColumns; ++c) {
        for (int32_t r = 0; r < kTrailRows; ++r) {
            std::snprintf(szName, sizeof(szName), "DC_Trail_%d_%d", c, r);
            pTrail->SetNodeName(szName, c, r);
        }
    }
    pTrail->SetVisible(false);
}

CTrailEffect* CPlayerChainComponent::CreateTrail(const CRntString& sFileName, int32_t iSlot) {
    CEngine* pEngine = CEngine::GetInstance();
    base::res::CResManager* pResources = base::res::CResManager::GetInstance();
    CRntString sFolder = TextureFolderOf(sFileName.CStr());
    if (sFolder.IsEmpty()) sFolder = CRntString("textures/");
    pResources->PushSearchPath(CStrId(sFolder.CStr()));
    CTrailEffect* pTrail = pEngine->CreateTrailEffect(sFileName.CStr());
    if (pTrail != nullptr) pEngine->AddItemToSceneSlot(pTrail, iSlot);
    pResources->PopSearchPath();
    if (pTrail != nullptr) BindTrailDummies(pTrail);
    return pTrail;
}

CTrailEffect* CPlayerChainComponent::GetTrailItem() { return m_pTrail; }

// ---- Parameters and switches

void CPlayerChainComponent::SetParams(CRntFile& params) {
    CChainComponent::SetParams(params);
    DestroyItem(m_pTrail);
    ShowItem(m_pChainModel, false);
    m_pTrail = CreateTrail(ReadText(params), GetSceneSlot());
}

void CPlayerChainComponent::SetEnabled(bool bEnabled) {
    CChainComponent::SetEnabled(bEnabled);
    if (!bEnabled) ShowItem(m_pTrail, false);
}

void CPlayerChainComponent::SetVisible(bool bVisible) {
    CChainComponent::SetVisible(bVisible);
    SetItemRenderable(m_pTrail, bVisible);
}

// ---- Frame

bool CPlayerChainComponent::UsesLiveSkeleton() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (CPlayerMovement* pMovement = m_pOwner->GetPlayerMovement()) {
        if (pMovement->IsSwingingUp() || pMovement->IsAnimSwinging() || pMovement->IsWhipOverridden()) return true;
    }
    const CComponent* pGrab = m_pOwner->GetComponentByName("GRAB");
    return pGrab != nullptr && pGrab->IsEnabled();
}

void CPlayerChainComponent::Update(float fElapsed) {
    static const CRntString s_sDrawChain("Draw Chain");
    static const CRntString s_sDrawTrail("Draw Trail");
    static const CRntString s_sTrailTime("Trail Calculation Time");
    static const CRntString s_sNoAction("");

    // 1. The chain's own pair hidden; the pair of this frame chosen.
    CComponent::Update(fElapsed);
    ShowItem(m_pChainModel, false);
    ShowItem(m_pTrail, false);
    CCurveModelsEffect* pModel = GetModelItem();
    CTrailEffect* pTrail = GetTrailItem();
    const bool bShownBefore = m_bChainShownLastFrame;
    m_bChainShownLastFrame = false;
    if (pModel == nullptr) return;  // the class may name no model

    // 2 to 4. The "Draw Chain" range of the current frame.
    PROJECT_ASSERT(m_pOwner != nullptr);
    CAnimationComponent* pAnim = GetAnimation();
    CCharClass* pClass = m_pOwner->GetCharClass();
    if (pAnim == nullptr || pClass == nullptr) return;  // a component the class does not give, or no class
    const CAction* pAction = pAnim->GetCurrentAction();
    const CRntString& sAction = pAction != nullptr ? pAction->m_sName : s_sNoAction;
    const CTrack* pTrack = pClass->GetTrack(sAction, s_sDrawChain);
    if (pTrack == nullptr) return;  // the action may carry no such key
    const CTrackRange* pRange = pTrack->FindRange(pAnim->GetCurrentFrame());
    if (pRange == nullptr || pRange->m_pValues == nullptr) return;  // the action may carry no such key

    // 5. A range's first frame keeps the chain hidden: its points are still last range's.
    if (bShownBefore) pModel->SetVisible(true);

    // 6 and 7. The control points.
    const bool bLive = UsesLiveSkeleton();
    CModelUpdaterComponent* pUpdater = GetModelUpdater();
    const float t = pAnim->GetTime();
    CMatrix4x4 m;
    CVector3D vPosition;
    for (uint32_t i = 0; i < m_ControlNodes.GetCount(); ++i) {
        if (bLive) {
            if (pUpdater != nullptr) pUpdater->GetNodeMatrix(m_ControlNodes[i], m);
        } else {
            pAnim->GetActionNodeTransform(sAction, m_ControlNodes[i], t, m, vPosition);
        }
        pModel->SetCurveNodeMatrix(i, m);
    }

    // 8. Without "Draw Trail" only the chain.
    bool bDrawTrail = false;
    pRange->m_pValues->GetBool(s_sDrawTrail, bDrawTrail, false);
    if (!bDrawTrail || pTrail == nullptr) {
        m_bChainShownLastFrame = true;
        return;
    }

    // 9 and 10. The trail spans the calculation time, at most the time since the range began.
    pTrail->SetVisible(true);
    float fCalc = kDefaultTrailTime;
    // Stored as another type it leaves the default.
    if (pRange->m_pValues->GetType(s_sTrailTime) == 'f') pRange->m_pValues->GetFloat(s_sTrailTime, fCalc, false);
    const float fStart = static_cast<float>(pRange->m_iStart) / 30.0f;
    fCalc = std::fmin(fCalc, t - fStart);
    const float fStep = fCalc * 0.25f;

    // 11. Row 0: the nodes now; a missing node keeps the column before's point.
    CVector3D p(0.0f, 0.0f, 0.0f);
    for (int32_t c = 0; c < kTrailColumns; ++c) {
        if (pUpdater != nullptr) pUpdater->GetNodePosition(p, ColumnNode(m_ControlNodes, c));
        pTrail->SetPoint(p, c, 0);
    }
    // 12. Rows 1 to 4: the animation further back in time.
    for (int32_t r = 1; r < kTrailRows; ++r) {
        const float s = t - static_cast<float>(r) * fStep;
        for (int32_t c = 0; c < kTrailColumns; ++c) {
            CMatrix4x4 sample;
            pAnim->GetActionNodeTransform(sAction, ColumnNode(m_ControlNodes, c), s, sample, vPosition);
            pTrail->SetPoint(sample.GetTranslation(), c, r);
        }
    }
    // 13.
    m_bChainShownLastFrame = true;
}
