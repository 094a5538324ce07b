// CElevatorMovement: the "MOVEMENT" of a crank-operated lift on a straight rail
// from "Init" (where it stands when play begins) to "End". It falls back
// toward "Init" under its own weight, climbs while the player stands on its
// counterweight, is driven by a user turning its crank with the stick (or to
// the far position automatically), or is sent to a position by a script. It
// carries its riders as every moving platform does, moves the counterweight
// the other way, hangs two chain effects from its pulley, plays a loop, a
// crank and a stop sound, shows the crank's prompts and stick tutorial, tints
// its face by its life, and raises "OnPositionReached", "OnPositionLeaved",
// "OnInitNear" and "OnEndNear".
//
// Counterweight, pulley, user and siblings are weak references; the chains are
// engine items held by id. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "base/math/Matrix4x4.h"
#include "base/math/Vector2D.h"
#include "base/math/Vector3D.h"
#include "engine/spatial/Color.h"
#include "game/components/objects/platforms/MovingPlatform.h"

class CCounterWeightMovement;

namespace engine::items::effect {
class CCurveModelsEffect;
}

class CElevatorMovement : public CMovingPlatform {
    DECLARE_TYPE(CElevatorMovement, CMovingPlatform)

public:
    enum EState : int32_t {
        E_STATE_IN_USE = 1,
        E_STATE_SENT = 2,
        E_STATE_FALLING = 3,
        E_STATE_COUNTERWEIGHT = 4,
        E_STATE_NONE = 2147483647
    };
    enum EPosition : int32_t { E_POSITION_INIT = 0, E_POSITION_END = 1, E_POSITION_NONE = 2147483647 };
    enum EUseMode : int32_t { E_USE_TURNING_STICK = 0, E_USE_AUTOMATIC = 1 };
    // The chains, by index.
    enum EChain : int32_t { E_CHAIN_LIFT = 0, E_CHAIN_COUNTERWEIGHT = 1, E_CHAIN_COUNT = 2 };

    static constexpr float kEpsilon = 1.1920929e-7f;
    // Tolerance of "at a position" for arrivals, events and the crank's limits.
    static constexpr float kPositionTolerance = 0.001f;
    // Share of the speed before a clamp that rebounds from the rail's end.
    static constexpr float kRebound = 0.1f;
    // Speeds at or below this make no stop sound; the impact grows above it.
    static constexpr float kStopSoundSpeed = 100.0f;
    // Distance from a position at which the near events fire.
    static constexpr float kNearDistance = 100.0f;
    // Crank input below this turns nothing; the speed ratio spans the rest.
    static constexpr float kInputDeadZone = 0.2f;
    // Speed ratio at or below which the crank sound stops.
    static constexpr float kUseSoundRatio = 0.01f;
    // Length of the stick's turning window, seconds.
    static constexpr float kInputWindow = 0.2f;
    // Turn per frame (times dt) below which the crank input has no goal, and the one of full input.
    static constexpr float kSlowTurn = 0.06283185631036758f;
    static constexpr float kFullTurn = 0.0691150426864624f;
    // Largest goal of the crank input.
    static constexpr float kMaxGoal = 1.1f;
    // Distances of the crank and stop sounds.
    static constexpr float kSoundNear = 500.0f;
    static constexpr float kSoundFar = 5000.0f;
    // Fade speed of the stick tutorial.
    static constexpr float kTutorialFadeSpeed = 0.3f;
    // Radius of the tutorial stick's circle.
    static constexpr float kTutorialStickRadius = 0.01f;

    CElevatorMovement();
    // Stops the sounds, hides the HUD and destroys the chains.
    ~CElevatorMovement() override;
    // The component as an elevator, or null (null included).
    static CElevatorMovement* From(CComponent* pComponent) {
        return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CElevatorMovement*>(pComponent) : nullptr;
    }

    // ---- Component operations

    // The movement's siblings, then the smart object and the script component.
    bool BindSiblings() override;
    // "s" chain effect, "i" chain count, "f" chain width, "b" position-aware smart object.
    void SetParams(base::file::CRntFile& params) override;
    // The platform's; "Init" is here; the face colour is read; falling.
    void PreBeginPlay() override;
    void Update(float fStep) override;
    // "CollidesWithScenario" ("b"); others go to the platform.
    int32_t OnMessage(SComponentMessage& message) override;
    // Stores the flag and switches both chains.
    void SetEnabled(bool bEnabled) override;
    void DebugDraw() override {}
    // "ssss": the loop sound (the platform's), the crank sound, the stop sound, one ignored.
    void ReadSoundParams(base::file::CRntFile& params) override;
    // The loop and the crank sound.
    void StopMoveSound() override;

    // ---- Rail and orders

    // Finds the counterweight (the end point takes its height) and the pulley; rebuilds the chains.
    void Configure(const base::global::CRntString& sCounterweight, const base::global::CRntString& sPulley);
    void SetEndPoint(const base::math::CVector3D& vEnd);
    // Sends the lift to the named position; an invalid name does nothing.
    void CallTo(const base::global::CRntString& sPosition);
    // Puts the lift at the named position at once (the entity's own place for an invalid name).
    void PlaceAtPosition(const base::global::CRntString& sPosition);
    // The script's "Reset": sounds stopped, input, target speed, acceleration and speed cleared.
    void ResetLift();
    void Stop(bool bClearSpeed);
    // The model shake of the lift, and of the user while in use.
    void Shake(float fTime, float fAmplitude);
    // dot(position - init point, axis).
    float GetRailPosition() const;
    bool IsAtPosition(int32_t iPosition, float fTolerance) const;
    // "Init" 0, "End" 1 (any case); E_POSITION_NONE for any other name.
    static int32_t PositionFromName(const char* szName);
    static const char* PositionName(int32_t iPosition);

    // ---- Crank use

    void StartUse(const base::global::CRntString& sUser);
    void EndUse();
    // The user and the lift back to plain animation, input cleared, crank sound and HUD off.
    void StopUse();
    // The user's move stick of this frame.
    void ProcessStickInput(const base::math::CVector2D& vStick, float fStep);
    // The crank input after one step toward the goal the turning rate gives.
    float ComputeInput(float fStep, float fInput, float fRate) const;
    void ShowStickTutorial(const base::global::CRntString& sKey, float fSeconds);
    // clamp((|input| - 0.2) / 0.8, 0, 1).
    float GetSpeedRatio() const;
    // "TurningStick" or "Automatic"; a name of neither leaves the mode.
    const char* GetUseModeName() const;
    void SetUseModeByName(const char* szName);

    // ---- Chains

    // Of "DC_Chain_Base" and "DC_Chain_Weight", the one whose X (pulley X + rest X) lies nearest
    // the point's X; the first on a tie. Index 0 or 1.
    static int32_t ChoosePulleyNode(float fPulleyX, float fBaseX, float fWeightX, float fPointX);

    // ---- State

    int32_t GetState() const { return m_iState; }
    int32_t GetReachedPosition() const { return m_iReachedPosition; }
    int32_t GetTargetPosition() const { return m_iTargetPosition; }
    float GetLength() const { return m_fLength; }
    const base::math::CVector3D& GetInitPoint() const { return m_vInitPoint; }
    const base::math::CVector3D& GetEndPoint() const { return m_vEndPoint; }
    const base::math::CVector3D& GetAxis() const { return m_vAxis; }
    float GetAcceleration() const { return m_fAcceleration; }
    float GetMaxSpeedLimit() const { return m_fMaxSpeed; }
    float GetInput() const { return m_fInput; }
    void SetInput(float fInput) { m_fInput = fInput; }
    float GetAngularRate() const { return m_fAngularRate; }
    float GetTargetSpeed() const { return m_fTargetSpeed; }
    int32_t GetUseMode() const { return m_iUseMode; }
    void SetUseMode(int32_t iMode) { m_iUseMode = iMode; }
    bool CollidesWithScenario() const { return m_bCollidesWithScenario; }
    CEntity* GetUser() const { return m_User.Get(); }
    CEntity* GetCounterweight() const { return m_Counterweight.Get(); }
    float GetTutorialTime() const { return m_fTutorialTime; }
    const base::global::CRntString& GetTutorialKey() const { return m_sTutorialKey; }
    int32_t GetReleasePrompt() const { return m_iReleasePrompt; }
    const engine::spatial::CColor& GetFaceColour() const { return m_FaceColour; }
    // The chain effect of the index, or null.
    engine::items::effect::CCurveModelsEffect* GetChain(int32_t iChain) const;
    // The chain's rest anchors: the node's rest matrix on its own entity (lift or counterweight)
    // and the chosen pulley node's.
    const base::math::CMatrix4x4& GetChainAnchor(int32_t iChain, bool bPulley) const;
    // The chain's two ends in the world: its node on the lift (or counterweight) and the chosen
    // pulley node, each moved by its entity's position; false without pulley or that entity.
    bool GetChainEnds(int32_t iChain, base::math::CMatrix4x4& low, base::math::CMatrix4x4& high) const;
    // The chosen pulley node of the chain (0 "DC_Chain_Base", 1 "DC_Chain_Weight").
    int32_t GetPulleyNode(int32_t iChain) const { return m_aiPulleyNode[iChain]; }
    // The playing crank sound's child, or null.
    CEntity* GetUseSound() const { return m_UseSound.Get(); }
    const base::global::CRntString& GetUseSoundName() const { return m_sUseSound; }
    const base::global::CRntString& GetStopSoundName() const { return m_sStopSound; }

    // Registered members.
    float m_fUseAccel = 1000.0f;
    float m_fUseMaxSpeed = 800.0f;
    bool m_bUseForwardAllowed = true;
    bool m_bUseBackwardsAllowed = true;
    float m_fFallAccel = -3500.0f;
    float m_fFallMaxSpeed = 1300.0f;
    float m_fCounterweightAccel = 1500.0f;
    float m_fCounterweightMaxSpeed = 1000.0f;
    float m_fCounterweightMoveDeltaRatio = 1.0f;
    float m_fInputAngularVelocityMaxAccel = 0.8f;
    float m_fTimeToStop = 2.0f;
    float m_fMaxStopSoundGain = 0.5f;
    float m_fMaxUseSoundGain = 0.5f;
    float m_fMaxUseSoundPitch = 1.2f;
    float m_fMinUseSoundPitch = 0.8f;
    float m_fUseFadeInTime = 0.2f;
    float m_fUseFadeOutTime = 0.2f;

private:
    // The state's motion values: falling or the counterweight's.
    void EnterState(int32_t iState, float fAccel, float fMaxSpeed);
    // The speed, the clamp at the rail's ends, the move, the counterweight and what follows a move.
    void Integrate(float fStep);
    // The counterweight moves by the offset, kept between the two points' heights.
    void MoveCounterweight(const base::math::CVector3D& vOffset, float fStep);
    // Whether the scenario lets the lift move from its place by the displacement.
    bool IsMoveFree(const base::math::CVector3D& vDisplacement) const;
    // Whether the player rides the counterweight.
    bool IsPlayerOnCounterweight() const;
    void PlayStopSound(float fIntensity);
    void StopUseSound();
    void UpdateUse(float fStep);
    void UpdateUseFeedback();
    void UpdateHUD(float fStep);
    void HideHUD();
    // The lift's animation back to plain playing.
    static void ResetAnimation(CComponent* pAnimation);
    void UpdatePositionEvents();
    void UpdateFace();
    void BuildChains();
    void DestroyChains();
    void ComputeChainAnchors();
    void UpdateChains();
    // The smart object, the life, the lift's script component, or null.
    CComponent* GetSmartObject() const;
    CComponent* GetScript() const;

    int32_t m_iState = E_STATE_NONE;
    int32_t m_iReachedPosition = E_POSITION_NONE;
    int32_t m_iTargetPosition = E_POSITION_NONE;
    base::global::CWeakPtr<CEntity> m_Pulley;
    base::global::CWeakPtr<CTypedObject> m_PulleyModel;
    base::global::CWeakPtr<CEntity> m_Counterweight;
    base::global::CWeakPtr<CTypedObject> m_CounterweightMovement;
    base::global::CWeakPtr<CTypedObject> m_CounterweightModel;
    base::global::CWeakPtr<CTypedObject> m_CounterweightCollision;
    base::global::CWeakPtr<CEntity> m_User;
    base::global::CWeakPtr<CTypedObject> m_UserAnimation;
    // Lift node, counterweight node, and the pulley node of each.
    base::math::CMatrix4x4 m_aChainAnchors[4];
    int32_t m_aiPulleyNode[E_CHAIN_COUNT] = {0, 0};
    uint32_t m_auChains[E_CHAIN_COUNT] = {0, 0};
    base::global::CRntString m_sChainEffect;
    int32_t m_iChainCount = 0;
    float m_fChainWidth = 0.0f;
    engine::spatial::CColor m_FaceColour = engine::spatial::CColor(1.0f, 1.0f, 1.0f, 1.0f);
    base::global::CRntString m_sUseSound;
    base::global::CRntString m_sStopSound;
    base::global::CRntString m_sFourthSound;
    base::global::CWeakPtr<CEntity> m_UseSound;
    float m_fTutorialClock = 0.0f;
    base::math::CVector2D m_vPreviousStick;
    base::math::CVector2D m_vStick;
    float m_fInput = 0.0f;
    float m_fInputWindowTimer = 0.0f;
    float m_fInputWindowSum = 0.0f;
    float m_fAngularRate = 0.0f;
    base::global::CRntString m_sTutorialKey;
    float m_fTutorialTime = -1.0f;
    int32_t m_iUseMode = E_USE_TURNING_STICK;
    bool m_bPositionAwareSmartObject = false;
    float m_fPreviousRailPosition = 0.0f;
    float m_fAcceleration = 0.0f;
    float m_fStartSpeed = 0.0f;
    float m_fTargetSpeed = 0.0f;
    float m_fMaxSpeed = 0.0f;
    base::math::CVector3D m_vInitPoint;
    base::math::CVector3D m_vEndPoint;
    base::math::CVector3D m_vAxis;
    float m_fLength = 0.0f;
    bool m_bCollidesWithScenario = false;
    int32_t m_iReleasePrompt = -1;
    base::global::CWeakPtr<CTypedObject> m_SmartObject;
    base::global::CWeakPtr<CTypedObject> m_Script;
};
