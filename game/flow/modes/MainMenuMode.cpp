// CMainMenuMode: the front end's GUI resources and the main menu's display object.
#include "game/flow/modes/MainMenuMode.h"

#include "base/global/StrId.h"
#include "base/log/Log.h"
#include "base/packages/PackLoader.h"
#include "base/packages/PackManagerDevice.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/LuaLibraryManager.h"
#include "game/core/script/ScheduledFunctionManager.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/script/ScriptCompile.h"
#include "game/flow/GameManager.h"
#include "game/flow/modes/CreditsMode.h"
#include "game/flow/modes/ModeSupport.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "gui/core/GUIManager.h"
#include "services/presence/RichPresenceManager.h"
#include "services/scoreboards/BossRush.h"

using base::global::CRntString;

namespace {

// The pack loader's request for the GUI pack: flag 0, number 10, no callback.
constexpr int32_t kGUIPackRequestNumber = 10;

}  // namespace

CMainMenuMode::CMainMenuMode() : CGameModeBase("MAINMENU") {}

CMainMenuMode::~CMainMenuMode() {
    // Modes die with the game manager, which is then no longer reachable.
    CGameManager* pManager = CGameManager::GetInstancePtr();
    // The entity goes before its class is released, and the pack that was mounted for them goes
    // last. Without a manager the entity is not destroyed here, only the pointer to it is dropped.
    if (CEntity* pEntity = m_wpGUIResources.Get(); pEntity != nullptr && pManager != nullptr)
        pManager->DestroyEntity(pEntity);
    m_wpGUIResources.Assign(nullptr);
    if (CCharClassManager* pClasses = CCharClassManager::GetInstancePtr())
        pClasses->ReleaseCharClass(CRntString(kGUIResourcesClass));
    // Only a pack whose request this mode got accepted is unmounted; the loader or its device may
    // already be gone, and then nothing is done.
    if (m_bPackMounted) {
        const base::packages::CPackLoader* pLoader = base::packages::CPackLoader::GetInstancePtr();
        if (base::packages::CPackManagerDevice* pDevice = pLoader != nullptr ? pLoader->GetDevice() : nullptr)
            pDevice->UnmountPack(base::global::CStrId(kGUIPack), false);
    }
}

void CMainMenuMode::Init() {
    m_sNextScreen = "";
    m_bStartButtonEnabled = 0;
}

void CMainMenuMode::OnStartPressed() { CallLuaFunction("Init.LoadNewGame", ""); }

// For "gui/scripts/MainMenuFrontScreen.lua" the last slash is at 11 and the dot at 31, so
// characters 12 up to 31 give "MainMenuFrontScreen".
CRntString CMainMenuMode::ScreenClassName(const CRntString& sPath) {
    const char* szText = sPath.CStr();
    int32_t iSlash = -1;
    int32_t iDot = -1;
    for (int32_t i = 0; szText[i] != '\0'; ++i) {
        if (szText[i] == '/') iSlash = i;
        if (szText[i] == '.') iDot = i;
    }
    const int32_t iStart = iSlash + 1;
    // A dot before the last slash belongs to a folder and is ignored: "a.b/Screen" has its dot at
    // 1 and its name from 4, so the name runs to the end of the text. Without a slash the start is
    // 0.
    const int32_t iEnd = iDot >= iStart ? iDot : sPath.GetLength();
    return sPath.SubString(iStart, iEnd);
}

void CMainMenuMode::Enter(const CRntString& sPrevious) {
    CGameModeBase::Enter(sPrevious);
    modes::SelectKeysCfg("Menu");
    // The boss rush's own end runs through its flow; here its presence state resets.
    if (CRichPresenceManager* pPresence = CRichPresenceManager::GetInstancePtr())
        pPresence->SetOverrideState(CRichPresenceManager::ClearedOverrideState());
    CallLuaFunction("loadingscreen.HideMainMenuLoadingScreen", "");
    CGameManager& manager = CGameManager::Get();
    // The orbs are collected before their effects are destroyed, and both happen on the return
    // from the credits too, as the branch for it comes later.
    manager.CollectAllOrbs();
    manager.DestroyOrbEffects();

    const auto* pCredits = dynamic_cast<const CCreditsMode*>(manager.GetGameMode(CRntString("CREDITS")));
    // Exit left the menu standing when it went to the credits, so only the logo and the extras
    // list are brought back and nothing is built. Credits marked as the end of the game take the
    // full path below.
    if (modes::SameName(sPrevious, "CREDITS") && pCredits != nullptr && !pCredits->IsEndGame()) {
        CallLuaFunction("mainmenu_root.FadeInLogo", "");
        CallLuaFunction("mainmenu_extras.ShowExtrasList", "");
        return;
    }
    modes::FadeInFromBlack(0.1f, 0.5f);
    const CRntString sMusicScript("system/scripts/scenariomusic.lua");
    const int iImported =
        CLuaLibraryManager::GetInstance()->ImportLibraryWithName(CRntString("ScenarioMusic"), sMusicScript, true);
    // An import that gives 0 is reported only if the script is also absent from the data;
    // otherwise it passes without this warning.
    if (iImported == 0 && !IsScriptInData(sMusicScript))
        LOG_WARN("script", "the script \"%s\" is not in the data; the rooms choose no music", sMusicScript.CStr());
    modes::FlushInput();
    BuildGUI();
}

void CMainMenuMode::LoadGUIResources() {
    // The entity outlives Exit and is destroyed only with the mode, so later visits to the menu
    // load nothing again. If it could not be made, the next build tries once more.
    if (m_wpGUIResources.Get() != nullptr) return;
    if (base::packages::CPackLoader* pLoader = base::packages::CPackLoader::GetInstancePtr()) {
        if (pLoader->Enqueue(base::global::CStrId(kGUIPack), false, kGUIPackRequestNumber, nullptr)) {
            // The queue is processed at once, before the class is loaded below, instead of waiting
            // for a later frame.
            pLoader->ProcessRequests();
            m_bPackMounted = true;
        }
    }
    CCharClassManager* pClasses = CCharClassManager::GetInstance();
    const CRntString sClass(kGUIResourcesClass);
    pClasses->LoadCharClass(sClass, CRntString(""));
    CCharClass* pClass = pClasses->FindCharClass(sClass);
    // A missing class only warns; the entity's creation is still tried, and a null result leaves
    // the weak pointer empty.
    if (pClass == nullptr)
        LOG_WARN("game", "main menu: the class '%s' (\"%s\") did not load; the menus' sound banks are not held",
                 kGUIResourcesClass, CCharClassManager::FindClassPath(sClass).CStr());
    CEntity* pEntity = pClasses->CreateEntityFromClass(false, sClass, pClass, true, false, false);
    if (pEntity != nullptr) m_wpGUIResources.Assign(pEntity->GetWeakRefTarget());
}

// Shared by Enter and ResetGUI; the caller must have deleted the old menu object first, because
// the handle is overwritten here.
void CMainMenuMode::BuildGUI() {
    GUI::CGUIManager::GetInstance()->CreateMessageManager();
    LoadGUIResources();

    CRntString sScreen = m_sFirstScreen;
    // The replacement screen is used up by this build, even if the menu then cannot be made; the
    // next build shows the first screen again.
    if (m_sNextScreen.GetLength() > 0) {
        sScreen = m_sNextScreen;
        m_sNextScreen = "";
    }
    m_mainMenu = modes::CreateScriptDisplay("MainMenu", m_sMenuRootScript.CStr(), nullptr);
    if (GUI::CDisplayObject* pMenu = m_mainMenu.Get()) {
        modes::EnableAndUpdate(pMenu, true);
        CLuaLibraryManager* pLibraries = CLuaLibraryManager::GetInstance();
        if (sScreen.GetLength() > 0 && pLibraries != nullptr) {
            // The screen is pushed by its class name, so its script has to be imported first; a
            // failed import leaves the menu enabled but without a screen.
            if (pLibraries->ImportLibrary(sScreen) != 0)
                CallLuaFunction("menu_root.PushItemByClassName", "s", ScreenClassName(sScreen).CStr());
            else
                LOG_WARN("game", "main menu: the screen script \"%s\" did not load; the menu shows no screen",
                         sScreen.CStr());
        }
    } else if (GUI::CGUIManager::GetInstance()->GetRoot() != nullptr) {
        LOG_WARN("game", "main menu: the script \"%s\" made no menu; there is none", m_sMenuRootScript.CStr());
    }
    modes::ShowStage("Scene");
    modes::RefreshRoot();
}

// The old object and its library go before the new paths are stored and built from. The paths
// stay, so later entries to the mode use them as well.
void CMainMenuMode::ResetGUI(const CRntString& sMenuRootScript, const CRntString& sFirstScreen) {
    modes::DeleteDisplay(m_mainMenu);
    CLuaLibraryManager::GetInstance()->ReleaseLibrary(CRntString("mainmenu_root"));
    m_sMenuRootScript = sMenuRootScript;
    m_sFirstScreen = sFirstScreen;
    BuildGUI();
}

void CMainMenuMode::Exit(const CRntString& sNext) {
    // For the credits the menu object, its library and the level state are all left alone, which
    // is what lets Enter return early afterwards.
    if (modes::SameName(sNext, "CREDITS")) {
        CallLuaFunction("mainmenu_root.SetLogoHidden", "");
        CallLuaFunction("mainmenu_extras.HideExtrasList", "");
        return;
    }
    modes::DeleteDisplay(m_mainMenu);
    CLuaLibraryManager::GetInstance()->ReleaseLibrary(CRntString("mainmenu_root"));
    modes::ShowStage("Scene");
    modes::UnloadGame(1);
}

void CMainMenuMode::Update(float fDt) {
    // The upload is tried on every update of the menu, whenever a boss rush instance exists.
    if (CBossRush* pBossRush = CBossRush::GetInstancePtr()) pBossRush->TryUpload();
    CScheduledFunctionManager::GetInstance()->Update(false, fDt);
}
