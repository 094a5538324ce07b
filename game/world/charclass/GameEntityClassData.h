// CGameEntityClassData: the game's answers to what an entity reads from its
// character class, and of its inventory's saved items.
#pragma once

#include "game/core/entity/IEntityClassData.h"

class CGameEntityClassData : public IEntityClassData {
public:
    CProps* GetCharClassProps(CTypedObject* pCharClass) override;
    int32_t GetCharClassMessageCount(CTypedObject* pCharClass) override;
    bool GetCharClassMessage(CTypedObject* pCharClass, int32_t iIndex, SCharClassMessage& out) override;
    const base::global::CRntString* GetInventorySectionName(CComponent* pInventory) override;
    void LoadInventoryItems(CComponent* pInventory, CProps& items) override;
};
