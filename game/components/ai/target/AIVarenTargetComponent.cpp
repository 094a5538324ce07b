// CAIVarenTargetComponent: the vampire lord as the target.
#include "game/components/ai/target/AIVarenTargetComponent.h"

#include "game/flow/GameManager.h"
#include "services/scoreboards/BossRush.h"

// Keeps the current target while it lives; once m_Target reads null, each Update looks for the
// first instance of the prey class, which differs during a boss rush, until one is found.
DEFINE_TYPE(CAIVarenTargetComponent) {}

void CAIVarenTargetComponent::Update(float fElapsed) {
    CComponent::Update(fElapsed);
    if (m_Target.Get() != nullptr) return;
    const char* pClass = CBossRush::IsRunning() ? kBossRushPreyClass : kPreyClass;
    CEntity* pPrey = CGameManager::Get().GetFirstInstanceOfCharClass(base::global::CRntString(pClass));
    if (pPrey != nullptr) AssignTarget(pPrey);
}
