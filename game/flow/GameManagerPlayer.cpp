// CGameManager: player creation and change.
#include "game/flow/GameManager.h"

#include "base/log/Log.h"
#include "game/core/entity/Component.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"

using base::global::CRntString;

namespace {

// The registered class of the name, read from its player file when missing; null when
// the name is unsafe or the file gives no class.
CCharClass* FindOrLoadPlayerClass(const CRntString& sClassName) {
    CCharClassManager* pClasses = CCharClassManager::GetInstance();
    if (!CCharClassManager::IsSafeClassName(sClassName)) return nullptr;
    if (CCharClass* pClass = pClasses->FindCharClass(sClassName)) return pClass;
    const CRntString sPath = CRntString("actors/characters/") + sClassName + "/charclasses/" + sClassName + ".bqvad";
    pClasses->LoadCharClass(sClassName, sPath);
    return pClasses->FindCharClass(sClassName);
}

// A new registered entity of the class under the name, or null.
CEntity* CreateFromPlayerClass(const CRntString& sClassName, const CRntString& sEntityName) {
    CCharClass* pClass = FindOrLoadPlayerClass(sClassName);
    if (pClass == nullptr) return nullptr;  // the data gives no such class
    return CCharClassManager::GetInstance()->CreateEntityFromClass(true, sEntityName, pClass, true, true, false);
}

}  // namespace

CRntString CGameManager::MakePlayerEntityName(const CRntString& sClassName) {
    CRntString sName = sClassName;
    if (sName.IsEmpty()) return sName;
    const char c = sName.CStr()[0];
    if (c >= 'a' && c <= 'z') {
        const char szFirst[2] = {static_cast<char>(c - 'a' + 'A'), '\0'};
        sName = CRntString(szFirst) + sName.SubString(1, sName.GetLength());
    }
    return sName;
}

void CGameManager::MarkAsPlayer(CEntity* pEntity) {
    PROJECT_ASSERT(pEntity != nullptr);
    // The entity keeps no general flags field: the player mark is the manager's reference
    // and the updated-elsewhere byte that keeps it out of the general entity loop.
    pEntity->SetUpdatedElsewhere(true);
    m_wpPlayer.Assign(pEntity->GetWeakRefTarget());
}

CEntity* CGameManager::CreatePlayer(const CRntString& sClassName, const CRntString& sEntityName) {
    if (CEntity* pPlayer = GetPlayer()) return pPlayer;
    CEntity* pPlayer = CreateFromPlayerClass(sClassName, sEntityName);
    if (pPlayer == nullptr) {
        LOG_WARN("game", "the player class '%s' (\"%s\") could not be had; there is no hero", sClassName.CStr(),
                 CCharClassManager::FindClassPath(sClassName).CStr());
        return nullptr;
    }
    MarkAsPlayer(pPlayer);
    CallLuaFunction("guicallbacks.OnNewPlayerCreated", "ss", pPlayer->GetName().CStr(), sClassName.CStr());
    return pPlayer;
}

void CGameManager::ChangePlayer(const CRntString& sClassName, const CRntString& sEntityName, bool bDestroyOld) {
    CEntity* pOld = GetPlayer();
    base::math::CVector3D vPosition;
    base::math::CVector3D vDirection;
    if (pOld != nullptr) {
        vPosition = pOld->GetPosition();
        vDirection = pOld->GetDirection();
        for (CComponent* pComponent : pOld->GetComponents()) pComponent->SetEnabled(false);
        pOld->SetUpdatedElsewhere(false);
        if (bDestroyOld) DestroyEntity(pOld);
        m_wpPlayer.Reset();
    }
    CEntity* pNew = FindEntity(sEntityName);
    if (pNew == pOld && bDestroyOld) pNew = nullptr;
    if (pNew != nullptr) {
        pNew->SetComponentsEnabled(true);
    } else {
        pNew = CreateFromPlayerClass(sClassName, sEntityName);
    }
    if (pNew == nullptr) return;  // the class could not be had
    MarkAsPlayer(pNew);
    if (pOld != nullptr) {
        pNew->SetPosition(false, vPosition);
        pNew->SetDirection(vDirection);
        ResetTriggerHistory();
    }
}
