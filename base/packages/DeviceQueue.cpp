// Forwarding each request along the members of a device queue.
#include "base/packages/DeviceQueue.h"

namespace base::packages {

using base::file::E_DEVICE_NOT_FOUND;
using base::file::E_DEVICE_UNSUPPORTED;
using base::file::IDevice;
using base::global::CStrId;

// Null is refused here, which lets every walk over the list use m_value unchecked. Duplicates are
// not detected: a device appended twice is asked twice.
bool CDeviceQueue::AppendDevice(IDevice* pDevice) {
    return pDevice != nullptr && m_members.PushBack(pDevice) != nullptr;
}

// Mounted members are skipped, so a call after a failure resumes at the member that failed; those
// mounted before it stay mounted. An empty queue succeeds.
bool CDeviceQueue::Mount() {
    for (auto* pNode = m_members.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (!pNode->m_value->IsMounted() && !pNode->m_value->Mount()) return false;
    }
    return true;
}

// Reaches through nested queues: unmounting binaries_queue also unmounts rom_queue and with it
// packrom and rom.
void CDeviceQueue::Unmount() {
    for (auto* pNode = m_members.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) pNode->m_value->Unmount();
}

bool CDeviceQueue::IsMounted() const {
    for (auto* pNode = m_members.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (!pNode->m_value->IsMounted()) return false;
    }
    return true;
}

// Only the answer 1 moves on to the next member. Answers of 1 and then 0 give 0, and an error code
// from an early member also ends the walk. An empty queue gives 1.
int32_t CDeviceQueue::GetInfo(const CStrId& file, base::file::SFileInfo& info, uint32_t uWanted) {
    return Ask(E_DEVICE_NOT_FOUND, [&](IDevice* p) { return p->GetInfo(file, info, uWanted); });
}

int32_t CDeviceQueue::ReadFile(const CStrId& file, base::file::IBuffer** ppOut, bool bBinary,
                               base::mem::IAllocator* pAllocator, uint32_t uAlignment, uint32_t uTag) {
    return Ask(E_DEVICE_NOT_FOUND,
               [&](IDevice* p) { return p->ReadFile(file, ppOut, bBinary, pAllocator, uAlignment, uTag); });
}

// The queue does not record which member served a read, so a release searches again from the head.
int32_t CDeviceQueue::ReleaseFile(const CStrId& file, bool bForce) {
    return Ask(E_DEVICE_NOT_FOUND, [&](IDevice* p) { return p->ReleaseFile(file, bForce); });
}

void CDeviceQueue::Dump() {
    for (auto* pNode = m_members.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) pNode->m_value->Dump();
}

int32_t CDeviceQueue::FolderExists(const CStrId& folder) {
    return Ask(E_DEVICE_NOT_FOUND, [&](IDevice* p) { return p->FolderExists(folder); });
}

// Here 2 is the answer that moves on, so a member that cannot create folders is passed over, while
// a 1 ends the walk.
int32_t CDeviceQueue::CreateFolder(const CStrId& folder) {
    return Ask(E_DEVICE_UNSUPPORTED, [&](IDevice* p) { return p->CreateFolder(folder); });
}

int32_t CDeviceQueue::RemoveFolder(const CStrId& folder, bool bRecursive) {
    return Ask(E_DEVICE_UNSUPPORTED, [&](IDevice* p) { return p->RemoveFolder(folder, bRecursive); });
}

// Listings are not merged: the walk ends at the first member answering other than 1.
int32_t CDeviceQueue::ListFolders(const CStrId& folder, int32_t iDepth, base::global::CRntList<CStrId>& out) {
    return Ask(E_DEVICE_NOT_FOUND, [&](IDevice* p) { return p->ListFolders(folder, iDepth, out); });
}

int32_t CDeviceQueue::WriteFile(const CStrId& file, const void* pData, uint32_t uSize) {
    return Ask(E_DEVICE_UNSUPPORTED, [&](IDevice* p) { return p->WriteFile(file, pData, uSize); });
}

// Unlike WriteFile this passes on 1, so a member answering 2 ends the walk.
int32_t CDeviceQueue::DeleteFile(const CStrId& file) {
    return Ask(E_DEVICE_NOT_FOUND, [&](IDevice* p) { return p->DeleteFile(file); });
}

}  // namespace base::packages
