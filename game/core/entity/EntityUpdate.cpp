// The entity's per-frame update: the self-destruction countdown, the two
// animation tweak tracks, the component periods and the two component queues.
#include "game/core/entity/Entity.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "base/global/GameTime.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "game/core/entity/IEntityModel.h"
#include "game/core/entity/IEntityWorld.h"
#include "game/core/types/Props.h"

using base::global::CRntString;

namespace {

// The event parameters of the animation's track at its current frame, or null.
CProps* TrackParams(CComponent* pAnimation, const CRntString& sTrack) {
    IEntityModel& model = IEntityModel::Get();
    // Parameters are looked up for the current frame, so a tweak acts only while the animation is
    // at a frame that has them.
    return model.GetEventParams(pAnimation, sTrack, model.GetCurrentFrame(pAnimation));
}

bool Overlaps(CComponent* pCollision) {
    // Without a collision component nothing can overlap, so a size change is then kept.
    return pCollision != nullptr && IEntityWorld::Get().OverlapsOtherEntities(pCollision);
}

// The float under the name, or the fallback when the key lacks it.
float TweakValue(CProps& params, const CRntString& sName, float fFallback) {
    // Starts at the fallback so that a failed read still returns a usable value. Callers pass -1
    // to recognise a missing size.
    float fValue = fFallback;
    params.GetFloat(sName, fValue, false);
    return fValue;
}

// Takes whole periods off the accumulated time; the number taken. A period too
// small for the time (data can make it so) would loop without end: after a
// bounded number of steps the rest is taken by division.
int32_t ConsumePeriods(float& fAccumulated, float fPeriod) {
    constexpr int32_t kMaxSteps = 1024;
    int32_t iPeriods = 0;
    // The period must be above zero; UpdateComponents filters out the others. With 0.10 gathered
    // and a period of 0.04, two periods are taken and about 0.02 stays for the next update.
    while (fAccumulated >= fPeriod) {
        const float fRest = fAccumulated - fPeriod;
        // The second test catches a period so small next to the time that subtracting it changes
        // nothing in float. The first limits the loop: 2000 gathered with period 1 takes 1024
        // steps, then the remaining 976 by division, which makes 2000 periods and leaves 0.
        if (iPeriods == kMaxSteps || fRest == fAccumulated) {
            const float fMore = std::floor(fAccumulated / fPeriod);
            // The count is capped at INT32_MAX, because converting a larger float to int32_t is
            // undefined.
            iPeriods =
                fMore >= static_cast<float>(INT32_MAX - iPeriods) ? INT32_MAX : iPeriods + static_cast<int32_t>(fMore);
            fAccumulated = std::fmod(fAccumulated, fPeriod);
            break;
        }
        fAccumulated = fRest;
        ++iPeriods;
    }
    return iPeriods;
}

float AtLeastMinimum(float fPeriod) {
    // A NaN fails the comparison and also gives the minimum.
    return fPeriod > CEntity::kMinTweakedPeriod ? fPeriod : CEntity::kMinTweakedPeriod;
}

}  // namespace

// Runs one frame: countdown, tweaks, components, then the queues. The order matters, because the
// tweaks change periods that the component pass reads, and the queues change the component list
// that the pass walks. A frozen entity skips all of it, its countdown included.
void CEntity::Update(float fElapsed, bool bUnused) {
    (void)bUnused;
    if (m_bFrozen != 0) return;

    if (m_fDestroyCountdown > 0.0f) {
        m_fDestroyCountdown -= fElapsed;
        if (m_fDestroyCountdown <= 0.0f) {
            // The countdown is switched off before Destroy is called. The rest of this update
            // still runs and uses members, so the object must outlive that call.
            m_fDestroyCountdown = kDestroyCountdownOff;
            Destroy();
        }
    }

    float fFrequency = 0.0f;
    CComponent* pRetuned = ApplyAnimationTweaks(fFrequency);
    float fSavedPeriod = 0.0f;
    if (pRetuned != nullptr) {
        // The component's own period is saved because the tweaked one applies to this update only.
        // As long as the track names the component, it is set anew each frame.
        fSavedPeriod = pRetuned->GetUpdatePeriod();
        pRetuned->SetUpdatePeriod(AtLeastMinimum(fFrequency));
    }

    UpdateComponents(fElapsed);

    // A period that was below the minimum (0 included) keeps the minimum from now on.
    if (pRetuned != nullptr) pRetuned->SetUpdatePeriod(AtLeastMinimum(fSavedPeriod));

    // Comes after the period is restored, since a queued removal may delete the very component
    // pRetuned points to.
    ProcessComponentQueues();
    ++m_uUpdateCounter;
}

// Reads two tracks at the animation's current frame. One changes the entity's size and offset
// directly; the other only yields a component and its period, which Update applies. Returns null
// when there is no component to retune.
CComponent* CEntity::ApplyAnimationTweaks(float& fFrequency) {
    CComponent* pAnimation = GetCachedComponent(E_CACHED_ANIMATION);
    bool bTweaked = false;
    CComponent* pRetuned = nullptr;
    if (m_CharClass.Get() != nullptr && pAnimation != nullptr) {
        const base::global::CGlobalRntStringsMng* pKeys = base::global::CGlobalRntStringsMng::GetInstance();
        CComponent* pCollision = GetCachedComponent(E_CACHED_ENTITY_COLLISION);
        // Without an entity collision component the size track is not read, so the entity goes
        // back to its base size below.
        if (pCollision != nullptr) {
            if (CProps* pParams = TrackParams(pAnimation, pKeys->m_sTweak_CharClass_Props)) {
                bTweaked = true;
                // A value the key lacks keeps the current one; a negative size does too.
                const float fOffset = TweakValue(*pParams, pKeys->m_sVertical_Offset, m_fVerticalOffset);
                const float fRadius = TweakValue(*pParams, pKeys->m_sRadius, -1.0f);
                const float fHeight = TweakValue(*pParams, pKeys->m_sHeight, -1.0f);
                const float fOldOffset = m_fVerticalOffset, fOldRadius = m_fRadius, fOldHeight = m_fHeight;
                m_fVerticalOffset = fOffset;
                if (fRadius >= 0.0f) m_fRadius = fRadius;
                if (fHeight >= 0.0f) m_fHeight = fHeight;
                const bool bChanged =
                    m_fVerticalOffset != fOldOffset || m_fRadius != fOldRadius || m_fHeight != fOldHeight;
                // Offset, radius and height are applied first, because the overlap test has to see
                // them, and are taken back together when they would push the entity into another.
                // An unchanged shape is not tested.
                if (bChanged && Overlaps(pCollision)) {
                    m_fVerticalOffset = fOldOffset;
                    m_fRadius = fOldRadius;
                    m_fHeight = fOldHeight;
                }
                const float fDimX = TweakValue(*pParams, pKeys->m_sDimX, -1.0f);
                const float fDimY = TweakValue(*pParams, pKeys->m_sDimY, -1.0f);
                const float fDimZ = TweakValue(*pParams, pKeys->m_sDimZ, -1.0f);
                // The dimensions are set axis by axis without an overlap test, and stay even when
                // the radius and height were taken back.
                if (fDimX >= 0.0f) m_vDimensions.x = fDimX;
                if (fDimY >= 0.0f) m_vDimensions.y = fDimY;
                if (fDimZ >= 0.0f) m_vDimensions.z = fDimZ;
            }
        }
        // Only entities with an AI component have their component periods tweaked.
        if (GetCachedComponent(E_CACHED_AI) != nullptr) {
            if (CProps* pParams = TrackParams(pAnimation, pKeys->m_sTweak_Component_Frequency)) {
                // A missing frequency gives 0, which Update raises to kMinTweakedPeriod. The value
                // is used as a period, so a larger one means fewer updates.
                fFrequency = TweakValue(*pParams, pKeys->m_sFrequency, 0.0f);
                CRntString sComponent;
                if (pParams->GetString(pKeys->m_sComponent, sComponent, false)) {
                    pRetuned = GetComponentByName(sComponent.CStr());
                }
            }
        }
    }
    // Also reached without a class or an animation, so a tweak ends as soon as its track has no
    // parameters at the current frame.
    if (!bTweaked) ResetPlacementToBase();
    return pRetuned;
}

// Brings offset, radius and height back together, or not at all when the base shape would overlap
// another entity. In that case the tweaked shape stays and the next update without a tweak tries
// again. The dimensions return to their base regardless.
void CEntity::ResetPlacementToBase() {
    if (m_fVerticalOffset != m_fBaseVerticalOffset || m_fRadius != m_fBaseRadius || m_fHeight != m_fBaseHeight) {
        const float fOldOffset = m_fVerticalOffset, fOldRadius = m_fRadius, fOldHeight = m_fHeight;
        m_fVerticalOffset = m_fBaseVerticalOffset;
        m_fRadius = m_fBaseRadius;
        m_fHeight = m_fBaseHeight;
        if (Overlaps(GetCachedComponent(E_CACHED_ENTITY_COLLISION))) {
            m_fVerticalOffset = fOldOffset;
            m_fRadius = fOldRadius;
            m_fHeight = fOldHeight;
        }
    }
    if (m_vDimensions.x != m_vBaseDimensions.x) m_vDimensions.x = m_vBaseDimensions.x;
    if (m_vDimensions.y != m_vBaseDimensions.y) m_vDimensions.y = m_vBaseDimensions.y;
    if (m_vDimensions.z != m_vBaseDimensions.z) m_vDimensions.z = m_vBaseDimensions.z;
}

void CEntity::UpdateComponents(float fElapsed) {
    // Read once, so all components updated in this pass get the same time stamp.
    const float fNow = base::global::GetGameTime();
    for (CComponent* pComponent : m_Components) {
        // A disabled component does not gather time.
        if (!pComponent->IsEnabled()) continue;
        const float fPeriod = pComponent->GetUpdatePeriod();
        // A zero period means an update on each frame with the real elapsed time. The accumulator
        // is left at 1, so a component later given a positive period starts with that much time
        // gathered.
        if (fPeriod == 0.0f) {
            pComponent->SetUpdateAccumulator(1.0f);
            pComponent->SetLastUpdateTime(fNow);
            pComponent->Update(fElapsed);
            continue;
        }
        // Negative and NaN periods never update and gather no time. This also keeps them out of
        // ConsumePeriods.
        if (!(fPeriod > 0.0f)) continue;
        float fAccumulated = pComponent->GetUpdateAccumulator() + fElapsed;
        const int32_t iPeriods = ConsumePeriods(fAccumulated, fPeriod);
        if (iPeriods >= 1) pComponent->SetLastUpdateTime(fNow);
        // The remainder is stored before the component's Update runs, so a change it makes to its
        // own accumulator is not overwritten here.
        pComponent->SetUpdateAccumulator(fAccumulated);
        // At most once per entity update, with the time the elapsed periods consumed.
        if (iPeriods == 1) pComponent->Update(fPeriod);
        else if (iPeriods >= 2) pComponent->Update(static_cast<float>(iPeriods) * fPeriod);
    }
}

// Removals go first, then additions, and both happen outside the component pass so that its list
// does not change underneath it.
void CEntity::ProcessComponentQueues() {
    // Taken out first: a component's Initialize may queue more for the next update.
    TComponentList removals(std::move(m_QueuedRemovals));
    for (CComponent* pComponent : removals) {
        if (pComponent == nullptr) continue;
        bool bHeld = false;
        for (TComponentList::SNode* pNode = m_Components.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
            if (pNode->m_value == pComponent) {
                m_Components.RemoveNode(pNode);
                bHeld = true;
                break;
            }
        }
        // Queued twice, or never ours: deleting it would free it twice.
        if (!bHeld) continue;
        // The hash entry goes before the component is deleted, while the pointer is still valid.
        RemoveFromComponentHash(pComponent);
        base::mem::Destroy(pComponent, true);
    }

    if (m_QueuedAdditions.IsEmpty()) return;
    TComponentList additions(std::move(m_QueuedAdditions));
    for (CComponent* pComponent : additions) {
        if (pComponent == nullptr) continue;
        // The queue held the component until now. When the entity cannot take it, nothing else
        // would free it, so it is destroyed here and never initialized.
        if (AddComponent(pComponent) == nullptr) {
            LOG_WARN("entity", "entity \"%s\": no memory to add the component \"%s\"", m_sName.CStr(),
                     pComponent->GetKey().CStr());
            base::mem::Destroy(pComponent, true);
            continue;
        }
        pComponent->Initialize();
    }
    // Waits until the whole batch is in, so components added together can find each other.
    // Existing components bind again too, as a new one may be their sibling.
    for (CComponent* pComponent : m_Components) pComponent->BindSiblings();
    UpdateComponentCache();
}

// On true the entity takes over the component and adds it at the end of an update. On false
// nothing was queued and it stays with the caller.
bool CEntity::QueueComponentAddition(CComponent* pComponent) {
    if (pComponent == nullptr || m_QueuedAdditions.Contains(pComponent)) return false;
    return m_QueuedAdditions.PushBack(pComponent) != nullptr;
}

// The component stays in the list and keeps working until the queues are processed. One that is
// still waiting to be added is refused, because it is not in m_Components yet.
bool CEntity::QueueComponentRemoval(CComponent* pComponent) {
    if (pComponent == nullptr || !m_Components.Contains(pComponent) || m_QueuedRemovals.Contains(pComponent))
        return false;
    return m_QueuedRemovals.PushBack(pComponent) != nullptr;
}
