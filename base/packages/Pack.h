// CPack: one mounted package, read whole into one 128-aligned block; its
// entries are served as views into that block. Counted by mounts; the open
// entries are kept in a list in the order they were opened (a view is its own
// record, so opening and closing through a view allocate nothing more), and
// given to the unload callback as a list of names. Changed only under the
// owning device's lock.
#pragma once

#include <cstdint>

#include "base/file/PackToc.h"
#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/StrId.h"
#include "base/res/RefCnt.h"

namespace base::file {
class IBuffer;
}

namespace base::packages {

class CPackManagerDevice;

class CPack : public base::res::CRefCnt {
public:
    // One open entry in the opening order: a view's own record, or one made
    // for an entry opened without a view.
    struct SOpen {
        SOpen* pPrev = nullptr;
        SOpen* pNext = nullptr;
        // The package's own id of the entry's name when it is the one asked for
        // (held by the package, so the record takes no count), else null.
        const base::global::CStrId* pShared = nullptr;
        base::global::CStrId name;  // the name asked for, when not shared
        bool bLinked = false;       // in its package's list
        bool bOwned = false;        // made by the package (no view), freed when closed

        // The entry's name as asked for.
        const base::global::CStrId& Name() const { return pShared != nullptr ? *pShared : name; }
        // Holds the name itself, for a record that outlives its place in the package.
        void HoldName() {
            if (pShared == nullptr) return;
            name = *pShared;
            pShared = nullptr;
        }
    };

    // Takes the buffer and parses the table from it; a bad table leaves it empty.
    CPack(CPackManagerDevice* pOwner, const base::global::CStrId& name, base::file::IBuffer* pData, uint64_t uSerial);
    // Frees the table, the data and the open names.
    ~CPack() override;

    // Opens an entry: a view into ppOut when given; false when the entry is not
    // here or does not lie inside the package.
    bool OpenEntry(const base::global::CStrId& file, base::file::IBuffer** ppOut);
    // Closes one open entry of that name; false when none is open.
    bool CloseEntry(const base::global::CStrId& file);
    // CloseEntry of an entry known to be in this package.
    bool CloseOpenEntry(const base::global::CStrId& file);
    // Closes a view's own entry (the view's record): the record, or else (the
    // record closed by name before) one open entry of its name.
    bool CloseViewEntry(SOpen& view) {
        if (!view.bLinked) return CloseOpenEntry(view.Name());
        RemoveOpen(&view);
        // A closed view no longer names its entry (the package's id may go before the view).
        view.pShared = nullptr;
        return true;
    }
    // Whether the table holds the file.
    bool Holds(const base::global::CStrId& file) const { return m_toc.Find(file.GetCrc()) != nullptr; }
    // The file's table entry, or null.
    const base::file::CPackToc::SEntry* FindEntry(const base::global::CStrId& file) const {
        return m_toc.Find(file.GetCrc());
    }
    // Whether an entry of that name (ignoring case) is open.
    bool IsOpen(const base::global::CStrId& file) const;

    // The package's file name as mounted.
    const base::global::CStrId& GetName() const { return m_name; }
    // The device that mounted it.
    CPackManagerDevice* GetOwner() const { return m_pOwner; }
    // Whether its entries are invisible to reads.
    bool IsHidden() const { return m_bHidden; }
    // Hides or shows its entries.
    void SetHidden(bool bHidden) { m_bHidden = bHidden; }
    // Whether the release of unreferenced packages may destroy it (a cutscene in play says no).
    bool IsReleasable() const { return m_bReleasable; }
    void SetReleasable(bool bReleasable) { m_bReleasable = bReleasable; }
    // Entries handed out and not yet closed.
    int32_t GetOpenCount() const { return m_iOpenCount; }
    // The names of the open entries, one per open, in the order they were opened.
    const base::global::CRntList<base::global::CRntString>& GetOpenNames() const;
    // The package's size in bytes.
    uint32_t GetSize() const;
    // A number unique to this package among all the device ever mounted.
    uint64_t GetSerial() const { return m_uSerial; }

    // Opens an entry already found in this package's table (see OpenEntry).
    bool OpenFoundEntry(const base::global::CStrId& file, const base::file::CPackToc::SEntry* pEntry,
                        base::file::IBuffer** ppOut);

private:
    // The first open entry whose name equals file ignoring case, or null.
    SOpen* FindOpen(const base::global::CStrId& file) const;
    // Appends a record at the end of the list.
    void LinkOpen(SOpen* pOpen);
    // Takes a record out of the list (freeing it when the package made it).
    void RemoveOpen(SOpen* pOpen) {
        // The others keep their order.
        if (pOpen->pPrev != nullptr) pOpen->pPrev->pNext = pOpen->pNext;
        else m_pFirstOpen = pOpen->pNext;
        if (pOpen->pNext != nullptr) pOpen->pNext->pPrev = pOpen->pPrev;
        else m_pLastOpen = pOpen->pPrev;
        pOpen->pPrev = nullptr;
        pOpen->pNext = nullptr;
        pOpen->bLinked = false;
        if (m_iOpenCount > 0) --m_iOpenCount;
        if (pOpen->bOwned) FreeOwnedOpen(pOpen);
    }
    // Frees a record made for an entry opened without a view.
    static void FreeOwnedOpen(SOpen* pOpen);
    // The package's id of an entry's name when it is file (set by the first open), or null.
    const base::global::CStrId* SharedName(const base::global::CStrId& file,
                                           const base::file::CPackToc::SEntry* pEntry);

    SOpen* m_pFirstOpen = nullptr;
    SOpen* m_pLastOpen = nullptr;
    mutable base::global::CRntList<base::global::CRntString> m_openNames;  // made from the list on demand
    CPackManagerDevice* m_pOwner;
    base::global::CStrId m_name;
    base::file::IBuffer* m_pData;
    // The block's bytes and size, read from m_pData once (it never changes while the package lives).
    uint8_t* m_pBytes = nullptr;
    uint32_t m_uBytes = 0;
    base::file::CPackToc m_toc;
    // One id per key of the table: the name of its first open, kept while the package lives.
    base::global::CStrId* m_pEntryNames = nullptr;
    bool m_bHidden = false;
    bool m_bReleasable = true;
    int32_t m_iOpenCount = 0;
    uint64_t m_uSerial;
};

}  // namespace base::packages
