// Stream records and their volume fade.
#include "services/sound/SoundStreamFMOD.h"

#include <cmath>

namespace sound {

namespace {

// Closer than this to the target, the volume snaps to it.
constexpr float kSnapDistance = 0.005f;

}  // namespace

CSoundStreamFMOD::CSoundStreamFMOD(const char* szName) : m_sName(szName != nullptr ? szName : "") {}

void CSoundStreamFMOD::Update(float fDt) {
    if (std::fabs(m_fTarget - m_fVolume) < kSnapDistance) {
        m_fFadeElapsed = 0.0f;
        m_fVolume = m_fTarget;
        if (m_fTarget == 0.0f) Stop();
        return;
    }
    if (m_fFadeDuration <= 0.0f) {  // a negative duration from data jumps too
        m_fVolume = m_fTarget;
        return;
    }
    m_fFadeElapsed += fDt;
    float t = m_fFadeElapsed / m_fFadeDuration;
    m_fVolume = t >= 1.0f ? m_fTarget : (1.0f - t) * m_fFadeStart + t * m_fTarget;
}

void CSoundStreamFMOD::FadeTo(float fSeconds, float fVolume) {
    m_fFadeStart = m_fVolume;
    m_fFadeElapsed = 0.0f;
    m_fFadeDuration = fSeconds;
    m_fTarget = fVolume;
}

void CSoundStreamFMOD::Stop() {
    m_bFinished = true;
    m_fVolume = 0.0f;
}

}  // namespace sound
