// CSandGlass: an animated hourglass, a sprite whose sprite-sheet item holds
// the frames of the running sand. It plays the frames once, turns over by
// half a turn with a ticking sound (two sounds in turn), and starts again,
// while it is enabled. A play-speed ratio speeds up sand and turning; above
// 1.6 each turn is louder and flashes the glass red. It stops while the game
// is paused unless told to run in pause. Allocates nothing of its own.
#pragma once

#include <cstdint>

#include "gui/widgets/Sprite.h"

namespace GUI {

class CSandGlass : public CSprite {
    DECLARE_TYPE(CSandGlass, CSprite)
public:
    // Radians per second of the turn at ratio 1.
    static constexpr float kTurnSpeed = 7.0f;
    // Above this ratio a turn is louder and blinks red.
    static constexpr float kFastRatio = 1.6f;
    // The ticking sounds, played in turn from the first.
    static constexpr const char* kTickSounds[2] = {"scene/clockticking01.wav", "scene/clockticking02.wav"};

    enum EPhase : int32_t { E_PHASE_RUNNING = 1, E_PHASE_TURNING = 2 };

    CSandGlass() = default;
    ~CSandGlass() override = default;

    // ---- Overrides
    // The sprite's, then 8 frames per second, ratio 1, no frame, running, first sound.
    void SetDefaults() override;
    // The display object's update, then the pivot, the turn or the frames.
    void Update(float fDt) override;
    bool SetBoolProperty(const base::global::CRntString& sName, bool bValue) override;
    bool SetFloatProperty(const base::global::CRntString& sName, float fValue) override;

    // ---- Reading
    int32_t GetPhase() const { return m_iPhase; }
    int32_t GetCurrentFrame() const { return m_iCurrentFrame; }
    float GetTime() const { return m_fTime; }
    int32_t GetSoundIndex() const { return m_iSoundIndex; }
    float GetPlaySpeedRatio() const { return m_fPlaySpeedRatio; }

private:
    // The pivot at the centre of the local size, the object moved so it stays where it was drawn.
    void CentrePivot();
    // The last frame shown: the turn begins with its sound (and, fast, a red blink).
    void StartTurn();

    float m_fFramesPerSecond = 8.0f;
    float m_fPlaySpeedRatio = 1.0f;
    float m_fTime = 0.0f;
    int32_t m_iCurrentFrame = -1;
    bool m_bUpdateInPause = false;
    int32_t m_iPhase = E_PHASE_RUNNING;
    int32_t m_iSoundIndex = 0;
};

}  // namespace GUI
