// CSoundStreamFMOD: a stream record of the sound system: its name, its
// volume fade and the channel and FMOD sound it plays on.
#pragma once

#include "services/sound/ISoundStream.h"

namespace FMOD {
class Sound;
}

namespace sound {

class CSoundStreamFMOD : public ISoundStream {
public:
    // A stream of the name: volume 0, target 1.0, no channel.
    explicit CSoundStreamFMOD(const char* szName);
    ~CSoundStreamFMOD() override = default;

    void Update(float fDt) override;
    void FadeTo(float fSeconds, float fVolume) override;
    void Stop() override;
    void SaveVolume() override { m_fSavedVolume = m_fVolume; }
    void RestoreVolume() override { m_fVolume = m_fSavedVolume; }
    const base::global::CRntString& GetName() const override { return m_sName; }
    void MarkFinished() override { m_bFinished = true; }
    bool IsFinished() const override { return m_bFinished; }
    int GetChannelIndex() const override { return m_iChannel; }
    void SetChannelIndex(int iIndex) override { m_iChannel = iIndex; }
    float GetVolume() const override { return m_fVolume; }

    // The FMOD sound; the sound system releases it when the stream leaves its list.
    void SetSound(FMOD::Sound* pSound) { m_pSound = pSound; }
    FMOD::Sound* GetSound() const { return m_pSound; }
    // Started at once (speech, jingles): full volume, never looping.
    void SetImmediate(bool bImmediate) { m_bImmediate = bImmediate; }
    bool IsImmediate() const { return m_bImmediate; }
    float GetTargetVolume() const { return m_fTarget; }

private:
    base::global::CRntString m_sName;
    float m_fVolume = 0.0f;
    float m_fTarget = 1.0f;
    float m_fFadeDuration = 0.0f;
    float m_fFadeElapsed = 0.0f;
    float m_fSavedVolume = 0.0f;
    int m_iChannel = -1;
    bool m_bFinished = false;
    float m_fFadeStart = 0.0f;
    FMOD::Sound* m_pSound = nullptr;
    bool m_bImmediate = false;
};

}  // namespace sound
