// CPackSetManager: the pack sets of "system/pkg/pack_sets.bpsi", groups of
// package names loaded or released by one set name. Each distinct package
// name is kept once; sets refer to names by index.
// Stored layout, 32-bit little-endian words: two header words (not read), the
// set count, then per set {name length L <= 255, L bytes, package count P,
// P x {length M <= 255, M bytes}}; names carry no NUL.
#pragma once

#include <cstdint>

#include "base/global/RntDictionary.h"
#include "base/global/RntList.h"
#include "base/global/RntVector.h"
#include "base/global/StrId.h"

namespace base::file {
class IBuffer;
}

namespace base::packages {

class CPackSetManager {
public:
    // Longest set or package name the descriptor may hold.
    static constexpr uint32_t kMaxNameBytes = 255;

    struct SPackSet {
        // Indices into the package names, in file order.
        base::global::CRntVector<int32_t> m_packages{10, 10};
    };

    // No sets.
    CPackSetManager() : m_packNames(20, 20) {}
    CPackSetManager(const CPackSetManager&) = delete;
    CPackSetManager& operator=(const CPackSetManager&) = delete;
    // Frees every set.
    ~CPackSetManager();

    // Adds the sets of a descriptor; false when it is short or holds an overlong
    // name (the sets read before stay).
    bool Load(const base::file::IBuffer& buffer);
    // The index of a package name, appended when new; -1 when memory is exhausted.
    int32_t FindOrAddPackName(const base::global::CStrId& name);
    // Appends the package names of a set in order; false for an unknown set.
    bool GetPackNames(const base::global::CStrId& set, base::global::CRntList<base::global::CStrId>& out) const;
    // Number of sets held.
    int32_t GetSetCount() const { return m_sets.GetCount(); }
    // Number of distinct package names held.
    uint32_t GetPackNameCount() const { return m_packNames.GetCount(); }
    // Frees every set and name.
    void Clear();

private:
    base::global::CRntDictionary<base::global::CStrId, SPackSet*> m_sets;
    base::global::CRntVector<base::global::CStrId> m_packNames;
};

}  // namespace base::packages
