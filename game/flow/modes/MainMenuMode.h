// CMainMenuMode: the mode "MAINMENU". It loads the front end's GUI resources
// (the pack "packs/gui/gui.pkg" and an entity of the class "gui_resources"),
// builds the main menu's display object from the menu-root script, pushes its
// first screen, and unloads the level that was loaded before. The menu's GUI
// stays while the credits run over it.
#pragma once

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"
#include "game/flow/GameModeBase.h"
#include "gui/core/GUIManager.h"

class CEntity;

class CMainMenuMode : public CGameModeBase {
public:
    static constexpr const char* kGUIPack = "packs/gui/gui.pkg";
    static constexpr const char* kGUIResourcesClass = "gui_resources";

    CMainMenuMode();
    // Deletes the GUI resources entity, releases its class and unmounts its pack.
    ~CMainMenuMode() override;

    void Update(float fDt) override;
    void Enter(const base::global::CRntString& sPrevious) override;
    void Exit(const base::global::CRntString& sNext) override;
    // Next screen emptied, start button disabled.
    void Init() override;
    bool IsPaused() const override { return false; }
    bool TogglePause() override { return false; }
    // Calls "Init.LoadNewGame".
    void OnStartPressed() override;

    // The one-shot replacement for the first screen (script "SetMainMenuNextGUIPath").
    void SetNextScreen(const base::global::CRntString& sPath) { m_sNextScreen = sPath; }
    const base::global::CRntString& GetNextScreen() const { return m_sNextScreen; }
    const base::global::CRntString& GetMenuRootScript() const { return m_sMenuRootScript; }
    const base::global::CRntString& GetFirstScreen() const { return m_sFirstScreen; }
    // Script "ResetMainMenuGUI": the main menu's object and its "mainmenu_root"
    // library go; the menu is built again from the two scripts.
    void ResetGUI(const base::global::CRntString& sMenuRootScript, const base::global::CRntString& sFirstScreen);
    // The "MainMenu" display object's handle, or null.
    GUI::CDisplayObject* GetMainMenu() const { return m_mainMenu.Get(); }
    CEntity* GetGUIResources() const { return m_wpGUIResources.Get(); }

    // The class name a screen script gives "menu_root.PushItemByClassName": the text
    // after the last "/" up to the last ".".
    static base::global::CRntString ScreenClassName(const base::global::CRntString& sPath);

private:
    void BuildGUI();
    void LoadGUIResources();

    base::global::CRntString m_sMenuRootScript{"gui/scripts/menu_root.lua"};
    base::global::CRntString m_sFirstScreen{"gui/scripts/MainMenuFrontScreen.lua"};
    base::global::CRntString m_sNextScreen;
    GUI::CDisplayObjectRef m_mainMenu;  // weak: null once the GUI destroyed it
    base::global::CWeakPtr<CEntity> m_wpGUIResources;
    bool m_bPackMounted = false;
};
