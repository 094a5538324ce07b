// SEntityLifecycleSeams: how an entity's update and lifecycle reach the
// subsystems that are built above it (animation events, entity collision,
// inventory, character classes). Each subsystem fills its entries
// when it starts and clears them when it stops. An empty entry is skipped; a
// query then gives the answer noted beside it, which is the answer of a game
// without that subsystem (no event parameters, no overlap, no class data).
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
    bool m_bOnceOnly = false;  // not sent again when a pooled entity is reused
    bool m_bDeferred = false;  // not sent at creation; sent when first taken from the pool
};

struct SEntityLifecycleSeams {
    // Animation: the current frame of the animation component. Empty: 0.
    int32_t (*GetCurrentFrame)(CComponent* pAnimation) = nullptr;
    // Animation: the parameters of the named event track's key at the frame of the
    // current action's animation, or null. Empty: null.
    CProps* (*GetEventParams)(CComponent* pAnimation, const base::global::CRntString& sTrack, int32_t iFrame) = nullptr;

    // Entity collision: whether the owner's collision cylinder overlaps another entity's. Empty: false.
    bool (*OverlapsOtherEntities)(CComponent* pEntityCollision) = nullptr;

    // Inventory: the blackboard section that holds its items ("" or null for none). Empty: null.
    const base::global::CRntString* (*GetInventorySectionName)(CComponent* pInventory) = nullptr;
    // Inventory: replaces its item amounts by those of the block.
    void (*LoadInventoryItems)(CComponent* pInventory, CProps& items) = nullptr;

    // Character classes: the class's property block. Empty: null.
    CProps* (*GetCharClassProps)(CTypedObject* pCharClass) = nullptr;
    // Character classes: the number of message entries over all component definitions. Empty: 0.
    int32_t (*GetCharClassMessageCount)(CTypedObject* pCharClass) = nullptr;
    // Character classes: entry i in definition order, then entry order; false when absent. Empty: false.
    bool (*GetCharClassMessage)(CTypedObject* pCharClass, int32_t iIndex, SCharClassMessage& out) = nullptr;
};

// The lifecycle's seams; every entry starts empty.
extern SEntityLifecycleSeams g_EntityLifecycleSeams;
