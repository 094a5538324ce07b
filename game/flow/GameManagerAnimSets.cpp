// The player animation sets a character class asks the level load to add.
#include <string>

#include "game/core/types/Props.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"

using base::global::CRntString;

// Splits the class's comma-separated list one character at a time and adds each name to the load;
// the terminator also ends the last name. Blanks are dropped even inside a name, so "a b, ,c"
// gives "ab" and "c".
void CGameManager::AddPlayerAnimSetsToLoad(CCharClass* pClass) {
    CProps* pProps = pClass != nullptr ? pClass->GetProps() : nullptr;
    CRntString sSets;
    if (pProps == nullptr || !pProps->GetString(CRntString("Player Anim Set To Load"), sSets, false)) return;
    std::string piece;
    const char* p = sSets.CStr();
    for (;; ++p) {
        if (p == nullptr || *p == '\0' || *p == ',') {
            if (!piece.empty()) AddAnimSetToLoad(CRntString(piece.c_str()));
            piece.clear();
            if (p == nullptr || *p == '\0') break;
        } else if (*p != ' ' && *p != '\t') {
            piece += *p;
        }
    }
}
