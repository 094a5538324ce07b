// The sound emitter: range rules, loop and one-shot modes, stops and the two ways it is set up.
#include "game/components/objects/sound/PositionalSoundComponent.h"

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "base/math/Random.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntitySounds.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/sound/ISoundService.h"
#include "game/world/scenario/SoundFile.h"
#include "services/sound/ISoundActor.h"
#include "services/sound/ISoundSystem.h"
#include "services/sound/SoundManager.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::global::CWeakPtr;
using base::math::CVector3D;
using sound::ISoundActor;

// Runs a sound emitter from Update, which measures the distance to the listener each frame and
// then keeps a loop alive or counts towards the next one-shot. Settings arrive from an entity's
// set-up, a sound file record or messages, and Update reads them afresh, so a change takes effect
// without a restart. Both modes start sounds through Start, which picks the name and stores a weak
// handle. Stop fades a loop, while the other stops release an instance at once.
DEFINE_TYPE(CPositionalSoundComponent) {}

namespace {

// The sound system, or null before the sound manager starts it.
sound::ISoundSystem* SoundSystem() {
    const sound::CSoundManager* pManager = sound::CSoundManager::GetInstancePtr();
    return pManager != nullptr ? pManager->GetSoundSystem() : nullptr;
}

// A cursor at the end means no parameter was sent, and the message handlers then keep the current
// value.
bool HasData(CRntFile& file) { return file.GetCursor() < file.GetSize(); }

}  // namespace

CPositionalSoundComponent::CPositionalSoundComponent() {
    for (CRntString& sSound : m_asSounds) sSound = "";
}

CPositionalSoundComponent::~CPositionalSoundComponent() {
    StopLoopNow();
    m_wpOneShot.Reset();
    m_wpParent.Reset();
}

CPositionalSoundComponent* CPositionalSoundComponent::GetOf(const CEntity* pEntity) {
    return pEntity != nullptr ? From(pEntity->GetCachedComponent(E_CACHED_POSITIONAL_SOUND)) : nullptr;
}

// ---- Set-up

void CPositionalSoundComponent::ApplySetup(const SPositionalSoundSetup& setup) {
    for (int32_t i = 0; i < kSoundCount; ++i) m_asSounds[i] = setup.m_asSounds[i];
    m_fNearDistance = setup.m_fMinDistance;
    m_fFarDistance = setup.m_fMaxDistance;
    m_fLaunchPeriod = setup.m_fRepeatInterval;
    m_fVolume = setup.m_fVolume;
    m_fPitch = setup.m_fPitch;
    // The entity's "playing" byte is the loop mode: its sound lasts until it is stopped.
    m_bLoop = setup.m_bPlaying;
    // The flag is only stored here; IsStoppedWithAction hands it to whoever decides when to call
    // Stop.
    m_bStopWithAction = setup.m_bFlag;
    m_idNode = setup.m_idNode;
    m_fFadeInTime = setup.m_fFadeInTime;
    m_fStopFadeTime = setup.m_fFadeOutTime;
    // The parent is held weakly because it may be destroyed first; GetLoopPlace copes with a null
    // parent.
    m_wpParent.Assign(setup.m_pOwner != nullptr ? setup.m_pOwner->GetWeakRefTarget() : nullptr);
}

void CPositionalSoundComponent::SetValues(const SPositionalSoundValues& values) {
    // The fade times, node, parent and stop flag are not part of this record and keep their
    // earlier values.
    m_fVolume = values.m_fVolume;
    m_bLoop = values.m_bLoop;
    m_fPitch = values.m_fPitch;
    m_fNearDistance = values.m_fMinAtt;
    m_fFarDistance = values.m_fMaxAtt;
    m_fLaunchPeriod = values.m_fLaunchEvery;
    for (int32_t i = 0; i < kSoundCount; ++i) m_asSounds[i] = values.m_asSounds[i];
}

void CPositionalSoundComponent::SetSound(int32_t iIndex, const CRntString& sName) {
    PROJECT_ASSERT(iIndex >= 0 && iIndex < kSoundCount);
    m_asSounds[iIndex] = sName;
}

const CRntString& CPositionalSoundComponent::GetSound(int32_t iIndex) const {
    PROJECT_ASSERT(iIndex >= 0 && iIndex < kSoundCount);
    return m_asSounds[iIndex];
}

int32_t CPositionalSoundComponent::OnMessage(SComponentMessage& message) {
    // Messages in other directions go to the base, so these names cannot be used to read the
    // values back.
    if (message.m_uDirection != E_MESSAGE_SET) return CComponent::OnMessage(message);
    CRntFile& params = message.m_Parameters;
    const CRntString& sName = message.m_sName;
    if (sName == "InitSoundParams") {
        params.Seek(0, 0);
        if (HasData(params)) params.ReadFormat("ffff", &m_fVolume, &m_fPitch, &m_fNearDistance, &m_fFarDistance);
        return E_MESSAGE_HANDLED;
    }
    if (sName == "SetLoop") {
        params.Seek(0, 0);
        // Starting from the current mode means a message without data leaves it unchanged.
        uint8_t u = m_bLoop ? 1 : 0;
        if (HasData(params)) params.ReadFormat("b", &u);
        m_bLoop = u != 0;
        return E_MESSAGE_HANDLED;
    }
    if (sName == "SetLaunchEvery") {
        params.Seek(0, 0);
        if (HasData(params)) params.ReadFormat("f", &m_fLaunchPeriod);
        return E_MESSAGE_HANDLED;
    }
    if (sName == "SetCandidates") {
        params.Seek(0, 0);
        // A short list replaces only the leading names: with two sent, slots 0 and 1 change while
        // 2 and 3 keep theirs.
        for (int32_t i = 0; i < kSoundCount && HasData(params); ++i) {
            char acName[CRntFile::kTextFieldSize] = {};
            if (params.ReadFormat("s", acName) == 0) break;
            // The last byte is forced to zero so that a name filling the whole buffer still ends
            // inside it.
            acName[CRntFile::kTextFieldSize - 1] = '\0';
            m_asSounds[i] = acName;
        }
        return E_MESSAGE_HANDLED;
    }
    return CComponent::OnMessage(message);
}

// ---- Stops

void CPositionalSoundComponent::Stop(float fFade) {
    ISoundActor* pLoop = m_wpLoop.Get();
    // This return comes before the disabling below, so a component without a live loop stays
    // enabled.
    if (pLoop == nullptr) return;  // no loop playing
    sound::ISoundSystem* pSystem = SoundSystem();
    if (pSystem != nullptr && pSystem->IsActorPlaying(pLoop)) {
        pLoop->FadeOut(fFade);
        pLoop->SetFadeOutElapsed(0.0f);
    }
    // The handle is dropped so that a later StopLoopNow, such as the destructor's, cannot release
    // the fading instance and cut the fade short.
    m_wpLoop.Reset();
    CComponent::SetEnabled(false);
}

void CPositionalSoundComponent::SetEnabled(bool bEnabled) {
    CComponent::SetEnabled(bEnabled);
    // Enabling starts nothing by itself; the next Update in range does.
    if (bEnabled) return;
    // The mode at this moment decides which handle is released, so the other instance, if there is
    // one, is left alone.
    if (m_bLoop) {
        StopLoopNow();
    } else {
        StopOneShotNow();
    }
}

void CPositionalSoundComponent::StopLoopNow() {
    ISoundActor* pLoop = m_wpLoop.Get();
    // The handle is cleared even when there is no sound system, so no caller sees the old instance
    // afterwards.
    m_wpLoop.Reset();
    sound::ISoundSystem* pSystem = SoundSystem();
    if (pLoop != nullptr && pSystem != nullptr) pSystem->ReleaseActor(pLoop);
}

void CPositionalSoundComponent::StopOneShotNow() {
    ISoundActor* pOneShot = m_wpOneShot.Get();
    m_wpOneShot.Reset();
    sound::ISoundSystem* pSystem = SoundSystem();
    if (pOneShot != nullptr && pSystem != nullptr) pSystem->ReleaseActor(pOneShot);
}

// ---- Update

CRntString CPositionalSoundComponent::ChooseSound() const {
    int32_t iCount = 0;
    for (const CRntString& sSound : m_asSounds) {
        if (!sSound.IsEmpty()) ++iCount;
    }
    if (iCount == 0) return CRntString(kNoSound);
    // The pick counts only filled slots. With names in slots 0 and 2 the count is 2, and a pick of
    // 1 passes slot 0, skips the empty slot 1 and returns slot 2.
    int32_t iPick = static_cast<int32_t>(base::math::Rand()) % iCount;
    for (const CRntString& sSound : m_asSounds) {
        if (sSound.IsEmpty()) continue;
        if (iPick-- == 0) return sSound;
    }
    return CRntString(kNoSound);
}

void CPositionalSoundComponent::Start(CWeakPtr<ISoundActor>& out, bool bLoop, bool b2D) {
    const CRntString sName = ChooseSound();
    // Nothing is requested and the handle stays as it was, so a loop without names is simply tried
    // again on the next Update.
    if (sName == kNoSound) return;
    if (b2D) {
        GetSoundService().PlaySound(out, 0, sName.CStr(), m_fVolume, m_fPitch, bLoop, m_fFadeInTime);
    } else {
        SEntitySoundRequest request;
        request.pOut = &out;
        request.szName = sName.CStr();
        request.pEntity = m_pOwner;
        request.fVolume = m_fVolume;
        request.fMinDistance = m_fNearDistance;
        request.fMaxDistance = m_fFarDistance;
        request.fPitch = m_fPitch;
        request.bLoop = bLoop;
        request.fFadeIn = m_fFadeInTime;
        GetSoundService().PlayEntitySound(request);
    }
    // The request may leave no instance behind, so the handle is checked before use. The lock is
    // applied only here, which is why changing it does not affect a sound already playing.
    if (m_bPitchLock && out.Get() != nullptr) out.Get()->SetIgnoreTimeScale(true);
}

CVector3D CPositionalSoundComponent::GetLoopPlace(const CVector3D& vEmitter) const {
    if (m_idNode.IsEmpty()) return vEmitter;
    const CEntity* pParent = m_wpParent.Get();
    const CModelUpdaterComponent* pModel = pParent != nullptr ? CModelUpdaterComponent::Of(pParent) : nullptr;
    CVector3D vNode;
    // A parent gone, without a model or without the node: the loop stays at the emitter.
    if (pModel == nullptr || !pModel->GetNodePosition(vNode, m_idNode)) return vEmitter;
    return vNode;
}

void CPositionalSoundComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    if (m_pOwner == nullptr) return;  // not on an entity yet
    sound::ISoundSystem* pSystem = SoundSystem();
    if (pSystem == nullptr) return;  // no sound: nothing to keep alive or launch
    CVector3D vListener;
    CVector3D vTarget;
    CVector3D vUp;
    pSystem->GetListener(vListener, vTarget, vUp);
    const CVector3D& vEmitter = m_pOwner->GetPosition();
    const float fDistance = (vEmitter - vListener).Length();
    // A near distance of 600 with a far one of 500 selects the 2-D sound, but the range test below
    // still applies to it at 500.
    const bool b2D = m_fNearDistance > m_fFarDistance;

    // Written as a negation so that a distance that is not a number also counts as out of range. A
    // one-shot already playing is left to finish, and the launch timer stands still until the
    // listener returns.
    if (!(fDistance <= m_fFarDistance)) {
        StopLoopNow();
        return;
    }
    if (m_bLoop) {
        if (ISoundActor* pLoop = m_wpLoop.Get()) {
            // The place is worked out again every frame so that the loop follows a moving node or
            // emitter.
            pLoop->SetPosition(GetLoopPlace(vEmitter));
            if (m_fFarDistance < fDistance) StopLoopNow();
        } else if (b2D) {
            m_fLaunchTimer -= m_fLaunchPeriod;
            Start(m_wpLoop, true, true);
        } else if (fDistance < m_fFarDistance) {
            Start(m_wpLoop, true, false);
        }
        return;
    }
    // Releases a loop left over from before the mode was switched to one-shot.
    StopLoopNow();
    // A zero or negative period means no launches at all.
    if (!(m_fLaunchPeriod > 0.0f)) return;
    m_fLaunchTimer += fElapsed;
    if (m_fLaunchTimer < m_fLaunchPeriod) return;
    if (b2D) {
        m_fLaunchTimer -= m_fLaunchPeriod;
        Start(m_wpOneShot, false, true);
    } else if (fDistance <= m_fFarDistance) {
        // Subtracting the period instead of zeroing the timer keeps the rhythm even: with a period
        // of 2.0, a timer at 1.9 and a frame of 0.3, the timer reaches 2.2, a sound starts and 0.2
        // carries over.
        m_fLaunchTimer -= m_fLaunchPeriod;
        Start(m_wpOneShot, false, false);
    }
}
