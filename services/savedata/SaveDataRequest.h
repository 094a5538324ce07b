// CSaveDataRequest: the one save-data request of the manager: a kind, the
// force flag, the callback that hears the result, and its slots (a folder on
// the save device with the blackboards to write or read; an enumeration
// appends one slot per profile found after slot 0).
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/RntVector.h"

class CBlackboard;

class CSaveDataRequest {
public:
    // Request kinds.
    enum EKind : int32_t {
        E_KIND_LOAD = 0,
        E_KIND_SAVE = 1,
        E_KIND_LOAD_PROFILE = 2,
        E_KIND_DELETE = 3,
        E_KIND_SAVE_PROFILE = 4,
        E_KIND_ENUMERATE = 5
    };
    // Result codes the callback receives.
    enum EResult : int32_t {
        E_RESULT_DONE = 0,
        E_RESULT_UNREADABLE = 1,
        E_RESULT_DEVICE_READY = 2,
        E_RESULT_QUEUED = 3,
        E_RESULT_WRITE_FAILED = 5,
        E_RESULT_OTHER_USER = 6
    };
    // The kind of no request, and the result of a kind outside 0 to 5.
    static constexpr int32_t kNoKind = INT32_MAX;
    static constexpr int32_t kUnknownKindResult = INT32_MAX;

    using TBlackboardList = base::global::CRntList<CBlackboard*>;
    // The callback: the request and its result.
    using TCallback = void (*)(CSaveDataRequest* pRequest, int32_t iResult);

    // One folder of the save device and its blackboards.
    struct SSlot {
        base::global::CRntString m_sName = "";
        base::global::CRntString m_sFolder = "";       // "profile0", "profile1", "presaveddata/"
        base::global::CRntString m_sTitle = "";        // saves: the game's title
        base::global::CRntString m_sDisplayName = "";  // saves: the profile's display name
        base::global::CRntString m_sSummary = "";      // saves: its summary; enumerations: the "Description" read back
        TBlackboardList m_Blackboards;
        int32_t m_iValue = 0;
        base::global::CRntString m_sText = "";  // the last argument of Submit
        bool m_bFlag = true;
    };

    CSaveDataRequest();

    // Empties the slots and fills slot 0; sets the request pending.
    void Build(int32_t iKind, bool bForce, TCallback pfnCallback, const char* szName, const char* szFolder,
               const TBlackboardList& blackboards, const char* szText);

    int32_t m_iKind = kNoKind;
    int32_t m_iForce = 0;
    TCallback m_pfnCallback = nullptr;
    base::global::CRntVector<SSlot> m_Slots;
    bool m_bPending = false;
};
