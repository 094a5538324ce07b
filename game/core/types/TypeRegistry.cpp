// The global type list, the class-name registry and its start-up and shut-down.
#include "game/core/types/TypeRegistry.h"

#include "base/log/Assert.h"
#include "base/log/Log.h"

using base::global::CRntString;

namespace {

// Zero-initialised before any static initialiser runs.
CType* g_pTypeListHead = nullptr;
TTypeRegistry* g_pTypeRegistry = nullptr;

}  // namespace

bool RegisterTypeAtStartup(CType* pType) {
    PROJECT_ASSERT(pType != nullptr);
    // A record already on the list keeps its place (no cycle from a second call).
    for (const CType* p = g_pTypeListHead; p != nullptr; p = p->m_pNext) {
        if (p == pType) return true;
    }
    if (g_pTypeListHead != nullptr) pType->m_pNext = g_pTypeListHead;
    g_pTypeListHead = pType;
    return true;
}

CType* GetTypeListHead() { return g_pTypeListHead; }

TTypeRegistry* GetTypeRegistry() {
    if (g_pTypeRegistry == nullptr) {
        g_pTypeRegistry = base::mem::New<TTypeRegistry>(base::mem::E_ALLOC_APP, kTypeRegistryBuckets, true,
                                                        base::mem::E_ALLOC_RNTHASH);
    }
    return g_pTypeRegistry;
}

void RegisterAllTypes() {
    TTypeRegistry* pRegistry = GetTypeRegistry();
    for (CType* pType = g_pTypeListHead; pType != nullptr; pType = pType->GetNext()) {
        pType->Initialise();
        if (pRegistry == nullptr) continue;
        const CRntString sName(pType->GetName());
        if (pRegistry->Find(sName) != nullptr) LOG_WARN("types", "type '%s' registered twice", sName.CStr());
        pRegistry->Insert(sName, pType);
    }
}

void ShutdownTypeRegistry() {
    if (g_pTypeRegistry == nullptr) return;  // never made, or shut down already
    for (auto* e = g_pTypeRegistry->GetHead(); e != nullptr; e = e->GetNext()) e->GetValue()->Clear();
    g_pTypeRegistry->Clear();
    base::mem::Delete(g_pTypeRegistry);
    g_pTypeRegistry = nullptr;
}

CType* FindType(const CRntString& sClassName) {
    TTypeRegistry* pRegistry = GetTypeRegistry();
    if (pRegistry == nullptr) return nullptr;  // no memory for the registry
    auto* e = pRegistry->Find(sClassName);
    return e ? e->GetValue() : nullptr;
}
