// CFreeCameraCtrl ("FREECAMERA", priority 6): the debug fly-through camera.
// The camera component runs it while its free-camera request is set; it
// pauses the in-game mode, flies where the pad steers it, and offers a few
// debug actions: put the player on the floor under the camera, spawn a
// character class there, browse the cutscene takes, toggle the composite
// lights, single-step the game. It reads its own pad observer and, in its
// direct mode, the first pad. Activating it marks the game blackboard with
// "I_AM_A_CHEATER" for good. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "game/components/camera/controllers/CameraCtrl.h"
#include "game/core/input/SPadObserverData.h"

class CFreeCameraCtrl : public CCameraCtrl {
    DECLARE_TYPE(CFreeCameraCtrl, CCameraCtrl)

public:
    // Buttons of its pad observer.
    static constexpr uint32_t kButtonMask = 0x1E00F33u;
    static constexpr float kStartSpeed = 800.0f;
    static constexpr float kFastestSpeed = 3000.0f;
    static constexpr float kSlowestSpeed = 100.0f;
    static constexpr float kStickTurn = 0.15f;
    static constexpr float kStickThreshold = 0.3f;
    // Height above the floor the player and the spawned entities are put at.
    static constexpr float kFloorLift = 200.0f;
    static constexpr float kFloorSearch = 1.7446744e19f;

    // Input of one frame.
    struct SInput {
        bool m_bForward = false;
        bool m_bBackward = false;
        bool m_bFast = false;
        bool m_bSlow = false;
        float m_fLeftX = 0.0f;
        float m_fLeftY = 0.0f;
        float m_fRightX = 0.0f;
        float m_fRightY = 0.0f;
    };

    CFreeCameraCtrl();
    ~CFreeCameraCtrl() override;

    // The registered defaults, then the camera tracks ignored.
    void ApplyDefaults() override;
    // Marks the cheat, pauses the game, remembers the time scale, listens to the pad.
    void Activate(engine::items::camera::ICamera* pCamera) override;
    // Unpauses, restores the time scale, stops listening.
    void Deactivate() override;
    void UpdateDesired() override;
    // Reads the input, then the base's tick.
    void Tick(float fDt) override;
    // True when the component lives and its free-camera request is clear.
    bool IsDisabled() const override;
    bool KeepsSafeZone() override { return false; }
    bool QueryModeFlag() override { return true; }

    // The pad observer's events and the direct pad of this frame.
    void ReadInput();
    // The point on the floor under the camera; false without one.
    bool FindFloorUnderCamera(base::math::CVector3D& vOut) const;
    // The player goes to the floor under the camera.
    void PutPlayerOnFloor();
    // The selected class is spawned on the floor under the camera; the entity or null.
    CEntity* SpawnSelectedClass();
    // The next loaded class marked "Spawneable" after the selected one.
    void SelectNextSpawnableClass();
    // One step through the cutscene takes (-1 back, +1 on); the list is built on the first.
    void StepTake(int32_t iStep);

    static float GetFlySpeed() { return s_fFlySpeed; }
    static void SetFlySpeed(float fSpeed) { s_fFlySpeed = fSpeed; }
    SPadObserverData& GetPadObserver() { return m_FreePad; }
    const SInput& GetInput() const { return m_Input; }
    SInput& Input() { return m_Input; }
    bool IsDirectPadMode() const { return m_bDirectPad; }
    const base::global::CRntString& GetSelectedClass() const { return m_sSelectedClass; }
    const base::global::CRntList<base::global::CRntString>& GetTakes() const { return m_Takes; }
    int32_t GetSelectedTake() const { return m_iSelectedTake; }

private:
    // Fills the take list from the "cutscenes" folder.
    void ListTakes();
    void RegisterFreePad(bool bRegister);

    base::global::CRntString m_sSelectedClass;
    base::global::CRntList<base::global::CRntString> m_Takes;
    int32_t m_iSelectedTake = -1;
    float m_fSavedTimeScale = 1.0f;
    SPadObserverData m_FreePad;
    bool m_bFreePadRegistered = false;
    SInput m_Input;
    bool m_bDirectPad = false;
    static float s_fFlySpeed;
};
