// SMinimapCellDef: one cell of a scenario's map grid as its ".bqvmsd" file
// gives it (place, kind, walls, the logic entities lying in it) with what the
// reader derives (automatic walls, the exit direction, the secret count), and
// SMinimapCellDef::SLogicEntityInfo, one such entity. Both tag 13, owned by
// the scenario definition; the sprites the scenario widget makes for them
// are held weakly.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/math/Vector3D.h"
#include "game/core/types/Props.h"
#include "gui/core/GUIManager.h"

class CBlackboard;
class CMinimapScenarioDef;

// Whether a class names a secret: begins with "coffer", equals "card" or
// "underwaterknight", or begins with "knight" (letter case counts).
bool IsSecretLogicEntityClass(const base::global::CRntString& sClass);

struct SMinimapCellDef {
    // Kinds a cell may have: never drawn, and the two that connect to their neighbours.
    static constexpr int32_t kKindNoRoom = 1;
    static constexpr int32_t kKindOpen = 3;
    static constexpr int32_t kKindOpenToo = 4;
    // Wall bits (also exit directions), and the walls the reader derives.
    static constexpr uint8_t kWallUp = 1, kWallDown = 2, kWallLeft = 4, kWallRight = 8;
    static constexpr uint8_t kWallsAutomatic = 255;
    static constexpr uint8_t kNoExit = 255;

    struct SLogicEntityInfo {
        explicit SLogicEntityInfo(CMinimapScenarioDef* pOwner) : m_pOwner(pOwner) {}

        // The blackboard section and key that record the secret: cards in
        // "BESTIARY" under their "s_IDToUnlock", coffers in "COFFERS" and knights
        // in "KNIGHTS" under "<scenario>_<entity>_Used"; none for other classes.
        void AssignSecretCategory();
        // Whether the blackboard records the secret as found: its key true, or an
        // integer above 0; false without a category (or a blackboard).
        bool IsUsed(CBlackboard* pBlackboard) const;

        CMinimapScenarioDef* m_pOwner;
        base::global::CRntString m_sName = "";
        base::global::CRntString m_sClass = "";  // the entity's character class
        int32_t m_iValue = 0;
        base::math::CVector3D m_vPosition;
        // Its text properties by name.
        CProps m_Properties{base::mem::E_ALLOC_RNTHASH, base::mem::E_ALLOC_GUI};
        int32_t m_iCellX = -1;
        int32_t m_iCellY = -1;
        GUI::CDisplayObjectRef m_Icon;  // the scenario widget's icon, when it made one
        base::global::CRntString m_sSecretSection = "";
        base::global::CRntString m_sSecretKey = "";
    };

    explicit SMinimapCellDef(CMinimapScenarioDef* pOwner) : m_pOwner(pOwner) {}
    SMinimapCellDef(const SMinimapCellDef&) = delete;
    SMinimapCellDef& operator=(const SMinimapCellDef&) = delete;
    // Frees the logic entities.
    ~SMinimapCellDef();

    // Whether the cell connects to its neighbours (kind 3 or 4).
    bool IsOpen() const { return m_iKind == kKindOpen || m_iKind == kKindOpenToo; }

    CMinimapScenarioDef* m_pOwner;
    int16_t m_iX = 0;
    int16_t m_iY = 0;  // row 0 is the bottom row
    int32_t m_iKind = 2147483647;
    uint8_t m_uWalls = 0;
    uint8_t m_uExitDirection = kNoExit;
    GUI::CDisplayObjectRef m_ExitArrow;
    uint8_t m_uSecretCount = 0;
    GUI::CDisplayObjectRef m_SecretQuestionMark;
    // Owned, in file order.
    base::global::CRntList<SLogicEntityInfo*> m_LogicEntities;
};
