// CMorvanePastModelUpdater: the sword trail.
#include "game/components/enemies/morvanepast/MorvanePastModelUpdater.h"

#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "game/components/movement/animation/AnimationComponent.h"

using base::global::CStrId;

// Shows or hides the trail mesh from the animation's event track, after the base update has run. A
// flag remembers the last state so that unchanged frames cost no mesh call.
DEFINE_TYPE(CMorvanePastModelUpdater) {}

void CMorvanePastModelUpdater::ApplyDefaults() {
    CModelUpdaterComponent::ApplyDefaults();
    // Mesh and flag are reset together; if they disagreed, Update could skip a needed change.
    if (GetModel() != nullptr) SetMeshVisible(CStrId(kTrailGroup), false);
    m_bTrailShown = false;
}

void CMorvanePastModelUpdater::Update(float fElapsed) {
    CModelUpdaterComponent::Update(fElapsed);
    const CAnimationComponent* pAnimation = GetAnimation();
    // No animation component counts as no key, which hides the trail.
    const bool bWanted = pAnimation != nullptr &&
                         pAnimation->HasEventAt(base::global::CRntString(kTrailTrack), pAnimation->GetCurrentFrame());
    if (bWanted == m_bTrailShown) return;
    SetMeshVisible(CStrId(kTrailGroup), bWanted);
    m_bTrailShown = bWanted;
}
