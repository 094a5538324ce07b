// The global type list, the class-name registry and its start-up and shut-down.
#include "game/core/types/TypeRegistry.h"

#include <array>
#include <cstring>
#include <mutex>

#include "base/global/Crc32.h"
#include "base/log/Assert.h"
#include "base/log/Log.h"

using base::global::CRntString;

namespace {

// Zero-initialised before any static initialiser runs.
CType* g_pTypeListHead = nullptr;
TTypeRegistry* g_pTypeRegistry = nullptr;

// Keys (source and class name) of the unknown class names already warned of;
// past the last slot every further one is warned of again.
std::mutex g_UnknownMutex;
std::array<uint32_t, 512> g_auUnknownReported{};
size_t g_uUnknownCount = 0;

// Test doubles registered under another class's name: they replace that class
// in the registry, whatever order the program's parts registered in.
std::array<CType*, 64> g_apStandIns{};
size_t g_uStandInCount = 0;

bool IsStandIn(const CType* pType) {
    for (size_t i = 0; i < g_uStandInCount; ++i) {
        if (g_apStandIns[i] == pType) return true;
    }
    return false;
}

bool FirstReportOf(const char* pSource, const CRntString& sClassName) {
    uint32_t uKey = base::global::ComputeCrc32(uint32_t(std::strlen(pSource)), pSource);
    uKey ^= base::global::ComputeCrc32(uint32_t(sClassName.GetLength()), sClassName.CStr()) * 31u;
    std::lock_guard<std::mutex> lock(g_UnknownMutex);
    for (size_t i = 0; i < g_uUnknownCount; ++i) {
        if (g_auUnknownReported[i] == uKey) return false;
    }
    if (g_uUnknownCount < g_auUnknownReported.size()) g_auUnknownReported[g_uUnknownCount++] = uKey;
    return true;
}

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

bool RegisterStandInAtStartup(CType* pType) {
    PROJECT_ASSERT(g_uStandInCount < g_apStandIns.size());
    if (g_uStandInCount < g_apStandIns.size()) g_apStandIns[g_uStandInCount++] = pType;
    return RegisterTypeAtStartup(pType);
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
        if (pRegistry == nullptr || IsStandIn(pType)) continue;
        const CRntString sName(pType->GetName());
        if (pRegistry->Find(sName) != nullptr) LOG_WARN("types", "type '%s' registered twice", sName.CStr());
        pRegistry->Insert(sName, pType);
    }
    if (pRegistry == nullptr) return;  // no memory for the registry
    for (size_t i = 0; i < g_uStandInCount; ++i) {
        const CRntString sName(g_apStandIns[i]->GetName());
        while (pRegistry->Remove(sName)) {
        }
        pRegistry->Insert(sName, g_apStandIns[i]);
    }
}

void ShutdownTypeRegistry() {
    {
        std::lock_guard<std::mutex> lock(g_UnknownMutex);
        g_uUnknownCount = 0;
    }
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

CType* FindDataType(const CRntString& sClassName, const char* pSource) {
    CType* pType = FindType(sClassName);
    if (pType == nullptr && FirstReportOf(pSource, sClassName)) {
        LOG_WARN("types", "%s: no class \"%s\" is registered; nothing is made of it", pSource, sClassName.CStr());
    }
    return pType;
}
