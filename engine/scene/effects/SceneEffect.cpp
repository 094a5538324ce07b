// Life, fade and delay of CSceneEffect.
#include "engine/scene/effects/SceneEffect.h"

namespace engine::scene::sceneItems {

namespace {

// One source serves all effects; while null, GetTimeScale yields 1.
CSceneEffect::TTimeScaleSource g_pfnTimeScale = nullptr;

// (1 - s) a + s b, and b once s reaches 1.
float Lerp(float a, float b, float s) { return s >= 1.0f ? b : (1.0f - s) * a + s * b; }

}  // namespace

void CSceneEffect::SetTimeScaleSource(TTimeScaleSource pfnSource) { g_pfnTimeScale = pfnSource; }

float CSceneEffect::GetTimeScale() { return g_pfnTimeScale != nullptr ? g_pfnTimeScale() : 1.0f; }

CSceneEffect::CSceneEffect() { AddInterface("CSceneEffect", static_cast<CSceneEffect*>(this)); }

void CSceneEffect::StartFade(float fDuration, float fTarget, float fStart, bool bShowNow, bool bHideAtEnd) {
    m_fFadeDuration = fDuration;
    m_fFadeTimeLeft = fDuration;
    m_fFadeTarget = fTarget;
    m_fFadeStart = fStart < 0.0f ? GetAlpha() : fStart;
    m_bHideAtFadeEnd = bHideAtEnd;
    // This goes through SetVisible, so it also cancels a pending delayed show or hide.
    if (bShowNow) SetVisible(true);
}

void CSceneEffect::SetVisibleAfter(float fDelay, bool bVisible) {
    m_fDelayTimeLeft = fDelay;
    m_bVisibleAfterDelay = bVisible;
}

void CSceneEffect::OnTransformUpdated(float fTime) { UpdateEffect(fTime, false); }

void CSceneEffect::SetVisible(bool bVisible) {
    CSceneItem::SetVisible(bVisible);
    m_fDelayTimeLeft = 0.0f;
}

float CSceneEffect::ScaleTime(float dt) const { return m_bFollowTimeScale ? dt * GetTimeScale() : dt; }

void CSceneEffect::UpdateEffect(float dt, bool bScaled) {
    CSceneItem::OnTransformUpdated(dt);
    // A hidden effect still gets the base update above, but its life, fade and delay stand still.
    if (!IsVisible()) return;
    // Only life is scaled; fade and delay count dt as passed. The last step may take life below 0,
    // which IsActive also reads as finished.
    if (m_fLife > 0.0f && m_fLife < kForever) m_fLife -= bScaled ? dt : ScaleTime(dt);
    if (m_fFadeTimeLeft > 0.0f) {
        m_fFadeTimeLeft -= dt;
        if (m_fFadeTimeLeft <= 0.0f) {
            m_fFadeTimeLeft = 0.0f;
            // SetVisible also zeroes the delay, so a pending delayed change is dropped.
            if (m_bHideAtFadeEnd) SetVisible(false);
        }
        // The time left is positive only when the duration is, so the quotient is defined.
        const float s = m_fFadeDuration > 0.0f ? m_fFadeTimeLeft / m_fFadeDuration : 0.0f;
        // s falls from 1 to 0, so the target comes first: with 0.5 left of 2, s = 0.25, and a fade
        // from 1 to 0 gives 0.75 * 0 + 0.25 * 1 = 0.25.
        SetAlpha(Lerp(m_fFadeTarget, m_fFadeStart, s));
    }
    if (m_fDelayTimeLeft > 0.0f) {
        m_fDelayTimeLeft -= dt;
        if (m_fDelayTimeLeft <= 0.0f) {
            m_fDelayTimeLeft = 0.0f;
            SetVisible(m_bVisibleAfterDelay);
        }
    }
}

}  // namespace engine::scene::sceneItems
