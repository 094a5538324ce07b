// CCircularQTE: a QTE that reads nothing, shows nothing and never ends by
// itself; a script's FinishCurrentQTE or a replacing QTE ends it.
#pragma once

#include "game/flow/qte/QTE.h"

class CCircularQTE : public CQTE {
protected:
    // Kept for the kind's layout; nothing reads or writes them.
    int32_t m_aiUnused[3] = {};
    base::global::CRntString m_asUnused[3];
    int32_t m_iUnused = 0;
};
