// CScreenFader: covers and uncovers the whole screen with a solid colour
// through one full-screen fade item of the engine (scene slot 2, drawn over
// everything). A fade-out covers over a time at once; a fade-in is a request
// that waits for its delay and then uncovers over its duration; a newer
// request replaces a waiting one. Requests made while the cutscene player
// locks the fades are ignored. Owned by the game manager (tag 6).
#pragma once

#include <cstdint>

#include "base/math/Vector3D.h"

namespace engine::items::hud {
class CScreenFade;
}

class CScreenFader {
public:
    // A waiting fade-in: colour (red, green, blue), duration and delay in seconds.
    struct SFadeInRequest {
        base::math::CVector3D m_vColor;
        float m_fDuration = 0.0f;
        float m_fDelay = 0.0f;
    };

    // Scene slot and render order of the fade item.
    static constexpr int kSceneSlot = 2;
    static constexpr int kRenderOrder = -25000;

    // Creates the fade item through the engine (none without an engine), faded out.
    CScreenFader();
    // Drops a waiting request and destroys the fade item.
    ~CScreenFader();
    CScreenFader(const CScreenFader&) = delete;
    CScreenFader& operator=(const CScreenFader&) = delete;

    // Covers the screen with the colour over the time (0: at once) and blocks the
    // player's input for that time; tells "guicallbacks.OnFadeOutStart".
    void FadeOut(const base::math::CVector3D& vColor, float fTime);
    // Replaces any waiting fade-in by a new request, timed from now.
    void FadeIn(const base::math::CVector3D& vColor, float fDelay, float fDuration);
    // Advances a waiting request; once its delay is passed, the fade-in starts.
    void Update(float fElapsed);
    // Starts uncovering from the request's colour over the duration; a request that
    // is the waiting one is freed.
    void StartFadeIn(const SFadeInRequest& request, float fDuration);
    // Destroys the fade item through the engine (the game manager's shut-down).
    void DestroyFadeItem();

    // The fade item, or null (none made, or the engine has released it).
    engine::items::hud::CScreenFade* GetFadeItem() const;
    // The waiting fade-in, or null.
    const SFadeInRequest* GetPendingFadeIn() const { return m_pPendingFadeIn; }
    // Seconds since the waiting request was made.
    float GetElapsed() const { return m_fElapsed; }
    // True when the last fade was a fade-out.
    bool IsFadedOut() const { return m_bFadedOut; }

private:
    // Whether the cutscene player locks the fades.
    static bool IsLocked();

    // The fade item is kept by id: the engine may release it first at shut-down.
    uint32_t m_uFadeItemId = 0;
    SFadeInRequest* m_pPendingFadeIn = nullptr;  // owned
    float m_fElapsed = 0.0f;
    bool m_bFadedOut = true;
};
