// CDorwinModelUpdater: Dorwin's model updater ("MODELUPDATER"). Shows the
// upgraded boots ("CH_DorwinUpgradeBoots") in place of the plain ones
// ("CH_DorwinBoots") while the inventory holds the magic boots item, swapping
// once per change, and answers the query "MagicBoots".
#pragma once

#include "base/global/WeakPtr.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"

class CInventoryComponent;

class CDorwinModelUpdater : public CModelUpdaterComponent {
    DECLARE_TYPE(CDorwinModelUpdater, CModelUpdaterComponent)

public:
    // The item that upgrades the boots.
    static constexpr const char* kBootsItem = "ITEM_DORWIN_MAGIC_BOOTS";

    CDorwinModelUpdater() = default;
    ~CDorwinModelUpdater() override = default;

    // The base binding, then the inventory.
    bool BindSiblings() override;
    // Plain boots shown, upgraded ones hidden.
    void PreBeginPlay() override;
    // The boots check, then the base update.
    void Update(float fElapsed) override;
    // The query "MagicBoots" ("b"); the rest to the base.
    int32_t OnMessage(SComponentMessage& message) override;

    bool AreBootsUpgraded() const { return m_bBootsUpgraded; }

private:
    // Swaps the boot meshes when the item's presence changed.
    void CheckBoots();

    base::global::CWeakPtr<CTypedObject> m_Inventory;
    bool m_bBootsUpgraded = false;
};
