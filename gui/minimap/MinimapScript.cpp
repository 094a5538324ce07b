// CMinimap: the script methods of the map screen.
#include <cstdio>

#include "base/file/RntFile.h"
#include "base/math/FloatToInt.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/script/LuaArgs.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/world/scenario/Scenario.h"
#include "gui/core/DisplayObjectScriptValues.h"
#include "gui/core/ScriptMethodTable.h"
#include "gui/minimap/Minimap.h"
#include "gui/minimap/MinimapCell.h"
#include "gui/minimap/MinimapCellDef.h"
#include "gui/minimap/MinimapMark.h"
#include "gui/minimap/MinimapRoomGraph.h"
#include "gui/minimap/MinimapScenario.h"
#include "gui/minimap/MinimapScenarioDef.h"

using base::global::CRntString;
using base::math::CVector2D;
using engine::spatial::CColor;

namespace GUI {

namespace {

// Answers the calls that scripts make on the map screen. MatchScriptMethod looks the name and
// arguments up in a table, and the value of the matching row picks the case that reads the
// arguments in order and acts on a room, a cell, a mark or the screen itself. Some cases then pass
// the same call on to the base class, and names not in the table go straight there. Much of the
// work depends on the current room, which may be absent, so the cases check for it before use.
enum EMethod {
    E_ALPHA_MASK,
    E_SECRET_FOUND,
    E_WALLS,
    E_SECRET_HIDDEN,
    E_SECRETS_STATS,
    E_OBJECTIVE,
    E_CURRENT_SCENARIO,
    E_POS_OFFSET,
    E_TRANSITION_COST,
    E_TRANSITION_POS,
    E_TRANSITION_DIR,
    E_UNDISCLOSED,
    E_NEXT_SCENARIO,
    E_CELL_VISITED,
    E_VISITED_CELLS,
    E_COUNT_ENTITIES,
    E_ENTITY_NAMES,
    E_SET_DIRTY,
    E_IS_DIRTY,
    E_EDIT_MODE,
    E_IS_HELP,
    E_SET_HELP,
    E_SCENARIOS,
    E_NUM_MARKS,
    E_NUM_SCENARIO_MARKS,
    E_CREATE_MARK,
    E_DESTROY_MARK,
    E_DESTROY_SELECTED_MARK,
    E_SELECTED_MARK_TEXT,
    E_SELECT_MARK_TOWARDS,
    E_CLEAR_MARK_SELECTION,
    E_SELECTED_MARK,
};

// Each row gives the script name, the argument format and the case to run. In the formats s is
// read as text, f as a float and b as a byte, so even cell coordinates arrive as floats. A row's
// format has to agree with the reads in its case: "sbf" is one ReadText followed by "bf". A new
// method needs an enum value, a row and a case.
constexpr SScriptMethod<EMethod> kMethods[] = {
    {"SetAlphaMaskArea", "ffffff", E_ALPHA_MASK},
    {"SetSecretFound", "ss", E_SECRET_FOUND},
    {"SetCellWallFlagsOverride", "sfffffff", E_WALLS},
    {"SetCellSecretHiddenOverride", "sffb", E_SECRET_HIDDEN},
    {"GetScenarioSecretsStats", "s", E_SECRETS_STATS},
    {"SetObjectiveLandmark", "sbf", E_OBJECTIVE},
    {"SetCurrentScenario", "ss", E_CURRENT_SCENARIO},
    {"SetPosOffset", "ff", E_POS_OFFSET},
    {"OverrideTransitionCost", "ssf", E_TRANSITION_COST},
    {"OverrideTransitionPos", "ssff", E_TRANSITION_POS},
    {"OverrideTransitionExitDir", "sss", E_TRANSITION_DIR},
    {"HasUndisclosedConnectionTowards", "s", E_UNDISCLOSED},
    {"SelectNextScenario", "s", E_NEXT_SCENARIO},
    {"SetCellVisited", "sffb", E_CELL_VISITED},
    {"GetNumVisitedCells", "s", E_VISITED_CELLS},
    {"GetNumLogicEntitiesWithCharclass", "ssb", E_COUNT_ENTITIES},
    {"GetLogicEntitiesNamesWithCharclass", "ssb", E_ENTITY_NAMES},
    {"SetProfileDataDirty", "", E_SET_DIRTY},
    {"IsProfileDataDirty", "", E_IS_DIRTY},
    {"OnEditModeChanged", "b", E_EDIT_MODE},
    {"IsHelpEnabled", "", E_IS_HELP},
    {"SetHelpEnabled", "b", E_SET_HELP},
    {"GetScenarios", "", E_SCENARIOS},
    {"GetNumCustomMarks", "", E_NUM_MARKS},
    {"GetCurrentScenarioNumCustomMarks", "", E_NUM_SCENARIO_MARKS},
    {"CreateCustomMark", "", E_CREATE_MARK},
    {"DestroyCustomMark", "s", E_DESTROY_MARK},
    {"DestroySelectedCustomMark", "", E_DESTROY_SELECTED_MARK},
    {"GetSelectedMarkText", "", E_SELECTED_MARK_TEXT},
    {"SelectNextMarkerTowards", "s", E_SELECT_MARK_TOWARDS},
    {"ClearMarkerSelection", "", E_CLEAR_MARK_SELECTION},
    {"GetSelectedCustomMark", "", E_SELECTED_MARK},
};

// The direction of a "left", "right", "up" or "down" (letter case ignored); (0, 0) for another text.
CVector2D MarkDirection(const CRntString& sDirection) {
    if (sDirection == "left") return CVector2D(-1.0f, 0.0f);
    if (sDirection == "right") return CVector2D(1.0f, 0.0f);
    // Up is negative because y grows downwards on the screen.
    if (sDirection == "up") return CVector2D(0.0f, -1.0f);
    if (sDirection == "Down") return CVector2D(0.0f, 1.0f);
    return CVector2D(0.0f, 0.0f);
}

// A text field of the record.
CRntString ReadText(base::file::CRntFile& values) {
    // The buffer starts zeroed, so a read that stores nothing yields an empty text. Each call
    // takes the next field, so several texts must be read in the order of the row's format, each
    // in its own statement.
    char acText[base::file::CRntFile::kTextFieldSize] = {};
    values.ReadFormat("s", acText);
    return CRntString(acText);
}

// Wall flags given as a float: its integer part, 0 for a value outside a byte.
int32_t WallsOf(float fValue) { return fValue >= 0.0f && fValue < 256.0f ? static_cast<int32_t>(fValue) : 0; }

}  // namespace

// For a call handled here the return value is the number of results left for Lua, hence 0 from
// methods that only act. A probe merely asks whether the method exists and is answered before the
// Lua state is needed.
int CMinimap::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs, lua_State* pState) {
    const SScriptMethod<EMethod>* pMethod = nullptr;
    switch (MatchScriptMethod(kMethods, sName, pArgs, pMethod)) {
        case EScriptMethodMatch::E_NOT_OURS: return CDisplayObjectContainer::CallScriptMethod(sName, pArgs, pState);
        case EScriptMethodMatch::E_PROBE: return 1;  // the method exists
        case EScriptMethodMatch::E_CALL: break;
    }
    PROJECT_ASSERT(pState != nullptr);
    base::file::CRntFile& values = pArgs->m_values;
    // Reading starts at the first argument. Cases that read and then call thenBase rewind again,
    // since the base gets the same record and would otherwise start behind the fields already
    // taken.
    values.Seek(0, 0);
    // Methods that end with the base's dispatch of the same name.
    auto thenBase = [&]() { return CDisplayObjectContainer::CallScriptMethod(sName, pArgs, pState); };
    CBlackboard& game = CGameManager::Get().GetGameBlackboard();
    switch (pMethod->eMethod) {
        case E_ALPHA_MASK: {
            SAlphaMaskArea area;
            // These two start at 1 and matter only if the read below leaves them unset.
            area.m_afValues[2] = 1.0f;
            area.m_afValues[3] = 1.0f;
            float* v = area.m_afValues;
            values.ReadFormat("ffffff", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
            SetAlphaMaskArea(area);
            values.Seek(0, 0);
            return thenBase();
        }
        case E_SECRET_FOUND: {
            const CRntString sScenario = ReadText(values);
            const CRntString sEntity = ReadText(values);
            // A room name that is not found makes the call do nothing, without an error to the
            // script.
            if (CMinimapScenario* pScenario = FindScenario(sScenario)) pScenario->MarkSecretFound(sEntity);
            return 0;
        }
        case E_WALLS: {
            const CRntString sScenario = ReadText(values);
            float fX = 0.0f, fY = 0.0f, fWalls = 0.0f;
            CColor colour;
            // Only seven floats are left, as ReadText has already taken the room's name from the
            // front of the record.
            values.ReadFormat("fffffff", &fX, &fY, &fWalls, &colour.r, &colour.g, &colour.b, &colour.a);
            if (CMinimapScenario* pScenario = FindScenario(sScenario))
                pScenario->SetCellWalls(CellOf(fX), CellOf(fY), WallsOf(fWalls), colour);
            values.Seek(0, 0);
            return thenBase();
        }
        case E_SECRET_HIDDEN: {
            const CRntString sScenario = ReadText(values);
            float fX = 0.0f, fY = 0.0f;
            uint8_t uHidden = 0;
            values.ReadFormat("ffb", &fX, &fY, &uHidden);
            if (CMinimapScenario* pScenario = FindScenario(sScenario))
                if (SMinimapCell* pCell = pScenario->FindCell(CellOf(fX), CellOf(fY))) {
                    // The flag is changed before the icon update so that the update works with the
                    // new value.
                    pCell->m_bQuestionMarkHidden = uHidden != 0;
                    pCell->UpdateSecretIcon();
                }
            values.Seek(0, 0);
            return thenBase();
        }
        case E_SECRETS_STATS: {
            CMinimapScenario* pScenario = FindScenario(ReadText(values));
            if (pScenario == nullptr) return 0;  // a script may name an unknown room
            CProps counts(base::mem::E_ALLOC_RNTHASH, base::mem::E_ALLOC_GUI);
            pScenario->GetSecretCounts(counts);
            // The counts come as floats and go to Lua as integers. A count that cannot be read
            // stays 0, so the script still gets both keys.
            float fTotal = 0.0f, fFound = 0.0f;
            counts.GetFloat(CRntString("uTotal"), fTotal);
            counts.GetFloat(CRntString("uFound"), fFound);
            CProps table(base::mem::E_ALLOC_RNTHASH, base::mem::E_ALLOC_GUI);
            table.AddInt(CRntString("uTotal"), base::math::TruncToInt32(fTotal));
            table.AddInt(CRntString("uFound"), base::math::TruncToInt32(fFound));
            return LuaPushResults(pState, "t", &table);
        }
        case E_OBJECTIVE: {
            const CRntString sLandmark = ReadText(values);
            uint8_t uMessage = 0;
            float fDelay = 0.0f;
            // The text was taken first, so the byte and the float are the second and third
            // arguments.
            values.ReadFormat("bf", &uMessage, &fDelay);
            SetObjectiveLandmark(sLandmark, uMessage != 0, fDelay);
            return 0;
        }
        case E_CURRENT_SCENARIO: {
            const CRntString sLevel = ReadText(values);
            const CRntString sScenario = ReadText(values);
            SelectScenario(sLevel, sScenario);
            return 0;
        }
        case E_POS_OFFSET: {
            float fX = 0.0f, fY = 0.0f;
            values.ReadFormat("ff", &fX, &fY);
            m_vPosOffset = CVector2D(fX, fY);
            // The placement is updated at once, so the new offset does not wait for some other
            // change.
            UpdatePlacement();
            values.Seek(0, 0);
            return thenBase();
        }
        // The cost is kept twice, in the room and on the graph's edge, so both are changed before
        // the objective guide is updated. The edge is looked up from this room to the target; one
        // leading back keeps its cost.
        case E_TRANSITION_COST: {
            const CRntString sScenario = ReadText(values);
            const CRntString sTarget = ReadText(values);
            float fCost = 0.0f;
            values.ReadFormat("f", &fCost);
            CMinimapScenario* pScenario = FindScenario(sScenario);
            if (pScenario == nullptr) return 0;  // a script may name an unknown room
            pScenario->SetTransitionCost(sTarget, fCost);
            // Saved to the game's blackboard, not to the profile that holds the number of marks.
            pScenario->SaveState(game);
            if (CMinimapRoomGraph::SCostAndDirection* pEdge =
                    CMinimapRoomGraph::GetInstance()->FindEdge(pScenario->GetName(), sTarget))
                pEdge->m_fCost = fCost;
            UpdateObjectiveGuide();
            return 0;
        }
        case E_TRANSITION_POS: {
            const CRntString sScenario = ReadText(values);
            const CRntString sTarget = ReadText(values);
            float fX = 0.0f, fY = 0.0f;
            values.ReadFormat("ff", &fX, &fY);
            CMinimapScenario* pScenario = FindScenario(sScenario);
            if (pScenario == nullptr) return 0;  // a script may name an unknown room
            // A negative coordinate is passed on as -1 whatever its size, separately for each
            // axis: -3.0 and 4.0 give -1 and CellOf(4.0).
            pScenario->SetTransitionExitCell(sTarget, fX < 0.0f ? -1 : CellOf(fX), fY < 0.0f ? -1 : CellOf(fY));
            pScenario->SaveState(game);
            UpdateObjectiveGuide();
            return 0;
        }
        case E_TRANSITION_DIR: {
            const CRntString sScenario = ReadText(values);
            const CRntString sTarget = ReadText(values);
            const CRntString sDirection = ReadText(values);
            CMinimapScenario* pScenario = FindScenario(sScenario);
            const int32_t iDirection = CMinimapScenarioDef::DirectionFromName(sDirection.CStr());
            // An unknown direction text is refused before anything is stored, so the earlier
            // direction remains and no state is saved.
            if (pScenario == nullptr || iDirection == CMinimapScenarioDef::kNoDirection) return 0;
            pScenario->SetTransitionExitDir(sTarget, iDirection);
            pScenario->SaveState(game);
            UpdateObjectiveGuide();
            return 0;
        }
        case E_UNDISCLOSED: return LuaPushResults(pState, "b", HasUndisclosedConnectionTowards(ReadText(values)));
        case E_NEXT_SCENARIO: {
            const int32_t iDirection = CMinimapScenarioDef::DirectionFromName(ReadText(values).CStr());
            // The direction is used as an array index below, so kNoDirection has to be turned away
            // here.
            if (m_pCurrentScenario == nullptr || iDirection == CMinimapScenarioDef::kNoDirection) return 0;
            const CRntString sTarget = m_pCurrentScenario->GetDefinition()->m_aTransitions[iDirection].m_sTarget;
            // An empty target means that no room follows on that side, and the current one stays
            // selected. The new room is looked for in the level already shown.
            if (!sTarget.IsEmpty()) SelectScenario(m_sLevelName, sTarget);
            return 0;
        }
        case E_CELL_VISITED: {
            const CRntString sScenario = ReadText(values);
            float fX = 0.0f, fY = 0.0f;
            uint8_t uVisited = 0;
            values.ReadFormat("ffb", &fX, &fY, &uVisited);
            CMinimapScenario* pScenario = FindScenario(sScenario);
            SMinimapCell* pCell = pScenario != nullptr ? pScenario->FindCell(CellOf(fX), CellOf(fY)) : nullptr;
            // Setting the value a cell already has ends here, so VisitCell does not run a second
            // time for a visited cell.
            if (pCell == nullptr || pCell->m_bVisited == (uVisited != 0)) return 0;
            pCell->m_bVisited = uVisited != 0;
            pCell->m_bRefreshPending = true;
            // Only a newly visited cell goes through VisitCell. Clearing just resets the flag and
            // asks for a refresh; it does not undo what an earlier visit did. The room cannot be
            // null here, since the cell was found through it.
            if (pCell->m_bVisited) pScenario->VisitCell(pCell);
            return 0;
        }
        case E_VISITED_CELLS: {
            CMinimapScenario* pScenario = FindScenario(ReadText(values));
            int32_t iCount = 0;
            if (pScenario != nullptr) {
                // The player's cell is brought up to date before counting, so that a cell just
                // entered can be included. Other rooms are counted as they stand, and an unknown
                // room gives 0.
                if (pScenario == m_pCurrentScenario) UpdatePlayerCell();
                for (auto* e = pScenario->GetCells().GetHead(); e != nullptr; e = e->m_pNext)
                    if (e->m_value->m_bVisited) ++iCount;
            }
            return LuaPushResults(pState, "i", iCount);
        }
        case E_COUNT_ENTITIES:
        // Both methods take the same arguments and share the reading. The first returns a number,
        // the second a table with the entity names as keys, which is empty for an unknown room.
        case E_ENTITY_NAMES: {
            const CRntString sScenario = ReadText(values);
            const CRntString sClass = ReadText(values);
            uint8_t uExact = 0;
            values.ReadFormat("b", &uExact);
            CMinimapScenario* pScenario = FindScenario(sScenario);
            if (pMethod->eMethod == E_COUNT_ENTITIES) {
                const int32_t iCount = pScenario != nullptr
                                           ? pScenario->GetDefinition()->CountLogicEntities(sClass.CStr(), uExact != 0)
                                           : 0;
                return LuaPushResults(pState, "i", iCount);
            }
            CProps table(base::mem::E_ALLOC_RNTHASH, base::mem::E_ALLOC_GUI);
            if (pScenario != nullptr) {
                CMinimapScenarioDef::TEntityList entities;
                pScenario->GetDefinition()->CollectLogicEntities(sClass.CStr(), uExact != 0, entities);
                for (const SMinimapCellDef::SLogicEntityInfo* pEntity : entities)
                    if (!table.SetBool(pEntity->m_sName, true)) table.AddBool(pEntity->m_sName, true);
            }
            return LuaPushResults(pState, "t", &table);
        }
        // No arguments were read, so the record is still at its start and needs no rewind before
        // the base call.
        case E_SET_DIRTY: m_bProfileDataDirty = true; return thenBase();
        case E_IS_DIRTY: return LuaPushResults(pState, "b", m_bProfileDataDirty);
        case E_EDIT_MODE: {
            uint8_t uOn = 0;
            values.ReadFormat("b", &uOn);
            const bool bOn = uOn != 0;
            // Colours and blending are redone only on a real change, and after the flag is set so
            // that they can follow the new mode.
            if (bOn != m_bEditMode) {
                m_bEditMode = bOn;
                if (m_pCurrentScenario != nullptr) m_pCurrentScenario->RefreshGridColours();
                ApplyBlendSettings();
            }
            // Runs on each call with false, even if edit mode was already off, and brings the map
            // back to the room the game is in. Without a game scenario the shown room stays.
            if (!m_bEditMode)
                if (const CScenario* pGameScenario = CGameManager::Get().GetScenario())
                    SelectScenario(pGameScenario->GetLevelID(), pGameScenario->GetScenarioID());
            return 0;
        }
        case E_IS_HELP: return LuaPushResults(pState, "b", m_bHelpEnabled);
        case E_SET_HELP: {
            uint8_t uOn = 0;
            values.ReadFormat("b", &uOn);
            SetHelpEnabled(uOn != 0);
            values.Seek(0, 0);
            return thenBase();
        }
        case E_SCENARIOS: {
            // Without a level definition the script gets an empty table, not a missing result.
            CProps table(base::mem::E_ALLOC_RNTHASH, base::mem::E_ALLOC_GUI);
            if (m_pLevelDefinition != nullptr) {
                CMinimapDef::TScenarioList definitions;
                m_pLevelDefinition->CollectScenarios(definitions);
                int32_t iIndex = 0;
                for (const CMinimapScenarioDef* pDef : definitions) {
                    char acKey[16];
                    // Keys are numbers written as text and start at 1, because the index is raised
                    // before it is formatted: three rooms give "1", "2" and "3". Sixteen
                    // characters hold any 32-bit value.
                    std::snprintf(acKey, sizeof(acKey), "%d", ++iIndex);
                    table.AddString(CRntString(acKey), pDef->m_sName.CStr());
                }
            }
            return LuaPushResults(pState, "t", &table);
        }
        case E_NUM_MARKS: return LuaPushResults(pState, "i", GetNumCustomMarks());
        // Counts what is in the current room's layer, unlike GetNumCustomMarks above, which gives
        // the number that creating and destroying marks keep up to date. Non-interactive marks are
        // therefore included here though creation did not count them.
        case E_NUM_SCENARIO_MARKS: {
            const CDisplayObjectContainer* pLayer =
                m_pCurrentScenario != nullptr ? m_pCurrentScenario->GetCustomMarksLayer() : nullptr;
            return LuaPushResults(pState, "i", pLayer != nullptr ? pLayer->GetNumChildren() : 0);
        }
        case E_CREATE_MARK: {
            // Scripts always create interactive marks, so a successful call also selects the mark
            // and starts placing it. The push is made even when there is no mark, while
            // GetSelectedCustomMark returns no result in that case.
            CMinimapMark* pMark = m_pCurrentScenario != nullptr ? m_pCurrentScenario->CreateCustomMark(true) : nullptr;
            return GetDisplayObjectScriptValues().PushDisplayObject(pState, pMark);
        }
        case E_DESTROY_MARK: {
            const CRntString sMark = ReadText(values);
            // Marks are looked up only in the current room, so a name from another room has no
            // effect.
            if (m_pCurrentScenario != nullptr) m_pCurrentScenario->DestroyCustomMark(sMark);
            return 0;
        }
        case E_DESTROY_SELECTED_MARK: {
            CMinimapMark* pMark = m_pCurrentScenario != nullptr ? m_pCurrentScenario->GetSelectedMark() : nullptr;
            // Going through the name gives this the same path as DestroyCustomMark: the count
            // drops, Lua is told and another mark may be selected. The name is put in a string of
            // its own, apart from the mark about to be destroyed.
            if (pMark != nullptr) m_pCurrentScenario->DestroyCustomMark(CRntString(pMark->GetName()));
            return 0;
        }
        case E_SELECTED_MARK_TEXT: {
            const CMinimapMark* pMark = m_pCurrentScenario != nullptr ? m_pCurrentScenario->GetSelectedMark() : nullptr;
            return LuaPushResults(pState, "s", pMark != nullptr ? pMark->GetNote().CStr() : "");
        }
        case E_SELECT_MARK_TOWARDS: {
            const CVector2D v = MarkDirection(ReadText(values));
            if (m_pCurrentScenario != nullptr &&
                (v.x * v.x + v.y * v.y > 0.001f || m_pCurrentScenario->GetSelectedMark() == nullptr))
                m_pCurrentScenario->SelectNextCustomMark(v);
            values.Seek(0, 0);
            return thenBase();
        }
        case E_CLEAR_MARK_SELECTION:
            // Null puts the selected mark back to normal and leaves the selection empty.
            if (m_pCurrentScenario != nullptr) m_pCurrentScenario->SelectCustomMark(nullptr);
            return thenBase();
        case E_SELECTED_MARK: {
            CMinimapMark* pMark = m_pCurrentScenario != nullptr ? m_pCurrentScenario->GetSelectedMark() : nullptr;
            // Returns no result when nothing is selected, so the script sees nil.
            return pMark != nullptr ? GetDisplayObjectScriptValues().PushDisplayObject(pState, pMark) : 0;
        }
    }
    // Each case above returns by itself; this line serves a value that matches none of them.
    return 0;
}

}  // namespace GUI
