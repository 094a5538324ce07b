// CInventoryComponent: named amounts (floats) of an entity under "INVENTORY":
// unlocked abilities and weapons (1 or 0), counters and the stored life and
// magic. Given the name of a game blackboard section, it mirrors every change
// into it and can reload itself from it; the player's section is
// "PLAYER_INVENTORY", so its items travel with the saved game. Item names
// compare without regard to letter case. Main thread only.
#pragma once

#include "base/global/RntString.h"
#include "base/global/RntVectoredHash.h"
#include "game/core/entity/Component.h"

class CBlackboard;
class CProps;

class CInventoryComponent : public CComponent {
    DECLARE_TYPE(CInventoryComponent, CComponent)

public:
    // One entry: the amount.
    struct SItem {
        float m_fAmount = 0.0f;
    };
    using TItems = base::global::CRntVectoredHash<SItem*>;

    // The component's key.
    static constexpr const char* kKey = "INVENTORY";
    // The blackboard value that is the section's own name, never an item.
    static constexpr const char* kSectionIdKey = "ID";

    CInventoryComponent();
    // Frees every record.
    ~CInventoryComponent() override;

    // The component as an inventory, or null.
    static CInventoryComponent* From(CComponent* pComponent);
    // The entity's inventory under "INVENTORY", or null.
    static CInventoryComponent* Of(const CEntity* pEntity);

    // Reads "s" the blackboard section name; a name loads the section (made when missing).
    void SetParams(base::file::CRntFile& params) override;
    // Queries "HasItem" ("s" → "b") and "GetItemAmount" ("s" → "f"); the rest to the base.
    int32_t OnMessage(SComponentMessage& message) override;

    // The amount; 0 when absent.
    float GetItemAmount(const base::global::CRntString& sName) const;
    // The amount into fOut; false (fOut unchanged) when absent.
    bool FindItemAmount(const base::global::CRntString& sName, float& fOut) const;
    // The item exists and its amount is above 0.
    bool HasItem(const base::global::CRntString& sName) const;
    // The existing amount; an absent item is made with the default and mirrored (nobody told).
    float GetItemAmountOrAdd(const base::global::CRntString& sName, float fDefault);
    // Stores the amount (making the item), tells the player attack and the GUI when asked, mirrors it.
    void SetItemAmount(const base::global::CRntString& sName, float fValue, bool bNotify);
    // SetItemAmount of the current amount (0 when absent) plus delta, with notification.
    void AddItemAmount(const base::global::CRntString& sName, float fDelta);
    // Writes the amount into the mirrored section unless there is none or the name is "ID".
    void MirrorToBlackboard(const base::global::CRntString& sName, float fValue);
    // Replaces the items by the section's floats ("ID" left out); nothing mirrored, nobody told.
    void LoadFromBlackboard(CProps& section);
    // Frees every record.
    void Clear();

    const base::global::CRntString& GetSectionName() const { return m_sSectionName; }
    void SetSectionName(const base::global::CRntString& sName) { m_sSectionName = sName; }
    const TItems& GetItems() const { return m_Items; }

private:
    SItem* FindItem(const base::global::CRntString& sName) const;
    // The record of the name, made when absent; null when memory ran out.
    SItem* FindOrAddItem(const base::global::CRntString& sName);

    TItems m_Items;
    base::global::CRntString m_sSectionName;
};
