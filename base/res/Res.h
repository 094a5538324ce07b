// CRes: a shared resource over one whole-file buffer, counted by the resource manager. It keeps
// the resources it depends on with the number of references it took, and releases them when its
// own last reference goes. Render resources derive from it and build their data on first load.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/StrId.h"
#include "base/res/RefCnt.h"
#include "base/res/TDependencyInfo.h"

namespace base::file {
class IBuffer;
}

namespace base::res {

class CRes : public CRefCnt {
public:
    // A resource over the buffer (now owned by it), named as it was requested; count 0.
    CRes(base::file::IBuffer* pBuffer, const base::global::CStrId& name);
    // Forgets the dependencies without releasing them, destroys the buffer, drops the name.
    ~CRes() override;

    // The resource itself, whatever the kind.
    virtual CRes* Query(uint32_t uKind);
    // The resource itself, whatever the kind.
    virtual CRes* QueryKind(uint32_t uKind);
    // Takes one reference; true.
    virtual bool Load();
    // Drops one reference; at 0 releases every dependency as often as it was taken. True.
    virtual bool Unload();

    // Gets a resource through the resource manager and records it as a dependency of this one;
    // the resource, or null when it could not be had.
    CRes* LoadDependency(const base::global::CStrId& name, uint32_t uKind, uint32_t uTag,
                         const base::global::CRntList<base::global::CStrId>* pFolders);

    // The name it was requested by.
    const base::global::CStrId& GetName() const { return m_name; }
    // The whole file (null only when made without one).
    base::file::IBuffer* GetBuffer() const { return m_pBuffer; }
    // The resources this one depends on, in the order first taken.
    const base::global::CRntList<TDependencyInfo>& GetDependencies() const { return m_dependencies; }

protected:
    base::global::CStrId m_name;
    base::file::IBuffer* m_pBuffer;
    base::global::CRntList<TDependencyInfo> m_dependencies;
};

}  // namespace base::res
