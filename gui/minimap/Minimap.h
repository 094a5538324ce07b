// CMinimap: the map screen. Loads a level's minimap definition
// ("gui/minimaps/<level>.bqvmd") into one CMinimapScenario child per scenario,
// shows one of them at a time, follows the player's cell at a throttled rate
// (every 0.08 s) revealing the cells walked through, places the "Player" and
// "Objective" markers, points towards the objective through the room graph
// and keeps the scenarios' state in the game blackboard. The in-game mode
// holds the instance the game manager saves and restores.
#pragma once

#include <cstdint>

#include "base/global/RntHash.h"
#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "base/math/Vector2D.h"
#include "gui/core/DisplayObjectContainer.h"
#include "gui/minimap/MinimapDef.h"

class CBlackboard;

namespace GUI {

class CMinimapScenario;
class CSprite;
struct SMinimapCell;

class CMinimap : public CDisplayObjectContainer {
    DECLARE_TYPE(CMinimap, CDisplayObjectContainer)
public:
    using TScenarios = base::global::CRntHash<CMinimapScenario*>;

    // Seconds between two throttled updates.
    static constexpr float kUpdatePeriod = 0.08f;
    // Stage pixels per cell.
    static constexpr float kCellPixels = 18.0f;
    // The accumulator's start, the float just above the period (bits 0x3DA3D71A),
    // so the first update already runs a step.
    static constexpr float kFirstAccumulator = 0.0800000117f;
    static constexpr const char* kIngameMode = "INGAME";

    CMinimap();
    // Empties the room graph, then frees the scenario hash and the texts.
    ~CMinimap() override;

    // The minimap the in-game mode holds, or null.
    static CMinimap* FindIngameMinimap();
    // The cell of a script's or a landmark's float coordinate: the integer part
    // of value + 0.5, held within 32 bits (NaN: 0).
    static int32_t CellOf(float fValue);

    // ---- Overrides
    // Display-object defaults, no children, the icons and custom marks layers,
    // edit mode off, the help setting from the profile, focusable.
    void SetDefaults() override;
    // The current scenario's state saved; scenarios, definition and children go.
    void OnRelease() override;
    // The cell size from the new stage.
    void OnParentChanged() override;
    // The throttled update.
    void Update(float fDt) override;
    int CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs, lua_State* pState) override;
    // In edit mode, passed to the current scenario.
    void OnActivated(SGUIEvent& event) override;
    void OnActivateReleased(SGUIEvent& event) override;
    void OnCancel(SGUIEvent& event) override;
    void OnX(SGUIEvent& event) override;
    void OnY(SGUIEvent& event) override;
    // No debug placement editing.
    void UpdateDebugEdit() override {}
    // The scenarios and layers that go are forgotten first.
    void DestroyChildren() override;
    void DestroyChildrenWithoutPrefix(const char* pPrefix) override;
    // In edit mode, the pad's stick or arrows beyond the dead zone move the
    // current scenario's custom-mark cursor.
    void OnPadInput(const SGUIPadEvents& events) override;

    // ---- Operations
    // The level's definition read, its scenarios made and their states loaded,
    // the markers made, the room graph built; "guicallbacks.OnLevelMinimapLoaded".
    void LoadLevel(const base::global::CRntString& sLevel);
    // The current scenario saved; the level loaded when another is named; the
    // scenario shown; "minimap.SetScenarioSelected".
    void SelectScenario(const base::global::CRntString& sLevel, const base::global::CRntString& sScenario);
    // The "Player" marker moved to the player's cell, revealing the cells around.
    void UpdatePlayerCell();
    // The map placed so the player marker (in edit mode the used cells) sits at the offset.
    void UpdatePlacement();
    // The "Objective" sprite on the objective's cell, or an arrow towards it.
    void UpdateObjectiveGuide();
    // The objective landmark (an empty name clears it), its message and delay.
    void SetObjectiveLandmark(const base::global::CRntString& sName, bool bShowMessage, float fDelay);
    // One throttled step of the objective's countdown.
    void UpdateObjective(float fDt);
    // Help on or off; the guide and every cell's content refreshed on a change.
    void SetHelpEnabled(bool bEnabled);
    // Whether the way in the direction ("Left", "Right", "Up", "Down") leads to a
    // visited scenario by a way not yet used.
    bool HasUndisclosedConnectionTowards(const base::global::CRntString& sDirection);
    // One cell is 18 stage pixels; the size stays when the stage has no pixel size.
    void ComputeCellSize();
    // Every scenario's LoadState from the blackboard.
    void ReloadScenarioStates(CBlackboard& blackboard);
    // The current scenario's SaveState into the blackboard; nothing without one.
    void SaveCurrentScenarioState(CBlackboard& blackboard);
    // Every scenario's marks made again from its "<scenario>_custom_marks" section.
    void LoadCustomMarks(CBlackboard& profile);
    // Every scenario's marks written into its "<scenario>_custom_marks" section,
    // which is cleared first; the profile data no longer dirty. A locked
    // blackboard takes nothing and the data stays dirty.
    void SaveCustomMarks(CBlackboard& profile);
    // The profile's "Minimap"."NumCustomMarks" (0 when absent).
    static int32_t GetNumCustomMarks();
    // A custom mark's record: x, y, the note without terminator, zeros to a multiple of 4.
    static void WriteCustomMarkRecord(float fX, float fY, const base::global::CRntString& sNote,
                                      base::global::CRntVector<uint8_t>& record);
    // Notes longer than this are cut when read.
    static constexpr uint32_t kMaxNoteBytes = 127;

    // ---- Reading
    const CMinimapDef* GetLevelDefinition() const { return m_pLevelDefinition; }
    const base::global::CRntString& GetLevelName() const { return m_sLevelName; }
    const base::global::CRntString& GetDefinitionPath() const { return m_sDefinitionPath; }
    CMinimapScenario* FindScenario(const base::global::CRntString& sName) const;
    CMinimapScenario* GetCurrentScenario() const { return m_pCurrentScenario; }
    const TScenarios& GetScenarios() const { return m_Scenarios; }
    CDisplayObjectContainer* GetIconsLayer() const { return m_pIconsLayer; }
    CDisplayObjectContainer* GetCustomMarksLayer() const { return m_pCustomMarksLayer; }
    base::math::CVector2D GetCellSize() const { return base::math::CVector2D(m_fCellWidth, m_fCellHeight); }
    int32_t GetPlayerCellX() const { return m_iPlayerCellX; }
    int32_t GetPlayerCellY() const { return m_iPlayerCellY; }
    const CMinimapDef::SLandmark* GetObjectiveLandmark() const { return m_pObjectiveLandmark; }
    bool IsEditMode() const { return m_bEditMode; }
    bool IsHelpEnabled() const { return m_bHelpEnabled; }
    bool IsProfileDataDirty() const { return m_bProfileDataDirty; }
    void SetProfileDataDirty(bool bDirty) { m_bProfileDataDirty = bDirty; }
    float GetObjectiveMessageDelay() const { return m_fObjectiveMessageDelay; }
    float GetUpdateAccumulator() const { return m_fUpdateAccumulator; }
    const base::math::CVector2D& GetPosOffset() const { return m_vPosOffset; }

private:
    // Every scenario child removed, released and deleted; the hash emptied.
    void DestroyScenarios();
    // One scenario widget per scenario definition, sections in order.
    void CreateScenarios();
    // The "Objective" and "Player" sprites in the icons layer.
    void CreateMarkers();
    // The children, then the display object, with the step.
    void UpdateContent(float fDt);
    // The alpha-mask area re-applied and the blend mode of the edit mode set.
    void ApplyBlendSettings();
    // A direct sprite child of the icons layer, or null.
    CSprite* FindMarker(const char* szName) const;
    // Whether the cell exists and is a room (not kind 1).
    static bool IsRoomCell(const CMinimapScenario* pScenario, int32_t iX, int32_t iY);
    // Marks the cell visited, to brighten in, and tells the scenario.
    static void RevealCell(CMinimapScenario* pScenario, SMinimapCell* pCell);
    // The container of the name made, searchable outside its bounds, added as a child.
    CDisplayObjectContainer* MakeLayer(const char* szName);

    base::global::CRntString m_sLevelName;
    base::global::CRntString m_sDefinitionPath;
    // Owned.
    CMinimapDef* m_pLevelDefinition = nullptr;
    // Children named "Icons" and "CustomMarksLayer".
    CDisplayObjectContainer* m_pIconsLayer = nullptr;
    CDisplayObjectContainer* m_pCustomMarksLayer = nullptr;
    float m_fCellWidth = -1.0f;
    float m_fCellHeight = -1.0f;
    int32_t m_iPlayerCellX = -1;
    int32_t m_iPlayerCellY = -1;
    // The scenario children in creation order (not owned: children).
    TScenarios m_Scenarios;
    CMinimapScenario* m_pCurrentScenario = nullptr;
    base::math::CVector2D m_vPosOffset;
    const CMinimapDef::SLandmark* m_pObjectiveLandmark = nullptr;
    bool m_bEditMode = false;
    bool m_bHelpEnabled = true;
    bool m_bProfileDataDirty = false;
    bool m_bObjectiveMessagePending = false;
    float m_fObjectiveMessageDelay = -1.0f;
    float m_fUpdateAccumulator = kFirstAccumulator;
};

}  // namespace GUI
