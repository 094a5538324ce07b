// The electric ray puzzle: roles, the emitter's items, its states, the trace and the drawing.
#include "game/components/objects/puzzles/PuzzleRayComponent.h"

#include <strings.h>

#include <cmath>
#include <cstring>

#include "base/file/RntFile.h"
#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "base/math/Angles.h"
#include "base/math/Box.h"
#include "base/math/Intersection.h"
#include "base/math/Matrix4x4.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "engine/facade/Engine.h"
#include "engine/items/effects/ParticleSystemEffect.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/spatial/Sphere.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/world/fx/FXAttachmentModelNode.h"
#include "game/world/fx/FXPoolManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::global::CStrId;
using base::math::CVector3D;
using engine::items::effect::CParticleSystemEffect;
using engine::items::model::CSkeletalModel;

// Traces an electric ray from an emitter over mirrors and reflector boxes and draws it with a
// fixed set of stretched models. SetParams chooses the role and builds the items for an emitter; a
// message changes its state and Update advances it. Trace fills m_Nodes by calling RayStep until
// the ray ends, each node holding where the ray arrives and where it leaves again. Draw joins one
// node's departure to the next node's arrival, up to m_iShownSegments. Sensors are told only by
// the traces of the fully switched-on state.
DEFINE_TYPE(CPuzzleRayComponent) {}

namespace {

// The index of a name is stored as the role, so the order must match the role values, and the
// bound 3 in RoleOfName must match the length.
const char* const kRoleNames[] = {"Emitter", "Sensor", "ReflectorBox"};
const char* const kTextureFolders[] = {"system/fx/textures/", "system/engine/models/textures/"};

// The role of the name (length first, then without letter case); -1 for none.
int32_t RoleOfName(const char* szName) {
    const size_t uLength = std::strlen(szName);
    for (int32_t i = 0; i < 3; ++i) {
        if (std::strlen(kRoleNames[i]) == uLength && strcasecmp(kRoleNames[i], szName) == 0) return i;
    }
    return -1;
}

// The script state's value rounded (plus 0.5, truncated); values beyond the integers are clamped.
int32_t RoundState(float fValue) {
    // The sum is formed in double, which holds both integer limits exactly, so the comparisons
    // below are exact too. 1.4 becomes 1.9 and gives 1; 1.5 becomes 2.0 and gives 2.
    const double dRounded = std::trunc(static_cast<double>(fValue) + 0.5);
    if (!(dRounded > -2147483648.0)) return INT32_MIN;  // NaN included
    if (dRounded > 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(dRounded);
}

}  // namespace

CPuzzleRayComponent::CPuzzleRayComponent() = default;

// Harmless after an earlier release, because ReleaseItems empties the arrays it walks.
CPuzzleRayComponent::~CPuzzleRayComponent() { ReleaseItems(); }

CPuzzleRayComponent* CPuzzleRayComponent::Of(const CEntity* pEntity) {
    return pEntity != nullptr ? pEntity->GetComponent<CPuzzleRayComponent>(CRntString("PUZZLERAY")) : nullptr;
}

void CPuzzleRayComponent::SetParams(CRntFile& params) {
    CComponent::SetParams(params);
    if (params.GetCursor() < params.GetSize()) {
        char acName[CRntFile::kTextFieldSize] = {};
        params.ReadFormat("s", acName);
        acName[CRntFile::kTextFieldSize - 1] = '\0';
        // An unknown name leaves the role.
        const int32_t iRole = RoleOfName(acName);
        if (iRole >= 0) m_iRole = iRole;
    }
    // Only an emitter owns models and effects. The test uses the stored role, so parameters
    // without a role name still rebuild the items of an existing emitter.
    if (m_iRole == E_ROLE_EMITTER) BuildItems();
}

int32_t CPuzzleRayComponent::OnMessage(SComponentMessage& message) {
    if (message.m_uDirection != E_MESSAGE_SET || message.m_sName != "SetRayEmitterState")
        return CComponent::OnMessage(message);
    float fValue = 0.0f;
    // Sensors and reflector boxes accept the message and ignore it.
    if (m_iRole != E_ROLE_EMITTER || message.m_Parameters.ReadFormatFromStart("f", &fValue) == 0)
        return E_MESSAGE_HANDLED;
    const int32_t iState = RoundState(fValue);
    // Without this, a script repeating the same state would restart the step timer each time and
    // the ray would never grow or shrink.
    if (iState == m_iState) return E_MESSAGE_HANDLED;
    m_iState = iState;
    // The nodes and the shown count stay as they are, so the last traced path is taken back from
    // its far end.
    if (iState == E_EMITTER_SWITCHING_OFF) {
        m_fStepTimer = kSwitchStepTime;
    } else if (iState == E_EMITTER_SWITCHING_ON) {
        // The path must exist before EmitterStep counts up to it. Sensors are not told yet, as the
        // ray has not visibly reached them.
        Trace(false);
        m_fStepTimer = kSwitchStepTime;
    }
    return E_MESSAGE_HANDLED;
}

void CPuzzleRayComponent::SetEnabled(bool bEnabled) {
    CComponent::SetEnabled(bEnabled);
    // Draw loops over the segment models, so with the arrays emptied here it has nothing left to
    // place.
    if (!bEnabled) ReleaseItems();
}

void CPuzzleRayComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    if (m_iRole == E_ROLE_EMITTER) EmitterStep(fElapsed);
}

// ---- Items

void CPuzzleRayComponent::BuildItems() {
    // New parameters replace the items of earlier ones.
    ReleaseItems();
    m_Nodes.Resize(kMaxSegments);
    // Trace fills at most kMaxSegments nodes, the start plus one for each of its kMaxSegments - 1
    // steps, so the size set just before is the most it needs.
    m_Nodes.Resize(0);
    m_SegmentModels.Resize(kMaxSegments);
    m_EndEffects.Resize(kMaxSegments);
    base::res::CResManager* pResources = base::res::CResManager::GetInstance();
    // The folders have to be on the search path while the items below are created. Both loops run
    // over the same array, so as many paths are popped as were pushed.
    for (const char* szFolder : kTextureFolders) pResources->PushSearchPath(CStrId(szFolder));
    CEngine* pEngine = CEngine::GetInstance();
    CFXPoolManager* pPools = CFXPoolManager::GetInstance();
    for (int32_t i = 0; i < kMaxSegments; ++i) {
        CSkeletalModel* pModel = pEngine->CreateSkeletalModel(kSegmentModelPath);
        // A model or effect the data lacks stays null: that segment is not drawn.
        if (pModel != nullptr) {
            pEngine->AddItemToSceneSlot(pModel, 0);
            // Draw places these two nodes in world space, one at each end of the segment, which
            // stretches the model between them.
            pModel->SetNodeLocked(CStrId("DC_Start"), true);
            pModel->SetNodeLocked(CStrId("DC_End"), true);
            pModel->SetBoundingSphere(engine::spatial::CSphere(CVector3D(), 0.0f));
        }
        CParticleSystemEffect* pEffect = pEngine->CreateParticleSystemEffect(kEndEffectPath);
        if (pEffect != nullptr) {
            pEngine->AddItemToSceneSlot(pEffect, 0);
            if (pModel != nullptr) {
                // The effect rides on the model's end node without an offset, so Draw only has to
                // move the model and switch the effect's visibility.
                CFXAttachment* pAttachment = base::mem::New<CFXAttachmentModelNode>(
                    base::mem::E_ALLOC_LOGIC, pEffect, static_cast<engine::items::IPlaceableItem*>(pModel), "DC_End",
                    CVector3D(), CVector3D());
                if (pAttachment != nullptr) pPools->AddAttachment(pAttachment);
            }
        }
        // Null entries are stored as well, to keep model, effect and node of a segment at the same
        // index.
        m_SegmentModels[i] = pModel;
        m_EndEffects[i] = pEffect;
    }
    for (size_t i = 0; i < std::size(kTextureFolders); ++i) pResources->PopSearchPath();
}

void CPuzzleRayComponent::ReleaseItems() {
    // At shut-down the engine and the pools may be gone already, and their items with them.
    CEngine* pEngine = CEngine::GetInstancePtr();
    // GetInstancePtr is used instead of GetInstance because this also runs from the destructor,
    // when either object may no longer exist.
    CFXPoolManager* pPools = CFXPoolManager::GetInstancePtr();
    for (CParticleSystemEffect* pEffect : m_EndEffects) {
        if (pEffect == nullptr) continue;
        // The attachment goes first, so that nothing is left riding on a destroyed model.
        if (pPools != nullptr) pPools->RemoveAttachments(pEffect);
        if (pEngine != nullptr) pEngine->DestroyItem(pEffect);
    }
    for (CSkeletalModel* pModel : m_SegmentModels) {
        if (pModel != nullptr && pEngine != nullptr) pEngine->DestroyItem(pModel);
    }
    m_EndEffects.Resize(0);
    m_SegmentModels.Resize(0);
    m_Nodes.Resize(0);
}

// ---- Tracing

int32_t CPuzzleRayComponent::RayStep(CVector3D& d, CVector3D& a, CVector3D& b, bool bTellSensors) {
    // On entry d is the direction and b the point the ray leaves from. On return a is where it
    // arrived, b where it leaves next and d the new direction; without a scenario all three are
    // unchanged.
    PROJECT_ASSERT(m_pOwner != nullptr);
    IEntityRegistry& registry = IEntityRegistry::Get();
    CScenario* pScenario = registry.GetScenario();
    if (pScenario == nullptr) return E_RAY_NO_SCENARIO;  // outside a scenario
    CVector3D vHit;
    CVector3D vNormal;
    // The test starts one direction length ahead of b, so that the ray does not at once hit the
    // mirror or box it is leaving.
    CScenarioPoly* pPolygon = pScenario->SegmentTestPolyList(&pScenario->GetPolygons(), kRayMask, b + d,
                                                             b + d * kRayLength, true, &vHit, &vNormal);
    CVector3D vEnd = b + d * kRayLength;
    int32_t iResult = E_RAY_NOTHING;
    CEntity* pHitEntity = nullptr;
    const CPuzzleRayComponent* pHitRay = nullptr;
    if (pPolygon != nullptr) {
        // Depth is taken from the starting point, not from the hit, which keeps the whole path in
        // the plane of the ray's start.
        vEnd = CVector3D(vHit.x, vHit.y, b.z);
        iResult = (pPolygon->GetFlags() & CScenarioPoly::E_FLAG_REFLECT_ELECTRICITY_RAY) != 0 ? E_RAY_REFLECTIVE
                                                                                              : E_RAY_PLAIN;
        if (!pPolygon->GetCollisionID().IsEmpty()) {
            pHitEntity = registry.FindEntity(pPolygon->GetCollisionID());
            pHitRay = Of(pHitEntity);
            if (iResult == E_RAY_REFLECTIVE && pHitRay != nullptr && pHitRay->GetRole() == E_ROLE_REFLECTOR_BOX)
                iResult = E_RAY_REFLECTOR_BOX;
        }
    }
    if (CEntity* pPlayer = registry.GetPlayer()) {
        CVector3D vCross;
        // Tested only up to the polygon hit, so a player behind a wall does not interrupt the ray,
        // while one in front replaces the wall as its end.
        if (base::math::IntersectSegmentSphere(b, vEnd, pPlayer->GetPosition(), pPlayer->GetRadius(), &vCross)) {
            vEnd = vCross;
            iResult = E_RAY_PLAYER;
            // The player between the emitter and a sensor tells nobody.
            pHitEntity = pPlayer;
            pHitRay = nullptr;
        }
    }
    // A non-null pHitRay implies a non-null pHitEntity, since Of returns null for null. While the
    // emitter is on this call repeats with every update, so the script function must cope with
    // repeated hits.
    if (bTellSensors && pHitRay != nullptr && pHitRay->GetRole() == E_ROLE_SENSOR) {
        auto* pScript = pHitEntity->GetCachedComponentAs<CScriptComponent>(E_CACHED_SCRIPT);
        if (pScript != nullptr && !pScript->GetLuaNamespace().IsEmpty()) {
            pScript->CallNamespaceFunction("OnHitByPuzzleElectricRay", "ss", m_pOwner->GetName().CStr(),
                                           pHitEntity->GetName().CStr());
        }
    }
    // A ray that ends here arrives and leaves at the same point; the two cases below move only the
    // departure.
    a = b = vEnd;
    if (iResult == E_RAY_REFLECTIVE) {
        PROJECT_ASSERT(pPolygon != nullptr);
        // The ray leaves from the middle of the mirror wherever it struck, so small shifts of the
        // hit do not shift the rest of the path.
        b.x = (pPolygon->GetBoundsMin().x + pPolygon->GetBoundsMax().x) * 0.5f;
        b.y = (pPolygon->GetBoundsMin().y + pPolygon->GetBoundsMax().y) * 0.5f;
        const CVector3D& n = pPolygon->GetPlane().m_vNormal;
        // Mirrors d at the plane, which needs a normal of unit length. For d (1, 0, 0) and n
        // (-0.707, 0.707, 0) the product is -0.707, and the result is (0, 1, 0): a ray going right
        // turns upwards.
        d = d - n * (2.0f * d.Dot(n));
    } else if (iResult == E_RAY_REFLECTOR_BOX) {
        PROJECT_ASSERT(pHitEntity != nullptr);
        const base::math::CBox box = pHitEntity->GetBoundingBox();
        const CVector3D vCentre = (box.m_vMin + box.m_vMax) * 0.5f;
        b.x = vCentre.x;
        // For a direction of unit length this means less than 30 degrees from the horizontal. Such
        // a ray leaves through the middle of the top, straight up.
        if (std::fabs(d.y) < 0.5f) {
            b.y = box.m_vMax.y;
            d = CVector3D(0.0f, 1.0f, 0.0f);
        } else {
            // A steep ray leaves sideways, where the box faces, so turning the box steers it.
            d = base::math::RotateByEulerAngles(CVector3D(1.0f, 0.0f, 0.0f), pHitEntity->GetDirection());
            // Halfway between centre and top: a box from 0 to 100 has its centre at 50 and sends
            // the ray out at 75, from the side face d points to.
            b.y = (box.m_vMax.y + vCentre.y) * 0.5f;
            b.x = d.x >= 0.0f ? box.m_vMax.x : box.m_vMin.x;
        }
    }
    return iResult;
}

void CPuzzleRayComponent::Trace(bool bTellSensors) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    m_Nodes.Resize(0);
    const CVector3D vStart = m_pOwner->GetPosition();
    CVector3D d = base::math::RotateByEulerAngles(CVector3D(0.0f, 0.0f, 1.0f), m_pOwner->GetDirection());
    // The first node is the emitter itself, arrival and departure alike, so the node array is
    // never empty after a trace.
    m_Nodes.PushBack(SRayNode{vStart, vStart});
    CVector3D a = vStart;
    CVector3D b = vStart;
    // The bound also ends a ray caught between mirrors that keep sending it back to each other.
    for (int32_t i = 1; i < kMaxSegments; ++i) {
        const int32_t iResult = RayStep(d, a, b, bTellSensors);
        if (iResult == E_RAY_REFLECTIVE) {
            // The segment arriving at the mirror meets its centre square to the outgoing ray.
            CVector3D& vPrevious = m_Nodes[m_Nodes.GetCount() - 1].m_vDeparture;
            // d is already the outgoing direction. The previous departure slides along it until it
            // is level with the mirror's centre: for d (0, 1, 0), a centre at y 120 and a
            // departure at y 100, it moves up to 120 and the arriving segment runs level.
            vPrevious = vPrevious + d * (d.Dot(b) - d.Dot(vPrevious));
            a = b;
        }
        // A missing scenario adds no node, as RayStep then set no end point. A ray that hits
        // nothing still gets one, at its full length.
        if (iResult != E_RAY_NO_SCENARIO) m_Nodes.PushBack(SRayNode{a, b});
        if (iResult != E_RAY_REFLECTIVE && iResult != E_RAY_REFLECTOR_BOX) break;
    }
}

// ---- Emitter

void CPuzzleRayComponent::EmitterStep(float fElapsed) {
    const int32_t iNodes = static_cast<int32_t>(m_Nodes.GetCount());
    switch (m_iState) {
        case E_EMITTER_ON:
            Trace(true);
            // Counted again after the trace, because the path can change length with each update
            // as boxes or the player move.
            m_iShownSegments = static_cast<int32_t>(m_Nodes.GetCount());
            m_fStepTimer = -1.0f;
            break;
        case E_EMITTER_SWITCHING_ON:
            // One more segment each time the step timer runs out.
            m_fStepTimer -= fElapsed;
            if (m_fStepTimer > 0.0f) break;
            ++m_iShownSegments;
            // Starting from none shown, a path of four nodes needs four expiries: the first three
            // restart the timer, the fourth sets the state to on, and the next update traces again
            // and tells the sensors.
            if (m_iShownSegments >= iNodes) {
                m_iShownSegments = iNodes;
                m_iState = E_EMITTER_ON;
            } else {
                // The timer restarts in full without carrying over surplus time, so a long frame
                // still adds just one segment.
                m_fStepTimer = kSwitchStepTime;
            }
            break;
        case E_EMITTER_SWITCHING_OFF:
            m_fStepTimer -= fElapsed;
            if (m_fStepTimer > 0.0f) break;
            --m_iShownSegments;
            // From three shown segments the count goes to 2 and 1, each restarting the timer, then
            // to 0, which turns the emitter off.
            if (m_iShownSegments < 1) {
                m_iShownSegments = 0;
                m_iState = E_EMITTER_OFF;
            } else {
                m_fStepTimer = kSwitchStepTime;
            }
            break;
        default:
            // The off state and values without a case of their own end here and show nothing.
            m_iShownSegments = 0;
            m_fStepTimer = -1.0f;
            break;
    }
    Draw();
}

void CPuzzleRayComponent::Draw() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CVector3D vStart = m_pOwner->GetPosition();
    const CVector3D vScale(1.0f, 1.0f, 1.0f);
    // A count shown from an earlier, longer trace draws only the nodes there are.
    const uint32_t uShown = m_iShownSegments > 0 ? static_cast<uint32_t>(m_iShownSegments) : 0u;
    // Runs over all models, not just the shown ones, so that segments left from a longer path are
    // hidden.
    for (uint32_t i = 0; i < m_SegmentModels.GetCount(); ++i) {
        CSkeletalModel* pModel = m_SegmentModels[i];
        CParticleSystemEffect* pEffect = i < m_EndEffects.GetCount() ? m_EndEffects[i] : nullptr;
        const bool bShown = i < uShown && i < m_Nodes.GetCount();
        if (bShown) {
            const SRayNode& node = m_Nodes[i];
            // Points from the arrival back to the start, and both end nodes share the angles made
            // from it. A segment running towards positive x gives v (-1, 0, 0), so pitch 0 and yaw
            // -90 degrees.
            const CVector3D v = (vStart - node.m_vArrival).GetNormalized();
            const CVector3D vAngles(std::atan2(-v.y, std::sqrt(v.x * v.x + v.z * v.z)), std::atan2(v.x, v.z), 0.0f);
            if (pModel != nullptr) {
                base::math::CMatrix4x4 matrix;
                matrix.Compose(vStart, vAngles, vScale);
                pModel->SetNodeWorldMatrix(CStrId("DC_Start"), matrix);
                matrix.Compose(node.m_vArrival, vAngles, vScale);
                pModel->SetNodeWorldMatrix(CStrId("DC_End"), matrix);
            }
            // Done even when the model is null, so the segments after a missing one still start in
            // the right place.
            vStart = node.m_vDeparture;
        }
        if (pModel != nullptr) pModel->SetVisible(bShown);
        if (pEffect != nullptr) pEffect->SetVisible(bShown);
    }
}
