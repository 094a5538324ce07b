// Routing of file operations to the registered devices.
#include "base/file/FileManager.h"

#include "base/log/Log.h"
#include "base/mem/Memory.h"

namespace base::file {

using base::global::CRntList;
using base::global::CStrId;

// Sends each file operation to a registered device and turns the device's code into a bool. A path
// that names a device goes to that one; a path without a device name goes to the default read or
// write device, except for folder operations, which have no default. Answer is the common way
// back: it passes real errors to the installed callback and keeps a plain "not found" quiet.
// Devices must be added before they can become defaults, and the defaults are bare pointers into
// the same registrations, so removal has to clear them.
CFileManager::CFileManager()
    : m_pDefaultWriteDevice(nullptr), m_pDefaultReadDevice(nullptr), m_uErrorUserValue(0), m_pErrorCallback(nullptr) {}

// Only the registrations go; the devices are neither unmounted nor deleted. RemoveAllDevices is
// the call that does both.
CFileManager::~CFileManager() { m_devices.Clear(); }

IDevice* CFileManager::GetDevice(const CStrId& name) const {
    auto* pElement = m_devices.FindByStrId(name);
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

IDevice* CFileManager::ReadDevice(const CPath& path) const {
    // A device name that is given but not registered yields null and does not fall back to the
    // default.
    return path.GetDevice().IsEmpty() ? m_pDefaultReadDevice : GetDevice(path.GetDevice());
}

IDevice* CFileManager::WriteDevice(const CPath& path) const {
    return path.GetDevice().IsEmpty() ? m_pDefaultWriteDevice : GetDevice(path.GetDevice());
}

// No default here: a path without a device name is looked up under the empty name.
IDevice* CFileManager::NamedDevice(const CPath& path) const { return GetDevice(path.GetDevice()); }

bool CFileManager::Answer(int32_t iCode, IDevice* pDevice) {
    if (iCode == E_DEVICE_OK) return true;
    // Not found is an ordinary result of probing for files, so it gives false without a callback.
    // Code 2 or 4, for example, gives false and calls it.
    if (iCode != E_DEVICE_NOT_FOUND) ReportError(iCode, pDevice);
    return false;
}

bool CFileManager::MountDevice(const CStrId& name) {
    IDevice* pDevice = GetDevice(name);
    if (pDevice == nullptr) {
        LOG_WARN("file", "file manager: no device '%s' to mount", name.GetText());
        return false;
    }
    // Mounts even when the device is mounted already, unlike MountAll, which asks first.
    return pDevice->Mount();
}

bool CFileManager::RemountDevice(const CStrId& name) { return MountDevice(name); }

bool CFileManager::GetInfo(const CPath& path, SFileInfo& info, uint32_t uWanted) {
    IDevice* pDevice = ReadDevice(path);
    // True means that the device could answer, not that the file exists: the local device answers
    // OK for a missing file too. FileExists therefore also looks at m_bExists.
    return pDevice != nullptr && Answer(pDevice->GetInfo(path.GetFile(), info, uWanted), pDevice);
}

bool CFileManager::ReadFile(const CPath& path, IBuffer** ppOut, bool bBinary, base::mem::IAllocator* pAllocator,
                            uint32_t uAlignment, uint32_t uTag) {
    IDevice* pDevice = ReadDevice(path);
    if (pDevice == nullptr) return false;  // no device for the path
    // Devices fill the out pointer only on success, so a failure leaves the caller's value.
    if (pDevice != m_pDefaultReadDevice || m_pDefaultReadMembers == nullptr)
        return Answer(pDevice->ReadFile(path.GetFile(), ppOut, bBinary, pAllocator, uAlignment, uTag), pDevice);
    // The default queue's members in its place; answers are still the queue's.
    int32_t iCode = E_DEVICE_NOT_FOUND;
    // Members are asked in list order and only "not found" moves on to the next. A member that has
    // the file but fails to read it ends the search, so the error is not hidden by another
    // member's copy. An empty list ends as not found.
    for (auto* pNode = m_pDefaultReadMembers->GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        iCode = pNode->m_value->ReadFile(path.GetFile(), ppOut, bBinary, pAllocator, uAlignment, uTag);
        if (iCode != E_DEVICE_NOT_FOUND) break;
    }
    return Answer(iCode, pDevice);
}

bool CFileManager::ReleaseFile(const CPath& path, bool bForce) {
    IDevice* pDevice = ReadDevice(path);
    return pDevice != nullptr && Answer(pDevice->ReleaseFile(path.GetFile(), bForce), pDevice);
}

bool CFileManager::WriteFile(const CPath& path, const void* pData, uint32_t uSize) {
    IDevice* pDevice = WriteDevice(path);
    return pDevice != nullptr && Answer(pDevice->WriteFile(path.GetFile(), pData, uSize), pDevice);
}

bool CFileManager::DeleteFile(const CPath& path) {
    IDevice* pDevice = WriteDevice(path);
    return pDevice != nullptr && Answer(pDevice->DeleteFile(path.GetFile()), pDevice);
}

bool CFileManager::RenameFile(const CPath& from, const CPath& to) {
    IDevice* pDevice = WriteDevice(from);
    // A rename cannot cross devices. The device pointers are compared and not the names, so a path
    // without a device name and one that names the default write device still match. A mismatch
    // answers false without the error callback.
    if (pDevice == nullptr || WriteDevice(to) != pDevice) return false;
    return Answer(pDevice->RenameFile(from.GetFile(), to.GetFile()), pDevice);
}

bool CFileManager::FolderExists(const CPath& path) {
    IDevice* pDevice = NamedDevice(path);
    return pDevice != nullptr && Answer(pDevice->FolderExists(path.GetFile()), pDevice);
}

bool CFileManager::CreateFolder(const CPath& path) {
    IDevice* pDevice = NamedDevice(path);
    return pDevice != nullptr && Answer(pDevice->CreateFolder(path.GetFile()), pDevice);
}

bool CFileManager::RemoveFolder(const CPath& path, bool bRecursive) {
    IDevice* pDevice = NamedDevice(path);
    return pDevice != nullptr && Answer(pDevice->RemoveFolder(path.GetFile(), bRecursive), pDevice);
}

bool CFileManager::ListFolders(const CPath& path, int32_t iDepth, CRntList<CPath>& out) {
    IDevice* pDevice = NamedDevice(path);
    if (pDevice == nullptr) return false;  // no device of that name
    CRntList<CStrId> found;
    int32_t iCode = pDevice->ListFolders(path.GetFile(), iDepth, found);
    // The device answers with bare folder names; its own name is put back in front so that the
    // results can be used as paths here. This happens before the code is checked, so a listing
    // that fails half-way still hands over what it found.
    for (const CStrId& folder : found) out.PushBack(CPath(pDevice->GetName(), folder));
    return Answer(iCode, pDevice);
}

// Depth 0 keeps the list to the direct children.
bool CFileManager::ListSubFolders(const CPath& path, CRntList<CPath>& out) { return ListFolders(path, 0, out); }

void CFileManager::Dump() {
    LOG_INFO("file", "file manager: %d devices", m_devices.GetCount());
    for (auto* pElement = m_devices.GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        pElement->GetValue()->Dump();
    }
}

void CFileManager::AddDevice(const CStrId& name, IDevice* pDevice) { m_devices.Add(name, pDevice); }

void CFileManager::SetDefaultReadDevice(const CStrId& name) {
    IDevice* pDevice = GetDevice(name);
    if (pDevice == nullptr) {
        LOG_WARN("file", "file manager: no device '%s' for reads", name.GetText());
        // An unknown name leaves the former default in place.
        return;
    }
    m_pDefaultReadDevice = pDevice;
    // Kept next to the device so that ReadFile can ask the members directly. The two must change
    // together: members left from another device would send default reads to the wrong place.
    m_pDefaultReadMembers = pDevice->GetReadMembers();
}

void CFileManager::SetDefaultWriteDevice(const CStrId& name) {
    IDevice* pDevice = GetDevice(name);
    if (pDevice == nullptr) {
        LOG_WARN("file", "file manager: no device '%s' for writes", name.GetText());
        return;
    }
    m_pDefaultWriteDevice = pDevice;
}

void CFileManager::SetErrorCallback(TFileErrorCallback pCallback, uint32_t uUserValue) {
    m_pErrorCallback = pCallback;
    m_uErrorUserValue = uUserValue;
}

void CFileManager::MountAll() {
    for (auto* pElement = m_devices.GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        if (!pElement->GetValue()->IsMounted()) pElement->GetValue()->Mount();
    }
}

// Unmounts the device and drops its registration but does not delete it; that stays with the
// owner.
void CFileManager::RemoveDevice(const CStrId& name) {
    auto* pElement = m_devices.FindByStrId(name);
    if (pElement == nullptr) return;  // no device of that name
    // Fetched before RemoveElement, after which the element can no longer be read.
    IDevice* pDevice = pElement->GetValue();
    pDevice->Unmount();
    m_devices.RemoveElement(pElement);
    // A default must not outlive its registration: the owner may destroy the device now.
    if (GetDevice(name) != pDevice) {
        if (m_pDefaultReadDevice == pDevice) {
            m_pDefaultReadDevice = nullptr;
            m_pDefaultReadMembers = nullptr;
        }
        if (m_pDefaultWriteDevice == pDevice) m_pDefaultWriteDevice = nullptr;
    }
}

void CFileManager::RemoveAllDevices() {
    // Two passes, so that each device is unmounted while the others still exist; a device that
    // works through others could not reach them once they were deleted.
    for (auto* pElement = m_devices.GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        pElement->GetValue()->Unmount();
    }
    for (auto* pElement = m_devices.GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        base::mem::Delete(pElement->GetValue());
    }
    // The elements still hold pointers to the deleted devices, so the list and the defaults are
    // cleared right after.
    m_devices.Clear();
    m_pDefaultReadDevice = nullptr;
    m_pDefaultReadMembers = nullptr;
    m_pDefaultWriteDevice = nullptr;
}

bool CFileManager::FileExists(const CPath& path) {
    SFileInfo info;
    // No fields are wanted, only whether the file is there.
    return GetInfo(path, info, 0) && info.m_bExists;
}

// Negative when A is older, positive when A is newer, 0 for equal times. A missing file counts as
// older: a missing A gives -1, even when B is missing too, and a missing B alone gives 1.
int32_t CFileManager::CompareFileTimes(const CPath& pathA, const CPath& pathB) {
    SFileInfo infoA;
    SFileInfo infoB;
    GetInfo(pathA, infoA, E_FILEINFO_ALL);
    if (!infoA.m_bExists) return -1;
    GetInfo(pathB, infoB, E_FILEINFO_ALL);
    if (!infoB.m_bExists) return 1;
    // Whole times: their low 32 bits alone would misorder times far apart.
    int64_t difference = infoA.m_iModificationTime - infoB.m_iModificationTime;
    // Clamped so that the sign survives the cast: a difference of 3000000000 would turn negative
    // in 32 bits and make the newer file look older.
    if (difference > INT32_MAX) return INT32_MAX;
    if (difference < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(difference);
}

void CFileManager::ReportError(int32_t iCode, IDevice* pDevice) {
    // The callback gets the user value given at its installation, then the device and the code.
    // Without a callback the error is dropped and the caller sees only false.
    if (m_pErrorCallback != nullptr) m_pErrorCallback(m_uErrorUserValue, pDevice, iCode);
}

}  // namespace base::file
