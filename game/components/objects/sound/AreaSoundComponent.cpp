// The area sound: enter, loop and exit sounds of a trigger box.
#include "game/components/objects/sound/AreaSoundComponent.h"

#include <cmath>

#include "base/log/Assert.h"
#include "game/core/entity/Entity.h"
#include "game/core/sound/ISoundService.h"
#include "game/world/scenario/SoundFile.h"
#include "services/sound/ISoundActor.h"

using base::global::CRntString;
using base::global::CWeakPtr;

// Turns a trigger box's entry and exit calls into requests to the sound service. SetValues fills
// in the box and the sound settings, OnEnter starts the loop on the box's own entity, and OnExit
// fades it. The weak handle to the loop is what links the two calls: OnExit can only fade the
// instance whose handle OnEnter stored. One-shots go through PlayAt and are not tracked.
DEFINE_TYPE(CAreaSoundComponent) {
    TYPE_VAR(m_fVolume, 'f', 1.0f);
    TYPE_VAR(m_fPitch, 'f', 1.0f);
    TYPE_VAR(m_fFadeInTime, 'f', 1.0f);
    TYPE_VAR(m_fFadeOutTime, 'f', 1.0f);
    TYPE_VAR(m_sLoopSound, 's', "");
    TYPE_VAR(m_sEnterSound, 's', "");
    TYPE_VAR(m_sExitSound, 's', "");
}

namespace {

// A one-shot at the entity.
void PlayAt(CEntity* pEntity, const CRntString& sSound, float fVolume, float fPitch) {
    CWeakPtr<sound::ISoundActor> played;
    SEntitySoundRequest request;
    // The handle is a local that goes when the function returns, so the component cannot stop or
    // fade a one-shot once it has started.
    request.pOut = &played;
    request.szName = sSound.CStr();
    request.pEntity = pEntity;
    request.fVolume = fVolume;
    request.fMinDistance = CAreaSoundComponent::kNearDistance;
    request.fMaxDistance = CAreaSoundComponent::kFarDistance;
    request.fPitch = fPitch;
    GetSoundService().PlayEntitySound(request);
}

}  // namespace

CAreaSoundComponent::CAreaSoundComponent() : m_sLoopSound(""), m_sEnterSound(""), m_sExitSound("") {}

CAreaSoundComponent::~CAreaSoundComponent() = default;

CAreaSoundComponent* CAreaSoundComponent::GetOf(const CEntity* pEntity) {
    return pEntity != nullptr ? From(pEntity->GetCachedComponent(E_CACHED_AREA_SOUND)) : nullptr;
}

void CAreaSoundComponent::SetValues(const SAreaSoundValues& values) {
    // The box size is kept by the trigger base, and OnEnter reads it back through GetDimensions to
    // set the loop's range.
    SetDimensions(values.m_vBoxSize);
    m_fFadeInTime = values.m_fFadeIn;
    m_fFadeOutTime = values.m_fFadeOut;
    m_fVolume = values.m_fVolume;
    m_fPitch = values.m_fPitch;
    m_sLoopSound = values.m_sLoopSound;
    m_sEnterSound = values.m_sEnterSound;
    m_sExitSound = values.m_sExitSound;
}

void CAreaSoundComponent::OnEnter(CEntity* pEntity, const CRntString& /*sName*/) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_pOwner->IsFrozen()) return;
    if (pEntity != nullptr && !m_sEnterSound.IsEmpty()) PlayAt(pEntity, m_sEnterSound, m_fVolume, m_fPitch);
    if (m_sLoopSound.IsEmpty()) return;
    const base::math::CVector3D& vBox = GetDimensions();
    // The longest side is used for both distances: a box of 300 by 800 by 200 gives a minimum and
    // a maximum of 800.
    const float fRange = std::fmax(vBox.x, std::fmax(vBox.y, vBox.z));
    SEntitySoundRequest request;
    request.pOut = &m_pLoopSound;  // a loop already held is replaced: the newest is kept
    request.szName = m_sLoopSound.CStr();
    request.pEntity = m_pOwner;
    request.fVolume = m_fVolume;
    request.fMinDistance = fRange;
    request.fMaxDistance = fRange;
    request.fPitch = m_fPitch;
    request.bLoop = true;
    request.fFadeIn = m_fFadeInTime;
    GetSoundService().PlayEntitySound(request);
}

void CAreaSoundComponent::OnExit(CEntity* pEntity, const CRntString& /*sName*/) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_pOwner->IsFrozen()) return;
    if (pEntity != nullptr && !m_sExitSound.IsEmpty()) PlayAt(pEntity, m_sExitSound, m_fVolume, m_fPitch);
    // The handle gives null when no loop was started or its instance has gone, and then there is
    // nothing to fade.
    if (sound::ISoundActor* pLoop = m_pLoopSound.Get()) {
        GetSoundService().FadeOutActor(pLoop, m_fFadeOutTime);
        // Dropping the handle leaves the fading instance to the sound system, so a second exit
        // does not fade it again and GetLoopActor stops reporting it.
        m_pLoopSound.Reset();
    }
}
