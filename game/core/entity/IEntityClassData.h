// IEntityClassData: the data an entity takes when it is made or reused: its
// character class's properties and start-up messages, and its inventory's
// saved items. Without an implementation installed the null one answers: no
// class properties, no messages, no inventory section, and loading does nothing.
#pragma once

#include <cstdint>

#include "base/file/RntFile.h"
#include "base/global/RntString.h"

class CComponent;
class CProps;
class CTypedObject;

// One message entry of a component definition of a character class.
struct SCharClassMessage {
    const base::global::CRntString* m_pComponentKey = nullptr;  // key of the defined component
    const base::global::CRntString* m_pName = nullptr;          // message name
    const base::file::CRntFile* m_pParameters = nullptr;        // parameter stream (null: none)
    bool m_bOnceOnly = false;                                   // not sent again when a pooled entity is reused
    bool m_bDeferred = false;  // not sent at creation; sent when first taken from the pool
};

class IEntityClassData {
public:
    virtual ~IEntityClassData() = default;

    // --- Character classes ---
    // The class's property block, or null.
    virtual CProps* GetCharClassProps(CTypedObject* /*pCharClass*/) { return nullptr; }
    // The number of message entries over all component definitions.
    virtual int32_t GetCharClassMessageCount(CTypedObject* /*pCharClass*/) { return 0; }
    // Entry i in definition order, then entry order; false when absent.
    virtual bool GetCharClassMessage(CTypedObject* /*pCharClass*/, int32_t /*iIndex*/, SCharClassMessage& /*out*/) {
        return false;
    }

    // --- Inventory ---
    // The blackboard section that holds its items ("" or null for none).
    virtual const base::global::CRntString* GetInventorySectionName(CComponent* /*pInventory*/) { return nullptr; }
    // Replaces its item amounts by those of the block.
    virtual void LoadInventoryItems(CComponent* /*pInventory*/, CProps& /*items*/) {}

    // The installed implementation, else the null one; never null.
    static IEntityClassData& Get();
    // Installs the implementation (null: the null one again).
    static void Install(IEntityClassData* pData);
    // True while an implementation other than the null one is installed.
    static bool IsInstalled();
};
