// CStatsRegistry: the process-wide table of named float values that parts of
// the program publish for display and for scripts ("NUM_SOUNDS",
// "NUM_ALLOCS" ...). An entry is made on its first write and lives until the
// registry is destroyed; reading an unknown name makes nothing. Main thread only.
#pragma once

#include "base/global/ISingleton.h"
#include "base/global/RntHash.h"
#include "base/global/RntString.h"

namespace base::stats {

// Names written by more than one place.
inline constexpr const char* kStatNumSounds = "NUM_SOUNDS";

class CStatsRegistry : public base::global::ISingleton<CStatsRegistry> {
public:
    CStatsRegistry(const CStatsRegistry&) = delete;
    CStatsRegistry& operator=(const CStatsRegistry&) = delete;

    // The stored value, 0.0 for a name never written.
    float GetStat(const base::global::CRntString& sName) const;
    // Overwrites the value, or adds the entry.
    void SetStat(const base::global::CRntString& sName, float fValue);
    // The same by a plain name; a name already written makes no string.
    float GetStat(const char* szName) const;
    void SetStat(const char* szName, float fValue);
    // Number of entries.
    int32_t GetCount() const { return m_Values.GetCount(); }

private:
    friend class base::global::ISingleton<CStatsRegistry>;
    CStatsRegistry() = default;
    ~CStatsRegistry() = default;

    base::global::CRntHash<float> m_Values{37};
};

// SetStat on the registry, created when missing.
void SetStat(const char* szName, float fValue);
// GetStat without creating the registry (0.0 when it does not exist).
float GetStat(const char* szName);

}  // namespace base::stats
