// The character-class registry, entity creation from a class, class release
// and deletion, and the preloaded cutscenes.
#include "game/world/charclass/CharClassManager.h"

#include <cstring>

#include "base/file/FileManager.h"
#include "base/file/Path.h"
#include "base/log/Assert.h"
#include "base/log/Log.h"
#include "base/math/Vector3D.h"
#include "base/mem/Memory.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDefinition.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/ai/states/AIState.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/entity/Component.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/sound/ISoundService.h"
#include "game/core/types/Props.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/flow/cutscene/Cutscene.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassCompStartup.h"
#include "game/world/charclass/CharClassComponent.h"
#include "game/world/charclass/EntityPoolManager.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/teams/TeamManager.h"
#include "services/scoreboards/BossRush.h"

using base::global::CRntString;

namespace {

// Keeps the loaded character classes in a registry by name, builds entities from them and takes
// them down again. A class enters through LoadCharClass, which checks the name, settles the file
// and leaves reading and registering to CCharClass::CreateFromFile. CreateEntityFromClass then
// takes a ready entity from the pool of the class or builds one from its definitions in a fixed
// order of steps. Classes leave through ReleaseCharClass, together with their entities and pools,
// or through DeleteAll, which picks them by flags and leaves entities alone. Preloaded cutscenes
// live in a list of their own.
constexpr const char* kLogChannel = "world";
// Folders tried for a class without a path, in order; the last is used untested.
constexpr const char* kClassKinds[] = {"weapons", "characters", "props"};
constexpr const char* kFallbackKind = "logic";
// Deaths at a boss after which the help is offered.
constexpr int32_t kBossHelpDeaths = 3;
// Seconds before the boss help shows.
constexpr float kBossHelpDelay = 0.8f;

// The class's placement values are the entity's own protected step; this opens it to the manager.
struct SEntityPlacementAccess : CEntity {
    using CEntity::ReadPlacementFromClass;
};

// The message is addressed by component key, not by pointer. Without a block it goes out with the
// parameters it was constructed with.
void SendToComponent(CEntity* pEntity, const CRntString& sKey, const CRntString& sName, CProps* pParameters) {
    SComponentMessage message(sKey, sName, E_MESSAGE_SET);
    if (pParameters != nullptr) message.m_Parameters = pParameters->GetStream();
    pEntity->SendMessage(message);
}

// The profile save's completion closes the saving dialog.
void OnBossHelpSaved(void*, void*, const CSaveDataRecord::SResult&) { CallLuaFunction("SavingDialog.Close", ""); }

// The name serves as both folder and file name: kind "props" and name "crate" give
// "actors/props/crate/charclasses/crate.bqvad".
CRntString ClassPathOf(const char* szKind, const CRntString& sLower) {
    CRntString sPath("actors/");
    sPath += szKind;
    sPath += "/";
    sPath += sLower;
    sPath += "/charclasses/";
    sPath += sLower;
    sPath += ".bqvad";
    return sPath;
}

bool SameText(const CRntString& a, const CRntString& b) { return std::strcmp(a.CStr(), b.CStr()) == 0; }

bool SameTextIgnoringCase(const CRntString& a, const CRntString& b) {
    return a.GetLength() == b.GetLength() && CRntString::Compare(a.CStr(), b.CStr()) == 0;
}

}  // namespace

CCharClassManager::CCharClassManager() : m_Registry(kRegistryBuckets, true, base::mem::E_ALLOC_RNTHASH) {}

CCharClassManager::~CCharClassManager() {
    // Set before DeleteAll, which then does not ask the game manager for the player; the player's
    // class is judged by its "Volatile" value like the others.
    m_bShuttingDown = true;
    DeleteCutsceneList();
    DeleteAll(E_DELETE_EVERY);
    m_Registry.Clear();
}

// The name is pasted into a path, so an empty name, a separator, a colon or ".." anywhere in it is
// refused. A single dot passes: "crate.b" is accepted, "a/b" and "a..b" are not.
bool CCharClassManager::IsSafeClassName(const CRntString& sName) {
    const char* szName = sName.CStr();
    if (szName[0] == '\0') return false;
    return std::strpbrk(szName, "/\\:") == nullptr && std::strstr(szName, "..") == nullptr;
}

// The first kind whose file exists wins, so a name present under both weapons and props gives the
// weapons path. Without a file manager no kind can be tested and the fallback path is returned.
CRntString CCharClassManager::FindClassPath(const CRntString& sName) {
    const CRntString sLower = CRntString::ToLower(sName.CStr());
    base::file::CFileManager* pFiles = base::file::CFileManager::GetInstance();
    for (const char* szKind : kClassKinds) {
        CRntString sPath = ClassPathOf(szKind, sLower);
        if (pFiles != nullptr && pFiles->FileExists(base::file::CPath(sPath))) return sPath;
    }
    return ClassPathOf(kFallbackKind, sLower);
}

// Returns nothing on failure; a caller that needs the class looks it up with FindCharClass
// afterwards. The name is checked even when a path is given.
void CCharClassManager::LoadCharClass(const CRntString& sName, const CRntString& sPath) {
    if (FindCharClass(sName) != nullptr) return;  // loaded already
    // Save data can name a class: a name that could leave the class folders loads nothing.
    if (!IsSafeClassName(sName)) {
        LOG_DEBUG(kLogChannel, "character class \"%s\": name refused", sName.CStr());
        return;
    }
    const CRntString sFile = sPath.IsEmpty() ? FindClassPath(sName) : sPath;
    const base::file::CPath path(sFile);
    base::file::CFileManager* pFiles = base::file::CFileManager::GetInstance();
    if (pFiles != nullptr && !pFiles->FileExists(path)) {
        // Some classes are asked for in case they exist; who needs one says so.
        LOG_INFO(kLogChannel, "character class \"%s\": the file \"%s\" is missing; the class is not loaded",
                 sName.CStr(), sFile.CStr());
        return;
    }
    // The result can be ignored because CreateFromFile registers the class under sName itself.
    CCharClass::CreateFromFile(path, sName);
}

CCharClass* CCharClassManager::FindCharClass(const CRntString& sName) const {
    auto* pElement = m_Registry.Find(sName);
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

bool CCharClassManager::RegisterCharClass(const CRntString& sName, CCharClass* pClass) {
    return pClass != nullptr && m_Registry.Insert(sName, pClass) != nullptr;
}

// The entity comes from the pool or is built here. A pooled entity is returned as it was prepared:
// sEntityName, bKeepInLooseList and bSendPreBeginPlay have an effect only on a newly built one.
CEntity* CCharClassManager::CreateEntityFromClass(bool bKeepInLooseList, const CRntString& sEntityName,
                                                  CCharClass* pClass, bool bSendPreBeginPlay, bool bUsePool,
                                                  bool bActor) {
    // Callers pass a class looked up by name, which may find none (the main menu's optional
    // GUI class); the caller knows whether that is a fault.
    if (pClass == nullptr) return nullptr;
    CEntity* pEntity = nullptr;
    CEntityPoolManager* pPools = bUsePool ? CEntityPoolManager::GetInstance() : nullptr;
    CEntityPoolManager::TPool* pPool = pPools != nullptr ? pPools->FindPool(pClass->GetName()) : nullptr;
    // A missing or empty pool leads to building a new entity. A filled pool with nothing left to
    // take gives null instead, so the number of pooled entities limits how many can be in use.
    if (pPool != nullptr && !pPool->IsEmpty()) {
        pEntity = pPools->TakeEntity(pClass->GetName());
        if (pEntity == nullptr) return nullptr;  // every pooled entity is taken
        // An actor's actions start quietly: whoever plays it fires their start and end events.
        pEntity->SetQuietStart(bActor);
        OnBossTaken(pEntity);
    } else {
        CGameManager* pManager = &CGameManager::Get();
        pEntity = pManager->CreateEntity(sEntityName.CStr(), bKeepInLooseList);
        if (pEntity == nullptr) return nullptr;  // a name in use, or no memory
        pEntity->SetQuietStart(bActor);
        pEntity->SetCharClass(pClass, pClass->GetName());
        // The address taken through SEntityPlacementAccess still has the type of a CEntity member,
        // so it can be called on a plain CEntity without casting the object.
        if (CProps* pProps = pClass->GetProps()) (pEntity->*(&SEntityPlacementAccess::ReadPlacementFromClass))(*pProps);

        for (CCharClassComponent* pDefinition : pClass->GetComponents()) {
            CComponent* pComponent = CreateComponent<CComponent>(FindType(pDefinition->m_sClassName));
            // A definition whose component cannot be created is skipped, and the entity is built
            // without it.
            if (pComponent == nullptr) continue;
            pComponent->Setup(pDefinition->m_sKey, pDefinition->m_iPriority, pDefinition->m_fUpdatePeriod);
            // A component the entity did not take has no other owner, so it is deleted here.
            if (pEntity->AddComponent(pComponent) == nullptr) base::mem::Delete(pComponent);
        }
        // Runs once after the loop, so initialization sees the full set of components, and before
        // the start-up messages, so these reach initialized components.
        pEntity->InitializeComponents();

        for (CCharClassComponent* pDefinition : pClass->GetComponents()) {
            for (CCharClassCompStartup* pMessage : pDefinition->m_StartupMessages) {
                if (pMessage->m_bDeferred != 0) continue;
                SendToComponent(pEntity, pDefinition->m_sKey, pMessage->m_sMessageName, pMessage->m_pParameters);
            }
        }

        if (CComponent* pAnimation = pEntity->GetCachedComponent(E_CACHED_ANIMATION)) {
            // Builds a comma-separated list in capitals: scenario "s01" and player "Hero" give
            // "DEFAULT,S01,HERO". A missing or empty part is left out with its comma.
            CRntString sPattern("DEFAULT");
            CScenario* pScenario = pManager->GetScenario();
            if (pScenario != nullptr && !pScenario->GetScenarioID().IsEmpty()) {
                sPattern += ",";
                sPattern += pScenario->GetScenarioID();
            }
            CEntity* pPlayer = pManager->GetPlayer();
            if (pPlayer != nullptr && !pPlayer->GetName().IsEmpty()) {
                sPattern += ",";
                sPattern += pPlayer->GetName();
            }
            sPattern = CRntString::ToUpper(sPattern.CStr());
            // The cache slot gives a plain CComponent, so the type is checked before the cast.
            if (CTypedObject::IsA(pAnimation, CAnimationComponent::GetStaticType()))
                static_cast<CAnimationComponent*>(pAnimation)->PopulateActions(sPattern.CStr());
        }

        for (const CRntString& sBank : pClass->GetSoundBanks()) {
            pEntity->AddSoundBank(sBank);
            GetSoundService().LoadBank(sBank);
        }

        // Comes last in the build, when start-up messages, actions and sound banks are in place.
        // It goes to the key of each definition and carries no parameters.
        if (bSendPreBeginPlay) {
            static const CRntString s_sPreBeginPlay("PreBeginPlay");
            for (CCharClassComponent* pDefinition : pClass->GetComponents()) {
                SendToComponent(pEntity, pDefinition->m_sKey, s_sPreBeginPlay, nullptr);
            }
        }
    }
    // Both ways end here, so a reused entity does not keep its earlier position or direction. The
    // caller places the entity afterwards.
    const base::math::CVector3D vZero(0.0f, 0.0f, 0.0f);
    pEntity->SetPosition(false, vZero);
    pEntity->SetDirection(vZero);
    return pEntity;
}

// Makes a boss taken from a pool known to the team manager and, after enough deaths, offers the
// player help once. An entity without an enemy definition, or whose definition is no boss, leaves
// at once.
void CCharClassManager::OnBossTaken(CEntity* pEntity) {
    CComponent* pAI = pEntity->GetCachedComponent(E_CACHED_AI);
    const CAIComponent* pAIComponent = CAIComponent::From(pAI);
    const CEnemyDefinition* pDefinition = pAIComponent != nullptr ? pAIComponent->GetEnemyDefinition() : nullptr;
    if (pDefinition == nullptr || !pDefinition->m_bIsBoss) return;
    CTeamManager::GetInstance()->SetBoss(pEntity);
    // The boss is set before this test, so a boss rush skips only the help.
    if (CBossRush::IsRunning()) return;
    CGameManager* pManager = &CGameManager::Get();
    static const CRntString s_sGame("GAME"), s_sTutorial("TutorialReturnToLastCheckpoint");
    static const CRntString s_sBoss("Boss"), s_sDeaths("NumDeaths");
    // These defaults stand when a section or value is missing: the help counts as not shown and
    // the deaths as 0, so nothing is offered.
    bool bTutorialShown = false;
    int32_t iDeaths = 0;
    CBlackboard& profile = pManager->GetProfileBlackboard();
    if (CBlackboard::CSection* pSection = profile.GetSection(s_sGame)) {
        if (pSection->GetProps() != nullptr) pSection->GetProps()->GetBool(s_sTutorial, bTutorialShown, false);
    }
    if (CBlackboard::CSection* pSection = pManager->GetVolatileBlackboard().GetSection(s_sBoss)) {
        if (pSection->GetProps() != nullptr) pSection->GetProps()->GetInt(s_sDeaths, iDeaths, false);
    }
    // Two deaths offer nothing, the third does, unless the profile says the help was shown.
    if (bTutorialShown || iDeaths < kBossHelpDeaths) return;
    CallLuaFunction("Game.AddSF", "fssss", kBossHelpDelay, "GUI.ShowMessage", "ss", "Dialog", "#HELP_BOSS_DIEALOT");
    // Set before SaveProfile so that the saved profile holds the flag and the help does not
    // return.
    profile.SetBool(s_sGame, s_sTutorial, true);
    CallLuaFunction("SavingDialog.Open", "sb", "#GUI_PROCESS001", true);
    // The dialog is opened before the save starts, because the save's completion closes it.
    pManager->SaveProfile(0, {&OnBossHelpSaved, nullptr, nullptr});
}

// A missing class trips the guard here, while CreateEntityFromClass accepts null quietly. Use this
// one when the class must be loaded.
CEntity* CCharClassManager::CreateEntity(const CRntString& sClassName, const CRntString& sEntityName,
                                         bool bKeepInLooseList, bool bSendPreBeginPlay, bool bUsePool, bool bActor) {
    CCharClass* pClass = FindCharClass(sClassName);
    PROJECT_GUARD(pClass != nullptr, kLogChannel, nullptr);
    return CreateEntityFromClass(bKeepInLooseList, sEntityName, pClass, bSendPreBeginPlay, bUsePool, bActor);
}

// Loading one class can register others through its dependencies, so the registry's names are
// compared before and after. With A and B loaded, loading C that depends on D fills the pools for
// C and D.
void CCharClassManager::CreateCharClassAndFillPools(const CRntString& sName) {
    if (FindCharClass(sName) != nullptr) return;  // loaded already
    base::global::CRntList<CRntString> before;
    for (auto* pElement = m_Registry.GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        before.PushBack(pElement->GetKey());
    }
    LoadCharClass(sName, CRntString(""));
    base::global::CRntList<CRntString> added;
    for (auto* pElement = m_Registry.GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        bool bKnown = false;
        for (const CRntString& sOld : before) bKnown = bKnown || SameText(sOld, pElement->GetKey());
        if (!bKnown) added.PushBack(pElement->GetKey());
    }
    CEntityPoolManager::GetInstance()->FillPools(added);
}

// The order matters: entities first, then pools, then the class they were built from. The first
// two steps run even when the class is not in the registry.
void CCharClassManager::ReleaseCharClass(const CRntString& sName) {
    if (CGameManager* pManager = CGameManager::GetInstancePtr()) {
        // The entities are gathered first, so both hashes have been walked to the end before
        // Destroy is called on any of them.
        base::global::CRntList<CEntity*> victims;
        for (const CGameManager::TEntityHash* pHash : {&pManager->GetEntities(), &pManager->GetItemEntities()}) {
            for (auto* pElement = pHash->GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
                CEntity* pEntity = pElement->GetValue();
                const CRntString* pClassName = pEntity->GetCharClassName();
                if (pClassName != nullptr && SameTextIgnoringCase(*pClassName, sName)) victims.PushBack(pEntity);
            }
        }
        for (CEntity* pEntity : victims) {
            // The link to the class is cut and the components are disabled before Destroy, ahead
            // of the class's deletion below.
            pEntity->SetCharClass(nullptr, CRntString(""));
            for (CComponent* pComponent : pEntity->GetComponents()) pComponent->SetEnabled(false);
            pEntity->Destroy();
        }
    }
    if (CEntityPoolManager* pPools = CEntityPoolManager::GetInstancePtr()) pPools->ReleasePools(sName);
    auto* pElement = m_Registry.Find(sName);
    if (pElement == nullptr) return;  // not loaded: nothing more to release
    CCharClass* pClass = pElement->GetValue();
    // The class pointer is copied out before its element goes, and the element goes before the
    // class, so no lookup during the deletion can find it.
    m_Registry.RemoveElement(pElement);
    base::mem::Delete(pClass);
}

// The player's class answers only to E_DELETE_PLAYER; the others go by their "Volatile" value.
// With E_DELETE_VOLATILE alone, a volatile class goes but the player's stays, even if it is
// volatile.
void CCharClassManager::DeleteAll(int32_t iFlags) {
    const CCharClass* pPlayerClass = nullptr;
    if (!m_bShuttingDown) {
        CGameManager* pManager = CGameManager::GetInstancePtr();
        CEntity* pPlayer = pManager != nullptr ? pManager->GetPlayer() : nullptr;
        if (pPlayer != nullptr) pPlayerClass = pPlayer->GetCharClass<CCharClass>();
    }
    // Elements are only collected during the walk, because removing one would break the step to
    // the next.
    base::global::CRntList<TRegistry::SElement*> chosen;
    for (auto* pElement = m_Registry.GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        const CCharClass* pClass = pElement->GetValue();
        bool bDelete = false;
        // Without a player pPlayerClass is null; the second test keeps a null entry from passing
        // for the player's class.
        if (pClass == pPlayerClass && pClass != nullptr) {
            bDelete = (iFlags & E_DELETE_PLAYER) != 0;
        } else {
            // A class without "Volatile" counts as volatile here.
            const bool bVolatile = pClass == nullptr || pClass->GetBoolProperty("Volatile", true);
            bDelete =
                ((iFlags & E_DELETE_VOLATILE) != 0 && bVolatile) || ((iFlags & E_DELETE_PERSISTENT) != 0 && !bVolatile);
        }
        if (bDelete) chosen.PushBack(pElement);
    }
    for (TRegistry::SElement* pElement : chosen) base::mem::Delete(pElement->GetValue());
    for (TRegistry::SElement* pElement : chosen) m_Registry.RemoveElement(pElement);
}

void CCharClassManager::PreloadCutscene(const CRntString& sName) {
    if (FindPreloadedCutscene(sName) != nullptr) return;  // preloaded already
    CCutscene* pCutscene = base::mem::New<CCutscene>(base::mem::E_ALLOC_LOGIC, sName);
    PROJECT_GUARD(pCutscene != nullptr, kLogChannel);
    // If the list cannot take the cutscene, nothing else owns it, so it is deleted here.
    if (m_PreloadedCutscenes.PushBack(pCutscene) == nullptr) base::mem::Delete(pCutscene);
}

// Compares with the cutscene's path, ignoring case. The list keeps ownership, so the result is
// valid only until DeleteCutsceneList.
CCutscene* CCharClassManager::FindPreloadedCutscene(const CRntString& sName) const {
    for (CCutscene* pCutscene : m_PreloadedCutscenes) {
        if (SameTextIgnoringCase(pCutscene->GetPath(), sName)) return pCutscene;
    }
    return nullptr;
}

void CCharClassManager::DeleteCutsceneList() {
    for (CCutscene* pCutscene : m_PreloadedCutscenes) base::mem::Delete(pCutscene);
    m_PreloadedCutscenes.Clear();
}
