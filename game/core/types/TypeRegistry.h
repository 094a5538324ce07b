// The global type list (filled before main by RegisterTypeAtStartup), the
// class-name registry built from it at start-up, and creation of objects by
// type record or class name with a class check.
//
// Start-up: GetTypeRegistry, then RegisterAllTypes (the game manager's init).
// Shut-down: ShutdownTypeRegistry clears every registered record and frees the
// registry; the records' own destructors at program exit then find nothing left.
#pragma once

#include <cstdint>

#include "base/global/RntHash.h"
#include "base/global/RntString.h"
#include "base/mem/AllocTag.h"
#include "base/mem/Memory.h"
#include "game/core/types/Type.h"
#include "game/core/types/TypedObject.h"

using TTypeRegistry = base::global::CRntHash<CType*>;

// Bucket count of the class-name registry.
constexpr uint32_t kTypeRegistryBuckets = 37;

// Puts the record at the head of the global type list (a record already on it
// stays where it is); runs once per class before main. Always true.
bool RegisterTypeAtStartup(CType* pType);
// As RegisterTypeAtStartup for a test double registered under the name of the
// class it stands in for: the registry answers that name with the double.
bool RegisterStandInAtStartup(CType* pType);
// The head of the global type list; null when no class registered.
CType* GetTypeListHead();
// The class-name registry, created empty on first use (tag E_ALLOC_APP).
TTypeRegistry* GetTypeRegistry();
// Initialises every record of the global type list and enters it in the
// registry under its name (a repeated name is logged and added; the newer is found first).
void RegisterAllTypes();
// Clears every record of the registry in its order, then clears and frees the registry.
void ShutdownTypeRegistry();
// The newest record registered under the class name (case-sensitive), or null.
CType* FindType(const base::global::CRntString& sClassName);
// FindType for a class name read from data (a class file, a GUI script, an
// enemy definition): an unknown name is warned of once per source and name,
// naming the source (a file, or the script call).
CType* FindDataType(const base::global::CRntString& sClassName, const char* pSource);

// Creates an object through the record's factory with the tag and keeps it
// only when its type is T or derives from T; otherwise deletes it. Null for
// no record, no factory, no memory or a class mismatch.
template <class T>
T* CreateTypedObject(const CType* pType, uint32_t uTag) {
    if (pType == nullptr || pType->GetFactory() == nullptr) return nullptr;
    CTypedObject* pObject = pType->GetFactory()(uTag);
    if (pObject == nullptr) return nullptr;
    const CType* pObjectType = pObject->GetType();
    if (pObjectType == nullptr || !pObjectType->IsA(T::GetStaticType())) {
        base::mem::Delete(pObject);
        return nullptr;
    }
    return static_cast<T*>(pObject);
}

// CreateTypedObject of the record registered under the class name.
template <class T>
T* CreateTypedObjectByName(const base::global::CRntString& sClassName, uint32_t uTag) {
    return CreateTypedObject<T>(FindType(sClassName), uTag);
}

// CreateTypedObject for components, which are allocated with tag E_ALLOC_LOGIC.
template <class T>
T* CreateComponent(const CType* pType) {
    return CreateTypedObject<T>(pType, base::mem::E_ALLOC_LOGIC);
}
