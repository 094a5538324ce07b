// CMinimap: loading a level's map, the current scenario, the player marker and the objective.
#include "gui/minimap/Minimap.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/script/ScriptCall.h"
#include "game/core/sound/ISoundService.h"
#include "game/flow/GameManager.h"
#include "game/flow/modes/IngameMode.h"
#include "game/world/scenario/Scenario.h"
#include "gui/core/GUIEvent.h"
#include "gui/core/GUIManager.h"
#include "gui/core/MessageManager.h"
#include "gui/core/SpriteSheetItem.h"
#include "gui/core/Stage.h"
#include "gui/minimap/MinimapCell.h"
#include "gui/minimap/MinimapCellDef.h"
#include "gui/minimap/MinimapRoomGraph.h"
#include "gui/minimap/MinimapScenario.h"
#include "gui/minimap/MinimapScenarioDef.h"
#include "gui/minimap/MinimapSectionDef.h"
#include "gui/widgets/Sprite.h"

using base::global::CRntString;
using base::math::CVector2D;
using engine::spatial::CColor;

namespace GUI {

// Turns a level's definition into a tree of room scenarios and marker sprites, and keeps the map
// placed around the player. LoadLevel builds the scenarios, the markers, the saved state and the
// room graph; SelectScenario picks the one scenario that has a grid and is enabled. From then on
// Update finds the player's cell, reveals cells, counts down the objective message and moves the
// map. The scenarios sit both in the child list and in m_Scenarios, and use definitions owned by
// m_pLevelDefinition, so code that tears down clears the hash and frees the definition after them.
// State is saved before a change of room and on release.
DEFINE_TYPE(CMinimap) {}

namespace {

constexpr uint32_t kScenarioBuckets = 37;
constexpr float kPi = 3.14159265358979f;
// The stage whose scene blend the edit mode overrides.
constexpr int32_t kMapStage = 7;
// The marker names are those of the sprites inside the icons layer, which FindMarker searches; the
// item names below are looked up in the sprite sheets. The item spelling "Objetive" is the lookup
// key, so it has to change together with the sheet.
constexpr const char* kPlayerMarker = "Player";
constexpr const char* kObjectiveMarker = "Objective";
constexpr const char* kPlayerItem = "Player";
constexpr const char* kObjectiveItem = "Objetive";
constexpr const char* kObjectiveGuideItem = "ObjetiveGuide";
// Distance from the centre of the exit cell to the centre of the guide arrow, as a share of the
// sprite's width: a sprite 0.05 wide is pushed out by 0.03.
constexpr float kGuideOffset = 0.6f;

// A bool of the blackboard's section without making the section; false when absent.
bool ReadBool(CBlackboard& blackboard, const CRntString& sSection, const CRntString& sKey) {
    const auto* pElement = blackboard.GetSections().Find(sSection);
    bool bValue = false;
    // GetBool's result tells whether the key was read and bValue what it holds; both must be true,
    // so a stored false and a missing key give the same answer.
    return pElement != nullptr && pElement->m_value != nullptr && pElement->m_value->GetBool(sKey, bValue) && bValue;
}

// Works on a copy, so the caller's string stays as it is: "R2" and "_Visited" give "R2_Visited",
// the form of the blackboard keys below.
CRntString Joined(const CRntString& a, const char* b) {
    CRntString s = a;
    s += b;
    return s;
}

// The arrow angle of a transition direction (0 Left, 1 Right, 2 Up, 3 Down).
float DirectionAngle(int32_t iDirection) {
    // Screen y grows downwards, so Up is the negative angle: its sine of -1 moves the guide arrow
    // to a smaller y. Right shares the default of 0 with unknown values.
    switch (iDirection) {
        case SMinimapTransitionDef::kLeft: return kPi;
        case SMinimapTransitionDef::kUp: return -kPi / 2.0f;
        case SMinimapTransitionDef::kDown: return kPi / 2.0f;
        default: return 0.0f;
    }
}

// Guards every use of a direction as an index into m_aTransitions, because the room graph and
// DirectionFromName can hand back a value that is none of the four.
bool IsDirection(int32_t iDirection) { return iDirection >= 0 && iDirection < SMinimapTransitionDef::kCount; }

}  // namespace

CMinimap::CMinimap() : m_Scenarios(kScenarioBuckets, false, base::mem::E_ALLOC_RNTHASH) {}

CMinimap::~CMinimap() {
    // Peeked: the graph may be gone already at shut-down.
    if (CMinimapRoomGraph* pGraph = CMinimapRoomGraph::GetInstancePtr()) pGraph->Clear();
    // Only empties the hash; the scenarios themselves are destroyed through DestroyScenarios or
    // the container. The definition goes last, since scenarios and cells keep pointers into it.
    m_Scenarios.Clear();
    base::mem::Delete(m_pLevelDefinition);
    m_pLevelDefinition = nullptr;
}

// Adds a half and cuts towards zero: 2.4 gives 2, 2.5 gives 3, and -0.7 gives 0. The tests before
// the cast matter because converting a NaN or a value outside the int32 range is undefined: a NaN
// becomes cell 0, and too large or too small values stop at the limits.
int32_t CMinimap::CellOf(float fValue) {
    const double d = static_cast<double>(fValue) + 0.5;
    if (!(d == d)) return 0;
    if (d >= 2147483647.0) return 2147483647;
    if (d <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int32_t>(d);
}

// Goes from the game manager to the ingame mode to its minimap and gives null when a link is
// absent or of another type, so callers need one null test.
CMinimap* CMinimap::FindIngameMinimap() {
    CGameManager* pManager = CGameManager::GetInstancePtr();
    if (pManager == nullptr) return nullptr;  // tools and tests run without a game manager
    auto* pMode = dynamic_cast<CIngameMode*>(pManager->GetGameMode(CRntString(kIngameMode)));
    CDisplayObject* pMinimap = pMode != nullptr ? pMode->GetMinimap() : nullptr;
    return pMinimap != nullptr && pMinimap->IsA(CMinimap::GetStaticType()) ? static_cast<CMinimap*>(pMinimap) : nullptr;
}

// ---- Children

CDisplayObjectContainer* CMinimap::MakeLayer(const char* szName) {
    // A layer that already exists under the name is reused, so a repeated call makes no second
    // one. A layer that cannot be added has no parent to free it, so it is destroyed here and the
    // caller gets null.
    if (CDisplayObject* pFound = FindChild(CRntString(szName)))
        if (pFound->IsA(CDisplayObjectContainer::GetStaticType())) return static_cast<CDisplayObjectContainer*>(pFound);
    auto* pLayer = base::mem::New<CDisplayObjectContainer>(base::mem::E_ALLOC_GUI);
    PROJECT_ASSERT(pLayer != nullptr);
    pLayer->Init(CRntString(szName), nullptr);
    pLayer->SetSearchOutsideBounds(true);
    if (!AddChild(pLayer)) {
        CGUIManager::DestroyDisplayObject(pLayer);
        return nullptr;
    }
    return pLayer;
}

void CMinimap::DestroyChildren() {
    // The scenarios go first, while the hash still points at live objects. The layer pointers are
    // cleared afterwards because the container has just destroyed what they pointed to.
    DestroyScenarios();
    CDisplayObjectContainer::DestroyChildren();
    m_pIconsLayer = nullptr;
    m_pCustomMarksLayer = nullptr;
}

void CMinimap::DestroyChildrenWithoutPrefix(const char* pPrefix) {
    const size_t uLength = pPrefix != nullptr ? std::strlen(pPrefix) : 0;
    // Says whether a child's name lacks the prefix. A null or empty prefix has length 0, and
    // comparing zero characters counts as equal, so then nothing goes. It reads the child's name,
    // so each held pointer must be tested before its object is destroyed.
    auto bGoes = [&](const CDisplayObject* pChild) {
        return pChild != nullptr &&
               std::strncmp(pChild->GetName().CStr(), pPrefix != nullptr ? pPrefix : "", uLength) != 0;
    };
    // The scenarios that go leave the hash first; the layers that go are forgotten.
    if (bGoes(m_pCurrentScenario)) m_pCurrentScenario = nullptr;
    for (auto* e = m_Scenarios.GetHead(); e != nullptr;) {
        // The next element is taken before RemoveElement, which would otherwise leave the loop
        // standing on a removed one.
        auto* pNext = e->GetNext();
        if (bGoes(e->m_value)) {
            CGUIManager::DestroyDisplayObject(e->m_value);
            m_Scenarios.RemoveElement(e);
        }
        e = pNext;
    }
    // Tested before the container's call below, which destroys the layers and with them the names
    // read here.
    if (bGoes(m_pIconsLayer)) m_pIconsLayer = nullptr;
    if (bGoes(m_pCustomMarksLayer)) m_pCustomMarksLayer = nullptr;
    CDisplayObjectContainer::DestroyChildrenWithoutPrefix(pPrefix);
}

// Destroys the objects through the hash, then empties it and drops the current scenario, so that
// neither keeps a pointer to a destroyed one. The definition has to be alive still, so callers
// delete it afterwards.
void CMinimap::DestroyScenarios() {
    for (auto* e = m_Scenarios.GetHead(); e != nullptr; e = e->GetNext()) CGUIManager::DestroyDisplayObject(e->m_value);
    m_Scenarios.Clear();
    m_pCurrentScenario = nullptr;
}

CMinimapScenario* CMinimap::FindScenario(const CRntString& sName) const {
    const auto* pElement = m_Scenarios.Find(sName);
    return pElement != nullptr ? pElement->m_value : nullptr;
}

// Null is a normal answer: CreateMarkers leaves a marker out when its sprite sheet item does not
// exist, and callers have to cope with that.
CSprite* CMinimap::FindMarker(const char* szName) const {
    if (m_pIconsLayer == nullptr) return nullptr;  // the icons layer is built with the map
    CDisplayObject* pFound = m_pIconsLayer->FindChild(CRntString(szName));
    return pFound != nullptr && pFound->IsA(CSprite::GetStaticType()) ? static_cast<CSprite*>(pFound) : nullptr;
}

// ---- Overrides

void CMinimap::SetDefaults() {
    // The display object's defaults; the children go.
    CDisplayObjectContainer::SetDefaults();
    SetSearchOutsideBounds(true);
    // Made after the container's defaults, which remove the children; layers made earlier would be
    // lost.
    m_pIconsLayer = MakeLayer("Icons");
    m_pCustomMarksLayer = MakeLayer("CustomMarksLayer");
    m_bEditMode = false;
    m_fUpdateAccumulator = kFirstAccumulator;
    CGameManager* pManager = CGameManager::GetInstancePtr();
    m_bHelpEnabled = pManager != nullptr &&
                     ReadBool(pManager->GetProfileBlackboard(), CRntString("SETTINGS"), CRntString("MapHelpEnabled"));
    SetFocusable(true);
}

void CMinimap::OnRelease() {
    // Peeked: a minimap released at shut-down may outlive the game manager.
    if (CGameManager* pManager = CGameManager::GetInstancePtr()) {
        // Saved before anything is destroyed, since both calls work from the live map. Without a
        // current scenario neither the state nor the marks are written.
        if (m_pCurrentScenario != nullptr) {
            SaveCurrentScenarioState(pManager->GetGameBlackboard());
            SaveCustomMarks(pManager->GetProfileBlackboard());
        }
    }
    if (m_pIconsLayer != nullptr) m_pIconsLayer->DestroyChildren();
    // Scenarios before the definition, because they and their cells point into it.
    DestroyScenarios();
    base::mem::Delete(m_pLevelDefinition);
    m_pLevelDefinition = nullptr;
    CDisplayObjectContainer::OnRelease();
    m_pIconsLayer = nullptr;
    m_pCustomMarksLayer = nullptr;
}

// The stage comes from the inherited globals, so a new parent can mean another stage and another
// cell size.
void CMinimap::OnParentChanged() { ComputeCellSize(); }

void CMinimap::ComputeCellSize() {
    CGUIManager* pGui = CGUIManager::GetInstancePtr();
    if (pGui == nullptr) return;  // no GUI manager
    const int32_t iStage = GetGlobals().m_iStage;
    int iWidth = 0;
    int iHeight = 0;
    // A stage without a pixel size keeps the cell size.
    if (!CGUIManager::GetSceneSlotSize(iStage, iWidth, iHeight) || iWidth <= 0 || iHeight <= 0) return;
    // Turns the square cell of the design layout into this stage's units. Width and height may
    // come out different, so the two are kept apart and neither may stand in for the other.
    const CVector2D vCell = pGui->DesignToScreen(CVector2D(kCellPixels, kCellPixels), iStage);
    m_fCellWidth = vCell.x;
    m_fCellHeight = vCell.y;
}

void CMinimap::UpdateContent(float fDt) { CDisplayObjectContainer::Update(fDt); }

// Edit mode runs with the frame's own time on every call. Otherwise the time is saved up and spent
// in fixed steps, at most one a call, and the rest is kept: with a period of 0.1, a call that
// brings the sum to 0.25 runs one step and leaves 0.15 for the next call.
void CMinimap::Update(float fDt) {
    if (GetGlobals().m_iStage == kMapStage) {
        if (CStage* pStage = CGUIManager::GetInstance()->FindStageOfSlot(kMapStage)) {
            pStage->SetBlendOverride(m_bEditMode ? 1.0f : -1.0f);
            pStage->ApplySceneBlend();
        }
    }
    if (m_bEditMode) {
        UpdateContent(fDt);
        UpdatePlayerCell();
        // Cleared so that leaving edit mode starts a fresh period and spends no time from before.
        m_fUpdateAccumulator = 0.0f;
        return;
    }
    m_fUpdateAccumulator += fDt;
    if (m_fUpdateAccumulator < kUpdatePeriod) return;
    m_fUpdateAccumulator -= kUpdatePeriod;
    UpdateContent(kUpdatePeriod);
    UpdatePlayerCell();
    CGameManager& manager = CGameManager::Get();
    // While a room change is pending or loading, the objective's countdown and the map's position
    // stand still.
    if (manager.GetScenarioRequest().bPending || manager.IsLoading()) return;
    UpdateObjective(kUpdatePeriod);
    // Has to follow UpdatePlayerCell, because outside edit mode the map's position is worked out
    // from the marker's.
    UpdatePlacement();
}

void CMinimap::OnActivated(SGUIEvent& event) {
    // Input reaches the current scenario only in edit mode; the ingame map ignores it. The four
    // handlers below follow the same rule.
    if (m_bEditMode && m_pCurrentScenario != nullptr) m_pCurrentScenario->OnActivated(event);
}

void CMinimap::OnActivateReleased(SGUIEvent& event) {
    if (m_bEditMode && m_pCurrentScenario != nullptr) m_pCurrentScenario->OnActivateReleased(event);
}

void CMinimap::OnCancel(SGUIEvent& event) {
    if (m_bEditMode && m_pCurrentScenario != nullptr) m_pCurrentScenario->OnCancel(event);
}

void CMinimap::OnX(SGUIEvent& event) {
    if (m_bEditMode && m_pCurrentScenario != nullptr) m_pCurrentScenario->OnX(event);
}

void CMinimap::OnY(SGUIEvent& event) {
    if (m_bEditMode && m_pCurrentScenario != nullptr) m_pCurrentScenario->OnY(event);
}

// ---- Loading and selecting

void CMinimap::LoadLevel(const CRntString& sLevel) {
    if (m_pIconsLayer != nullptr) m_pIconsLayer->DestroyChildren();
    DestroyScenarios();
    base::mem::Delete(m_pLevelDefinition);
    m_pLevelDefinition = nullptr;

    m_sLevelName = sLevel;
    // The level "area1" gives "gui/minimaps/area1.bqvmd".
    m_sDefinitionPath = "gui/minimaps/";
    m_sDefinitionPath += sLevel;
    m_sDefinitionPath += ".bqvmd";
    m_pLevelDefinition = base::mem::New<CMinimapDef>(base::mem::E_ALLOC_GUI);
    PROJECT_ASSERT(m_pLevelDefinition != nullptr);
    // The level name becomes a path: one that could leave the folder reads nothing.
    if (CGameManager::IsSafeFlowName(sLevel, false)) m_pLevelDefinition->InitFromFile(m_sDefinitionPath.CStr());
    else LOG_DEBUG("minimap", "level name '%s' refused", sLevel.CStr());

    CreateScenarios();
    CreateMarkers();
    CBlackboard& game = CGameManager::Get().GetGameBlackboard();
    // The hash now holds just the new level's scenarios, with cells and icons made, so LoadState
    // has something to apply the saved state to.
    for (auto* e = m_Scenarios.GetHead(); e != nullptr; e = e->GetNext()) e->m_value->LoadState(game);
    LoadCustomMarks(CGameManager::Get().GetProfileBlackboard());
    CMinimapRoomGraph::GetInstance()->Build();
    CallLuaFunction("guicallbacks.OnLevelMinimapLoaded", "s", sLevel.CStr());
}

// Needs the definition and the custom marks layer. Each scenario starts disabled and without a
// grid; SelectScenario adds both for the one it shows. The name serves as child name and as hash
// key, which is why a second scenario of that name is refused.
void CMinimap::CreateScenarios() {
    PROJECT_ASSERT(m_pLevelDefinition != nullptr && m_pCustomMarksLayer != nullptr);
    CMinimapDef::TScenarioList definitions;
    m_pLevelDefinition->CollectScenarios(definitions);
    for (CMinimapScenarioDef* pDef : definitions) {
        auto* pScenario = base::mem::New<CMinimapScenario>(base::mem::E_ALLOC_GUI);
        PROJECT_ASSERT(pScenario != nullptr);
        pScenario->Init(pDef->m_sName, nullptr);
        pScenario->SetEnabled(false);
        pScenario->CreateCustomMarksLayer(m_pCustomMarksLayer);
        if (!AddChild(pScenario)) {
            // A second scenario of one name stays out of the map.
            LOG_DEBUG("minimap", "scenario '%s' named twice", pDef->m_sName.CStr());
            CGUIManager::DestroyDisplayObject(pScenario);
            continue;
        }
        // The definition is set before the cells, icons and arrows, which are made from it.
        pScenario->SetDefinition(pDef);
        pScenario->CreateCells();
        pScenario->CreateIcons();
        pScenario->CreateExitArrows();
        if (m_Scenarios.Insert(pDef->m_sName, pScenario) == nullptr) {
            LOG_WARN("minimap", "no memory for the scenario '%s'", pDef->m_sName.CStr());
            // A scenario missing from the hash could not be found by FindScenario nor freed by
            // DestroyScenarios, so it is not kept as a child either.
            CGUIManager::DestroyDisplayObject(pScenario);
        }
    }
}

// Empties the icons layer first, so a repeated call leaves no double markers. The sprites take the
// cell size of this moment.
void CMinimap::CreateMarkers() {
    PROJECT_ASSERT(m_pIconsLayer != nullptr);
    m_pIconsLayer->DestroyChildren();
    CGUIManager* pGui = CGUIManager::GetInstance();
    const CVector2D vCell(m_fCellWidth, m_fCellHeight);
    if (pGui->FindSpriteSheetItem(kObjectiveItem) != nullptr) {
        auto* pObjective = base::mem::New<CSprite>(base::mem::E_ALLOC_GUI);
        PROJECT_ASSERT(pObjective != nullptr);
        pObjective->Init(CRntString(kObjectiveMarker), nullptr);
        pObjective->SetSpriteSheetItem(CRntString(kObjectiveItem));
        pObjective->SetAutosize(false);
        // Stays hidden until UpdateObjectiveGuide finds something to point at.
        pObjective->SetEnabled(false);
        pObjective->SetSize(vCell);
        m_pIconsLayer->AddChild(pObjective);
    }
    if (pGui->FindSpriteSheetItem(kPlayerItem) != nullptr) {
        auto* pPlayer = base::mem::New<CSprite>(base::mem::E_ALLOC_GUI);
        PROJECT_ASSERT(pPlayer != nullptr);
        pPlayer->Init(CRntString(kPlayerMarker), nullptr);
        pPlayer->SetSpriteSheetItem(CRntString(kPlayerItem));
        pPlayer->SetAutosize(false);
        pPlayer->SetSize(vCell);
        pPlayer->SetColor(CColor(1.0f, 1.0f, 1.0f, 0.75f));
        // Blinks between three-quarter and zero opacity; the second argument is the largest finite
        // float.
        pPlayer->StartBlink(CColor(1.0f, 1.0f, 1.0f, 0.0f), 3.4028235e38f, 1.0f);
        pPlayer->SetBlendModeValue(CSprite::E_BLEND_ADDITIVE);
        m_pIconsLayer->AddChild(pPlayer);
    }
}

// Switches the map to a room, loading its level first when it is a different one. An empty level
// name means the level already loaded. A room without a mapped scenario leaves no current
// scenario, and the script is told false. Choosing the current room again ends early, after the
// save and without the script callback.
void CMinimap::SelectScenario(const CRntString& sLevel, const CRntString& sScenario) {
    CBlackboard& game = CGameManager::Get().GetGameBlackboard();
    if (m_pCurrentScenario != nullptr) {
        // Comes before LoadLevel, which destroys the scenario whose state is written here.
        SaveCurrentScenarioState(game);
        SaveCustomMarks(CGameManager::Get().GetProfileBlackboard());
    }
    if (!sLevel.IsEmpty() && !(sLevel == m_sLevelName)) LoadLevel(sLevel);
    CMinimapScenario* pFound = FindScenario(sScenario);
    if (pFound != nullptr && pFound == m_pCurrentScenario) return;
    // After a level load the pointer is already null, because DestroyScenarios cleared it; this
    // part serves a change of room within one level.
    if (m_pCurrentScenario != nullptr) {
        m_pCurrentScenario->SetEnabled(false);
        // The grid is dropped with the selection, so only the current scenario keeps one.
        m_pCurrentScenario->DestroyGrid();
    }
    m_pCurrentScenario = pFound;
    if (pFound != nullptr) {
        pFound->BuildGrid();
        pFound->SetEnabled(true);
        UpdatePlacement();
        UpdateObjectiveGuide();
    }
    ApplyBlendSettings();
    UpdatePlayerCell();
    Update(0.0f);
    Redraw();
    CallLuaFunction("minimap.SetScenarioSelected", "sb", sScenario.CStr(), pFound != nullptr);
}

void CMinimap::ApplyBlendSettings() {
    SetAlphaMaskArea(GetAlphaMaskArea());
    SetBlendMode(m_bEditMode ? 0 : 1);
}

// Writes the current scenario alone, whereas ReloadScenarioStates reads all of them back. A
// scenario's changes therefore have to be saved before it stops being the current one.
void CMinimap::SaveCurrentScenarioState(CBlackboard& blackboard) {
    if (m_pCurrentScenario != nullptr) m_pCurrentScenario->SaveState(blackboard);
}

void CMinimap::ReloadScenarioStates(CBlackboard& blackboard) {
    for (auto* e = m_Scenarios.GetHead(); e != nullptr; e = e->GetNext()) e->m_value->LoadState(blackboard);
}

// ---- The player's cell

bool CMinimap::IsRoomCell(const CMinimapScenario* pScenario, int32_t iX, int32_t iY) {
    const SMinimapCell* pCell = pScenario->FindCell(iX, iY);
    return pCell != nullptr && pCell->m_pDef->m_iKind != SMinimapCellDef::kKindNoRoom;
}

void CMinimap::RevealCell(CMinimapScenario* pScenario, SMinimapCell* pCell) {
    pCell->m_fHighlight = CMinimapScenario::kRevealTime;
    // Set before VisitCell, and also what makes UpdatePlayerCell skip the cell on later steps, so
    // the highlight is started once.
    pCell->m_bVisited = true;
    pCell->m_bRefreshPending = true;
    pScenario->VisitCell(pCell);
}

// Turns the player's world position into a cell, reveals what lies around it and puts the marker
// there. The marker shows only while the map displays the room the player is in and no room change
// is pending. A position in a wall is pulled back to the last valid cell's column or row where
// possible, else the marker is hidden and nothing is revealed.
void CMinimap::UpdatePlayerCell() {
    CSprite* pMarker = FindMarker(kPlayerMarker);
    CGameManager& manager = CGameManager::Get();
    CEntity* pPlayer = manager.GetPlayer();
    const CScenario* pPlayerScenario = pPlayer != nullptr ? pPlayer->GetScenario() : nullptr;
    const bool bShown = pPlayerScenario != nullptr && !manager.GetScenarioRequest().bPending &&
                        m_pCurrentScenario != nullptr &&
                        pPlayerScenario->GetScenarioID() == m_pCurrentScenario->GetName();
    if (!bShown) {
        if (pMarker != nullptr) pMarker->SetEnabled(false);
        return;
    }
    const CScenario* pGameScenario = manager.GetScenario();
    CMinimapScenario* pScenario = pGameScenario != nullptr ? FindScenario(pGameScenario->GetScenarioID()) : nullptr;
    if (pScenario == nullptr) {
        // The game's room has no map here, so the marker stays where it was last put.
        if (pMarker != nullptr) pMarker->SetEnabled(true);
        return;
    }
    const CMinimapScenarioDef* pDef = pScenario->GetDefinition();
    int32_t iX = 0;
    int32_t iY = 0;
    const bool bMapped = pDef->WorldToCell(pPlayer->GetPosition().x, pPlayer->GetPosition().y, iX, iY);
    if (!bMapped || !IsRoomCell(pScenario, iX, iY)) {
        // In a wall: kept on the last valid cell's column or row when next to it.
        const bool bHasLast = m_iPlayerCellX != -1 || m_iPlayerCellY != -1;
        // Taken in 64 bits, since the difference of two int32 cells can overflow.
        const int64_t iDx = static_cast<int64_t>(iX) - m_iPlayerCellX;
        const int64_t iDy = static_cast<int64_t>(iY) - m_iPlayerCellY;
        // With the last cell at (4,5) and the player now in wall cell (5,6), the column is held
        // first: (4,6) is used if it is a room cell. Failing that the row is held and (5,5) is
        // tried. A jump of more than one cell on an axis rules out that axis's correction.
        if (bMapped && bHasLast && iDx >= -1 && iDx <= 1 && IsRoomCell(pScenario, m_iPlayerCellX, iY)) {
            iX = m_iPlayerCellX;
        } else if (bMapped && bHasLast && iDy >= -1 && iDy <= 1 && IsRoomCell(pScenario, iX, m_iPlayerCellY)) {
            iY = m_iPlayerCellY;
        } else {
            if (pMarker != nullptr) pMarker->SetEnabled(false);
            return;
        }
    }
    m_iPlayerCellX = iX;
    m_iPlayerCellY = iY;
    for (int32_t iDx = -1; iDx <= 1; ++iDx) {
        for (int32_t iDy = -1; iDy <= 1; ++iDy) {
            const int64_t iCellX = static_cast<int64_t>(iX) + iDx;
            const int64_t iCellY = static_cast<int64_t>(iY) + iDy;
            // Skips neighbours whose coordinates do not survive the cast back to int32, at the
            // very edge of the range.
            if (iCellX != static_cast<int32_t>(iCellX) || iCellY != static_cast<int32_t>(iCellY)) continue;
            SMinimapCell* pCell = pScenario->FindCell(static_cast<int32_t>(iCellX), static_cast<int32_t>(iCellY));
            if (pCell == nullptr || pCell->m_bVisited || pCell->m_pDef->m_iKind == SMinimapCellDef::kKindNoRoom)
                continue;
            if (iDx == 0 && iDy == 0) {
                RevealCell(pScenario, pCell);
                continue;
            }
            // A connecting cell straight beside the player opens with its two neighbours across the line.
            if ((iDx != 0 && iDy != 0) || pCell->m_pDef->m_iKind != SMinimapCellDef::kKindOpenToo) continue;
            RevealCell(pScenario, pCell);
            const int32_t iCx = static_cast<int32_t>(iCellX);
            const int32_t iCy = static_cast<int32_t>(iCellY);
            for (int32_t iSide : {-1, 1}) {
                // The sides lie across the direction from the player: with the player at (4,5) and
                // the connecting cell at (4,6), these are (3,6) and (5,6). They open only if they
                // are of the same connecting kind.
                SMinimapCell* pNeighbour =
                    iDx == 0 ? pScenario->FindCell(iCx + iSide, iCy) : pScenario->FindCell(iCx, iCy + iSide);
                if (pNeighbour != nullptr && !pNeighbour->m_bVisited &&
                    pNeighbour->m_pDef->m_iKind == SMinimapCellDef::kKindOpenToo)
                    RevealCell(pScenario, pNeighbour);
            }
        }
    }
    if (pMarker == nullptr) return;  // the skin may lack the player marker
    pMarker->SetEnabled(true);
    // Cell rows count upwards and screen rows downwards, so y is turned over: with 10 rows, cell
    // row 0 is drawn at 9 cell heights and row 9 at 0.
    pMarker->SetPosition(
        SDisplayTransform::E_ANCHOR_ABSOLUTE, SDisplayTransform::E_ANCHOR_ABSOLUTE,
        CVector2D(static_cast<float>(iX) * m_fCellWidth, static_cast<float>(pDef->m_iRows - iY - 1) * m_fCellHeight));
}

void CMinimap::UpdatePlacement() {
    if (m_pCurrentScenario == nullptr) return;  // outside any mapped room
    const CMinimapScenarioDef* pDef = m_pCurrentScenario->GetDefinition();
    const float fW = static_cast<float>(pDef->m_iColumns);
    const float fH = static_cast<float>(pDef->m_iRows);
    const float fMinX = static_cast<float>(pDef->m_iMinCellX), fMaxX = static_cast<float>(pDef->m_iMaxCellX);
    const float fMinY = static_cast<float>(pDef->m_iMinCellY), fMaxY = static_cast<float>(pDef->m_iMaxCellY);
    // Both modes start from the offset. In edit mode the middle of the used cells lands in the
    // middle of the screen: with 10 columns, used cells from 2 to 5 and a width of 0.05, x grows
    // by 0.075 + 0.25 = 0.325, and the middle at 3.5 cells (0.175) comes to 0.5. The formula for y
    // does the same with rows turned over.
    CVector2D vPosition = m_vPosOffset;
    if (m_bEditMode) {
        vPosition.x += -(fMaxX + fMinX - fW) * m_fCellWidth / 2.0f + (1.0f - fW * m_fCellWidth) / 2.0f;
        vPosition.y += -(fH - fMaxY - fMinY) * m_fCellHeight / 2.0f + (1.0f - fH * m_fCellHeight) / 2.0f;
    } else if (const CSprite* pMarker = FindMarker(kPlayerMarker)) {
        const SDisplayTransform& t = pMarker->GetLocal().m_transform;
        // Moving the map by minus the marker's position holds the marker at the offset while the
        // map slides beneath it: offset 0.5 and marker 0.2 put the map at 0.3.
        vPosition.x -= t.m_fX;
        vPosition.y -= t.m_fY;
    }
    SetPosition(SDisplayTransform::E_ANCHOR_ABSOLUTE, SDisplayTransform::E_ANCHOR_ABSOLUTE, vPosition);
}

// ---- The objective

void CMinimap::UpdateObjectiveGuide() {
    CSprite* pSprite = FindMarker(kObjectiveMarker);
    if (pSprite == nullptr) return;  // the skin may lack the objective marker
    const CMinimapDef::SLandmark* pLandmark = m_pObjectiveLandmark;
    if (pLandmark == nullptr || m_pCurrentScenario == nullptr) {
        pSprite->SetEnabled(false);
        return;
    }
    const CMinimapScenarioDef* pDef = m_pCurrentScenario->GetDefinition();
    if (pDef->m_pSection == nullptr || !(pLandmark->m_sSection == pDef->m_pSection->m_sName)) {
        pSprite->SetEnabled(false);
        return;
    }
    CMinimapRoomGraph* pGraph = CMinimapRoomGraph::GetInstance();
    const CRntString& sCurrent = m_pCurrentScenario->GetName();
    const CRntString sNext = pGraph->GetNextStep(sCurrent, pLandmark->m_sScenario);
    if (sNext.IsEmpty()) {
        pSprite->SetEnabled(false);
        return;
    }
    const SDisplayTransform& t = pSprite->GetLocal().m_transform;
    const float fW = t.m_fSizeX;
    const float fH = t.m_fSizeY;
    const float fRows = static_cast<float>(pDef->m_iRows);
    if (sNext == sCurrent) {
        pSprite->SetEnabled(true);
        pSprite->SetAngle(0.0f);
        pSprite->SetSpriteSheetItem(CRntString(kObjectiveItem));
        // The landmark is rounded to a whole cell and the sprite centred on it: a sprite 0.03 wide
        // on a cell of 0.02 moves 0.005 to the left.
        const float fX = static_cast<float>(CellOf(pLandmark->m_fX));
        const float fY = static_cast<float>(CellOf(pLandmark->m_fY));
        pSprite->SetPosition(SDisplayTransform::E_ANCHOR_ABSOLUTE, SDisplayTransform::E_ANCHOR_ABSOLUTE,
                             CVector2D(fX * m_fCellWidth - (fW - m_fCellWidth) / 2.0f,
                                       (fRows - fY - 1.0f) * m_fCellHeight - (fH - m_fCellHeight) / 2.0f));
        return;
    }
    const CScenario* pGameScenario = CGameManager::Get().GetScenario();
    const int32_t iDirection = pGraph->GetDirection(sCurrent, sNext);
    // The arrow, unlike the objective itself, depends on the help setting and on the player really
    // being in the room shown.
    if (!m_bHelpEnabled || pGameScenario == nullptr || !(pGameScenario->GetScenarioID() == sCurrent) ||
        !IsDirection(iDirection)) {
        pSprite->SetEnabled(false);
        return;
    }
    const SMinimapTransitionDef& transition = pDef->m_aTransitions[iDirection];
    int32_t iExitX = transition.m_iExitCellX;
    int32_t iExitY = transition.m_iExitCellY;
    // A negative exit cell means the transition names none, so the cell leading to the next room
    // is looked up; if that fails too, there is no place for an arrow.
    if (iExitX < 0 || iExitY < 0) {
        if (const SMinimapCellDef* pExit = pDef->FindExitCell(sNext)) {
            iExitX = pExit->m_iX;
            iExitY = pExit->m_iY;
        }
    }
    if (iExitX < 0 || iExitY < 0) {
        pSprite->SetEnabled(false);
        return;
    }
    // An exit direction that is none of the four points the transition's own way.
    const float fAngle =
        DirectionAngle(IsDirection(transition.m_iExitDirection) ? transition.m_iExitDirection : iDirection);
    pSprite->SetEnabled(true);
    pSprite->SetSpriteSheetItem(CRntString(kObjectiveGuideItem));
    pSprite->SetAngle(fAngle);
    const float fOut = kGuideOffset * fW;
    // Centre anchors measure from the middle of the parent, hence the half cell added and the 0.5
    // taken off. Exit column 4 with cells of 0.05 gives 0.2 + 0.025 - 0.5 = -0.275; a sprite 0.05
    // wide pointing right adds 0.03, which makes -0.245.
    pSprite->SetPosition(
        SDisplayTransform::E_ANCHOR_CENTRE, SDisplayTransform::E_ANCHOR_CENTRE,
        CVector2D(static_cast<float>(iExitX) * m_fCellWidth + fOut * std::cos(fAngle) + m_fCellWidth / 2.0f - 0.5f,
                  (fRows - static_cast<float>(iExitY) - 1.0f) * m_fCellHeight + fOut * std::sin(fAngle) +
                      m_fCellHeight / 2.0f - 0.5f));
}

// Only notes the objective and its delay; sprite, message and callback follow from
// UpdateObjective. An empty name clears the objective, an unknown name keeps the present one, and
// the same landmark again does not restart the delay.
void CMinimap::SetObjectiveLandmark(const CRntString& sName, bool bShowMessage, float fDelay) {
    if (m_pLevelDefinition == nullptr) return;  // no level mapped
    if (sName.IsEmpty()) {
        if (m_pObjectiveLandmark != nullptr) {
            m_pObjectiveLandmark = nullptr;
            m_fObjectiveMessageDelay = 0.0f;
            m_bObjectiveMessagePending = false;
        }
        return;
    }
    const CMinimapDef::SLandmark* pLandmark = m_pLevelDefinition->FindLandmark(sName);
    if (pLandmark == nullptr || pLandmark == m_pObjectiveLandmark) return;
    m_pObjectiveLandmark = pLandmark;
    m_fObjectiveMessageDelay = fDelay;
    m_bObjectiveMessagePending = bShowMessage;
}

// Counts the delay down and acts in the step that takes it below zero: 0.25 in steps of 0.1 gives
// 0.15, 0.05, then -0.05. The sprite and the position callback are dealt with either way; blink,
// message and sound need the pending flag and a marker.
void CMinimap::UpdateObjective(float fDt) {
    if (!(m_fObjectiveMessageDelay > 0.0f)) return;
    m_fObjectiveMessageDelay -= fDt;
    if (!(m_fObjectiveMessageDelay < 0.0f)) return;
    UpdateObjectiveGuide();
    CSprite* pSprite = FindMarker(kObjectiveMarker);
    if (m_bObjectiveMessagePending && pSprite != nullptr) {
        pSprite->StartBlink(CColor(1.0f, 4.0f, 4.0f, 0.9f), 5.0f, 0.5f);
        if (CMessageManager* pMessages = CGUIManager::GetInstance()->GetMessageManager())
            pMessages->ShowMessageWithPriority("Ingame", "#HELP_OBJECTIVE_UPDATED", 3, nullptr);
        base::global::CWeakPtr<sound::ISoundActor> played;
        GetSoundService().PlaySound(played, 0, "gui/map_actualization.wav", 1.0f, 1.0f, false, 0.0f);
        CallLuaFunction("guicallbacks.OnObjectiveUpdatedMessage", "");
    }
    const CMinimapDef::SLandmark* pLandmark = m_pObjectiveLandmark;
    CallLuaFunction("guicallbacks.OnObjectiveMarkIconPosChanged", "sss",
                    pLandmark != nullptr ? pLandmark->m_sName.CStr() : "",
                    pLandmark != nullptr ? pLandmark->m_sSection.CStr() : "",
                    pLandmark != nullptr ? pLandmark->m_sScenario.CStr() : "");
    // A negative delay keeps the first test above returning until SetObjectiveLandmark starts a
    // new one.
    m_fObjectiveMessageDelay = -1.0f;
    m_bObjectiveMessagePending = false;
}

// ---- Help and connections

void CMinimap::SetHelpEnabled(bool bEnabled) {
    if (m_bHelpEnabled == bEnabled) return;
    m_bHelpEnabled = bEnabled;
    // The arrow depends on the setting, and so may the content of cells, so those of all scenarios
    // are refreshed and not just the current one's.
    UpdateObjectiveGuide();
    CBlackboard& game = CGameManager::Get().GetGameBlackboard();
    for (auto* e = m_Scenarios.GetHead(); e != nullptr; e = e->GetNext())
        for (auto* c = e->m_value->GetCells().GetHead(); c != nullptr; c = c->m_pNext)
            e->m_value->RefreshCellContent(c->m_value, &game);
}

// True when the room beyond that side has been visited and the link between the two is flagged. An
// unknown direction or a side without a target gives false.
bool CMinimap::HasUndisclosedConnectionTowards(const CRntString& sDirection) {
    if (m_pCurrentScenario == nullptr) return false;  // outside any mapped room
    const int32_t iDirection = CMinimapScenarioDef::DirectionFromName(sDirection.CStr());
    if (!IsDirection(iDirection)) return false;
    const CRntString& sTarget = m_pCurrentScenario->GetDefinition()->m_aTransitions[iDirection].m_sTarget;
    if (sTarget.IsEmpty()) return false;
    CBlackboard& game = CGameManager::Get().GetGameBlackboard();
    const CRntString& sCurrent = m_pCurrentScenario->GetName();
    // The visit may be recorded in either of two places: for target "R2", key "R2_Visited" in
    // section "GAME" or key "Visited" in section "R2".
    const bool bVisited = ReadBool(game, CRntString("GAME"), Joined(sTarget, "_Visited")) ||
                          ReadBool(game, sTarget, CRntString("Visited"));
    if (!bVisited) return false;
    // The link counts whichever room recorded it: from "R1" to "R2" that is "R2_transition" in
    // section "R1" or "R1_transition" in section "R2".
    return ReadBool(game, sCurrent, Joined(sTarget, "_transition")) ||
           ReadBool(game, sTarget, Joined(sCurrent, "_transition"));
}

}  // namespace GUI
