// One keyed text of the literal table.
#pragma once

#include "base/global/RntString.h"

struct stActorLiteral {
    base::global::CRntString m_sKey;     // "#" followed by the line's first field
    base::global::CRntString m_sSecond;  // the second field, kept with the entry
    base::global::CRntString m_sText;    // the third field: what look-ups return
};
