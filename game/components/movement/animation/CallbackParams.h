// Typed reads of a callback event's parameters, with the value used when the
// event does not carry the name.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "game/core/types/Props.h"

namespace callbacks {

inline float ReadFloat(CProps& params, const char* szName, float fDefault) {
    float fValue = fDefault;
    params.GetFloat(base::global::CRntString(szName), fValue, false);
    return fValue;
}

inline int32_t ReadInt(CProps& params, const char* szName, int32_t iDefault) {
    int32_t iValue = iDefault;
    params.GetInt(base::global::CRntString(szName), iValue, false);
    return iValue;
}

inline bool ReadBool(CProps& params, const char* szName, bool bDefault) {
    bool bValue = bDefault;
    params.GetBool(base::global::CRntString(szName), bValue, false);
    return bValue;
}

inline base::global::CRntString ReadString(CProps& params, const char* szName) {
    base::global::CRntString sValue;
    params.GetString(base::global::CRntString(szName), sValue, false);
    return sValue;
}

}  // namespace callbacks
