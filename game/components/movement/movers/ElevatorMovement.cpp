// The elevator: rail, orders, the per-state motion with its clamp and rebound,
// the counterweight, the sounds, the face colour and the position events.
#include "game/components/movement/movers/ElevatorMovement.h"

#include <strings.h>

#include <cmath>

#include "base/file/RntFile.h"
#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "engine/items/effects/CurveModelsEffect.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/life/LifeComponent.h"
#include "game/components/movement/model/ModelMaterialNames.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/objects/collision/ScenarioCollisionComponent.h"
#include "game/components/objects/platforms/CounterWeightMovement.h"
#include "game/components/objects/sound/PositionalSoundComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/sound/ISoundService.h"
#include "game/world/scenario/Scenario.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;

// Drives a lift along a straight rail between a start and an end point, with a counterweight
// moving the other way. Each Update runs the motion of one state: used by somebody, sent to a
// position, falling back to the start, or pushed to the end while the player stands on the
// counterweight. Integrate turns the state's acceleration into a clamped speed, then moves the
// lift, its collision, the counterweight, the attached entities and the chains, and reports to the
// script last. Configure measures the rail from the start point that PreBeginPlay records, so it
// belongs after it.
DEFINE_TYPE(CElevatorMovement) {
    TYPE_VAR(m_fUseAccel, 'f', 1000.0f);
    TYPE_VAR(m_fUseMaxSpeed, 'f', 800.0f);
    TYPE_VAR(m_bUseForwardAllowed, 'b', true);
    TYPE_VAR(m_bUseBackwardsAllowed, 'b', true);
    // Negative because the rail axis points from Init to End: this acceleration pulls toward Init.
    // The use acceleration is a magnitude instead, and CallTo gives it its sign.
    TYPE_VAR(m_fFallAccel, 'f', -3500.0f);
    TYPE_VAR(m_fFallMaxSpeed, 'f', 1300.0f);
    TYPE_VAR(m_fCounterweightAccel, 'f', 1500.0f);
    TYPE_VAR(m_fCounterweightMaxSpeed, 'f', 1000.0f);
    TYPE_VAR(m_fCounterweightMoveDeltaRatio, 'f', 1.0f);
    TYPE_VAR(m_fInputAngularVelocityMaxAccel, 'f', 0.8f);
    TYPE_VAR(m_fTimeToStop, 'f', 2.0f);
    TYPE_VAR(m_fMaxStopSoundGain, 'f', 0.5f);
    // The platform's move sound, under the lift's names and defaults.
    ::TypeDetail::AddVariable<'f', Self>(pTarget, "m_fMaxLoopSoundGain",
                                         static_cast<float Self::*>(&Self::m_fMoveSoundVolume), 1.0f);
    ::TypeDetail::AddVariable<'f', Self>(pTarget, "m_fMaxLoopSoundPitch",
                                         static_cast<float Self::*>(&Self::m_fMoveSoundMaxPitch), 1.2f);
    ::TypeDetail::AddVariable<'f', Self>(pTarget, "m_fMinLoopSoundPitch",
                                         static_cast<float Self::*>(&Self::m_fMoveSoundMinPitch), 0.8f);
    ::TypeDetail::AddVariable<'f', Self>(pTarget, "m_fLoopFadeInTime",
                                         static_cast<float Self::*>(&Self::m_fMoveSoundStartFade), 0.2f);
    ::TypeDetail::AddVariable<'f', Self>(pTarget, "m_fLoopFadeOutTime",
                                         static_cast<float Self::*>(&Self::m_fMoveSoundStopFade), 0.2f);
    TYPE_VAR(m_fMaxUseSoundGain, 'f', 0.5f);
    TYPE_VAR(m_fMaxUseSoundPitch, 'f', 1.2f);
    TYPE_VAR(m_fMinUseSoundPitch, 'f', 0.8f);
    TYPE_VAR(m_fUseFadeInTime, 'f', 0.2f);
    TYPE_VAR(m_fUseFadeOutTime, 'f', 0.2f);
}

namespace {

bool HasData(CRntFile& file) { return file.GetCursor() < file.GetSize(); }

// One text of the stream into the string (at most 127 characters).
void ReadText(CRntFile& params, CRntString& sOut) {
    // Zero-filled, so a read that writes nothing yields an empty text; the forced last byte ends a
    // text that fills the whole buffer.
    char acText[CRntFile::kTextFieldSize] = {};
    params.ReadFormat("s", acText);
    acText[CRntFile::kTextFieldSize - 1] = '\0';
    sOut = acText;
}

float Clamp(float f, float fMin, float fMax) { return f < fMin ? fMin : (f > fMax ? fMax : f); }

const CStrId& FaceMaterial() { return ModelMaterialNames.liftFace; }
const CStrId& FaceColourProperty() { return ModelMaterialNames.color; }

}  // namespace

CElevatorMovement::CElevatorMovement() : m_sChainEffect(""), m_sUseSound(""), m_sStopSound(""), m_sFourthSound("") {}

// Within a destructor StopMoveSound resolves to this class's version, which ends the platform's
// move sound and the use sound together.
CElevatorMovement::~CElevatorMovement() {
    StopMoveSound();
    HideHUD();
    DestroyChains();
}

// A reference that still resolves is kept, so a repeated call looks up just what is absent or has
// died. The result is true even without these siblings; code that uses them has to test for null.
bool CElevatorMovement::BindSiblings() {
    CMovingPlatform::BindSiblings();
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_SmartObject.Get() == nullptr) {
        CComponent* p = m_pOwner->GetSmartObjectComponent(CRntString("SMARTOBJECT"));
        m_SmartObject.Assign(p != nullptr ? p->GetWeakRefTarget() : nullptr);
    }
    if (m_Script.Get() == nullptr) {
        CComponent* p = m_pOwner->GetComponentOfClass(CRntString("SCRIPT"), "CScriptComponent");
        m_Script.Assign(p != nullptr ? p->GetWeakRefTarget() : nullptr);
    }
    return true;
}

CComponent* CElevatorMovement::GetSmartObject() const { return static_cast<CComponent*>(m_SmartObject.Get()); }

CComponent* CElevatorMovement::GetScript() const { return static_cast<CComponent*>(m_Script.Get()); }

// The fields have a fixed order and each is read only while data remains, so a short stream leaves
// the later members at their present values. A new field therefore belongs at the end.
void CElevatorMovement::SetParams(CRntFile& params) {
    params.Seek(0, 0);
    if (HasData(params)) ReadText(params, m_sChainEffect);
    if (HasData(params)) params.ReadFormat("i", &m_iChainCount);
    if (HasData(params)) params.ReadFormat("f", &m_fChainWidth);
    if (HasData(params)) {
        uint8_t u = 0;
        params.ReadFormat("b", &u);
        m_bPositionAwareSmartObject = u != 0;
    }
}

// There is no Seek here: the three texts are read from wherever the base class leaves the cursor,
// so the base call has to come first.
void CElevatorMovement::ReadSoundParams(CRntFile& params) {
    CMovingPlatform::ReadSoundParams(params);
    if (HasData(params)) ReadText(params, m_sUseSound);
    if (HasData(params)) ReadText(params, m_sStopSound);
    if (HasData(params)) ReadText(params, m_sFourthSound);
}

// Only a set message is taken here; the same name with another direction goes to the base. A
// message without a parameter leaves u at 0 and so switches the collision test off.
int32_t CElevatorMovement::OnMessage(SComponentMessage& message) {
    if (message.m_uDirection == E_MESSAGE_SET && message.m_sName == "CollidesWithScenario") {
        CRntFile& params = message.m_Parameters;
        params.Seek(0, 0);
        uint8_t u = 0;
        if (HasData(params)) params.ReadFormat("b", &u);
        m_bCollidesWithScenario = u != 0;
        return E_MESSAGE_HANDLED;
    }
    return CMovingPlatform::OnMessage(message);
}

void CElevatorMovement::SetEnabled(bool bEnabled) {
    CMovingPlatform::SetEnabled(bEnabled);
    // The chains are effects held by the lift, so their visibility is switched here along with the
    // component. Slots without a chain give null and are skipped.
    for (int32_t i = 0; i < E_CHAIN_COUNT; ++i) {
        if (engine::items::effect::CCurveModelsEffect* pChain = GetChain(i)) pChain->SetRenderable(bEnabled);
    }
}

void CElevatorMovement::PreBeginPlay() {
    CMovingPlatform::PreBeginPlay();
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_vInitPoint = m_pOwner->GetPosition();
    // The whole face colour is read once from the model, because UpdateFace later changes only its
    // alpha and writes all of it back. Without a life sibling there is no ratio to show, so
    // nothing is read.
    const CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(m_pOwner);
    if (pModel != nullptr && pModel->GetModel() != nullptr && GetSibling(E_SIBLING_LIFE) != nullptr)
        pModel->GetModel()->GetMaterialProperty(FaceMaterial(), FaceColourProperty(), m_FaceColour);
    // The use is ended before the new state is entered, so falling is the state that stands
    // whatever StopUse leaves behind. CallTo keeps the same order.
    if (m_iState == E_STATE_IN_USE) StopUse();
    EnterState(E_STATE_FALLING, m_fFallAccel, m_fFallMaxSpeed);
}

// The current speed is left alone, so momentum carries over a state change. With the default
// values, a lift falling at -600 when the player steps on the counterweight gains 1500 per second
// and needs 0.4 s to turn round. A lower maximum takes effect at the next Integrate.
void CElevatorMovement::EnterState(int32_t iState, float fAccel, float fMaxSpeed) {
    m_iState = iState;
    m_fAcceleration = fAccel;
    m_fMaxSpeed = fMaxSpeed;
}

// ---- Rail and orders

int32_t CElevatorMovement::PositionFromName(const char* szName) {
    if (szName == nullptr) return E_POSITION_NONE;  // no name, no position
    if (strcasecmp(szName, "Init") == 0) return E_POSITION_INIT;
    if (strcasecmp(szName, "End") == 0) return E_POSITION_END;
    return E_POSITION_NONE;
}

const char* CElevatorMovement::PositionName(int32_t iPosition) {
    return iPosition == E_POSITION_INIT ? "Init" : (iPosition == E_POSITION_END ? "End" : "");
}

// Signed distance from the start point, measured along the unit axis: 0 at Init, m_fLength at End,
// negative before Init. With a vertical axis and a start height of 100, a lift at height 350 is at
// 250.
float CElevatorMovement::GetRailPosition() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    return (m_pOwner->GetPosition() - m_vInitPoint).Dot(m_vAxis);
}

// Each test is open on the outer side, so a lift beyond an end still counts as there. With a
// length of 1000 and a tolerance of 5, End holds from 995 upward. Any other position value gives
// false.
bool CElevatorMovement::IsAtPosition(int32_t iPosition, float fTolerance) const {
    const float p = GetRailPosition();
    if (iPosition == E_POSITION_INIT) return p - fTolerance <= 0.0f;
    if (iPosition == E_POSITION_END) return m_fLength <= p + fTolerance;
    return false;
}

void CElevatorMovement::SetEndPoint(const CVector3D& vEnd) {
    m_vEndPoint = vEnd;
    m_fLength = (m_vEndPoint - m_vInitPoint).Length();
    // The axis must have length 1, since GetRailPosition and Integrate treat projections on it as
    // distances. A rail of length 0 keeps the previous axis and avoids a division by zero.
    if (m_fLength > 0.0f) m_vAxis = (m_vEndPoint - m_vInitPoint) * (1.0f / m_fLength);
}

void CElevatorMovement::Configure(const CRntString& sCounterweight, const CRntString& sPulley) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const IEntityRegistry& registry = IEntityRegistry::Get();
    if (CEntity* pWeight = registry.FindEntity(sCounterweight)) {
        m_Counterweight.Assign(pWeight->GetWeakRefTarget());
        CComponent* pMovement = pWeight->GetComponentOfClass(CRntString("MOVEMENT"), "CCounterWeightMovement");
        m_CounterweightMovement.Assign(pMovement != nullptr ? pMovement->GetWeakRefTarget() : nullptr);
        CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(pWeight);
        m_CounterweightModel.Assign(pModel != nullptr ? pModel->GetWeakRefTarget() : nullptr);
        CScenarioCollisionComponent* pCollision = CScenarioCollisionComponent::GetOf(pWeight);
        m_CounterweightCollision.Assign(pCollision != nullptr ? pCollision->GetWeakRefTarget() : nullptr);
        const CVector3D& vLift = m_pOwner->GetPosition();
        // The end takes the lift's own x and z and the counterweight's height, so for a lift still
        // at its start point the rail is vertical. A start at height 0 with the weight at 900
        // gives a length of 900.
        SetEndPoint(CVector3D(vLift.x, pWeight->GetPosition().y, vLift.z));
    }
    if (CEntity* pPulley = registry.FindEntity(sPulley)) {
        m_Pulley.Assign(pPulley->GetWeakRefTarget());
        CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(pPulley);
        m_PulleyModel.Assign(pModel != nullptr ? pModel->GetWeakRefTarget() : nullptr);
    }
    BuildChains();
}

void CElevatorMovement::CallTo(const CRntString& sPosition) {
    const int32_t iPosition = PositionFromName(sPosition.CStr());
    // An unknown name leaves the lift's state and any earlier order untouched. Accepting it would
    // start a trip that cannot end, because IsAtPosition is false for E_POSITION_NONE.
    if (iPosition == E_POSITION_NONE) return;
    m_iTargetPosition = iPosition;
    if (m_iState == E_STATE_IN_USE) StopUse();
    m_iState = E_STATE_SENT;
    m_fInput = 0.0f;
    m_fTargetSpeed = 0.0f;
    m_fMaxSpeed = m_fUseMaxSpeed;
    m_fAcceleration = iPosition == E_POSITION_END ? m_fUseAccel : -m_fUseAccel;
}

void CElevatorMovement::PlaceAtPosition(const CRntString& sPosition) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_fInput = 0.0f;
    m_fTargetSpeed = 0.0f;
    m_fAcceleration = 0.0f;
    const int32_t iPosition = PositionFromName(sPosition.CStr());
    // Recording the position now means the next UpdatePositionEvents sees no change and does not
    // announce an arrival for a lift that was merely placed. An unknown name records no position
    // and leaves the lift where it is.
    m_iReachedPosition = iPosition;
    CVector3D vAt = m_pOwner->GetPosition();
    if (iPosition == E_POSITION_INIT) vAt = m_vInitPoint;
    if (iPosition == E_POSITION_END) vAt = m_vEndPoint;
    // SetPosition places the scenario collision with the entity.
    m_pOwner->SetPosition(false, vAt);
    m_fPreviousRailPosition = 1.0f;
}

void CElevatorMovement::ResetLift() {
    StopMoveSound();
    m_fInput = 0.0f;
    m_fTargetSpeed = 0.0f;
    m_fAcceleration = 0.0f;
    SetSpeed(0.0f);
}

// The acceleration stays, unlike in ResetLift, so a falling lift picks up speed again at its next
// step even when its speed was cleared.
void CElevatorMovement::Stop(bool bClearSpeed) {
    m_fTargetSpeed = 0.0f;
    m_fInput = 0.0f;
    if (bClearSpeed) SetSpeed(0.0f);
}

void CElevatorMovement::Shake(float fTime, float fAmplitude) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(m_pOwner)) pModel->StartShake(fTime, fAmplitude);
    if (m_iState != E_STATE_IN_USE) return;
    if (CModelUpdaterComponent* pUserModel = CModelUpdaterComponent::Of(m_User.Get()))
        pUserModel->StartShake(fTime, fAmplitude);
}

// ---- Update

bool CElevatorMovement::IsPlayerOnCounterweight() const {
    const CComponent* pWeight = static_cast<CComponent*>(m_CounterweightMovement.Get());
    // This test must come before the comparison below: a player standing on no platform could
    // otherwise match a missing counterweight, null against null.
    if (pWeight == nullptr) return false;  // a lift without a counterweight
    CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    const auto* pMovement =
        CMovementComponent::From(pPlayer != nullptr ? pPlayer->GetComponentByName("MOVEMENT") : nullptr);
    return pMovement != nullptr && pMovement->GetPlatform() == pWeight;
}

void CElevatorMovement::Update(float fStep) {
    CComponent::Update(fStep);
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_vPreviousPosition = m_pOwner->GetPosition();
    m_vPreviousDirection = m_pOwner->GetDirection();
    // Kept from before the step because Integrate judges by it whether an impact is loud enough to
    // sound.
    m_fStartSpeed = GetSpeed();
    // Integrate divides by the step, so a step of about zero moves nothing; the sound, life and
    // face are still updated.
    if (fStep > kEpsilon) {
        switch (m_iState) {
            case E_STATE_IN_USE: UpdateUse(fStep); break;
            case E_STATE_SENT:
                Integrate(fStep);
                // Arrival is checked after the move, so the fall begins with the next step. A lift
                // sent to End therefore does not stay there by itself: it starts back toward Init.
                if (IsAtPosition(m_iTargetPosition, kPositionTolerance))
                    EnterState(E_STATE_FALLING, m_fFallAccel, m_fFallMaxSpeed);
                break;
            case E_STATE_FALLING:
                Integrate(fStep);
                if (IsPlayerOnCounterweight())
                    EnterState(E_STATE_COUNTERWEIGHT, m_fCounterweightAccel, m_fCounterweightMaxSpeed);
                break;
            case E_STATE_COUNTERWEIGHT:
                Integrate(fStep);
                if (!IsPlayerOnCounterweight()) EnterState(E_STATE_FALLING, m_fFallAccel, m_fFallMaxSpeed);
                break;
            default: break;  // before play
        }
    }
    UpdateMoveSound(fStep);
    // Life grows by the step time, about one point per second, but only while some is left; a lift
    // at 0 does not recover here. The face is updated afterwards so that it shows the new value.
    if (CLifeComponent* pLife = CLifeComponent::From(GetSibling(E_SIBLING_LIFE))) {
        if (pLife->GetCurrentLife() > 0.0f) pLife->AddLife(fStep);
    }
    UpdateFace();
}

// The alpha of the face colour shows the damage: 0 at full life, 1 at none, and 0.75 with 25 of
// 100 left.
void CElevatorMovement::UpdateFace() {
    const CLifeComponent* pLife = CLifeComponent::From(GetSibling(E_SIBLING_LIFE));
    CModelUpdaterComponent* pModel = CModelUpdaterComponent::Of(m_pOwner);
    if (pLife == nullptr || pModel == nullptr || pModel->GetModel() == nullptr) return;  // nothing to tint
    // A maximum of 0 gives no ratio: the alpha stays.
    if (pLife->GetMaxLife() > 0.0f) m_FaceColour.a = 1.0f - pLife->GetCurrentLife() / pLife->GetMaxLife();
    pModel->GetModel()->SetMaterialProperty(FaceMaterial(), FaceColourProperty(), m_FaceColour);
}

// Integrate asks this only when m_bCollidesWithScenario is set. False drops the whole displacement
// of the step; the lift is not moved part of the way.
bool CElevatorMovement::IsMoveFree(const CVector3D& vDisplacement) const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CScenario* pScenario = m_pOwner->GetScenario();
    if (pScenario == nullptr) return true;  // outside a scenario nothing is in the way
    // The path of the box centre; the lift's and the counterweight's own polygons do not count.
    const CVector3D vFrom = m_pOwner->GetPosition() + CVector3D(0.0f, m_pOwner->GetVerticalOffset(), 0.0f);
    const CScenarioPoly* pHit =
        pScenario->SegmentTest(vFrom, vFrom + vDisplacement, m_pOwner->GetScenarioMask(), true, nullptr, nullptr);
    if (pHit == nullptr) return true;  // nothing in the way
    const CScenarioCollisionComponent* pOwn = CScenarioCollisionComponent::GetOf(m_pOwner);
    const auto* pWeight =
        static_cast<const CScenarioCollisionComponent*>(static_cast<CComponent*>(m_CounterweightCollision.Get()));
    return (pOwn != nullptr && pOwn->OwnsPolygon(pHit)) || (pWeight != nullptr && pWeight->OwnsPolygon(pHit));
}

void CElevatorMovement::Integrate(float fStep) {
    PROJECT_ASSERT(m_pOwner != nullptr && fStep > 0.0f);
    float fSpeed = Clamp(GetSpeed() + m_fAcceleration * fStep, -m_fMaxSpeed, m_fMaxSpeed);
    CVector3D vD = m_vAxis * (fSpeed * fStep);
    const float a = m_vAxis.Dot(vD);
    if (std::fabs(a) > kEpsilon) {
        const float p = GetRailPosition();
        const float h = p + a;
        const float fBefore = fSpeed;
        bool bClamped = false;
        // Cuts the speed so that the step ends exactly on the end of the rail. At p = 5, with a
        // speed of -800 and a step of 0.02, h is -11; the speed becomes -250 and the move -5. The
        // outer limit of 0 keeps a lift already past the end from being thrown back.
        if (fSpeed < 0.0f && h < 0.0f) {
            fSpeed = std::fmin(std::fmax(fSpeed, -p / fStep), 0.0f);
            bClamped = true;
        } else if (fSpeed > 0.0f && h > m_fLength) {
            fSpeed = std::fmax(std::fmin(fSpeed, (m_fLength - p) / fStep), 0.0f);
            bClamped = true;
        }
        if (bClamped) {
            vD = m_vAxis * (fSpeed * fStep);
            // Taken off after the displacement was computed, so the rebound changes only the speed
            // stored for the next step. It uses the speed before the cut: in the example above,
            // kRebound times 800 is added to -250.
            fSpeed -= kRebound * fBefore;
            if (std::fabs(m_fStartSpeed) > kStopSoundSpeed) {
                // A limit at or below the sound's speed gives the full impact.
                const float fRange = m_fMaxSpeed - kStopSoundSpeed;
                // Loudness grows linearly from 0 at kStopSoundSpeed to 1 at the state's maximum
                // speed. The speed before the cut is used, as the cut one depends on how much rail
                // was left.
                const float fOver = std::fabs(fBefore) - kStopSoundSpeed;
                PlayStopSound(fRange > 0.0f ? std::fmax(0.0f, fOver / fRange) : 1.0f);
            }
        }
    }
    SetSpeed(fSpeed);
    if (vD.Length() > kEpsilon && (!m_bCollidesWithScenario || IsMoveFree(vD))) {
        const CVector3D vTo = m_pOwner->GetPosition() + vD;
        // Must be read before the position is stored: UpdatePositionEvents compares it with the
        // new value to find a crossing.
        m_fPreviousRailPosition = GetRailPosition();
        m_pOwner->StorePosition(vTo);
        SetVelocity(vD * (1.0f / fStep));
        SetFrameDisplacement(vD);
        if (auto* pCollision = CScenarioCollisionComponent::GetOf(m_pOwner)) pCollision->SetPosition(vTo, false);
        // The counterweight goes the opposite way, scaled by the ratio: a lift rising 10 units
        // with a ratio of 1 lowers it by 10. Script events come last in this block, so a callback
        // finds everything already moved.
        MoveCounterweight(vD * -m_fCounterweightMoveDeltaRatio, fStep);
        CarryAttached(vD);
        UpdateChains();
        UpdatePositionEvents();
    } else {
        // A lift that does not move must clear these values, and the counterweight's through a
        // zero offset, or the last step's motion would remain readable.
        SetVelocity(CVector3D());
        SetFrameDisplacement(CVector3D());
        MoveCounterweight(CVector3D(), fStep);
    }
}

void CElevatorMovement::MoveCounterweight(const CVector3D& vOffset, float fStep) {
    CEntity* pWeight = m_Counterweight.Get();
    auto* pMovement = static_cast<CCounterWeightMovement*>(static_cast<CComponent*>(m_CounterweightMovement.Get()));
    if (pWeight == nullptr || pMovement == nullptr) return;  // the lift runs alone
    const CVector3D& vAt = pWeight->GetPosition();
    CVector3D vTarget = vAt + vOffset;
    // The height is kept between the two ends of the rail, which relies on the start lying below
    // the end.
    if (vTarget.y <= m_vInitPoint.y) {
        vTarget.y = m_vInitPoint.y;
    } else if (vTarget.y >= m_vEndPoint.y) {
        vTarget.y = m_vEndPoint.y;
    }
    // Measured after the height limit, so velocity and displacement match the real move. An offset
    // of -10 with only 4 units left gives -4, and with a step of 0.02 a velocity of -200.
    const CVector3D vMove = vTarget - vAt;
    pMovement->SetRestPosition(vTarget);
    pMovement->SetVelocity(vOffset.Length() > 0.0f ? vMove * (1.0f / fStep) : CVector3D());
    pMovement->SetFrameDisplacement(vMove);
    if (auto* pCollision =
            static_cast<CScenarioCollisionComponent*>(static_cast<CComponent*>(m_CounterweightCollision.Get())))
        pCollision->SetPosition(vTarget, false);
}

// ---- Sounds

void CElevatorMovement::StopMoveSound() {
    CMovingPlatform::StopMoveSound();
    StopUseSound();
}

void CElevatorMovement::StopUseSound() {
    CEntity* pChild = m_UseSound.Get();
    // The reference is dropped before the early return, so a second call finds nothing to stop.
    m_UseSound.Reset();
    if (pChild == nullptr || m_pOwner == nullptr) return;  // none playing
    m_pOwner->StopPositionalSound(pChild, m_fUseFadeOutTime);
}

void CElevatorMovement::PlayStopSound(float fIntensity) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_sStopSound.IsEmpty()) return;
    SEntitySoundRequest request;
    request.szName = m_sStopSound.CStr();
    request.pEntity = m_pOwner;
    request.fVolume = m_fMaxStopSoundGain * fIntensity;
    request.fMinDistance = kSoundNear;
    request.fMaxDistance = kSoundFar;
    request.fPitch = 1.0f;
    GetSoundService().PlayEntitySound(request);
}

// ---- Position events

void CElevatorMovement::UpdatePositionEvents() {
    auto* pScript = static_cast<CScriptComponent*>(GetScript());
    if (pScript == nullptr || pScript->GetLuaNamespace().IsEmpty()) return;  // nobody listens
    const char* szName = m_pOwner->GetName().CStr();
    int32_t iReached = E_POSITION_NONE;
    // Init is tested first, so on a rail shorter than the tolerance Init wins.
    if (IsAtPosition(E_POSITION_INIT, kPositionTolerance)) {
        iReached = E_POSITION_INIT;
    } else if (IsAtPosition(E_POSITION_END, kPositionTolerance)) {
        iReached = E_POSITION_END;
    }
    // Only a change is reported, so a resting lift stays silent. Passing straight from one end to
    // the other in a single step reports the arrival but not the departure.
    if (iReached != m_iReachedPosition) {
        const int32_t iOld = m_iReachedPosition;
        m_iReachedPosition = iReached;
        if (iReached != E_POSITION_NONE) {
            pScript->CallNamespaceFunction("OnPositionReached", "ss", szName, PositionName(iReached));
        } else {
            pScript->CallNamespaceFunction("OnPositionLeaved", "ss", szName, PositionName(iOld));
        }
    }
    const float p = GetRailPosition();
    const float q = m_fPreviousRailPosition;
    // These fire on crossing the mark, not while near it: the lift has to come from outside the
    // distance and move toward that end. Leaving an end triggers neither for that end, and one
    // step reports at most one of them.
    if (q > kNearDistance && p <= kNearDistance) {
        pScript->CallNamespaceFunction("OnInitNear", "s", szName);
    } else if (q < m_fLength - kNearDistance && p >= m_fLength - kNearDistance) {
        pScript->CallNamespaceFunction("OnEndNear", "s", szName);
    }
}
