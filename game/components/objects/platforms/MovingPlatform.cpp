// The moving platform: path following, the carry step, the move sound and the collision culling.
#include "game/components/objects/platforms/MovingPlatform.h"

#include <strings.h>

#include <cmath>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "game/components/movement/motion/InterpolationComponent.h"
#include "game/components/objects/collision/ScenarioCollisionComponent.h"
#include "game/components/objects/sound/PositionalSoundComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/SLogicPath.h"
#include "game/world/scenario/Scenario.h"
#include "services/sound/ISoundActor.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

// Moves an entity along a logic path by steering it toward a look-ahead point that runs in front
// of it, and shifts its passengers by the same displacement. GoToPathNode chooses the start node
// and direction, SelectNode makes a node current and finds the one after it, and AdvanceLookAhead
// pushes the point on and steps through nodes with AdvanceNode. Update turns the point into a
// velocity with limited acceleration, then carries the passengers and handles tilt and culling by
// the player's distance. These steps share the velocity, the freeze time and the node state, so a
// freeze set while the point advances also holds the platform in that same Update.
DEFINE_TYPE(CMovingPlatform) {
    TYPE_VAR(m_fMaxSpeed, 'f', 300.0f);
    TYPE_VAR(m_fMaxAccel, 'f', 500.0f);
    TYPE_VAR(m_fTargetReachedDistance, 'f', 5.0f);
    TYPE_VAR(m_fMaxTimeToReachTarget, 'f', 0.5f);
    TYPE_VAR(m_fOnNodeReachedFreezeTime, 'f', 0.0f);
    TYPE_VAR(m_fPathLookAhead, 'f', 120.0f);
    TYPE_VAR(m_bPathLookAheadOverNextSegment, 'b', true);
}

namespace {

// The tilt: full at 90 units of depth beyond 260.
constexpr float kTiltStart = 260.0f;
constexpr float kTiltRange = 90.0f;
constexpr float kTiltAngle = 1.57f;

CScriptComponent* ScriptOf(const CEntity* pEntity) {
    CComponent* p = pEntity != nullptr ? pEntity->GetCachedComponent(E_CACHED_SCRIPT) : nullptr;
    return CTypedObject::IsA(p, CScriptComponent::GetStaticType()) ? static_cast<CScriptComponent*>(p) : nullptr;
}

// Guards optional trailing parameters: once the cursor is at the end, the reader skips the field
// and its old value stays.
bool HasData(CRntFile& file) { return file.GetCursor() < file.GetSize(); }

bool IsNearZero(const CVector3D& v, float fEpsilon) {
    return std::fabs(v.x) <= fEpsilon && std::fabs(v.y) <= fEpsilon && std::fabs(v.z) <= fEpsilon;
}

CVector3D Towards(const CVector3D& vFrom, const CVector3D& vTo, float fDistance) {
    const CVector3D d = vTo - vFrom;
    const float fLength = d.Length();
    // Returns the target itself when it is within reach, so the point never overshoots, and a zero
    // length is never divided by. From x 0 to x 10 with distance 4 the result is x 4.
    if (fLength <= fDistance || fLength <= 0.0f) return vTo;
    return vFrom + d * (fDistance / fLength);
}

}  // namespace

CMovingPlatform::CMovingPlatform() : m_sPathName(""), m_sNodeCallback(""), m_sMoveSound("") {}

CMovingPlatform::~CMovingPlatform() {
    StopMoveSound();
    if (m_pOwner != nullptr) {
        // Undoes the AddPlatform of PreBeginPlay. The manager is fetched by pointer because it may
        // not exist at this moment.
        if (CGameManager* pManager = CGameManager::GetInstancePtr()) pManager->RemovePlatform(m_pOwner);
    }
}

void CMovingPlatform::PreBeginPlay() {
    CMovementComponent::PreBeginPlay();
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_pOwner->SetUpdatedElsewhere(true);
    CGameManager::Get().AddPlatform(m_pOwner);
}

// ---- Passengers

void CMovingPlatform::AddPassenger(CEntity* pPassenger) {
    PROJECT_ASSERT(m_pOwner != nullptr && pPassenger != nullptr);
    // A name is listed once; a second entry would make CarryAttached move the entity twice per
    // step. The script event below is sent even when the name was already there.
    if (m_lAttached.FindString(pPassenger->GetName()) == nullptr) m_lAttached.PushBack(pPassenger->GetName());
    if (CScriptComponent* pScript = ScriptOf(m_pOwner))
        pScript->CallNamespaceFunction("OnEntityAttached", "ss", m_pOwner->GetName().CStr(),
                                       pPassenger->GetName().CStr());
}

void CMovingPlatform::RemovePassenger(CEntity* pPassenger) {
    PROJECT_ASSERT(m_pOwner != nullptr && pPassenger != nullptr);
    // FindString compares without regard to case.
    if (auto* pNode = m_lAttached.FindString(pPassenger->GetName())) m_lAttached.RemoveNode(pNode);
    // The script is told even when the name was not in the list.
    if (CScriptComponent* pScript = ScriptOf(m_pOwner))
        pScript->CallNamespaceFunction("OnEntityDetached", "ss", m_pOwner->GetName().CStr(),
                                       pPassenger->GetName().CStr());
}

void CMovingPlatform::DetachEntitiesFromAllPlatforms() {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    if (pManager == nullptr) return;  // no game: no platforms
    // Platforms are entities of the game manager too (its platform list only orders their update).
    CGameManager::TEntityList entities;
    pManager->GetAllEntities(entities);
    for (CEntity* pEntity : entities) {
        if (pEntity == nullptr) continue;
        // Entities whose movement component is not a platform give null here and are passed over.
        // The lists are cleared directly, without RemovePassenger and the OnEntityDetached call it
        // makes.
        if (CMovingPlatform* p = From(pEntity->GetComponentByName("MOVEMENT"))) p->ClearAttached();
    }
}

void CMovingPlatform::CarryAttached(const CVector3D& vDisplacement) {
    const IEntityRegistry& registry = IEntityRegistry::Get();
    for (const CRntString& sName : m_lAttached) {
        // Passengers are held by name and looked up each step, so one that was destroyed is
        // skipped without leaving a dangling pointer.
        CEntity* pEntity = registry.FindEntity(sName);
        if (pEntity == nullptr) continue;  // gone since it stepped on
        pEntity->StorePosition(pEntity->GetPosition() + vDisplacement);
        // The visual position is shifted by the same amount, which keeps its distance to the real
        // one; otherwise the interpolation would see the carry as a movement to catch up with.
        if (auto* pInterpolation = CInterpolationComponent::From(pEntity->GetCachedComponent(E_CACHED_INTERPOLATION)))
            pInterpolation->SetVisualPosition(pInterpolation->GetVisualPosition() + vDisplacement);
    }
}

// ---- Messages

void CMovingPlatform::ReadSoundParams(CRntFile& params) {
    // The zeroed buffer makes a message without parameters give an empty name, and with that
    // UpdateMoveSound starts no sound.
    char acName[CRntFile::kTextFieldSize] = {};
    if (HasData(params)) params.ReadFormat("s", acName);
    acName[CRntFile::kTextFieldSize - 1] = '\0';
    m_sMoveSound = acName;
}

int32_t CMovingPlatform::OnMessage(SComponentMessage& message) {
    CRntFile& params = message.m_Parameters;
    const CRntString& sName = message.m_sName;
    if (sName == "SetMoveSoundParams") {
        // Rewinds first, since the cursor may stand anywhere. The order is volume, pitch range,
        // distances, fades; a message holding just the volume leaves the other six values as they
        // were.
        params.Seek(0, 0);
        if (HasData(params)) params.ReadFormat("f", &m_fMoveSoundVolume);
        if (HasData(params)) params.ReadFormat("ff", &m_fMoveSoundMinPitch, &m_fMoveSoundMaxPitch);
        if (HasData(params)) params.ReadFormat("ff", &m_fMoveSoundNear, &m_fMoveSoundFar);
        if (HasData(params)) params.ReadFormat("ff", &m_fMoveSoundStartFade, &m_fMoveSoundStopFade);
        return E_MESSAGE_HANDLED;
    }
    if (sName == "SetSoundParams") {
        params.Seek(0, 0);
        ReadSoundParams(params);
        return E_MESSAGE_HANDLED;
    }
    if (sName == "ApplyLogicLOD" || sName == "OnOutOfRailRotation") {
        params.Seek(0, 0);
        // Stays 0 when the message has no parameter, so an empty message switches the flag off.
        uint8_t u = 0;
        if (HasData(params)) params.ReadFormat("b", &u);
        if (sName == "OnOutOfRailRotation") {
            m_bOutOfRailRotation = u != 0;
            return E_MESSAGE_HANDLED;
        }
        m_bLogicLOD = u != 0;
        // Collision has to come back here: with the LOD off, UpdateForPlayer returns before its
        // culling test and would leave it inactive.
        if (!m_bLogicLOD && m_bCulled != 0) SetCollisionCulled(false);
        return E_MESSAGE_HANDLED;
    }
    if (sName == "SetGoToPathNodeCallback") {
        params.Seek(0, 0);
        char acName[CRntFile::kTextFieldSize] = {};
        if (HasData(params)) params.ReadFormat("s", acName);
        acName[CRntFile::kTextFieldSize - 1] = '\0';
        m_sNodeCallback = acName;
        return E_MESSAGE_HANDLED;
    }
    return CMovementComponent::OnMessage(message);
}

// ---- Path

const SLogicSubPath* CMovingPlatform::GetNodes() const {
    if (m_sPathName.IsEmpty()) return nullptr;
    const CScenario* pScenario = IEntityRegistry::Get().GetScenario();
    const SLogicPath* pPath = pScenario != nullptr ? pScenario->FindLogicPath(m_sPathName) : nullptr;
    if (pPath == nullptr || pPath->m_SubPaths.GetCount() == 0) return nullptr;
    // Only the first sub-path is followed.
    return pPath->m_SubPaths[0];
}

bool CMovingPlatform::GetNode(int32_t iNode, CVector3D& vOut) const {
    const SLogicSubPath* pNodes = GetNodes();
    // An index past either end gives false and leaves vOut untouched. SelectNode relies on this to
    // detect the ends of the path by trying -1 or the node count.
    if (pNodes == nullptr || iNode < 0 || static_cast<uint32_t>(iNode) >= pNodes->m_Nodes.GetCount()) return false;
    vOut = pNodes->m_Nodes[static_cast<uint32_t>(iNode)].m_vPoint;
    return true;
}

void CMovingPlatform::FollowPath(const CRntString& sPath, const CRntString& sMode, bool bUseNearest,
                                 int32_t iTargetNode) {
    int32_t iMode = E_PATH_NONE;
    if (strcasecmp(sMode.CStr(), "Once") == 0) iMode = E_PATH_ONCE;
    if (strcasecmp(sMode.CStr(), "PingPong") == 0) iMode = E_PATH_PINGPONG;
    if (strcasecmp(sMode.CStr(), "Loop") == 0) iMode = E_PATH_LOOP;
    // An unknown mode word changes nothing, so a path already being followed goes on.
    if (iMode == E_PATH_NONE) return;
    GoToPathNode(sPath, iMode, bUseNearest, iTargetNode);
}

void CMovingPlatform::FreezeFor(float fSeconds) {
    // Clearing the velocity makes the platform accelerate from rest once Update has counted the
    // freeze time down.
    SetVelocity(CVector3D());
    m_fFreezeTime = fSeconds;
}

void CMovingPlatform::GoToPathNode(const CRntString& sPath, int32_t iMode, bool bUseNearest, int32_t iTargetNode) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CScenario* pScenario = m_pOwner->GetScenario();
    const SLogicPath* pPath = pScenario != nullptr ? pScenario->FindLogicPath(sPath) : nullptr;
    // Checked before any member is written, so an unknown name leaves the current run intact.
    if (pPath == nullptr) return;  // a path the scenario does not have
    m_sPathName = sPath;
    m_iPathMode = iMode;
    m_iTargetNode = iTargetNode;
    m_bHasNextNode = false;
    const CVector3D& vAt = m_pOwner->GetPosition();
    // The point starts at the platform itself, so the full look-ahead distance is there to spend.
    m_vLookAhead = vAt;
    int32_t iStart = 0;
    if (bUseNearest) {
        if (const SLogicSubPath* pNodes = GetNodes()) {
            float fBest = 0.0f;
            for (uint32_t i = 0; i < pNodes->m_Nodes.GetCount(); ++i) {
                const float f = pNodes->m_Nodes[i].m_vPoint.SquaredDistance(vAt);
                // Squared distances give the same order without a root. Of two equally near nodes
                // the lower index wins.
                if (i == 0 || f < fBest) {
                    fBest = f;
                    iStart = static_cast<int32_t>(i);
                }
            }
        }
    }
    // A target of -1 means none, and the path runs forwards. With start node 5, target 2 gives
    // direction -1 and target 7 gives 1.
    m_iDirection = iTargetNode == -1 ? 1 : (iTargetNode < iStart ? -1 : 1);
    // The first advance sends no OnNodeReached, though the node callback inside SelectNode does
    // run.
    if (SelectNode(iStart)) AdvanceLookAhead(false);
}

bool CMovingPlatform::SelectNode(int32_t iNode) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // Called before the node is checked, so the callback can get an index that does not exist. At
    // the end of a four-node ping-pong path it receives 3 and 4, then 3 and 2.
    if (!m_sNodeCallback.IsEmpty())
        CallLuaFunction(m_sNodeCallback.CStr(), "sii", m_pOwner->GetName().CStr(), m_iCurrentNode, iNode);
    CVector3D vNode;
    if (m_sPathName.IsEmpty() || !GetNode(iNode, vNode)) return false;
    // Before any node has been selected, the segment starts at the platform's own position.
    m_vPreviousNode = m_iCurrentNode < 0 ? m_pOwner->GetPosition() : m_vCurrentNode;
    m_vCurrentNode = vNode;
    m_iCurrentNode = iNode;
    m_bHasNextNode = false;
    // The target node gets no successor, which makes Update slow down toward it and end the path
    // there.
    if (iNode == m_iTargetNode) return true;
    CVector3D vNext;
    // Only looks up the following node; the direction itself is turned in AdvanceNode. On a
    // four-node ping-pong path at node 3 going forwards, node 4 fails and node 2 becomes the next
    // one.
    if (GetNode(iNode + m_iDirection, vNext)) {
        m_bHasNextNode = true;
    } else if (m_iPathMode == E_PATH_PINGPONG) {
        m_bHasNextNode = GetNode(iNode - m_iDirection, vNext);
    } else if (m_iPathMode == E_PATH_LOOP) {
        m_bHasNextNode = GetNode(0, vNext);
    }
    if (m_bHasNextNode) m_vNextNode = vNext;
    return true;
}

bool CMovingPlatform::AdvanceNode() {
    const int32_t iNode = m_iCurrentNode;
    int32_t iDirection = m_iDirection;
    bool bSelected = SelectNode(iNode + iDirection);
    if (!bSelected) {
        if (m_iPathMode == E_PATH_PINGPONG) {
            iDirection = -iDirection;
            // The new direction must be stored before the call, because SelectNode reads it to
            // find the following node. Turning at node 3 of 0 to 3 selects node 2, with node 1
            // next.
            m_iDirection = iDirection;
            bSelected = SelectNode(iNode + iDirection);
        } else if (m_iPathMode == E_PATH_LOOP) {
            bSelected = SelectNode(0);
        } else {
            bSelected = SelectNode(iNode + iDirection);
        }
    }
    if (bSelected) m_iDirection = iDirection;
    return bSelected;
}

void CMovingPlatform::AdvanceLookAhead(bool bRaiseEvents) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const CVector3D& vAt = m_pOwner->GetPosition();
    // The budget is what is missing to the full look-ahead, measured in a straight line. With a
    // look-ahead of 120 and the point 50 away, 70 is left to spend.
    float fBudget = m_fPathLookAhead - (m_vLookAhead - vAt).Length();
    if (fBudget < 0.0f) return;
    // Each pass either spends budget or reaches a node; a path of nodes on one spot ends
    // after a lap (no budget is spent there).
    const SLogicSubPath* pNodes = GetNodes();
    // Four nodes allow ten passes per call. Without nodes the count is 0 and the loop does not
    // run.
    int32_t iGuard = pNodes != nullptr ? static_cast<int32_t>(pNodes->m_Nodes.GetCount()) * 2 + 2 : 0;
    while (fBudget > kEpsilon && iGuard-- > 0) {
        const float fToNode = (m_vCurrentNode - m_vLookAhead).Length();
        if (fToNode > kEpsilon) {
            // With 70 to spend and the node 30 away, the point lands on the node and keeps 40; the
            // next pass then handles the node.
            const float fStep = std::fmin(fBudget, fToNode);
            m_vLookAhead = Towards(m_vLookAhead, m_vCurrentNode, fStep);
            fBudget -= fStep;
            if (fBudget <= kEpsilon) break;
            continue;
        }
        if (!m_bPathLookAheadOverNextSegment || !m_bHasNextNode) {
            // The point may not go past this node yet, so it waits until the platform itself is
            // close enough. When it may look over the next segment, the node counts as reached as
            // soon as the point gets there, with the platform still on its way.
            if ((m_vCurrentNode - m_pOwner->GetPosition()).Length() > m_fTargetReachedDistance) break;
            // Ends the loop after this node, so the point enters the next segment in a later call.
            fBudget = 0.0f;
        }
        if (m_fOnNodeReachedFreezeTime > kEpsilon) {
            // Update tests the freeze time again after this call, so the platform does not move in
            // the step that sets it.
            SetVelocity(CVector3D());
            m_fFreezeTime = m_fOnNodeReachedFreezeTime;
        }
        if (bRaiseEvents) {
            if (CScriptComponent* pScript = ScriptOf(m_pOwner)) {
                const SLogicSubPath* pPath = GetNodes();
                const int32_t iCount = pPath != nullptr ? static_cast<int32_t>(pPath->m_Nodes.GetCount()) : 0;
                // Sent before AdvanceNode, while m_iCurrentNode is still the node that was
                // reached.
                pScript->CallNamespaceFunction("OnNodeReached", "siib", m_pOwner->GetName().CStr(), m_iCurrentNode,
                                               iCount, m_bHasNextNode);
            }
        }
        if (!m_bHasNextNode) break;
        if (!AdvanceNode()) break;
    }
}

// ---- Update

void CMovingPlatform::Update(float fStep) {
    CComponent::Update(fStep);
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity& entity = *m_pOwner;
    // Must come before UpdateMoveSound, which reads this speed. It is the velocity left by the
    // previous step, as this step's steering comes later.
    SetSpeed(GetFrameVelocity().Length());
    UpdateMoveSound(fStep);
    m_vPreviousPosition = entity.GetPosition();
    m_vPreviousDirection = entity.GetDirection();
    // The displacement starts from the extra part; path movement is added to it below, and the
    // passengers get the sum.
    m_vFrameDisplacement = m_vExtraDisplacement;

    if (m_fFreezeTime >= kEpsilon) {
        m_fFreezeTime -= fStep;
    } else if (!m_sPathName.IsEmpty()) {
        // Tested only when no node follows. The platform stops where it is, within the reached
        // distance, without being snapped onto the node, and the empty name keeps this branch from
        // running again.
        if (!m_bHasNextNode && (m_vCurrentNode - entity.GetPosition()).Length() <= m_fTargetReachedDistance) {
            m_sPathName = "";
            SetVelocity(CVector3D());
        } else {
            AdvanceLookAhead(true);
            const CVector3D d = m_vLookAhead - entity.GetPosition();
            const float fDistance = d.Length();
            if (fDistance > m_fTargetReachedDistance && m_fFreezeTime < kEpsilon) {
                // No time to slow over: arrive at full speed.
                const float fSlowSpeed =
                    m_fMaxTimeToReachTarget > 0.0f ? fDistance / m_fMaxTimeToReachTarget : m_fMaxSpeed;
                // Slows down only when no node follows. With 0.5 s to reach the target, a distance
                // of 60 gives a speed of 120; a distance of 200 would give 400 and is cut to a
                // maximum of 300.
                const float fDesired = m_bHasNextNode ? m_fMaxSpeed : std::fmin(fSlowSpeed, m_fMaxSpeed);
                const CVector3D vDesired = d * (fDesired / fDistance);
                const CVector3D vChange = vDesired - GetFrameVelocity();
                const float fChange = vChange.Length();
                // A step of 0 changes no velocity.
                if (fChange > kEpsilon && fStep > 0.0f) {
                    // Limits the acceleration: a change of 300 within 0.02 s would need 15000, so
                    // with a maximum of 500 the velocity changes by just 10 in this step.
                    const float fRate = std::fmin(fChange / fStep, m_fMaxAccel);
                    SetVelocity(GetFrameVelocity() + vChange * (fRate * fStep / fChange));
                }
                m_vFrameDisplacement += GetFrameVelocity() * fStep;
                if (!IsNearZero(m_vFrameDisplacement, kEpsilon)) {
                    const CVector3D vTo = m_vPreviousPosition + m_vFrameDisplacement;
                    entity.StorePosition(vTo);
                    // A culled collision is left behind here; SetCollisionCulled moves it to the
                    // platform when it becomes active again.
                    if (m_bCulled == 0) {
                        if (auto* pCollision = CScenarioCollisionComponent::GetOf(&entity))
                            pCollision->SetPosition(vTo, false);
                    }
                }
            }
        }
    }
    // Runs for a frozen or pathless platform too, since the extra displacement still has to reach
    // the passengers.
    CarryAttached(m_vFrameDisplacement);
    UpdateForPlayer();
}

void CMovingPlatform::SetCollisionCulled(bool bCulled) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_bCulled = bCulled ? 1 : 0;
    CScenarioCollisionComponent* pCollision = CScenarioCollisionComponent::GetOf(m_pOwner);
    if (pCollision == nullptr) return;  // a platform without collision of its own
    pCollision->SetActive(!bCulled);
    // Catches up with the movement Update did not pass on while the collision was culled.
    if (!bCulled) pCollision->SetPosition(m_pOwner->GetPosition(), false);
}

void CMovingPlatform::UpdateForPlayer() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CEntity* pPlayer = IEntityRegistry::Get().GetPlayer();
    if (pPlayer == nullptr) return;  // no player: no tilt, no culling
    const CVector3D& vAt = m_pOwner->GetPosition();
    if (m_bOutOfRailRotation) {
        // A depth difference of 305 gives (305 - 260) / 90 = 0.5, half the tilt; the clamp keeps
        // it flat up to 260 and full from 350.
        float f = (std::fabs(pPlayer->GetPosition().z - vAt.z) - kTiltStart) / kTiltRange;
        f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
        m_pOwner->SetDirection(CVector3D(f * kTiltAngle, 0.0f, 0.0f));
    }
    if (!m_bLogicLOD) return;
    // A platform with passengers keeps its collision wherever the player is.
    bool bNear = !m_lAttached.IsEmpty();
    if (!bNear) {
        const CVector3D& p = pPlayer->GetPosition();
        const float dx = p.x - vAt.x;
        const float dy = p.y - vAt.y;
        bNear = dx * dx + dy * dy < kNearSquaredDistance;
        if (!bNear) {
            // The collision's own place is tested as well, because it can differ from the
            // entity's, for instance after the platform moved while culled.
            if (const CScenarioCollisionComponent* pCollision = CScenarioCollisionComponent::GetOf(m_pOwner)) {
                const CVector3D c = pCollision->GetTransform().GetTranslation();
                const float cx = p.x - c.x;
                const float cy = p.y - c.y;
                bNear = cx * cx + cy * cy < kNearSquaredDistance;
            }
        }
    }
    const bool bCulled = !bNear;
    // Acts only on a change, so the collision is not switched again every step.
    if (bCulled != (m_bCulled != 0)) SetCollisionCulled(bCulled);
}

// ---- Move sound

void CMovingPlatform::StopMoveSound() {
    CEntity* pChild = m_pMoveSound.Get();
    // The reference is dropped before the checks, so repeated calls, such as those from each slow
    // step, find nothing more to stop.
    m_pMoveSound.Reset();
    if (pChild == nullptr || m_pOwner == nullptr) return;  // none playing
    m_pOwner->StopPositionalSound(pChild, m_fMoveSoundStopFade);
}

void CMovingPlatform::UpdateMoveSound(float /*fStep*/) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const float fSpeed = std::fabs(GetSpeed());
    // This is 0 at kSoundSpeed and 1 at twice that, so the volume grows from silence: one and a
    // half times the threshold gives half of m_fMoveSoundVolume.
    const float x = (fSpeed - kSoundSpeed) / kSoundSpeed;
    if (x <= 0.0f) {
        StopMoveSound();
        return;
    }
    if (m_sMoveSound.IsEmpty()) return;
    const float fVolume = x * m_fMoveSoundVolume;
    CEntity* pChild = m_pMoveSound.Get();
    // Made once and then adjusted in later steps. If the emitter has gone, the weak reference is
    // empty and a new one is made.
    if (pChild == nullptr) {
        pChild = m_pOwner->CreatePositionalSound(m_sMoveSound, fVolume, 1.0f, m_fMoveSoundNear, m_fMoveSoundFar,
                                                 CRntString(""), false, m_fMoveSoundStartFade, m_fMoveSoundStopFade);
        m_pMoveSound.Assign(pChild != nullptr ? pChild->GetWeakRefTarget() : nullptr);
    }
    CPositionalSoundComponent* pSound = CPositionalSoundComponent::GetOf(pChild);
    if (pSound == nullptr) return;  // the emitter class is not there
    // The raw speed scales the pitch range; the mixer keeps the instance within its own range.
    const float fPitch = m_fMoveSoundMinPitch + fSpeed * (m_fMoveSoundMaxPitch - m_fMoveSoundMinPitch);
    pSound->SetVolume(fVolume);
    pSound->SetPitch(fPitch);
    // The playing loop is set directly too, when there is one, so it follows the speed in this
    // step.
    if (sound::ISoundActor* pActor = pSound->GetLoopActor()) {
        pActor->SetVolume(fVolume);
        pActor->SetPitch(fPitch);
    }
}
