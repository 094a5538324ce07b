// Save-data requests on a file device: save, load, delete and enumerate.
#include "services/savedata/SaveDataRequestHandlerFSDevice.h"

#include <cstring>

#include "base/file/FileManager.h"
#include "base/file/Path.h"
#include "base/file/RntFile.h"
#include "base/global/StrId.h"
#include "base/log/Log.h"
#include "base/mem/AllocTag.h"
#include "game/core/blackboard/Blackboard.h"
#include "services/signin/SignInManager.h"

using base::file::CFileManager;
using base::file::CPath;
using base::file::CRntFile;
using base::global::CRntList;
using base::global::CRntString;
using base::global::CStrId;

namespace {

// Carries out save, load, delete and enumerate requests as file operations on the device named by
// m_sDevice, which Init mounts. Process sorts by kind: enumeration gets the whole request because
// it appends slots, the other kinds work on slot 0. Folder names pass IsValidSlotFolder before
// MakePath turns them into device paths. Save works in two phases, temporary files and then
// renames, and marks packages changed again when their file did not arrive. Load clears the
// blackboards, fills them through ReadInto and finally compares the stored user id with the
// current one.
constexpr const char* kGameSection = "GAME";
constexpr const char* kUserIdValue = "UserID";
constexpr const char* kDescriptionValue = "Description";

// One file a save writes: its final path, its temporary path, and the package
// it came from (null for a whole blackboard).
struct SPendingFile {
    CRntString sPath;
    CRntString sTemporary;
    CBlackboard::CPackage* pPackage = nullptr;
};

// The text value of a section when the section and the value exist (nothing is created).
bool FindText(CBlackboard& blackboard, const char* szSection, const char* szName, CRntString& sOut) {
    CBlackboard::TSectionTable::SElement* pElement = blackboard.GetSections().Find(CRntString(szSection));
    return pElement != nullptr && pElement->m_value != nullptr &&
           pElement->m_value->GetString(CRntString(szName), sOut);
}

// A package whose write did not reach its file is changed again, so the next save writes it.
void MarkChangedAgain(CBlackboard::CPackage* pPackage) {
    pPackage->m_bModified = true;
    // The sections carry their own flag, so both levels are raised.
    for (auto* e = pPackage->m_sections.GetHead(); e != nullptr; e = e->m_pNext) e->m_value->m_bModified = true;
}

}  // namespace

// A null name becomes an empty one, for which Init mounts nothing and CheckDevice answers 0.
CSaveDataRequestHandlerFSDevice::CSaveDataRequestHandlerFSDevice(const char* szDevice)
    : m_sDevice(szDevice != nullptr ? szDevice : "") {}

void CSaveDataRequestHandlerFSDevice::Init(TInitCallback pfnCallback) {
    CFileManager* pFiles = CFileManager::GetInstance();
    if (pFiles != nullptr && !m_sDevice.IsEmpty()) pFiles->MountDevice(CStrId(m_sDevice.CStr()));
    // The mount call's outcome is not used; the device itself is asked whether it is mounted.
    const int32_t iResult = CheckDevice();
    if (pfnCallback != nullptr) pfnCallback(iResult, 0);
}

int32_t CSaveDataRequestHandlerFSDevice::CheckDevice() {
    CFileManager* pFiles = CFileManager::GetInstancePtr();
    if (pFiles == nullptr || m_sDevice.IsEmpty()) return 0;
    base::file::IDevice* pDevice = pFiles->GetDevice(CStrId(m_sDevice.CStr()));
    return pDevice != nullptr && pDevice->IsMounted() ? CSaveDataRequest::E_RESULT_DEVICE_READY : 0;
}

bool CSaveDataRequestHandlerFSDevice::IsValidSlotFolder(const char* szFolder) {
    if (szFolder == nullptr || szFolder[0] == '\0' || szFolder[0] == '/') return false;
    // The allowed set leaves out ":", which MakePath uses to separate device and folder, as well
    // as backslashes and blanks.
    for (const char* p = szFolder; *p != '\0'; ++p) {
        const char c = *p;
        const bool bAllowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                              c == '-' || c == '.' || c == '/';
        if (!bAllowed) return false;
    }
    // No ".." step (nor one hidden in a longer run of dots between separators).
    for (const char* p = szFolder; *p != '\0';) {
        const char* pEnd = std::strchr(p, '/');
        const size_t uLength = pEnd != nullptr ? static_cast<size_t>(pEnd - p) : std::strlen(p);
        // The span stops at "/" at the latest, so reaching uLength means the step is dots alone.
        // In "a/../b" the second step has length 2 and span 2 and is refused; ".b" has length 2
        // but span 1 and passes. The empty step after the slash of "presaveddata/" ends the loop
        // before this test.
        if (uLength >= 2 && std::strspn(p, ".") >= uLength) return false;
        if (pEnd == nullptr) break;
        p = pEnd + 1;
    }
    return true;
}

CRntString CSaveDataRequestHandlerFSDevice::MakePath(const CRntString& sFolder, const char* szFile) const {
    // With device "savedata", folder "profile0" and file "common.bqvsv" this gives
    // "savedata:profile0/common.bqvsv". Delete passes a null file and gets "savedata:profile0".
    CRntString sPath = m_sDevice + ":" + sFolder;
    if (szFile != nullptr && szFile[0] != '\0') {
        // "presaveddata/" already ends with its separator.
        if (sFolder.IsEmpty() || sFolder.CStr()[sFolder.GetLength() - 1] != '/') sPath += "/";
        sPath += szFile;
    }
    return sPath;
}

int32_t CSaveDataRequestHandlerFSDevice::Process(CSaveDataRequest& request) {
    const int32_t iKind = request.m_iKind;
    if (iKind < CSaveDataRequest::E_KIND_LOAD || iKind > CSaveDataRequest::E_KIND_ENUMERATE)
        return CSaveDataRequest::kUnknownKindResult;
    // Comes before the slot check, since an enumeration reads nothing from slot 0.
    if (iKind == CSaveDataRequest::E_KIND_ENUMERATE) return Enumerate(request);
    // Build leaves no slot when the vector could not grow; the answer then matches the kind, 1 for
    // the two loads and 5 for saves and delete.
    if (request.m_Slots.GetCount() == 0) {
        return iKind == CSaveDataRequest::E_KIND_LOAD || iKind == CSaveDataRequest::E_KIND_LOAD_PROFILE
                   ? CSaveDataRequest::E_RESULT_UNREADABLE
                   : CSaveDataRequest::E_RESULT_WRITE_FAILED;
    }
    CSaveDataRequest::SSlot& slot = request.m_Slots[0];
    switch (iKind) {
        case CSaveDataRequest::E_KIND_SAVE:
        case CSaveDataRequest::E_KIND_SAVE_PROFILE: return Save(slot, request.m_iForce != 0);
        case CSaveDataRequest::E_KIND_DELETE: return Delete(slot);
        // Only the two load kinds are left here; the others were handled or turned away above.
        default: return Load(slot);
    }
}

int32_t CSaveDataRequestHandlerFSDevice::Save(CSaveDataRequest::SSlot& slot, bool bForce) {
    CFileManager* pFiles = CFileManager::GetInstance();
    if (pFiles == nullptr || !IsValidSlotFolder(slot.m_sFolder.CStr())) {
        LOG_WARN("savedata", "save refused: slot folder \"%s\"", slot.m_sFolder.CStr());
        return CSaveDataRequest::E_RESULT_WRITE_FAILED;
    }
    // Every file is written under its temporary name first.
    CRntList<SPendingFile> written;
    bool bFailed = false;
    // Writes one package, or the whole blackboard when pPackage is null. A failure sets bFailed,
    // which ends both loops below.
    auto writeOne = [&](CBlackboard* pBlackboard, CBlackboard::CPackage* pPackage) {
        CRntFile stream(base::mem::E_ALLOC_BLACKBOARD);
        // Serialised into memory first, so a failure here puts nothing on the device.
        const bool bSerialised = pPackage != nullptr ? pPackage->Save(stream) : pBlackboard->Save(stream);
        SPendingFile file;
        file.sPath = MakePath(slot.m_sFolder,
                              (pPackage != nullptr ? pPackage->GetFileName() : pBlackboard->GetFileName()).CStr());
        // The suffix goes behind the full name, as in "common.bqvsv.tmp", so the temporary file
        // lies in the same folder as its target.
        file.sTemporary = file.sPath + kTemporarySuffix;
        file.pPackage = pPackage;
        const bool bWritten =
            bSerialised && pFiles->WriteFile(CPath(file.sTemporary), stream.GetData(), stream.GetSize());
        if (!bWritten) {
            LOG_WARN("savedata", "could not write \"%s\"", file.sTemporary.CStr());
            // The failed package is not added to the written list, so the clean-up below would not
            // reach it; it is marked here.
            if (pPackage != nullptr) MarkChangedAgain(pPackage);
            bFailed = true;
            return;
        }
        written.PushBack(file);
    };
    for (CBlackboard* pBlackboard : slot.m_Blackboards) {
        if (bFailed) break;
        if (pBlackboard == nullptr) continue;
        // A blackboard without packages is written at every save, whatever bForce says.
        if (pBlackboard->GetPackages().GetCount() == 0) {
            writeOne(pBlackboard, nullptr);
            continue;
        }
        for (auto* e = pBlackboard->GetPackages().GetHead(); e != nullptr && !bFailed; e = e->m_pNext) {
            // Unchanged packages are skipped unless forced. When nothing is selected the list
            // stays empty, and the save reports done without touching a file.
            if (bForce || e->m_value->IsModified()) writeOne(pBlackboard, e->m_value);
        }
    }
    if (bFailed) {
        // The old files stay as they were; the packages written stay changed for the next save.
        for (const SPendingFile& file : written) {
            pFiles->DeleteFile(CPath(file.sTemporary));
            if (file.pPackage != nullptr) MarkChangedAgain(file.pPackage);
        }
        return CSaveDataRequest::E_RESULT_WRITE_FAILED;
    }
    int32_t iResult = CSaveDataRequest::E_RESULT_DONE;
    for (const SPendingFile& file : written) {
        // The first failed rename changes iResult, and the short-circuit then skips the later
        // renames. Those files drop through to the lines below, which delete the temporary and
        // mark the package changed.
        if (iResult == CSaveDataRequest::E_RESULT_DONE && pFiles->RenameFile(CPath(file.sTemporary), CPath(file.sPath)))
            continue;
        LOG_WARN("savedata", "could not replace \"%s\"", file.sPath.CStr());
        pFiles->DeleteFile(CPath(file.sTemporary));
        if (file.pPackage != nullptr) MarkChangedAgain(file.pPackage);
        iResult = CSaveDataRequest::E_RESULT_WRITE_FAILED;
    }
    return iResult;
}

bool CSaveDataRequestHandlerFSDevice::ReadInto(CBlackboard& blackboard, const CRntString& sPath) {
    CRntFile stream(base::mem::E_ALLOC_BLACKBOARD);
    // A file that cannot be opened is not logged, since Enumerate also probes folders that hold no
    // profile. The blackboard is not cleared on failure; that is left to the caller.
    if (!stream.Open(CPath(sPath), CRntString("rb"))) return false;
    if (blackboard.Load(stream)) return true;
    LOG_ERROR("savedata", "\"%s\" is damaged and is not read", sPath.CStr());
    return false;
}

int32_t CSaveDataRequestHandlerFSDevice::Load(CSaveDataRequest::SSlot& slot) {
    // Clearing comes before the folder check, so a refused load also leaves the blackboards empty
    // instead of holding the previous slot's data.
    for (CBlackboard* pBlackboard : slot.m_Blackboards)
        if (pBlackboard != nullptr) pBlackboard->Clear();
    if (!IsValidSlotFolder(slot.m_sFolder.CStr())) {
        LOG_WARN("savedata", "load refused: slot folder \"%s\"", slot.m_sFolder.CStr());
        return CSaveDataRequest::E_RESULT_UNREADABLE;
    }
    for (CBlackboard* pBlackboard : slot.m_Blackboards) {
        if (pBlackboard == nullptr) continue;
        bool bRead = true;
        // The same choice as in Save, so the names looked for are the names a save writes.
        if (pBlackboard->GetPackages().GetCount() == 0) {
            bRead = ReadInto(*pBlackboard, MakePath(slot.m_sFolder, pBlackboard->GetFileName().CStr()));
        } else {
            // All package files are read into the one blackboard; the first failure ends the loop.
            for (auto* e = pBlackboard->GetPackages().GetHead(); e != nullptr && bRead; e = e->m_pNext)
                bRead = ReadInto(*pBlackboard, MakePath(slot.m_sFolder, e->m_value->GetFileName().CStr()));
        }
        if (!bRead) {
            // Nothing half-read stays: this blackboard and the later ones are left cleared.
            pBlackboard->Clear();
            return CSaveDataRequest::E_RESULT_UNREADABLE;
        }
    }
    const CRntString sUser = CSignInManager::CurrentUserIdString();
    // The first blackboard that holds a user id decides, and the rest are not looked at. If none
    // holds one, the load counts as done.
    for (CBlackboard* pBlackboard : slot.m_Blackboards) {
        CRntString sSaved;
        if (pBlackboard == nullptr || !FindText(*pBlackboard, kGameSection, kUserIdValue, sSaved)) continue;
        if (std::strcmp(sSaved.CStr(), sUser.CStr()) != 0) {
            LOG_INFO("savedata", "slot \"%s\" belongs to another user", slot.m_sFolder.CStr());
            // The blackboards stay filled here; only the result code tells the caller that the
            // data is another user's.
            return CSaveDataRequest::E_RESULT_OTHER_USER;
        }
        break;
    }
    return CSaveDataRequest::E_RESULT_DONE;
}

int32_t CSaveDataRequestHandlerFSDevice::Delete(const CSaveDataRequest::SSlot& slot) {
    CFileManager* pFiles = CFileManager::GetInstance();
    if (pFiles == nullptr || !IsValidSlotFolder(slot.m_sFolder.CStr())) {
        LOG_WARN("savedata", "delete refused: slot folder \"%s\"", slot.m_sFolder.CStr());
        return CSaveDataRequest::E_RESULT_WRITE_FAILED;
    }
    const CPath folder(MakePath(slot.m_sFolder, nullptr));
    // A folder that does not exist counts as deleted, so repeating a delete succeeds.
    if (!pFiles->FolderExists(folder)) return CSaveDataRequest::E_RESULT_DONE;
    return pFiles->RemoveFolder(folder, true) ? CSaveDataRequest::E_RESULT_DONE
                                              : CSaveDataRequest::E_RESULT_WRITE_FAILED;
}

int32_t CSaveDataRequestHandlerFSDevice::Enumerate(CSaveDataRequest& request) {
    CFileManager* pFiles = CFileManager::GetInstance();
    CRntList<CPath> folders;
    pFiles->ListFolders(CPath(CStrId(m_sDevice.CStr()), CStrId("")), 0, folders);
    for (const CPath& entry : folders) {
        const char* szName = entry.GetFile().GetText() != nullptr ? entry.GetFile().GetText() : "";
        if (!IsValidSlotFolder(szName)) continue;
        const CRntString sFolder(szName);
        // Scratch blackboards for each folder; only the description is kept from them.
        CBlackboard profile;
        CBlackboard common;
        // A folder counts as a profile only when both files load. Others are passed over without
        // failing the request, and the second file is not tried when the first fails.
        if (!ReadInto(profile, MakePath(sFolder, kProfileFile)) || !ReadInto(common, MakePath(sFolder, kCommonFile)))
            continue;
        // The current count is the index just past the end: with slot 0 present, the first profile
        // found gets index 1.
        CSaveDataRequest::SSlot* pSlot = request.m_Slots.GrowToIndex(request.m_Slots.GetCount());
        // When the list cannot grow, the search ends and the profiles found so far are still
        // reported as done.
        if (pSlot == nullptr) break;
        *pSlot = CSaveDataRequest::SSlot();
        pSlot->m_sName = sFolder;
        pSlot->m_sFolder = sFolder;
        FindText(common, kGameSection, kDescriptionValue, pSlot->m_sSummary);
    }
    return CSaveDataRequest::E_RESULT_DONE;
}
