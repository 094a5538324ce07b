// CProgressionDefinition: one progression item that the player's experience
// unlocks, declared by the start-up script "Progression" through
// LoadProgressionDef. The game manager keeps the definitions in declaration
// order; each knows the experience at which it starts (the sum of the "m_fPX"
// of every earlier one) and its index in the list.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "game/core/types/TypeRegistration.h"

class CProgressionDefinition : public CTypedObject {
    DECLARE_TYPE(CProgressionDefinition, CTypedObject)
public:
    CProgressionDefinition() = default;
    ~CProgressionDefinition() override = default;

    // The experience at which this item starts (0 until listed).
    float GetRunningStart() const { return m_fRunningStart; }
    // The experience at which this item is unlocked.
    float GetRunningEnd() const { return m_fRunningStart + m_fPX; }
    // The index in the game manager's list (-1 until listed).
    int32_t GetIndex() const { return m_iIndex; }
    // Places the definition in the list: its start and its index.
    void SetListPlace(float fRunningStart, int32_t iIndex) {
        m_fRunningStart = fRunningStart;
        m_iIndex = iIndex;
    }

    // The unlocked item's ID, unique among the definitions.
    base::global::CRntString m_sItemID;
    // Experience needed for this item after the previous one.
    float m_fPX = 0.0f;
    // Literal key of the item's text.
    base::global::CRntString m_sText;

private:
    float m_fRunningStart = 0.0f;
    int32_t m_iIndex = -1;
};
