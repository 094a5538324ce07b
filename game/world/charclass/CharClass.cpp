// A character class: reading the class file, the effect preload table, the
// dependencies, the track queries and the destruction.
#include "game/world/charclass/CharClass.h"

#include <cstring>

#include "base/file/Path.h"
#include "base/file/RntFile.h"
#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "game/core/script/LuaLibraryManager.h"
#include "game/core/types/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClassAnim.h"
#include "game/world/charclass/CharClassCompStartup.h"
#include "game/world/charclass/CharClassComponent.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/charclass/ClassFileFields.h"
#include "game/world/charclass/IndexedEvent.h"
#include "game/world/charclass/SAnimEvent.h"
#include "game/world/charclass/Track.h"
#include "game/world/charclass/TrackRange.h"
#include "game/world/fx/FXPoolManager.h"

using base::global::CRntString;
using namespace charclass_file;

DEFINE_TYPE(CCharClass) {}

namespace {

constexpr const char* kLogChannel = "world";

// An s parameter of a block; "" when missing or of another type.
CRntString TextOf(CProps* pProps, const char* szName) {
    CRntString sValue;
    if (pProps == nullptr || !pProps->GetString(CRntString(szName), sValue, false)) return CRntString("");
    return sValue;
}

// An i parameter of a block; iDefault when missing or of another type.
int32_t IntOf(CProps* pProps, const char* szName, int32_t iDefault) {
    // The default is returned explicitly on failure, so the result does not depend on what GetInt
    // leaves in the variable.
    int32_t iValue = iDefault;
    if (pProps == nullptr || !pProps->GetInt(CRntString(szName), iValue, false)) return iDefault;
    return iValue;
}

}  // namespace

CCharClass::CCharClass()
    : m_EffectPreloads(kPreloadBuckets, true, base::mem::E_ALLOC_RNTHASH),
      m_Animations(0, 10),
      m_AnimationsByName(37, true, base::mem::E_ALLOC_RNTHASH) {}

// The animations are deleted through m_Animations alone; m_AnimationsByName holds the same
// pointers and is only cleared. The properties go after the components, because "Volatile" is read
// from them first.
CCharClass::~CCharClass() {
    for (CCharClassAnim* pAnim : m_Animations) base::mem::Delete(pAnim);
    m_Animations.Resize(0);
    m_AnimationsByName.Clear();
    // A missing "Volatile" counts as false here (DeleteAll counts it as true).
    const bool bVolatile = GetBoolProperty("Volatile", false);
    for (CCharClassComponent* pDefinition : m_Components) {
        // A volatile class gives back the script library named by its SCRIPT component. Only the
        // first "SetParams" message counts: the loop breaks after it even when its "Param2" is
        // empty.
        if (bVolatile && pDefinition->m_sKey == "SCRIPT") {
            for (CCharClassCompStartup* pMessage : pDefinition->m_StartupMessages) {
                if (!(pMessage->m_sMessageName == "SetParams")) continue;
                const CRntString sLibrary = TextOf(pMessage->m_pParameters, "Param2");
                if (!sLibrary.IsEmpty()) {
                    if (CLuaLibraryManager* pLibraries = CLuaLibraryManager::GetInstance()) {
                        pLibraries->ReleaseLibrary(sLibrary);
                    }
                }
                break;
            }
        }
        // Deleted only now, since the library name is read from this definition's messages.
        base::mem::Delete(pDefinition);
    }
    m_Components.Clear();
    m_SoundBanks.Clear();
    base::mem::Delete(m_pProps);
    m_pProps = nullptr;
    m_EffectPreloads.Clear();
}

CCharClass* CCharClass::CreateFromFile(const base::file::CPath& path, const CRntString& sName) {
    return CreateFromFile(path, &sName);
}

// Without a name from the caller, the class keeps the one stored in the file and is registered
// under that.
CCharClass* CCharClass::CreateFromFile(const base::file::CPath& path) { return CreateFromFile(path, nullptr); }

// Opens, checks, loads, names, registers and then loads the dependencies. Every failure up to
// registration deletes the new class and returns null; once it is registered, nothing here deletes
// it.
CCharClass* CCharClass::CreateFromFile(const base::file::CPath& path, const CRntString* pName) {
    base::file::CRntFile file(base::mem::E_ALLOC_LOGIC);
    if (!file.Open(path, CRntString("rb"))) return nullptr;
    CCharClass* pClass = CreateTypedObject<CCharClass>(GetStaticType(), base::mem::E_ALLOC_LOGIC);
    if (pClass == nullptr) {
        file.Close();
        return nullptr;
    }
    // A file without the class tag is damaged too, however its records read.
    const bool bTagged = file.GetSize() >= 5 && std::memcmp(file.GetData(), "BQVAD", 5) == 0;
    // An untagged file is not parsed at all, as the && stops before Load.
    const bool bLoaded = bTagged && pClass->Load(file);
    file.Close();
    if (!bLoaded) {
        LOG_WARN(kLogChannel, "character class %s: the file \"%s\" is damaged; the class is not loaded",
                 pName != nullptr ? pName->CStr() : "", path.GetFile().CStr());
        // Load leaves its partial results in the class, so the destructor is what frees them.
        base::mem::Delete(pClass);
        return nullptr;
    }
    // Replaces the name Load took from the file. It has to happen before registration, which files
    // the class under m_sName.
    if (pName != nullptr) pClass->m_sName = *pName;
    pClass->ReportUnknownComponents(path.GetFullName().CStr());
    CCharClassManager* pManager = CCharClassManager::GetInstance();
    // A refused class is deleted before its dependencies are touched, so a failed registration
    // loads nothing else.
    if (pManager == nullptr || !pManager->RegisterCharClass(pClass->m_sName, pClass)) {
        base::mem::Delete(pClass);
        return nullptr;
    }
    // Registered first, so dependencies leading back here stop at this class.
    pClass->LoadDependencies();
    return pClass;
}

// Reads header, two names, properties, components, animations and an optional trailer, in that
// fixed order. The properties must precede the components because CollectComponentPreloads looks
// up its pooling flags in them. On false the class is half filled and fit only for deletion, which
// CreateFromFile does.
bool CCharClass::Load(base::file::CRntFile& file) {
    if (file.GetSize() < uint32_t(kHeaderSize) || !file.Seek(kHeaderSize, 0)) return false;
    if (!ReadText(file, m_sName) || !ReadText(file, m_sSecondaryName)) return false;
    m_pProps = ReadProps(file);
    if (m_pProps == nullptr) return false;  // damaged: the read fails

    int32_t iComponents = 0;
    if (!ReadCount(file, kMinComponent, iComponents)) return false;
    for (int32_t i = 0; i < iComponents; ++i) {
        CCharClassComponent* pDefinition = ReadComponent(file);
        if (pDefinition == nullptr) return false;  // damaged: the read fails
        // A definition that did not get into the list has no owner yet, so it is deleted here.
        if (m_Components.PushBack(pDefinition) == nullptr) {
            base::mem::Delete(pDefinition);
            return false;
        }
        CollectComponentPreloads(*pDefinition);
    }

    int32_t iAnimations = 0;
    if (!ReadCount(file, kMinAnimation, iAnimations)) return false;
    for (int32_t i = 0; i < iAnimations; ++i) {
        CCharClassAnim* pAnim = base::mem::New<CCharClassAnim>(base::mem::E_ALLOC_LOGIC);
        if (pAnim == nullptr) return false;  // no memory: the read fails
        // The result is held back until the animation is in m_Animations. A half-read one then
        // belongs to the class and is freed with it, with no separate cleanup on this path.
        const bool bRead = pAnim->Read(file);
        if (!m_Animations.PushBack(pAnim)) {
            base::mem::Delete(pAnim);
            return false;
        }
        if (!bRead) return false;
        // Follows the check of bRead, because the name used as the key comes from the record
        // itself.
        m_AnimationsByName.Insert(pAnim->m_sName, pAnim);
        CollectAnimationPreloads(*pAnim);
    }
    // The trailer is optional: a file that ends right after its animations is complete. Any bytes
    // left over must read as a trailer, or the whole load fails.
    if (Remaining(file) > 0) return ReadTrailer(file);
    return true;
}

void CCharClass::ReportUnknownComponents(const char* pFile) const {
    // An entity made from the class goes without these components.
    for (const CCharClassComponent* pDefinition : m_Components) FindDataType(pDefinition->m_sClassName, pFile);
}

// Returns a complete definition, which the caller then owns, or null. One flag carries the outcome
// through both stages, so a failed head skips the message loop and everything ends in the same
// cleanup.
CCharClassComponent* CCharClass::ReadComponent(base::file::CRntFile& file) {
    CCharClassComponent* pDefinition = base::mem::New<CCharClassComponent>(base::mem::E_ALLOC_LOGIC);
    if (pDefinition == nullptr) return nullptr;  // no memory
    float fFrequency = 0.0f;
    int32_t iStartups = 0;
    bool bOk = ReadText(file, pDefinition->m_sKey) && ReadText(file, pDefinition->m_sClassName) &&
               ReadInt(file, pDefinition->m_iPriority) && ReadFloat(file, fFrequency) &&
               ReadCount(file, kMinStartup, iStartups);
    // The file stores how often the component updates, the definition the time between updates.
    pDefinition->m_fUpdatePeriod = CCharClassComponent::PeriodOfFrequency(fFrequency);
    for (int32_t i = 0; bOk && i < iStartups; ++i) {
        CCharClassCompStartup* pMessage = base::mem::New<CCharClassCompStartup>(base::mem::E_ALLOC_LOGIC);
        // The order of the chain is the order of the bytes, and it stops at the first failure.
        // PushBack comes last, so a message enters the list only when complete, and one that fails
        // can be deleted here without leaving a pointer behind.
        bOk = pMessage != nullptr && ReadText(file, pMessage->m_sMessageName) && ReadByte(file, pMessage->m_bOnce) &&
              ReadByte(file, pMessage->m_bDeferred) && (pMessage->m_pParameters = ReadProps(file)) != nullptr &&
              pDefinition->m_StartupMessages.PushBack(pMessage) != nullptr;
        if (!bOk) base::mem::Delete(pMessage);
    }
    if (!bOk) {
        // Messages attached before the failure are given up along with the definition.
        base::mem::Delete(pDefinition);
        return nullptr;
    }
    return pDefinition;
}

// Sound banks come first, then sets of extra events, each headed by an animation name. It has to
// run after the animations are loaded and indexed, since FindAnimation decides where each set
// goes.
bool CCharClass::ReadTrailer(base::file::CRntFile& file) {
    int32_t iBanks = 0;
    if (!ReadCount(file, kMinSoundBank, iBanks)) return false;
    for (int32_t i = 0; i < iBanks; ++i) {
        CRntString sBank;
        uint8_t uIgnored = 0;
        // The byte after each bank name is not kept, but must be read to bring the cursor to the
        // next name.
        if (!ReadText(file, sBank) || !ReadByte(file, uIgnored)) return false;
        m_SoundBanks.PushBack(sBank);
    }
    int32_t iSets = 0;
    if (!ReadCount(file, kMinEventSet, iSets)) return false;
    for (int32_t i = 0; i < iSets; ++i) {
        CRntString sAnim;
        if (!ReadText(file, sAnim)) return false;
        if (CCharClassAnim* pAnim = FindAnimation(sAnim)) {
            // AddEvents takes over at the set's event count, the same place where the branch for
            // an unknown animation starts reading.
            if (!pAnim->AddEvents(file)) return false;
            continue;
        }
        // A set for an animation the class lacks is read and thrown away.
        int32_t iEvents = 0;
        if (!ReadCount(file, kMinEvent, iEvents)) return false;
        for (int32_t j = 0; j < iEvents; ++j) {
            // A temporary that only moves the cursor on. With a count of 3, all three events must
            // be consumed before the next set's name can be read.
            SAnimEvent event;
            if (!event.Read(file)) return false;
        }
    }
    return true;
}

// The first kind filed under a name wins. If a name comes in as particles and later as a model,
// the second call returns early and particles are what PreloadEffects creates.
void CCharClass::AddEffectPreload(const char* szKey, int32_t iKind) {
    if (szKey == nullptr || szKey[0] == '\0' || m_EffectPreloads.FindByName(szKey) != nullptr)
        return;  // no name, or preloaded already
    m_EffectPreloads.Insert(szKey, iKind);
}

// Link and hit effects are collected only for classes marked "Spawneable" or "Pooleable", while
// "FXForcePool" counts for every class. Names that are missing come through as "" and are dropped
// by AddEffectPreload.
void CCharClass::CollectComponentPreloads(const CCharClassComponent& definition) {
    const bool bPooled = GetBoolProperty("Spawneable", false) || GetBoolProperty("Pooleable", false);
    for (CCharClassCompStartup* pMessage : definition.m_StartupMessages) {
        CProps* pParams = pMessage->m_pParameters;
        if (bPooled && pMessage->m_sMessageName == "FXCreateAndLink") {
            // The kind is taken from the data as it stands, 0 when absent. The text is a temporary
            // that lives until the call has returned, so its pointer must not be kept beyond that.
            AddEffectPreload(TextOf(pParams, "Param2").CStr(), IntOf(pParams, "Param5", 0));
        } else if (bPooled && pMessage->m_sMessageName == "FXHitType") {
            // This message is given no kind of its own here: its effect is filed as particles.
            AddEffectPreload(TextOf(pParams, "Param1").CStr(), E_PRELOAD_PARTICLES);
        }
        if (pMessage->m_sMessageName == "FXForcePool") {
            AddEffectPreload(TextOf(pParams, "Param1").CStr(), IntOf(pParams, "Param2", 0));
        }
    }
}

// Walks the event lists frame by frame. An effect named by several events is filed once, as
// AddEffectPreload refuses repeats.
void CCharClass::CollectAnimationPreloads(const CCharClassAnim& anim) {
    for (CCharClassAnim::TEventList* pList : anim.m_FrameEvents) {
        // A slot may hold no list, so it is tested before it is walked.
        if (pList == nullptr) continue;
        for (const CIndexedEvent& indexed : *pList) {
            CProps* pValues = indexed.m_pEvent->m_pValues;
            // The default -1 matches none of the numbers below, so an event without an "ID" adds
            // nothing.
            const int32_t iId = IntOf(pValues, "ID", -1);
            // Events 114 and 54 name one effect and state its kind; event 31 can name two, both
            // filed as particles.
            if (iId == 114 || iId == 54) {
                AddEffectPreload(TextOf(pValues, "Path").CStr(), IntOf(pValues, "Type", 0));
            } else if (iId == 31) {
                AddEffectPreload(TextOf(pValues, "FX").CStr(), E_PRELOAD_PARTICLES);
                AddEffectPreload(TextOf(pValues, "[FLOOR HIT] FX").CStr(), E_PRELOAD_PARTICLES);
            }
        }
    }
}

// The property is one comma-separated text: "A,B" asks the manager for A and then B. A class
// without it has no dependencies. What comes of each request is not looked at, so a dependency
// that cannot be loaded does not fail this class.
void CCharClass::LoadDependencies() {
    CRntString sList;
    if (m_pProps == nullptr || !m_pProps->GetString(CRntString("CharClass Dependencies"), sList, false)) return;
    base::global::CRntList<CRntString> pieces;
    CRntString::Split(sList.CStr(), ",", pieces);
    // Used below without a null test: CreateFromFile calls this only after the same manager has
    // accepted the class.
    CCharClassManager* pManager = CCharClassManager::GetInstance();
    for (const CRntString& sPiece : pieces) {
        const CRntString sName = sPiece.ReplaceChar(' ', 0).ReplaceChar('\t', 0);
        if (!sName.IsEmpty()) pManager->LoadCharClass(sName, CRntString(""));
    }
}

// Turns the table gathered during loading into pools, one call per effect, with the count and the
// add flag passed on unchanged.
void CCharClass::PreloadEffects(int32_t iCount, bool bAdd) {
    CFXPoolManager* pPools = CFXPoolManager::GetInstance();
    for (auto* pElement = m_EffectPreloads.GetHead(); pElement != nullptr; pElement = pElement->GetNext()) {
        // Asked before each effect, so an aborted load stops between two pools. Those already made
        // are left in place.
        if (CGameManager::IsLoadAborted()) return;
        const char* szName = pElement->m_sKey.CStr();
        switch (pElement->GetValue()) {
            case E_PRELOAD_PARTICLES: pPools->CreatePool(szName, iCount, bAdd); break;
            case E_PRELOAD_RAGDOLL: pPools->CreateRagdollPool(szName, iCount, bAdd); break;
            // Models take neither the count nor the add flag.
            case E_PRELOAD_MODEL: pPools->PreloadModel(szName); break;
            case E_PRELOAD_LIGHTNING: pPools->CreateLightningPool(szName, iCount, bAdd); break;
            case E_PRELOAD_CURVE_PARTICLES: pPools->CreateCurveParticlePool(szName, iCount, bAdd); break;
            // Kinds read from the data are not checked when collected, so a number outside the
            // list arrives here and is ignored.
            default: break;
        }
    }
}

// Null for an unknown name. The track queries below all start here and pass that null on as "not
// found".
CCharClassAnim* CCharClass::FindAnimation(const CRntString& sAnim) const {
    auto* pElement = m_AnimationsByName.Find(sAnim);
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

bool CCharClass::IsFrameInTrack(const CRntString& sAnim, const CRntString& sTrack, int32_t iFrame) const {
    return GetTrackRange(sAnim, sTrack, iFrame) != nullptr;
}

CTrack* CCharClass::GetTrack(const CRntString& sAnim, const CRntString& sTrack) const {
    CCharClassAnim* pAnim = FindAnimation(sAnim);
    return pAnim != nullptr ? pAnim->GetTrack(sTrack) : nullptr;
}

CTrackRange* CCharClass::GetTrackRange(const CRntString& sAnim, const CRntString& sTrack, int32_t iFrame) const {
    CCharClassAnim* pAnim = FindAnimation(sAnim);
    return pAnim != nullptr ? pAnim->GetTrackRange(sTrack, iFrame) : nullptr;
}

// Gives out the range's own values, not a copy, so the caller must not delete them.
CProps* CCharClass::GetTrackRangeValue(const CRntString& sAnim, const CRntString& sTrack, int32_t iFrame) const {
    CTrackRange* pRange = GetTrackRange(sAnim, sTrack, iFrame);
    return pRange != nullptr ? pRange->m_pValues : nullptr;
}

// False covers an unknown animation, no range at that frame, and a missing value alike. In the
// first two cases fOut is not touched. The bool and string versions below work the same way.
bool CCharClass::GetTrackFloat(const CRntString& sAnim, const CRntString& sTrack, int32_t iFrame,
                               const CRntString& sName, float& fOut) const {
    CProps* pValues = GetTrackRangeValue(sAnim, sTrack, iFrame);
    return pValues != nullptr && pValues->GetFloat(sName, fOut, false);
}

bool CCharClass::GetTrackBool(const CRntString& sAnim, const CRntString& sTrack, int32_t iFrame,
                              const CRntString& sName, bool& bOut) const {
    CProps* pValues = GetTrackRangeValue(sAnim, sTrack, iFrame);
    return pValues != nullptr && pValues->GetBool(sName, bOut, false);
}

bool CCharClass::GetTrackString(const CRntString& sAnim, const CRntString& sTrack, int32_t iFrame,
                                const CRntString& sName, CRntString& sOut) const {
    CProps* pValues = GetTrackRangeValue(sAnim, sTrack, iFrame);
    return pValues != nullptr && pValues->GetString(sName, sOut, false);
}

// Also answers when the class has no properties, as in the destruction of a class whose load
// failed early.
bool CCharClass::GetBoolProperty(const char* szName, bool bDefault) const {
    bool bValue = bDefault;
    if (m_pProps == nullptr || !m_pProps->GetBool(CRntString(szName), bValue, false)) return bDefault;
    return bValue;
}

int32_t CCharClass::GetIntProperty(const char* szName, int32_t iDefault) const {
    return IntOf(m_pProps, szName, iDefault);
}

// The total is the range of GetStartupMessage: valid indices run from 0 to one below it.
int32_t CCharClass::CountStartupMessages() const {
    int32_t iCount = 0;
    for (CCharClassComponent* pDefinition : m_Components) iCount += pDefinition->m_StartupMessages.GetCount();
    return iCount;
}

// Treats the messages of all components as one list, in component order. With 2, 0 and 3 messages,
// index 3 becomes 1 after the first component, stays 1 after the second, and yields the third
// one's second message. The definition is written only when a message is found, and may be null if
// not wanted.
CCharClassCompStartup* CCharClass::GetStartupMessage(int32_t iIndex, const CCharClassComponent** ppDefinition) const {
    // A negative index would pass the "less than count" test at the first component, so it is
    // refused before the loop.
    if (iIndex < 0) return nullptr;
    for (CCharClassComponent* pDefinition : m_Components) {
        const int32_t iCount = pDefinition->m_StartupMessages.GetCount();
        if (iIndex < iCount) {
            if (ppDefinition != nullptr) *ppDefinition = pDefinition;
            return pDefinition->m_StartupMessages.GetNodeAt(iIndex)->m_value;
        }
        // Makes the index relative to the next component.
        iIndex -= iCount;
    }
    return nullptr;
}
