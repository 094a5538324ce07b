// CIngameMode: the mode "INGAME", play in a level. Each frame it runs the world
// in a fixed order (scene update switch, player statistics, team targets,
// scheduled script calls, play time, then the cutscene player or the entities,
// the droppable orbs and the boss rush), owns the in-game GUI (HUD, minimap,
// travel book and the in-game menu's display object), fades the motion blur
// out after the menu and turns the start and select buttons into the in-game
// menu, the travel book or the forbidden message.
//
// The GUI objects are held as display handles, each tested with the GUI's
// weak-reference test at every use: a dead one reads as none.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "game/flow/GameModeBase.h"
#include "gui/core/GUIManager.h"

class CEntity;
namespace GUI {
class CModel3D;
}  // namespace GUI

class CIngameMode : public CGameModeBase {
public:
    // Start and select presses closer than this to the last accepted one are dropped, in s.
    static constexpr float kButtonLockout = 0.25f;
    // A blur level below this is 0.
    static constexpr float kBlurCutoff = 0.01f;
    static constexpr const char* kDefaultMenuRootScript = "gui/scripts/menu_root.lua";
    static constexpr const char* kDefaultMenuFirstScreen = "gui/scripts/IngameMenuStartScreen.lua";

    // Also fills the world's entry that forbids this mode's start button on a
    // triggered scenario change.
    CIngameMode();
    // Releases the in-game resources, hands the orbs in flight to the player,
    // destroys the orb effects, the quick-time-event manager and the cutscene player.
    ~CIngameMode() override;

    void Update(float fDt) override;
    void Enter(const base::global::CRntString& sPrevious) override;
    void Exit(const base::global::CRntString& sNext) override;
    bool UpdatesWhilePaused() const override { return true; }
    // Paused by TogglePause, or while a message whose style pauses the game shows.
    bool IsPaused() const override;
    bool TogglePause() override;
    void OnStartPressed() override;
    void OnSelectPressed() override;
    void OnLuaLibrariesReloaded(int32_t iUnused) override;

    // Hides the HUD and the travel book, shows the menu object with its first
    // screen and asks for "INGAME_MENU" (play time off, opened from start).
    void OpenIngameMenu();
    // Whether a start press may open the menu now (nine checks, in order).
    bool CanOpenMenu();
    // Hides the HUD and shows the travel book.
    void OpenTravelBook();
    // Scene slot 0 updates while not paused or while the free camera runs;
    // the engine is written only on a change.
    void UpdateSceneVisibility();
    // Script "ResetIngameMenuGUI": the menu object made again from the two scripts.
    void ResetIngameMenuGUI(const base::global::CRntString& sMenuRootScript,
                            const base::global::CRntString& sFirstScreen);
    // The travel book's "Content.Skills.ModelViewer.Model" when it is a 3D model view, or null.
    GUI::CModel3D* GetTravelBookModelViewer();
    // Script "SetIngameMenuNextGUIPath": the screen pushed instead of the first one, once.
    void SetIngameMenuNextScreen(const base::global::CRntString& sScript) { m_sMenuNextScreen = sScript; }

    // The player is using a smart object of the class "clue_giver" or "message_bearer".
    static bool IsPlayerAtMessageGiver();
    // The display container at the dotted path under the root, or null.
    static GUI::CDisplayObject* FindContainer(GUI::CDisplayObject* pRoot, const char* szPath);

    // The travel book made again from its script (the old one destroyed first).
    void CreateTravelBook();
    void DestroyTravelBook();
    void CreateHUD();
    void DestroyHUD();
    void CreateMinimap();
    void DestroyMinimap();
    // The menu object from the menu-root script, added to the root and disabled.
    void CreateIngameMenu();
    void DestroyIngameMenu();
    // Travel book, HUD, minimap and menu object, then "guicallbacks.OnNewPlayerCreated".
    void SetUpIngameGUI();
    // The pending script components, the menu object, minimap, HUD, travel book, resources.
    void ReleaseIngameGUI();
    // The class "gui_ingameresources" released and "packs/gui/ingame.pkg" unmounted.
    static void ReleaseIngameResources();

    // The live GUI objects, or null.
    GUI::CDisplayObject* GetMinimap() const { return m_minimap.Get(); }
    GUI::CDisplayObject* GetIngameMenu() const { return m_ingameMenu.Get(); }
    GUI::CDisplayObject* GetHUD() const { return m_hud.Get(); }
    GUI::CDisplayObject* GetTravelBook() const { return m_travelBook.Get(); }

    bool IsPauseFlagSet() const { return m_bPaused != 0; }
    float GetLastButtonTime() const { return m_fLastButtonTime; }
    float GetBlurLevel() const { return m_fBlurLevel; }
    // The in-game menu hands back with 1.0; the blur fades out from there.
    void SetBlurLevel(float fLevel) { m_fBlurLevel = fLevel; }
    const base::global::CRntString& GetMenuRootScript() const { return m_sMenuRootScript; }
    const base::global::CRntString& GetMenuFirstScreen() const { return m_sMenuFirstScreen; }
    const base::global::CRntString& GetMenuNextScreen() const { return m_sMenuNextScreen; }

private:
    // Start and select share the lock-out; true when the press is accepted.
    bool AcceptButtonPress();
    // The blur's fade-out step of Update.
    void UpdateBlur(float fDt);

    uint8_t m_bPaused = 0;
    base::global::CRntString m_sMenuRootScript;
    base::global::CRntString m_sMenuFirstScreen;
    base::global::CRntString m_sMenuNextScreen;
    // Weak: null once the GUI destroyed them.
    GUI::CDisplayObjectRef m_minimap;
    GUI::CDisplayObjectRef m_ingameMenu;
    GUI::CDisplayObjectRef m_hud;
    GUI::CDisplayObjectRef m_travelBook;
    float m_fLastButtonTime = 0.0f;
    float m_fBlurLevel = 0.0f;
};
