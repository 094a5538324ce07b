// Doubles for the entity update and lifecycle tests.
#include "tests/game/core/entity/LifecycleTestTypes.h"

#include "game/core/sound/ISoundService.h"
#include "game/core/types/TypeRegistration.h"

using base::global::CRntString;

namespace entity_test {

// Lets a test decide what the model, world, class-data and sound interfaces answer, and read back
// afterwards what was asked of them. The interface doubles are file-lifetime objects without state
// of their own: they look up the test's STestWorld through CurrentWorld() and answer from its
// fields. STestWorld::Install therefore has to run before the code under test calls an interface,
// and the record must outlive those calls until Uninstall. The component doubles work on their
// own, writing lifecycle calls to the shared event list.
DEFINE_TYPE(CLifecycleProbe) {}
DEFINE_TYPE(CTestInventoryComponent) {}

void CLifecycleProbe::Update(float fElapsed) {
    // Goes straight to CComponent's update, then notes the elapsed time, so m_Updates and the
    // "Update" event stay in step.
    CComponent::Update(fElapsed);
    m_Updates.push_back(fElapsed);
    Record("Update");
}

void CTestInventoryComponent::Reinitialize() { Events().push_back(std::string(m_sKey.CStr()) + ":Reinitialize"); }

float CTestInventoryComponent::LoadedPotions() const {
    // The lookup's result is not checked; the preset -1 is what tells a missing item from an
    // amount of 0.
    float fPotions = -1.0f;
    FindItemAmount(CRntString("Potions"), fPotions);
    return fPotions;
}

void CLifecycleProbe::OnFreeze() { Record("OnFreeze"); }

void CLifecycleProbe::Reset() { Record("Reset"); }

void CLifecycleProbe::Reinitialize() { Record("Reinitialize"); }

void CLifecycleProbe::SetVisible(bool bVisible) { m_bVisible = bVisible; }

CLifecycleProbe* CLifecycleProbe::Timed(const char* pKey, int32_t iPriority, float fPeriod) {
    Setup(CRntString(pKey), iPriority, fPeriod);
    return this;
}

// Returns the pointer itself by reference so that Install and Uninstall can assign through it. It
// is null outside that span, and the doubles use it without a check.
STestWorld*& CurrentWorld() {
    static STestWorld* s_pWorld = nullptr;
    return s_pWorld;
}

// Records the sound banks an entity lets go.
struct SBankRecorder : ISoundService {
    bool UnloadBank(const CRntString& sBank) override {
        CurrentWorld()->m_UnloadedBanks.push_back(sBank.CStr());
        return true;
    }
};
SBankRecorder s_soundBanks;

namespace {

// The animation's frame and event tracks.
class CTestLifecycleModel : public IEntityModel {
public:
    int32_t GetCurrentFrame(CComponent*) override { return 7; }
    CProps* GetEventParams(CComponent* pAnimation, const CRntString& sTrack, int32_t iFrame) override {
        EXPECT_STREQ(pAnimation->GetType()->GetName(), "CAnimationComponent");
        EXPECT_EQ(iFrame, 7);
        STestWorld* pWorld = CurrentWorld();
        // The record keeps ownership; the caller gets a borrowed pointer, or null when the test
        // set no tweak.
        if (sTrack == "Tweak CharClass Props") return pWorld->m_pPropsTweak.get();
        if (sTrack == "Tweak Component Frequency") return pWorld->m_pFrequencyTweak.get();
        ADD_FAILURE() << "unexpected track " << sTrack.CStr();
        return nullptr;
    }
};

// The entity collision's overlap.
class CTestLifecycleWorld : public IEntityWorld {
public:
    bool OverlapsOtherEntities(CComponent*) override {
        ++CurrentWorld()->m_iOverlapQueries;
        return CurrentWorld()->m_bOverlap;
    }
};

// The inventory and the character class.
class CTestLifecycleClassData : public IEntityClassData {
public:
    const CRntString* GetInventorySectionName(CComponent* pInventory) override {
        return &static_cast<CTestInventoryComponent*>(pInventory)->GetSectionName();
    }
    void LoadInventoryItems(CComponent* pInventory, CProps& items) override {
        static_cast<CTestInventoryComponent*>(pInventory)->LoadFromBlackboard(items);
    }
    CProps* GetCharClassProps(CTypedObject*) override { return &CurrentWorld()->m_ClassProps; }
    int32_t GetCharClassMessageCount(CTypedObject*) override {
        return static_cast<int32_t>(CurrentWorld()->m_ClassMessages.size());
    }
    bool GetCharClassMessage(CTypedObject*, int32_t iIndex, SCharClassMessage& out) override {
        STestWorld* pWorld = CurrentWorld();
        // The range comes from m_ClassMessages, while the texts and parameters come from the
        // parallel vectors Install builds. Fill m_ClassMessages before Install so that the four
        // have equal length.
        if (iIndex < 0 || iIndex >= static_cast<int32_t>(pWorld->m_ClassMessages.size())) return false;
        // These point into the record's vectors, so they hold only until the next Install rebuilds
        // them or the record goes away.
        out.m_pComponentKey = &pWorld->m_MessageKeys[iIndex];
        out.m_pName = &pWorld->m_MessageNames[iIndex];
        out.m_pParameters = &pWorld->m_MessageParams[iIndex];
        out.m_bOnceOnly = pWorld->m_ClassMessages[iIndex].m_bOnceOnly;
        out.m_bDeferred = pWorld->m_ClassMessages[iIndex].m_bDeferred;
        return true;
    }
};

CTestLifecycleModel s_Model;
CTestLifecycleWorld s_World;
CTestLifecycleClassData s_ClassData;

}  // namespace

void STestWorld::Install() {
    CurrentWorld() = this;
    // Installing the same record twice must not append a second set, which would shift the indices
    // against m_ClassMessages.
    m_MessageKeys.clear();
    m_MessageNames.clear();
    m_MessageParams.clear();
    for (const STestClassMessage& entry : m_ClassMessages) {
        m_MessageKeys.emplace_back(entry.m_sKey.c_str());
        m_MessageNames.emplace_back(entry.m_sName.c_str());
        m_MessageParams.emplace_back();
        m_MessageParams.back().WriteFormat("i", entry.m_iParameter);
    }
    IEntityModel::Install(&s_Model);
    IEntityWorld::Install(&s_World);
    IEntityClassData::Install(&s_ClassData);
    SetSoundService(&s_soundBanks);
}

void STestWorld::Uninstall() {
    // Takes the doubles out in reverse order and clears the record last, so no double is installed
    // without a record behind it.
    SetSoundService(nullptr);
    IEntityClassData::Install(nullptr);
    IEntityWorld::Install(nullptr);
    IEntityModel::Install(nullptr);
    CurrentWorld() = nullptr;
}

}  // namespace entity_test
