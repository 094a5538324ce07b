// CNecromancerAIComponent: siblings, the fight's start and stage, the update,
// the lists of summoned entities and the combat camera.
#include "game/components/enemies/necromancer/NecromancerAIComponent.h"

#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "base/log/Assert.h"
#include "game/components/camera/CameraComponent.h"
#include "game/components/camera/controllers/CombatCameraCtrl.h"
#include "game/components/enemies/necromancer/NecromancerSealRingComponent.h"
#include "game/components/enemies/skeleton/NonDeadAIComponent.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/components/script/ScriptComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/flow/GameManager.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/services/WorldServices.h"
#include "game/world/teams/TeamManager.h"

using base::global::CRntString;
using base::math::CVector3D;

// Runs the boss's side of the fight: it resumes the stage stored in the game blackboard, reports
// to the script when the last will-o'-the-wisp is gone, and keeps the lists of summoned entities.
// The lists hold references that can turn null, so each walk tests them, and the two alive counts
// also empty a list with nothing left in it. BindSiblings has to run before the getters return
// anything. LeaveCombatCamera takes the boss off the combat camera at freeze and again at
// destruction.
DEFINE_TYPE(CNecromancerAIComponent) {}

namespace {

void Rebind(CAIComponent::TComponentPtr& ref, const CEntity& owner, const char* pKey, const CType* pType,
            const char* pClassName = nullptr) {
    // A reference that is still live is kept, so binding again only fills the gaps.
    if (ref.Get() != nullptr) return;
    CComponent* pFound = pClassName != nullptr ? owner.GetComponentOfClass(CRntString(pKey), pClassName)
                                               : owner.GetComponentByName(pKey);
    // A component of the wrong type is treated as missing, which is what lets GetFX and
    // GetEnemyLife cast without a test of their own.
    if (pType != nullptr && !CTypedObject::IsA(pFound, pType)) pFound = nullptr;
    ref.Assign(pFound != nullptr ? pFound->GetWeakRefTarget() : nullptr);
}

// The camera entity's "COMBAT" controller when it is a combat camera, else null.
CCombatCameraCtrl* CombatCamera(CGameManager& manager) {
    CCameraComponent* pCamera = CCameraComponent::Of(manager.GetCamera());
    if (pCamera == nullptr) return nullptr;  // no game camera (tools, tests)
    // The cast rests on the class name given to the lookup, so the two must name the same class.
    return static_cast<CCombatCameraCtrl*>(pCamera->GetCtrlOfClass(CRntString("COMBAT"), "CCombatCameraCtrl"));
}

// An invoked creature counts while its undead AI is enabled and may rise again, else while its
// life is enabled and not dead.
bool CountsAsAlive(const CEntity& creature) {
    const CNonDeadAIComponent* pUndead = CNonDeadAIComponent::Of(&creature);
    // Tested before the life state, so a creature whose life reads dead still counts while it can
    // rise again.
    if (pUndead != nullptr && pUndead->IsEnabled() && pUndead->CanRiseAgain()) return true;
    const CLifeComponent* pLife = CLifeComponent::Of(&creature);
    return pLife != nullptr && pLife->IsEnabled() && pLife->GetLifeState() != CLifeComponent::E_LIFE_DEAD;
}

void DestroyAll(CNecromancerAIComponent::TEntityList& list) {
    // Entities already gone read null and are skipped. The list is emptied only after the walk, so
    // the loop itself does not alter it.
    for (const auto& held : list) {
        if (CEntity* pEntity = held.Get()) pEntity->Destroy();
    }
    list.Clear();
}

}  // namespace

CNecromancerAIComponent::CNecromancerAIComponent() = default;

CNecromancerAIComponent::~CNecromancerAIComponent() { LeaveCombatCamera(); }

void CNecromancerAIComponent::OnFreeze() {
    CAIComponent::OnFreeze();
    // The entity's weak references read null once it is deleted, so the destructor's removal
    // would find nothing then.
    LeaveCombatCamera();
}

void CNecromancerAIComponent::LeaveCombatCamera() {
    // The game manager may be gone first at shut-down; a component never added has no owner.
    CGameManager* pManager = CGameManager::GetInstancePtr();
    if (pManager == nullptr || m_pOwner == nullptr) return;  // see above
    if (CCombatCameraCtrl* pCombat = CombatCamera(*pManager)) pCombat->RemoveForcedEntity(m_pOwner);
}

CNecromancerAIComponent* CNecromancerAIComponent::From(CComponent* pComponent) {
    return CTypedObject::IsA(pComponent, GetStaticType()) ? static_cast<CNecromancerAIComponent*>(pComponent) : nullptr;
}

CNecromancerAIComponent* CNecromancerAIComponent::Of(const CEntity* pEntity) {
    return pEntity != nullptr ? From(pEntity->GetComponentByName("AI")) : nullptr;
}

bool CNecromancerAIComponent::BindSiblings() {
    // Only the base's result is returned: a missing effect, seal ring or enemy life component does
    // not fail the binding, and users of those getters must expect null.
    const bool bBound = CAIComponent::BindSiblings();
    const CEntity& owner = *m_pOwner;
    Rebind(m_FX, owner, "FX", CFXComponent::GetStaticType());
    // Bound by class name with no type given, so Rebind does not check the type; GetSealRing does
    // that on each call.
    Rebind(m_SealRing, owner, "SEAL_RING", nullptr, kSealRingClass);
    Rebind(m_EnemyLife, owner, "LIFE", CEnemyLifeComponent::GetStaticType());
    return bBound;
}

CFXComponent* CNecromancerAIComponent::GetFX() const { return static_cast<CFXComponent*>(m_FX.Get()); }
CNecromancerSealRingComponent* CNecromancerAIComponent::GetSealRing() const {
    CComponent* pSealRing = static_cast<CComponent*>(m_SealRing.Get());
    return CTypedObject::IsA(pSealRing, CNecromancerSealRingComponent::GetStaticType())
               ? static_cast<CNecromancerSealRingComponent*>(pSealRing)
               : nullptr;
}
CEnemyLifeComponent* CNecromancerAIComponent::GetEnemyLife() const {
    return static_cast<CEnemyLifeComponent*>(m_EnemyLife.Get());
}

void CNecromancerAIComponent::PreBeginPlay() {
    CAIComponent::PreBeginPlay();
    // Hits may send the boss into the crazy life state.
    if (CEnemyLifeComponent* pLife = GetEnemyLife()) pLife->SetCrazyParamsGiven(true);
    // The boss starts without the scythe blade (nothing without a model).
    if (CModelUpdaterComponent* pModel = GetModelUpdater())
        pModel->SetMeshVisible(base::global::CStrId(kBladeMeshGroup), false);
}

void CNecromancerAIComponent::BeginPlay() {
    CAIComponent::BeginPlay();
    PROJECT_ASSERT(m_pOwner != nullptr);
    GetBlackboard().SetFloat(CRntString("DODGE"), CRntString("distance"), 0.0f);
    CGameManager& manager = CGameManager::Get();
    // Stays 0 when the section is absent, and neither branch below runs: the fight then starts
    // from its beginning.
    int32_t iStage = 0;
    if (auto* pElement = world::GetGameBlackboard().GetSections().Find(CRntString(kStageSection)))
        pElement->GetValue()->GetInt(CRntString("stage"), iStage);
    const char* pName = m_pOwner->GetName().CStr();
    if (iStage == 2) {
        // The stage number is also the preset index, here the third phase.
        SetBehaviorPreset(2, false, true);
        // Goes to the boss's own blackboard, not the game's. The seal ring state keeps a flag it
        // finds on entry, so this lets it take its success link without waiting for a ring.
        GetBlackboard().SetBool(CRntString("SEALRING"), CRntString("success"), true);
        CallLuaFunctionByName("CurrentScenario.OnNecromancerCutsceneBreakWeaponStart", "s", pName);
        CallLuaFunctionByName("CurrentScenario.OnNecromancerCutsceneBreakWeaponEnd", "s", pName);
    } else if (iStage == 1) {
        SetBehaviorPreset(1, false, true);
        CallLuaFunctionByName("CurrentScenario.OnNecromancerCutsceneSpiritEnd", "s", pName);
    }
    if (CCombatCameraCtrl* pCombat = CombatCamera(manager)) {
        pCombat->SetForcedRotationEntity(m_pOwner);
        CCameraComponent::Of(world::GetCamera())->ActivateCtrlByName(CRntString("COMBAT"), false);
    }
}

void CNecromancerAIComponent::Reset() {
    CAIComponent::Reset();
    m_iInvokedCount = 0;
}

void CNecromancerAIComponent::Update(float fElapsed) {
    CAIComponent::Update(fElapsed);
    CScriptComponent* pScript = GetScript();
    if (pScript == nullptr) return;  // the class may not give the entity this component
    const int32_t iCount = CountAliveWisps();
    // Reacts to the drop to zero, not to zero itself: counts of 2, 1, 0, 0 over four updates call
    // the script once, at the first 0.
    if (iCount != m_iLastWispCount && iCount == 0)
        pScript->CallNamespaceFunction("OnEndWillOTheWisp", "s", m_pOwner->GetName().CStr());
    // Stored after the comparison; storing it earlier would make the two counts equal and the end
    // would go unnoticed.
    m_iLastWispCount = iCount;
}

// ---- Summons (created by the summoning methods; see CallScriptMethod)

int32_t CNecromancerAIComponent::CountAliveInvoked() {
    int32_t iCount = 0;
    for (const auto& held : m_InvokedEntities) {
        const CEntity* pEntity = held.Get();
        if (pEntity != nullptr && CountsAsAlive(*pEntity)) ++iCount;
    }
    // Dead entries stay listed while at least one creature counts as alive and are dropped
    // together after that. KillInvokedEntities then no longer reaches them.
    if (iCount == 0) m_InvokedEntities.Clear();
    return iCount;
}

int32_t CNecromancerAIComponent::CountAliveWisps() {
    int32_t iCount = 0;
    for (const auto& held : m_Wisps) {
        // A wisp counts for as long as its entity exists; unlike the invoked creatures, its life
        // is not consulted.
        if (held.Get() != nullptr) ++iCount;
    }
    if (iCount == 0) m_Wisps.Clear();
    return iCount;
}

void CNecromancerAIComponent::CountInvokedBySide(float fX, int32_t& iRight, int32_t& iLeftOrAt) {
    iRight = 0;
    iLeftOrAt = 0;
    for (const auto& held : m_InvokedEntities) {
        const CEntity* pEntity = held.Get();
        if (pEntity == nullptr || !CountsAsAlive(*pEntity)) continue;
        // A creature exactly at fX counts as left, so the two results always add up to the number
        // alive.
        if (pEntity->GetPosition().x > fX) {
            ++iRight;
        } else {
            ++iLeftOrAt;
        }
    }
}

bool CNecromancerAIComponent::GetInvokedExtremes(CVector3D& vRightmost, CVector3D& vLeftmost) {
    bool bFound = false;
    for (const auto& held : m_InvokedEntities) {
        const CEntity* pEntity = held.Get();
        if (pEntity == nullptr || !CountsAsAlive(*pEntity)) continue;
        const CVector3D& vPosition = pEntity->GetPosition();
        // The first living creature sets both ends, because bFound is raised only after both
        // tests; x values of 300, 100 and 200 end as 300 and 100. With nobody alive the outputs
        // are left untouched and the result is false.
        if (!bFound || vPosition.x > vRightmost.x) vRightmost = vPosition;
        if (!bFound || vPosition.x < vLeftmost.x) vLeftmost = vPosition;
        bFound = true;
    }
    return bFound;
}

void CNecromancerAIComponent::KillInvokedEntities() {
    DestroyAll(m_InvokedEntities);
    // The counter goes back together with the list, so both describe the same empty group.
    m_iInvokedCount = 0;
    // Comes last, so the attackers are shared out again after the creatures have been told to go.
    CTeamManager::GetInstance()->DistributeAttackers();
}

// Does not call the script itself: the next Update finds a count of 0 and, if the last count was
// higher, reports the end of the wisps there.
void CNecromancerAIComponent::KillWisps() { DestroyAll(m_Wisps); }

void CNecromancerAIComponent::KillDeadFingers() { DestroyAll(m_DeadFingers); }
