// The quick-hang point's blink marker.
#include "game/components/combat/level/QuickHangModelUpdater.h"

#include "base/global/RntString.h"
#include "base/log/Assert.h"
#include "engine/items/effects/IEffect.h"
#include "game/components/combat/level/QuickHangComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/Entity.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/services/WorldServices.h"

using base::global::CRntString;
using base::math::CVector3D;

// Decides on each update whether and where the owner's blink effect shows, from the player's
// distance and the hang point. BindSiblings finds that hang point, PreBeginPlay tests once whether
// the way up and sideways from it is free, and Update works with the stored result. A free way
// hides the marker, a blocked one shows it to a player close by, and an owner without a hang point
// uses a distance band instead.
DEFINE_TYPE(CQuickHangModelUpdater) {}

namespace {

// The owner's "blink" effect, or null (no effect component, or no such effect).
engine::items::effect::IEffect* BlinkOf(const CEntity& entity) {
    auto* pEffects = entity.GetCachedComponentAs<CFXComponent>(E_CACHED_EFFECTS);
    return CTypedObject::IsA(pEffects, CFXComponent::GetStaticType()) ? pEffects->FindEffect("blink") : nullptr;
}

}  // namespace

CQuickHangModelUpdater::~CQuickHangModelUpdater() { m_wpQuickHang.Reset(); }

CQuickHangComponent* CQuickHangModelUpdater::GetQuickHang() const {
    // The cast holds because BindSiblings assigns the reference from a CQuickHangComponent.
    return static_cast<CQuickHangComponent*>(m_wpQuickHang.Get());
}

bool CQuickHangModelUpdater::BindSiblings() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Looks for the hang point just when the reference gives none, so a repeated call keeps a live
    // binding.
    if (GetQuickHang() == nullptr) {
        CQuickHangComponent* pQuickHang = CQuickHangComponent::Of(m_pOwner);
        m_wpQuickHang.Assign(pQuickHang != nullptr ? pQuickHang->GetWeakRefTarget() : nullptr);
    }
    return true;
}

void CQuickHangModelUpdater::PreBeginPlay() {
    CComponent::PreBeginPlay();
    PROJECT_ASSERT(m_pOwner != nullptr);
    CQuickHangComponent* pQuickHang = GetQuickHang();
    // Needs the record's side and up link to be loaded and the linked entity to be findable by
    // now, as Update does not repeat the test. Without a hang point the result is false.
    m_bPathClear = pQuickHang != nullptr &&
                   IsHangPathClear(CVector3D(pQuickHang->GetHangSide(), 0.0f, 0.0f), m_pOwner->GetPosition());
}

bool CQuickHangModelUpdater::IsHangPathClear(const CVector3D& vDirection, const CVector3D& vPosition) const {
    CQuickHangComponent* pQuickHang = GetQuickHang();
    // An up link that resolves counts as not clear, which lets the marker show; a name without an
    // entity counts as no link.
    if (pQuickHang != nullptr && pQuickHang->GetUpLinkEntity() != nullptr) return false;
    CScenario* pScenario = world::GetScenario();
    if (pScenario == nullptr) return false;  // outside a scenario
    const CVector3D a = vPosition + CVector3D(0.0f, kPathRise, 0.0f);
    // The path is an L: straight up by the rise, then sideways by the reach. A side of -1 makes
    // the second leg run towards negative x.
    const CVector3D b = a + vDirection * kPathReach;
    if (CEntity* pPlayer = world::GetPlayer()) {
        const int32_t iMask = pPlayer->GetScenarioMask() | kPathKindBit;
        // A null result means nothing was hit, and both legs must be free. The second test is
        // skipped once the first leg hits.
        return pScenario->SegmentTest(vPosition, a, iMask, false, nullptr, nullptr) == nullptr &&
               pScenario->SegmentTest(a, b, iMask, false, nullptr, nullptr) == nullptr;
    }
    return pScenario->SegmentTestAll(vPosition, a, nullptr) == nullptr &&
           pScenario->SegmentTestAll(a, b, nullptr) == nullptr;
}

void CQuickHangModelUpdater::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity* pPlayer = world::GetPlayer();
    CPlayerMovement* pMovement = pPlayer != nullptr ? pPlayer->GetPlayerMovement() : nullptr;
    engine::items::effect::IEffect* pBlink = BlinkOf(*m_pOwner);
    // The marker needs a player to show to and a blink to show.
    if (pMovement == nullptr || pBlink == nullptr) return;
    const CVector3D& vPoint = m_pOwner->GetPosition();
    // The player is not null here, because the movement was obtained from it. The distance is
    // squared and includes z, so it is compared with squared limits.
    const float d2 = (vPoint - pPlayer->GetPosition()).SquaredLength();
    CQuickHangComponent* pQuickHang = GetQuickHang();
    if (pQuickHang == nullptr) {
        m_vBlinkPosition = vPoint;
        pBlink->SetPosition(m_vBlinkPosition);
        // An open band: the marker is hidden when the player is too near as well as too far.
        pBlink->SetRenderable(kNearSquared < d2 && d2 < kFarSquared);
    } else if (m_bPathClear) {
        pBlink->SetRenderable(false);
    } else {
        // Hidden while this is the player's current hang point, so it does not blink at someone
        // already using it.
        pBlink->SetRenderable(pMovement->GetQuickHangPoint() != pQuickHang && d2 <= kBlockedSquared);
        // The side mirrors the offset: with -1 the marker sits the same distance away towards
        // negative x, at the same rise.
        m_vBlinkPosition = vPoint + CVector3D(pQuickHang->GetHangSide() * kBlinkSideOffset, kBlinkRise, 0.0f);
        pBlink->SetPosition(m_vBlinkPosition);
    }
}

void CQuickHangModelUpdater::SetEnabled(bool bEnabled) {
    CComponent::SetEnabled(bEnabled);
    if (bEnabled || m_pOwner == nullptr) return;  // enabling, or never added to an entity
    // Hides the marker at once instead of leaving the last state on screen; enabling leaves the
    // choice to the next Update.
    if (engine::items::effect::IEffect* pBlink = BlinkOf(*m_pOwner)) pBlink->SetRenderable(false);
}
