// CDeviceQueue: an ordered list of devices answering each request from the
// first member that has something to say. The members are not owned (the
// file manager owns them) and the list is fixed after set-up. No lock: each
// member guards itself. Final: the file manager hands reads to the members
// itself (GetReadMembers), so ReadFile stays this class's own.
#pragma once

#include <cstdint>

#include "base/file/IDevice.h"
#include "base/global/RntList.h"
#include "base/global/StrId.h"

namespace base::packages {

class CDeviceQueue final : public base::file::IDevice {
public:
    // An empty queue of the name.
    explicit CDeviceQueue(const base::global::CStrId& name) : m_name(name) {}
    // Frees the member list, not the members.
    ~CDeviceQueue() override = default;

    // Adds a member at the end.
    bool AppendDevice(base::file::IDevice* pDevice);
    // Number of members.
    int32_t GetDeviceCount() const { return m_members.GetCount(); }

    // The name.
    const base::global::CStrId& GetName() const override { return m_name; }
    // Mounts the members in order, stopping at the first that fails.
    bool Mount() override;
    // Unmounts every member in order.
    void Unmount() override;
    // Whether every member is mounted.
    bool IsMounted() const override;
    // The first member answer other than 1.
    int32_t GetInfo(const base::global::CStrId& file, base::file::SFileInfo& info, uint32_t uWanted) override;
    // The first member answer other than 1.
    int32_t ReadFile(const base::global::CStrId& file, base::file::IBuffer** ppOut, bool bBinary,
                     base::mem::IAllocator* pAllocator, uint32_t uAlignment, uint32_t uTag) override;
    // The first member answer other than 1.
    int32_t ReleaseFile(const base::global::CStrId& file, bool bForce) override;
    // Every member's listing, in order.
    void Dump() override;
    // The first member answer other than 1.
    int32_t FolderExists(const base::global::CStrId& folder) override;
    // The first member answer other than 2.
    int32_t CreateFolder(const base::global::CStrId& folder) override;
    // The first member answer other than 2.
    int32_t RemoveFolder(const base::global::CStrId& folder, bool bRecursive) override;
    // The first member answer other than 1.
    int32_t ListFolders(const base::global::CStrId& folder, int32_t iDepth,
                        base::global::CRntList<base::global::CStrId>& out) override;
    // The first member answer other than 2.
    int32_t WriteFile(const base::global::CStrId& file, const void* pData, uint32_t uSize) override;
    // The first member answer other than 1.
    int32_t DeleteFile(const base::global::CStrId& file) override;
    // The members: the file manager hands reads to them itself.
    const base::global::CRntList<base::file::IDevice*>* GetReadMembers() const override { return &m_members; }

private:
    // Asks each member in turn until one answers other than iPass.
    template <class F>
    int32_t Ask(int32_t iPass, F&& ask) const {
        for (auto* pNode = m_members.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
            int32_t iCode = ask(pNode->m_value);
            if (iCode != iPass) return iCode;
        }
        return iPass;
    }

    base::global::CStrId m_name;
    base::global::CRntList<base::file::IDevice*> m_members;
};

}  // namespace base::packages
