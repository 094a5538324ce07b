// Doubles for the entity update and lifecycle tests: a probe that records its
// updates and lifecycle calls, test components registered under the class names
// the update looks for (for classes that do not exist yet; the entity collision is the game's own), a character class,
// and interface doubles answering from a test-owned record.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/file/RntFile.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/IEntityClassData.h"
#include "game/core/entity/IEntityModel.h"
#include "game/core/entity/IEntityWorld.h"
#include "game/core/types/Props.h"
#include "tests/game/core/entity/EntityTestTypes.h"

namespace entity_test {

// Records every update's time, and the lifecycle calls as "<key>:<event>".
class CLifecycleProbe : public CProbeComponent {
    DECLARE_TYPE(CLifecycleProbe, CProbeComponent)

public:
    void Update(float fElapsed) override;
    void OnFreeze() override;
    void Reset() override;
    void Reinitialize() override;
    void SetVisible(bool bVisible) override;

    // With key, priority and period (Setup: the accumulator starts at the period).
    CLifecycleProbe* Timed(const char* pKey, int32_t iPriority, float fPeriod);

    std::vector<float> m_Updates;
    bool m_bVisible = true;
};

// The real inventory, recording its reinitialisation as "<key>:Reinitialize".
class CTestInventoryComponent : public CInventoryComponent {
    DECLARE_TYPE(CTestInventoryComponent, CInventoryComponent)

public:
    void Reinitialize() override;
    // The item "Potions" loaded from a section; -1 when absent.
    float LoadedPotions() const;
};

// One message entry of the test character class.
struct STestClassMessage {
    std::string m_sKey;
    std::string m_sName;
    int32_t m_iParameter = 0;  // written as one "i" field
    bool m_bOnceOnly = false;
    bool m_bDeferred = false;
};

// What the interface doubles answer; Install puts them in.
struct STestWorld {
    std::unique_ptr<CProps> m_pPropsTweak;      // "Tweak CharClass Props" at every frame; null: none
    std::unique_ptr<CProps> m_pFrequencyTweak;  // "Tweak Component Frequency" at every frame; null: none
    bool m_bOverlap = false;
    int m_iOverlapQueries = 0;
    CProps m_ClassProps;
    std::vector<STestClassMessage> m_ClassMessages;
    std::vector<base::global::CRntString> m_MessageKeys, m_MessageNames;
    std::vector<base::file::CRntFile> m_MessageParams;
    std::vector<std::string> m_UnloadedBanks;

    // Installs the model, world and class-data doubles answering from this record.
    void Install();
    // Puts the null implementations back.
    static void Uninstall();
};

// The record the installed doubles answer from.
STestWorld*& CurrentWorld();

// A component of class T with key, priority and period.
template <class T>
T* MakeTimed(const char* pKey, int32_t iPriority, float fPeriod) {
    T* pComponent = static_cast<T*>(T::Create(6));
    pComponent->Setup(base::global::CRntString(pKey), iPriority, fPeriod);
    return pComponent;
}

}  // namespace entity_test
