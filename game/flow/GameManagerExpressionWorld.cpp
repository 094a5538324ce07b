// The game manager's world of the condition language.
#include "game/flow/GameManagerExpressionWorld.h"

#include "game/flow/GameManager.h"

namespace {

CGameManagerExpressionWorld s_World;

}  // namespace

void CGameManagerExpressionWorld::Install(CGameManager* pManager) {
    s_World.m_pManager = pManager;
    SetExpressionWorld(&s_World);
}

void CGameManagerExpressionWorld::Remove(CGameManager* pManager) {
    if (s_World.m_pManager != pManager) return;
    s_World.m_pManager = nullptr;
    if (&GetExpressionWorld() == &s_World) SetExpressionWorld(nullptr);
}

CEntity* CGameManagerExpressionWorld::FindEntity(const base::global::CRntString& sName) {
    return m_pManager != nullptr ? m_pManager->FindEntity(sName) : nullptr;
}

CEntity* CGameManagerExpressionWorld::GetPlayer() { return m_pManager != nullptr ? m_pManager->GetPlayer() : nullptr; }

CEntity* CGameManagerExpressionWorld::GetFirstInstanceOfCharClass(const base::global::CRntString& sClassName) {
    return m_pManager != nullptr ? m_pManager->GetFirstInstanceOfCharClass(sClassName) : nullptr;
}

CBlackboard* CGameManagerExpressionWorld::GetBlackboard() {
    return m_pManager != nullptr ? &m_pManager->GetGameBlackboard() : nullptr;
}

CBlackboard* CGameManagerExpressionWorld::GetVolatileBlackboard() {
    return m_pManager != nullptr ? &m_pManager->GetVolatileBlackboard() : nullptr;
}
