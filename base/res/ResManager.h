// CResManager: the registry of shared resources, keyed by the CRC-32 of the requested name
// (extension included). A request reads the whole file once through the file manager, with the
// alignment its tag asks for, turns it into a resource through the factory of the requested kind,
// and counts one reference; the release that brings the count to 0 destroys it. Texture names are
// retried under a stack of search folders. Main thread only; no lock.
#pragma once

#include <cstdint>

#include "base/global/ISingleton.h"
#include "base/global/RntDictionary.h"
#include "base/global/RntList.h"
#include "base/global/StrId.h"

namespace base::file {
class IBuffer;
}

namespace base::res {

class CRes;

// Resource kinds, each with a factory slot.
enum EResKind : uint32_t {
    E_RES_KIND_PLAIN = 0,   // none is set: a plain CRes over the file
    E_RES_KIND_RENDER = 1,  // the render-resource factory, set by the render system at start-up
    E_RES_KIND_COUNT = 2
};

// Makes a resource over a whole-file buffer (the resource then owns it); null when it cannot,
// and then the buffer stays the caller's.
using TResFactory = CRes* (*)(base::file::IBuffer* pBuffer, const base::global::CStrId& name, uint32_t uTag);

class CResManager : public base::global::ISingleton<CResManager> {
public:
    // An empty registry and search stack, no factories.
    CResManager();
    CResManager(const CResManager&) = delete;
    CResManager& operator=(const CResManager&) = delete;
    // Empties the registry (resources still in it are not destroyed) and the search stack.
    virtual ~CResManager();

    // The registered resource of the name, or a new one from its file; one reference is taken.
    // Null when the file is missing or no resource could be made.
    CRes* LoadResource(const base::global::CStrId& name, uint32_t uKind, uint32_t uTag);
    // LoadResource with the given folders pushed on the search stack (the last on top); a
    // ".bctex" name that is not found is retried under each search folder, top first.
    CRes* GetResource(const base::global::CStrId& name, uint32_t uKind, uint32_t uTag,
                      const base::global::CRntList<base::global::CStrId>* pFolders);
    // Drops one reference to the resource of the name; destroys it at 0. The count left; 0 also
    // for a name not registered or a resource already at 0.
    int32_t ReleaseResource(const base::global::CStrId& name);
    // The same by the resource's name; 0 for null.
    int32_t ReleaseResource(CRes* pRes);
    // Puts a folder ("gui/textures/") on top of the search stack.
    void PushSearchPath(const base::global::CStrId& folder);
    // Removes the top folder of the search stack, when there is one.
    void PopSearchPath();

    // Sets the factory of a kind (null removes it); kinds outside the table are ignored.
    void SetFactory(uint32_t uKind, TResFactory pFactory);
    // The factory of a kind, or null.
    TResFactory GetFactory(uint32_t uKind) const;
    // The registered resource of the name without taking a reference, or null.
    CRes* FindResource(const base::global::CStrId& name) const;
    // Number of registered resources.
    int32_t GetResourceCount() const { return m_registry.GetCount(); }
    // The search folders, top first.
    const base::global::CRntList<base::global::CStrId>& GetSearchPaths() const { return m_searchPaths; }
    // Lists every registered resource with its name, count and buffer size to the debug log.
    void Dump();

    // Buffer alignment a tag asks for: animations 4, textures 128, anything else 16.
    static uint32_t GetAlignmentForTag(uint32_t uTag);
    // Shut-down: lists the registry, empties it and the search stack (resources are not
    // destroyed), clears the factories and destroys the manager.
    static void Shutdown();

private:
    base::global::CRntDictionary<uint32_t, CRes*> m_registry;
    base::global::CRntList<base::global::CStrId> m_searchPaths;
    TResFactory m_apFactories[E_RES_KIND_COUNT];
};

}  // namespace base::res
