// CDebugManager: the game's debug switches kept for scripts: the debug flag
// ("Debug" with arguments that do not read inverts it) and the easing test
// text ("FactorizerTest" stores its codes). Nothing of the game reads them
// beyond these queries.
//
// A singleton, created on first use and destroyed by the game manager's
// shut-down.
#pragma once

#include "base/global/ISingleton.h"
#include "base/global/RntString.h"

class CDebugManager : public base::global::ISingleton<CDebugManager> {
public:
    CDebugManager() = default;
    CDebugManager(const CDebugManager&) = delete;
    CDebugManager& operator=(const CDebugManager&) = delete;

    bool IsDebugFlagSet() const { return m_bDebugFlag; }
    void ToggleDebugFlag() { m_bDebugFlag = !m_bDebugFlag; }

    const base::global::CRntString& GetEasingTestText() const { return m_sEasingTestText; }
    void SetEasingTestText(const char* pszCodes) { m_sEasingTestText = pszCodes != nullptr ? pszCodes : ""; }

private:
    bool m_bDebugFlag = false;
    base::global::CRntString m_sEasingTestText;
};
