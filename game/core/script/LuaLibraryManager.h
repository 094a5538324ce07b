// Registry of the script files loaded as named libraries: a library is a
// global table of its name, filled by running the precompiled chunk of a
// script path, after which its function "main" may be called once. The
// registry (37 buckets, case-sensitive names) keeps the libraries in import
// order. A singleton, made on the first GetInstance.
#pragma once

#include <cstdint>

#include "base/global/ISingleton.h"
#include "base/global/RntHash.h"
#include "base/global/RntString.h"

class CLuaLibraryManager : public base::global::ISingleton<CLuaLibraryManager> {
public:
    // One imported library: the script path as given to the import.
    struct SLibrary {
        base::global::CRntString m_sPath;
    };

    // Releases every library while the manager is still reachable (clearing a
    // global may run script code), then destroys it; the next GetInstance makes a new one.
    static void DestroyInstance();

    // Registers the library and runs its file: 1 already imported, 2 imported now, 0 failed.
    int ImportLibraryWithName(const base::global::CRntString& sName, const base::global::CRntString& sPath,
                              bool bCallMain);
    // Import under the path's library name with main; 0 when the path has no library name.
    int ImportLibrary(const base::global::CRntString& sPath);
    // Runs a script file's chunk (into the library's table when bAsLibrary); main
    // runs when both flags are set. True when the chunk loaded and ran (an error
    // in main is reported but does not count).
    bool DoFile(const base::global::CRntString& sPath, const base::global::CRntString& sName, bool bAsLibrary,
                bool bCallMain);
    // Unregisters one library and clears its global; an unknown name does nothing.
    void ReleaseLibrary(const base::global::CRntString& sName);
    // Releases every library, in import order, and empties the registry.
    void ReleaseAllLibraries();
    // Debug listing of the libraries (no visible output).
    void LogLibraries();

    // Number of registered libraries.
    int32_t GetLibraryCount() const { return m_libraries.GetCount(); }
    // The library registered under a name, or null.
    const SLibrary* FindLibrary(const base::global::CRntString& sName) const;

private:
    friend class base::global::ISingleton<CLuaLibraryManager>;
    CLuaLibraryManager();
    ~CLuaLibraryManager();

    base::global::CRntHash<SLibrary*> m_libraries;
};
