/*
 * Creates the head entity before play, limits X after each enemy step and answers the AI's queries
 * with segment tests in the scenario. The head is held by a weak reference, so it may disappear
 * before the reaver does. Replies are written over the parameters of the message that asked.
 */
#include "game/components/movement/enemies/ReaverMovement.h"

#include <strings.h>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/objects/hazards/ReaverHeadMovement.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityRegistry.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/scenario/Scenario.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;

DEFINE_TYPE(CReaverMovement) {}

CReaverMovement::~CReaverMovement() { m_Head.Reset(); }

void CReaverMovement::PreBeginPlay() {
    CEnemyMovement::PreBeginPlay();
    CCharClassManager* pClasses = CCharClassManager::GetInstance();
    CCharClass* pClass = pClasses->FindCharClass(CRntString(kHeadClass));
    // A level without the head's class has reavers without heads.
    if (pClass == nullptr) return;
    CEntity* pHead = pClasses->CreateEntityFromClass(true, CRntString(kHeadName), pClass, true, true, false);
    PROJECT_GUARD(pHead != nullptr, "movement");
    m_Head.Assign(pHead->GetWeakRefTarget());
    // Without a current scenario the head still exists and follows the bone, but is added to none.
    if (CScenario* pScenario = IEntityRegistry::Get().GetScenario()) pScenario->AddEntity(pHead);
    if (CReaverHeadMovement* pHeadMovement =
            CReaverHeadMovement::From(pHead->GetComponentOfClass(CRntString("MOVEMENT"), "CReaverHeadMovement")))
        pHeadMovement->FollowEntityNode(m_pOwner->GetName(), CRntString(kHeadBone));
    // The head is lit as the reaver is (either may lack a model).
    const CModelUpdaterComponent* pOwnModel = CModelUpdaterComponent::Of(m_pOwner);
    CModelUpdaterComponent* pHeadModel = CModelUpdaterComponent::Of(pHead);
    // The light group is copied only when the reaver's model is there to take it from.
    if (pOwnModel != nullptr && pHeadModel != nullptr && pOwnModel->GetModel() != nullptr) {
        pHeadModel->SetLightGroup(pOwnModel->GetLightGroup());
    }
    // Enabled only after the bone and the light group are set, and left invisible at first.
    pHead->SetComponentsEnabled(true);
    pHead->SetComponentsVisible(false);
}

void CReaverMovement::Update(float fStep) {
    CEnemyMovement::Update(fStep);
    CVector3D vPosition = m_pOwner->GetPosition();
    if (vPosition.x < kMinX) {
        // Only X is corrected: -1450 becomes -1400, while Y and Z keep what the step gave them.
        vPosition.x = kMinX;
        m_pOwner->StorePosition(vPosition);
    }
}

void CReaverMovement::ComputeDisplacement(CVector3D& vOut, const CVector3D& vFrom, float fStep) {
    if (m_pOwner->GetCurrentTarget() != nullptr) {
        CEnemyMovement::ComputeDisplacement(vOut, vFrom, fStep);
    } else {
        // Returning the start position keeps the reaver in place, even if its navigation has a
        // path.
        vOut = vFrom;
    }
}

// A value of exactly 0 counts as -1, so the sign is never 0 and the reaches built on it never
// vanish.
float CReaverMovement::YawSign() const { return m_pOwner->GetDirection().y > 0.0f ? 1.0f : -1.0f; }

int32_t CReaverMovement::OnMessage(SComponentMessage& message) {
    const char* pName = message.m_sName.CStr();
    if (pName == nullptr || message.m_uDirection != E_MESSAGE_QUERY) return CEnemyMovement::OnMessage(message);
    // The names match in any letter case; other queries, and messages that are not queries, go to
    // the base.
    const bool bStopRunning = strcasecmp(pName, "ShouldStopRunning") == 0;
    const bool bRunGrab = strcasecmp(pName, "CanDoRunGrab") == 0;
    const bool bStrafe = strcasecmp(pName, "CanStrafe") == 0;
    if (!bStopRunning && !bRunGrab && !bStrafe) return CEnemyMovement::OnMessage(message);

    CRntFile& params = message.m_Parameters;
    const CVector3D& vPosition = m_pOwner->GetPosition();
    const float s = YawSign();
    // Outside a scenario nothing is in the way.
    CScenario* pScenario = m_pOwner->GetScenario();
    bool bAnswer = false;
    // Strafing is answered without a target. The other two queries need both a target and a
    // scenario, and otherwise keep the answer false.
    if (bStrafe) {
        float fDistance = 0.0f;
        params.Seek(0, 0);
        // The remaining size is checked before reading, so a message too short for the distance
        // fails and gets no reply.
        if (params.GetSize() - params.GetCursor() < sizeof(float) ||
            params.ReadFormat("f", &fDistance) != sizeof(float))
            return E_MESSAGE_FAILED;
        // The distance carries its own sign along X and is not turned by the yaw. True means no
        // wall was found on the way.
        bAnswer = pScenario == nullptr ||
                  pScenario->SegmentTestWallAny(vPosition, vPosition + CVector3D(fDistance, 0.0f, 0.0f), kWallThreshold,
                                                nullptr, nullptr) == nullptr;
    } else if (m_pOwner->GetCurrentTarget() != nullptr && pScenario != nullptr) {
        if (bStopRunning) {
            // With a yaw sign of +1 and X at 200, the segment runs to 1700; a hit makes the answer
            // true.
            bAnswer = pScenario->SegmentTestAll(vPosition, vPosition + CVector3D(kStopRunningReach * s, 0.0f, 0.0f),
                                                nullptr) != nullptr;
        } else {
            // Subtracted below, so it points behind: a radius of 60 gives 760, and with a sign of
            // +1 the segment from X 200 ends at -560. Here finding a wall gives true.
            const float fReach = (m_pOwner->GetRadius() + kRunGrabReach) * s;
            bAnswer = pScenario->SegmentTestWallAny(vPosition, vPosition - CVector3D(fReach, 0.0f, 0.0f),
                                                    kWallThreshold, nullptr, nullptr) != nullptr;
        }
    }
    // Rewinds so that the reply starts at the beginning, over the distance that "CanStrafe" has
    // just read.
    params.Seek(0, 0);
    return params.WriteFormat("b", bAnswer ? 1 : 0) > 0 ? E_MESSAGE_HANDLED : E_MESSAGE_FAILED;
}
