// The sound manager: sound table, categories and the three ways to play.
#include "services/sound/SoundManager.h"

#include <cinttypes>
#include <cstdio>
#include <new>

#include "base/file/FileManager.h"
#include "base/file/PackDeviceWin.h"
#include "base/global/StrId.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "base/res/Res.h"
#include "base/res/ResManager.h"
#include "base/stats/StatsRegistry.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityClassData.h"
#include "game/core/sound/IMusicService.h"
#include "game/core/types/Props.h"
#include "services/sound/ISoundActor.h"
#include "services/sound/ISoundGameState.h"
#include "services/sound/SoundSystemWIN.h"
#include "services/system/IGameFlowServices.h"
#include "window/FrameTimer.h"

namespace sound {

using base::global::CRntString;
using base::global::CStrId;
using base::global::CWeakPtr;
using base::math::CVector3D;

namespace {

constexpr const char* kStreamDevice = "packstream";
constexpr const char* kMaxInstanceProperty = "NumMaxInstanceSounds";
// The same six values as the initial ones of g_afSoundCategoryVolumes; change both together, or a
// reset will differ from a fresh start.
constexpr float kStartVolumes[6] = {0.75f, 0.85f, 1.0f, 0.75f, 1.0f, 1.0f};

// Null means the frame timer's game time is used.
float (*s_pfnNow)() = nullptr;

// StartActor indexes the volume table without a test of its own, so each play call has to pass
// this check first.
bool IsCategory(int iCategory) { return iCategory >= 0 && iCategory < E_SOUND_CATEGORY_COUNT; }

bool IsCutscenePlaying() { return GetGameFlowServices().IsCutscenePlaying(); }

// The class property "NumMaxInstanceSounds" is an integer 0.
bool IsClassSilenced(CEntity* pEntity) {
    CProps* pProps = IEntityClassData::Get().GetCharClassProps(pEntity->GetCharClass<CTypedObject>());
    // Starts at -1 so that only a stored 0 silences the class; a missing property or missing class
    // data leaves it audible.
    int32_t iValue = -1;
    return pProps != nullptr && pProps->GetInt(CRntString(kMaxInstanceProperty), iValue, false) && iValue == 0;
}

}  // namespace

// Each category's entry is the highest volume its sounds may start with. The entry
// kMasterVolumeEntry is also the master volume, which the sound system reads through a pointer to
// it.
float g_afSoundCategoryVolumes[6] = {0.75f, 0.85f, 1.0f, 0.75f, 1.0f, 1.0f};

// Shutdown may already have run; a second run finds empty tables and no system, and does nothing
// more.
CSoundManager::~CSoundManager() { Shutdown(); }

void CSoundManager::ResetCategoryVolumes() {
    for (int i = 0; i < 6; ++i) g_afSoundCategoryVolumes[i] = kStartVolumes[i];
}

void CSoundManager::SetMasterVolume(float fVolume) {
    g_afSoundCategoryVolumes[kMasterVolumeEntry] = fVolume;
    // The zero time step lets the music service run at once with the new volume in the table,
    // without advancing its time.
    GetMusicService().Update(0.0f);
}

CRntString CSoundManager::MakeReleaseKey(const base::res::CRes* pResource) {
    // The whole pointer: a 32-bit "%u" would let two resources share a key.
    char acKey[24];
    // A 64-bit address has at most 20 decimal digits, so 24 bytes hold it with the NUL. One
    // resource gives the same key each time, which is how Remove finds it.
    std::snprintf(acKey, sizeof(acKey), "%" PRIuPTR, reinterpret_cast<uintptr_t>(pResource));
    return CRntString(acKey);
}

void CSoundManager::SetGameTimeSource(float (*pfnNow)()) { s_pfnNow = pfnNow; }

float CSoundManager::Now() {
    if (s_pfnNow != nullptr) return s_pfnNow();  // a test's clock
    return CFrameTimer::GetInstance()->GetGameTime();
}

void CSoundManager::Init() {
    base::file::CFileManager* pFiles = base::file::CFileManager::GetInstance();
    base::file::IDevice* pDevice = pFiles != nullptr ? pFiles->GetDevice(CStrId(kStreamDevice)) : nullptr;
    // Another kind of device streams nothing.
    InitWithDevice(dynamic_cast<base::file::CPackDeviceWin*>(pDevice));
}

void CSoundManager::InitWithDevice(base::file::CPackDeviceWin* pStreamDevice) {
    // A second start keeps the running system and its loaded sounds.
    if (m_pSystem != nullptr) return;
    // Set before the system is made, so a master volume read during its start already comes from
    // the table. The table is a global and so outlives the system, as the pointer requires.
    SetMasterVolumeSource(&g_afSoundCategoryVolumes[kMasterVolumeEntry]);
    CSoundSystemWIN* pSystem = base::mem::New<CSoundSystemWIN>(base::mem::E_ALLOC_SOUND, pStreamDevice);
    // A failed start leaves a system without a mixer: every call still answers.
    if (pSystem != nullptr) pSystem->Init();
    m_pSystem = pSystem;
    m_Sounds.Clear();
    m_ReleaseSet.Clear();
}

void CSoundManager::Shutdown() {
    base::res::CResManager* pResources = base::res::CResManager::GetInstancePtr();
    // Actors go first: none may outlive the data it was made from.
    if (m_pSystem != nullptr) m_pSystem->ReleaseActors(true);
    if (pResources != nullptr) {
        // Each LoadBank of a name took one reference on its resource, so each is given back: a
        // bank loaded three times is released three times.
        for (auto* p = m_Sounds.GetHead(); p != nullptr; p = p->GetNext())
            for (int32_t i = 0; i < p->GetValue().iReferences; ++i)
                pResources->ReleaseResource(p->GetValue().pResource);
        for (auto* p = m_ReleaseSet.GetHead(); p != nullptr; p = p->GetNext())
            pResources->ReleaseResource(p->GetValue());
    }
    m_Sounds.Clear();
    m_ReleaseSet.Clear();
    if (m_pSystem != nullptr) {
        m_pSystem->Shutdown();
        // Deleted as the type it was created with in InitWithDevice, after the mixer is closed.
        base::mem::Delete(static_cast<CSoundSystemWIN*>(m_pSystem));
        m_pSystem = nullptr;
    }
}

// The sound system exists from Init to Shutdown; without it every call answers
// nothing (loads fail, plays give a null handle).

void CSoundManager::Update(float fDt) {
    if (m_pSystem == nullptr) return;
    m_pSystem->Update(fDt);
    base::stats::SetStat(base::stats::kStatNumSounds, float(m_pSystem->GetActiveActorCount()));
}

// The path is built from the name up to its first dot, but the table is keyed by the full name:
// "Door.Open" loads "sounds/door.ogg" and is played as "Door.Open". Each successful call holds one
// resource reference, to be given back by one UnloadBank.
bool CSoundManager::LoadBank(const CRntString& sName) {
    if (m_pSystem == nullptr) return false;
    base::res::CResManager* pResources = base::res::CResManager::GetInstance();
    CRntString sPath;
    m_pSystem->BuildStreamPath(sPath, sName.CStr());
    base::res::CRes* pResource =
        pResources->GetResource(CStrId(sPath.CStr()), base::res::E_RES_KIND_PLAIN, base::mem::E_ALLOC_SOUND, nullptr);
    // A bank the data does not hold: nothing loads.
    if (pResource == nullptr) {
        LOG_WARN("sound", "sound bank \"%s\" (\"%s\") is missing; it is not played", sName.CStr(), sPath.CStr());
        return false;
    }
    // A resource in use again leaves the release set, or the next ReleaseBanks would release it
    // while the table still points at it.
    m_ReleaseSet.Remove(MakeReleaseKey(pResource));
    if (auto* pEntry = m_Sounds.Find(sName)) {
        ++pEntry->GetValue().iReferences;
    } else if (m_Sounds.Insert(sName, SLoadedSound{pResource, 1}) == nullptr) {
        // The name could not be stored, so no later unload would find this reference; it is given
        // back here.
        pResources->ReleaseResource(pResource);
        return false;
    }
    return true;
}

bool CSoundManager::UnloadBank(const CRntString& sName) {
    auto* pEntry = m_Sounds.Find(sName);
    // Entities dying at shut-down may unload after the resource manager went.
    base::res::CResManager* pResources = base::res::CResManager::GetInstancePtr();
    if (m_pSystem == nullptr || pEntry == nullptr || pResources == nullptr) return false;
    base::res::CRes* pResource = pEntry->GetValue().pResource;
    // This is the last reference, so the release below ends the resource; the table and the
    // release set must forget it first. With no other holder, a bank loaded twice reaches this
    // branch on its second unload.
    if (pResource->GetRefCount() == 1) {
        m_ReleaseSet.Remove(MakeReleaseKey(pResource));
        m_Sounds.RemoveElement(pEntry);
        // Playing actors keep their own decoded copy; the resource itself goes.
        pResources->ReleaseResource(pResource);
        return true;
    }
    // The resource has other holders, so the entry stays. The count is what Shutdown will release,
    // and it must fall with each reference given back here.
    if (pEntry->GetValue().iReferences > 0) --pEntry->GetValue().iReferences;
    pResources->ReleaseResource(pResource);
    return true;
}

// The flag only chooses the actors: true deletes them all, false just those not playing. The
// loaded banks stay in the table either way, and the resources in the release set go after the
// actors.
void CSoundManager::ReleaseBanks(bool bAll) {
    if (m_pSystem != nullptr) m_pSystem->ReleaseActors(bAll);
    if (base::res::CResManager* pResources = base::res::CResManager::GetInstancePtr())
        for (auto* p = m_ReleaseSet.GetHead(); p != nullptr; p = p->GetNext())
            pResources->ReleaseResource(p->GetValue());
    m_ReleaseSet.Clear();
}

// Expects a checked category. A null position plays the sound without a place in the world, and
// the distances are then ignored. The returned actor belongs to the sound system, so callers turn
// it into a weak reference at once.
ISoundActor* CSoundManager::StartActor(const char* szName, int iCategory, float fVolume, float fPitch, bool bLoop,
                                       float fFadeIn, const CVector3D* pPosition, float fMinDistance,
                                       float fMaxDistance) {
    // Scripts and data may name no sound or one not loaded; the mixer may have
    // no free actor: then nothing plays, as every play documents.
    if (m_pSystem == nullptr || szName == nullptr) return nullptr;
    const auto* pEntry = m_Sounds.FindByName(szName);
    if (pEntry == nullptr) return nullptr;
    ISoundActor* pActor = m_pSystem->CreateActor(pEntry->GetValue().pResource, szName);
    if (pActor == nullptr) return nullptr;
    // The category volume is a cap, not a factor: with a cap of 0.75, a request for 0.9 plays at
    // 0.75 and one for 0.5 stays at 0.5.
    const float fCapped = fVolume < g_afSoundCategoryVolumes[iCategory] ? fVolume : g_afSoundCategoryVolumes[iCategory];
    if (pPosition == nullptr) {
        pActor->SetPitch(fPitch);
        pActor->SetPosition(CVector3D(0.0f, 0.0f, 0.0f));
        pActor->SetPositional(false);
        pActor->SetVolume(fCapped);
        pActor->SetLooping(bLoop);
        pActor->FadeIn(fFadeIn);
    } else {
        // The maximum goes first here, the reverse of this method's own parameters.
        pActor->SetDistanceRange(fMaxDistance, fMinDistance);
        pActor->SetPitch(fPitch);
        pActor->SetPosition(*pPosition);
        pActor->SetVolume(fCapped);
        pActor->SetPositional(true);
        pActor->SetLooping(bLoop);
        pActor->FadeIn(fFadeIn);
    }
    // All settings are made before this call, so the sound starts with its volume, range and fade
    // in place. An actor that fails to play is released here, since no caller ever sees it.
    if (!m_pSystem->PlayActor(pActor, bLoop)) {
        m_pSystem->ReleaseActor(pActor);
        return nullptr;
    }
    // The mark lets ReleaseMarkedActors remove the sounds that were started during a cutscene.
    if (IsCutscenePlaying()) pActor->MarkCutsceneSound();
    return pActor;
}

void CSoundManager::PlaySound(CWeakPtr<ISoundActor>& out, int iCategory, const char* szName, float fVolume,
                              float fPitch, bool bLoop, float fFadeIn) {
    // Cleared first, so each refusal below leaves the caller a null handle and not that of an
    // earlier sound.
    out.Assign(nullptr);
    // A category outside the table has no cap to read.
    if (fVolume <= 0.0f || !IsCategory(iCategory)) return;
    if (iCategory == E_SOUND_CATEGORY_SPARSE) {
        const float fNow = Now();
        // Plays of this category share one clock: with an interval of 5 seconds and a play at
        // 10.0, a request at 12.0 is dropped and one at 15.0 goes ahead.
        if (fNow - m_fLastSparseTime < m_fSparseInterval) return;
        // Taken before the start, so a sound that then fails to play still uses up the turn.
        m_fLastSparseTime = fNow;
    } else if (iCategory == E_SOUND_CATEGORY_GUI) {
        const float fNow = Now();
        // The GUI has its own clock and a fixed interval, so it neither delays the sparse category
        // nor waits for it.
        if (fNow - m_fLastGuiTime < kGuiInterval) return;
        m_fLastGuiTime = fNow;
    }
    if (ISoundActor* pActor = StartActor(szName, iCategory, fVolume, fPitch, bLoop, fFadeIn, nullptr, 0.0f, 0.0f))
        out.Assign(pActor->GetWeakRef());
}

void CSoundManager::PlayPositionalSound(const char* szName, CWeakPtr<ISoundActor>& out, int iCategory,
                                        const CVector3D& vPosition, float fVolume, float fMinDistance,
                                        float fMaxDistance, float fPitch, float fFadeIn) {
    out.Assign(nullptr);
    if (fVolume <= 0.0f || !IsCategory(iCategory)) return;
    // At master volume 0 no actor is made, except for voices, which still start.
    if (GetMasterVolume() == 0.0f && iCategory != E_SOUND_CATEGORY_VOICE) return;
    // A maximum below the minimum asks for a sound without a position: 500 and 0 go to PlaySound,
    // while equal distances stay positional. Only that route applies the interval limits.
    if (fMaxDistance < fMinDistance) {
        PlaySound(out, iCategory, szName, fVolume, fPitch, false, fFadeIn);
        return;
    }
    if (ISoundActor* pActor =
            StartActor(szName, iCategory, fVolume, fPitch, false, fFadeIn, &vPosition, fMinDistance, fMaxDistance))
        out.Assign(pActor->GetWeakRef());
}

// Refuses in turn for the entity, the screen fade, the model, the volume and the category's
// interval, before it looks at distances. The handle is built locally and handed over by finish,
// so a return that skipped it would leave the caller's old handle in place.
void CSoundManager::PlayEntitySound(const SEntitySoundRequest& request) {
    CWeakPtr<ISoundActor> result;
    CEntity* pEntity = request.pEntity;
    const int iCategory = request.iCategory;
    auto finish = [&]() {
        // The caller may pass no handle when it does not need to reach the sound later.
        if (request.pOut != nullptr) *request.pOut = result;
    };
    if (pEntity == nullptr || !IsCategory(iCategory)) return finish();
    // While the screen fades out the player's own sounds are refused; other entities may still be
    // heard.
    if (GetGameFlowServices().IsScreenFaderFadingOut() && pEntity == GetSoundGameState().GetPlayer()) return finish();
    if (GetGameFlowServices().IsEntityModelHidden(pEntity)) return finish();
    if (request.fVolume <= 0.0f) return finish();
    if (iCategory == E_SOUND_CATEGORY_SPARSE) {
        const float fNow = Now();
        if (fNow - m_fLastSparseTime < m_fSparseInterval) return finish();
        // The turn is taken even when the speaker's own sound is refused below.
        m_fLastSparseTime = fNow;
        if (GetGameFlowServices().GetSubtitleSpeaker() == pEntity) return finish();
    }
    if (request.fMaxDistance < request.fMinDistance) {
        PlaySound(result, iCategory, request.szName, request.fVolume, request.fPitch, request.bLoop, request.fFadeIn);
        return finish();
    }
    // Asked only on the positional path; a sound sent to PlaySound above does not look at the
    // class.
    if (IsClassSilenced(pEntity)) return finish();
    // The actor gets the position the entity has now; this call does not make it follow the
    // entity.
    if (ISoundActor* pActor =
            StartActor(request.szName, iCategory, request.fVolume, request.fPitch, request.bLoop, request.fFadeIn,
                       &pEntity->GetPosition(), request.fMinDistance, request.fMaxDistance))
        result.Assign(pActor->GetWeakRef());
    finish();
}

bool CSoundManager::FadeOutActor(ISoundActor* pActor, float fSeconds) {
    // A null, finished or never started actor has nothing to fade, and the caller learns that from
    // the false.
    if (pActor == nullptr || m_pSystem == nullptr || !m_pSystem->IsActorPlaying(pActor)) return false;
    // Only starts the fade; the sound system's Update carries it on frame by frame.
    pActor->FadeOut(fSeconds);
    pActor->SetFadeOutElapsed(0.0f);
    return true;
}

void CSoundManager::StopAllStreams() {
    if (m_pSystem != nullptr) m_pSystem->StopAllStreams();
}

}  // namespace sound
