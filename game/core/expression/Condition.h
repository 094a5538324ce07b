// The entry points of the condition language for the rest of the game:
// evaluating a condition text, or the condition a property block carries in
// its "Condition", "Condition2", ... texts, for an entity; and the blank-free
// form of a condition text for callers that write blanks freely.
#pragma once

#include "base/global/RntString.h"

class CEntity;
class CProps;

// Capacity of the joined condition of a property block (1,023 characters kept).
constexpr int kPropsConditionCapacity = 1024;

// Removes every blank (code 32) and writes each ">" after the first character
// as " > ", except in "->" and ">="; returns out.
base::global::CRntString& NormalizeConditionText(const char* pText, base::global::CRntString& out);
// The value of a condition text for the entity (may be null); the empty text is true.
bool EvaluateCondition(const char* pText, CEntity* pEntity);
// The condition of the block's texts "Condition", "Condition2", ... joined; true without one.
bool EvaluatePropsCondition(CProps& props, CEntity* pEntity);
