// CSynchronizedBlockCameraCtrl ("SYNCRONIZEDBLOCK", priority 3, leaves the
// active list when covered): the camera of a synchronized block. While it
// runs the game goes at the time scale the player attack gave it, every AI is
// off and the preset "BLOCK_SYCHRO" shakes; the camera keeps the direction and
// height it took over with and closes in until the player and the opponent
// fit. It finishes one tick after the player's counter window has closed.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "base/math/Vector3D.h"
#include "game/components/camera/controllers/CameraCtrl.h"

class CSynchronizedBlockCameraCtrl : public CCameraCtrl {
    DECLARE_TYPE(CSynchronizedBlockCameraCtrl, CCameraCtrl)

public:
    enum EPhase : int32_t { E_PHASE_APPROACH = 0, E_PHASE_FRAMED = 1, E_PHASE_ENDING = 2 };

    static constexpr float kStartDistance = 1250.0f;
    static constexpr float kActivationDistance = 250.0f;
    // Within this of its framing the camera counts as framed.
    static constexpr float kFramedDistance = 100.0f;
    static constexpr float kTickInterp = 6.0f;
    // The blend the next controller comes in with, and for how long.
    static constexpr float kHandOverInterp = 3.0f;
    static constexpr float kHandOverTime = 1.0f;
    static constexpr const char* kPresetName = "BLOCK_SYCHRO";

    CSynchronizedBlockCameraCtrl();
    ~CSynchronizedBlockCameraCtrl() override;

    // The player's counter window left; 0 without a player or its player attack component.
    static float GetCounterWindowLeft();

    // Registered defaults, then both safe-zone fractions 0.9.
    void ApplyDefaults() override;
    // The time scale, the preset, the opponent in the safe zone, the AI off, then the base's.
    void Activate(engine::items::camera::ICamera* pCamera) override;
    // The base's, then everything Activate changed given back.
    void Deactivate() override;
    void UpdateDesired() override;
    // The base's, then the phase.
    void Tick(float fDt) override;
    bool IsDisabled() const override { return m_bFinished; }

    // The enemy whose attack was blocked (null lets it go). Given while this controller is
    // on top, a live opponent also joins the safe zone (once).
    void SetOpponent(CEntity* pEntity);
    CEntity* GetOpponent() const { return m_wpOpponent.Get(); }
    // The game's time scale while the camera runs (set before activating it).
    void SetTimeScale(float fTimeScale) { m_fTimeScale = fTimeScale; }
    float GetTimeScale() const { return m_fTimeScale; }
    int32_t GetPhase() const { return m_iPhase; }
    float GetDistance() const { return m_fDistance; }
    const base::global::CRntString& GetPresetName() const { return m_sPreset; }
    const base::global::CRntList<base::global::CWeakPtr<CEntity>>& GetAddedEntities() const { return m_Added; }

private:
    // Puts the entity into the safe zone and the added list unless it is listed there.
    void AddToSafeZone(CEntity* pEntity);

    base::global::CWeakPtr<CEntity> m_wpOpponent;
    base::global::CRntList<base::global::CWeakPtr<CEntity>> m_Added;
    float m_fDistance = kStartDistance;
    float m_fTimeScale = 0.0f;
    base::math::CVector3D m_vActivationDir;
    base::math::CVector3D m_vActivationPos;
    base::global::CRntString m_sPreset;
    int32_t m_iPhase = E_PHASE_APPROACH;
    bool m_bFinished = false;
};
