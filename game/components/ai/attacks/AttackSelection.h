// The attack choice as the AI component's callers ask it: an AI component's
// attack for an animation, and a caller's own candidates kept and ordered by
// the AI's definition.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"

class CAttackDefinition;
class CComponent;

namespace attack_selection {

// The attack of the AI component's definition whose animation matches the name; null
// without a definition or for an empty name.
CAttackDefinition* FindAttackByAnimation(CComponent* pAI, const base::global::CRntString& sAnimation);
// The attack of the AI component's definition named so, else the one whose animation matches
// the name; null without a definition or for an empty name.
CAttackDefinition* FindAttackByNameOrAnimation(CComponent* pAI, const base::global::CRntString& sName);
// Keeps of the candidates those the owner can perform now with its current behaviour
// preset and orders them by the weighted choice (distance order on); the count kept at the
// front of the array. Without a definition the count as given.
int32_t ChooseAttacks(CComponent* pAI, CAttackDefinition** ppAttacks, int32_t iCount);

}  // namespace attack_selection
