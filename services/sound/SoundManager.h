// CSoundManager: the game's front end to sound. It creates the sound system on
// the "packstream" device, keeps the loaded sounds by name with one resource
// reference per load, and plays named sounds as 2-D sounds, at a position or
// at an entity, each in one of the volume categories 0 to 4. Volumes are
// capped per category, categories 3 and 4 are rate-limited in game time, and
// entity sounds obey the game's rules (screen fade, hidden models, the
// speaking character, "NumMaxInstanceSounds"). Every play fails quietly with a
// null weak reference. Main thread only.
#pragma once

#include "base/global/ISingleton.h"
#include "base/global/RntHash.h"
#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "game/core/sound/ISoundService.h"

namespace base::file {
class CPackDeviceWin;
}
namespace base::res {
class CRes;
}

namespace sound {

class ISoundActor;
class ISoundSystem;

// Category table: entries 0 to 4 cap the volume of categories 0 to 4, entry 5
// is the master volume (the volume of the mixer's master group).
enum ESoundCategory : int {
    E_SOUND_CATEGORY_DEFAULT = 0,  // the scripts' default
    E_SOUND_CATEGORY_1 = 1,
    E_SOUND_CATEGORY_VOICE = 2,   // caption voices; positional even at master volume 0
    E_SOUND_CATEGORY_SPARSE = 3,  // at most one per interval, never the current speaker's
    E_SOUND_CATEGORY_GUI = 4,     // at most one per 0.1 s
    E_SOUND_CATEGORY_COUNT = 5
};
inline constexpr int kMasterVolumeEntry = 5;
extern float g_afSoundCategoryVolumes[6];

class CSoundManager : public ISoundService, public base::global::ISingleton<CSoundManager> {
public:
    // Seconds of game time between two category-4 sounds.
    static constexpr float kGuiInterval = 0.1f;
    // The category-3 interval at start.
    static constexpr float kSparseInterval = 10.0f;
    // Buckets of the sound table and the release set.
    static constexpr uint32_t kTableBuckets = 37;

    // The category table back to its start values (master 1.0).
    static void ResetCategoryVolumes();
    // Sets the master volume and lets the music follow at once (a zero step).
    static void SetMasterVolume(float fVolume);
    static float GetMasterVolume() { return g_afSoundCategoryVolumes[kMasterVolumeEntry]; }
    // Key of a resource in the release set: its whole address in decimal.
    static base::global::CRntString MakeReleaseKey(const base::res::CRes* pResource);

    // Starts the sound system on the file manager's "packstream" device.
    void Init();
    // Starts the sound system on the device (null: streams read nothing).
    void InitWithDevice(base::file::CPackDeviceWin* pStreamDevice);
    // Releases every sound, shuts the sound system down and deletes it.
    void Shutdown();
    // The sound system's frame, then "NUM_SOUNDS".
    void Update(float fDt);
    bool LoadBank(const base::global::CRntString& sName) override;
    bool UnloadBank(const base::global::CRntString& sName) override;
    // The sound system's actors (all, or those not playing), then the release set.
    void ReleaseBanks(bool bAll);
    void PlaySound(base::global::CWeakPtr<ISoundActor>& out, int iCategory, const char* szName, float fVolume,
                   float fPitch, bool bLoop, float fFadeIn) override;
    void PlayPositionalSound(const char* szName, base::global::CWeakPtr<ISoundActor>& out, int iCategory,
                             const base::math::CVector3D& vPosition, float fVolume, float fMinDistance,
                             float fMaxDistance, float fPitch, float fFadeIn) override;
    void PlayEntitySound(const SEntitySoundRequest& request) override;
    bool FadeOutActor(ISoundActor* pActor, float fSeconds) override;
    // Stops every stream (a level loads).
    void StopAllStreams();

    // The sound system, or null before Init and after Shutdown.
    ISoundSystem* GetSoundSystem() const { return m_pSystem; }
    // Whether the name is in the sound table.
    bool IsLoaded(const base::global::CRntString& sName) const { return m_Sounds.Find(sName) != nullptr; }
    int32_t GetLoadedCount() const { return m_Sounds.GetCount(); }
    float GetSparseInterval() const { return m_fSparseInterval; }

    // Test control: game time from this function instead of the frame clock (null: the frame clock).
    static void SetGameTimeSource(float (*pfnNow)());

    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

private:
    friend class base::global::ISingleton<CSoundManager>;
    // Made by GetInstance; destroyed by DestroyInstance, Shutdown first.
    CSoundManager() = default;
    ~CSoundManager() override;

    // Game time now, in seconds.
    static float Now();
    // The actor of a loaded name, configured and played; null when nothing plays.
    ISoundActor* StartActor(const char* szName, int iCategory, float fVolume, float fPitch, bool bLoop, float fFadeIn,
                            const base::math::CVector3D* pPosition, float fMinDistance, float fMaxDistance);

    float m_fLastSparseTime = 0.0f;
    float m_fLastGuiTime = 0.0f;
    float m_fSparseInterval = kSparseInterval;
    ISoundSystem* m_pSystem = nullptr;
    // A loaded sound and the references this table took on it.
    struct SLoadedSound {
        base::res::CRes* pResource = nullptr;
        int32_t iReferences = 0;
    };
    base::global::CRntHash<SLoadedSound> m_Sounds{kTableBuckets};
    base::global::CRntHash<base::res::CRes*> m_ReleaseSet{kTableBuckets};
};

}  // namespace sound
