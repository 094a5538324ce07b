// CScheduledFunction: a script function to be called once its delay has run
// down, with argument values fixed when it was scheduled. It owns its function
// handle and its parameter block, whose values are named "Param1", "Param2",
// ... after the position of their letter (b, f, i or s) in the format.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"

class CProps;
class ILuaFunction;

class CScheduledFunction {
public:
    // Takes ownership of the handle and the block.
    CScheduledFunction(int32_t iId, bool bPersistent, bool bRunsWhilePaused, float fDelay, ILuaFunction* pFunction,
                       const base::global::CRntString& sFormat, CProps* pParams);
    CScheduledFunction(const CScheduledFunction&) = delete;
    CScheduledFunction& operator=(const CScheduledFunction&) = delete;
    // Destroys the block and the handle.
    ~CScheduledFunction();

    // Calls the function now with the stored values (protected, one result, ignored);
    // nothing when the handle names no function.
    void Call();

    int32_t m_iId;
    bool m_bPersistent;
    bool m_bRunsWhilePaused;
    float m_fDelay;
    ILuaFunction* m_pFunction;
    base::global::CRntString m_sFormat;
    CProps* m_pParams;
};
