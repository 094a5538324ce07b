// CCharClassCompStartup: one start-up message of a component definition: its
// name, parameter block and the once and deferred bytes. Owns the block.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"

class CProps;

class CCharClassCompStartup {
public:
    CCharClassCompStartup() = default;
    CCharClassCompStartup(const CCharClassCompStartup&) = delete;
    CCharClassCompStartup& operator=(const CCharClassCompStartup&) = delete;
    // Deletes the parameter block.
    ~CCharClassCompStartup();

    base::global::CRntString m_sMessageName;
    CProps* m_pParameters = nullptr;  // owned
    uint8_t m_bOnce = 0;              // not sent again at a later take from a pool
    uint8_t m_bDeferred = 0;          // sent at the first take from a pool, not at creation
};
