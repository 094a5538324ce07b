// Parsing pack-set descriptors, every read checked against the end of the bytes held.
#include "base/packages/PackSetManager.h"

#include "base/file/IBuffer.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"

namespace base::packages {

using base::global::CStrId;

namespace {

// A cursor over [data, end) whose reads fail instead of passing the end.
struct SReader {
    // Never moves past end; both pointers are null for a buffer without data.
    const uint8_t* p;
    const uint8_t* end;

    // Compares the bytes left instead of advancing first, so a failed read leaves p where it was.
    // Bytes 05 01 00 00 give 0x105, which is 261.
    bool Word(uint32_t* pOut) {
        if (end - p < 4) return false;
        *pOut = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
        p += 4;
        return true;
    }
    // A length word and that many name bytes; false when short or too long.
    bool Name(CStrId* pOut) {
        uint32_t uLength = 0;
        if (!Word(&uLength)) return false;
        if (uLength > CPackSetManager::kMaxNameBytes) {
            LOG_WARN("packages", "pack sets: a name of %u bytes is longer than %u", uLength,
                     CPackSetManager::kMaxNameBytes);
            return false;
        }
        // A length of 12 with 7 bytes left fails here. The length word is already consumed by
        // then, so the caller must stop reading.
        if (uint64_t(end - p) < uLength) return false;
        *pOut = CStrId(reinterpret_cast<const char*>(p), static_cast<int32_t>(uLength));
        p += uLength;
        return true;
    }
};

}  // namespace

CPackSetManager::~CPackSetManager() { Clear(); }

void CPackSetManager::Clear() {
    for (auto* pElement = m_sets.GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        // The dictionary holds plain pointers, so the sets are deleted before it is emptied. The
        // names go as well, since only the sets' indices refer to them.
        base::mem::Delete(pElement->GetValue());
    }
    m_sets.Clear();
    m_packNames.Resize(0);
}

// Nothing is cleared first: sets from earlier descriptors stay, and all share one name table.
bool CPackSetManager::Load(const base::file::IBuffer& buffer) {
    const uint8_t* pData = static_cast<const uint8_t*>(buffer.GetData());
    SReader reader{pData, pData != nullptr ? pData + buffer.GetSize() : nullptr};
    uint32_t uSetCount = 0;
    if (reader.end - reader.p < 8) return false;
    reader.p += 8;  // header words, not read
    if (!reader.Word(&uSetCount)) return false;
    for (uint32_t uSet = 0; uSet < uSetCount; ++uSet) {
        CStrId setName;
        // Once bOk is false, later reads are skipped, but control still reaches the code below
        // that keeps or deletes pSet.
        bool bOk = reader.Name(&setName);
        uint32_t uPackCount = 0;
        bOk = bOk && reader.Word(&uPackCount);
        SPackSet* pSet = base::mem::New<SPackSet>(base::mem::E_ALLOC_APP);
        if (pSet == nullptr) return false;
        for (uint32_t uPack = 0; bOk && uPack < uPackCount; ++uPack) {
            CStrId packName;
            bOk = reader.Name(&packName);
            if (!bOk) break;
            int32_t iIndex = FindOrAddPackName(packName);
            bOk = iIndex >= 0 && pSet->m_packages.PushBack(iIndex);
        }
        // A set whose name was read is kept even when cut short: if it announces 3 packages and
        // the bytes end after 2, it stays with those 2 and Load returns false.
        if (!setName.IsEmpty() || bOk) {
            if (m_sets.Add(setName, pSet) == nullptr) {
                base::mem::Delete(pSet);
                return false;
            }
        } else {
            base::mem::Delete(pSet);  // not even the name was read
        }
        if (!bOk) {
            LOG_WARN("packages", "pack sets: set %u of %u is cut short", uSet, uSetCount);
            return false;
        }
    }
    return true;
}

// Names are only appended until Clear, so indices stored in sets stay valid. Adding A, B, A to an
// empty table yields 0, 1, 0.
int32_t CPackSetManager::FindOrAddPackName(const CStrId& name) {
    for (uint32_t i = 0; i < m_packNames.GetCount(); ++i) {
        if (m_packNames[i] == name) return static_cast<int32_t>(i);
    }
    // The limit keeps each index within int32_t, leaving -1 free to mean failure.
    if (m_packNames.GetCount() >= 0x7FFFFFFFu || !m_packNames.PushBack(name)) return -1;
    return static_cast<int32_t>(m_packNames.GetCount() - 1);
}

bool CPackSetManager::GetPackNames(const CStrId& set, base::global::CRntList<CStrId>& out) const {
    auto* pElement = m_sets.FindByStrId(set);
    if (pElement == nullptr) return false;
    const SPackSet* pSet = pElement->GetValue();
    for (uint32_t i = 0; i < pSet->m_packages.GetCount(); ++i) {
        int32_t iIndex = pSet->m_packages[i];
        if (iIndex >= 0 && uint32_t(iIndex) < m_packNames.GetCount()) out.PushBack(m_packNames[uint32_t(iIndex)]);
    }
    return true;
}

}  // namespace base::packages
