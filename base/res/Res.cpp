// Shared resources and their dependencies.
#include "base/res/Res.h"

#include <utility>

#include "base/file/IBuffer.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"

namespace base::res {

using base::global::CRntList;
using base::global::CStrId;

CRes::CRes(base::file::IBuffer* pBuffer, const CStrId& name) : m_name(name), m_pBuffer(pBuffer) {}

CRes::~CRes() {
    m_dependencies.Clear();
    base::mem::Delete(m_pBuffer);
    m_pBuffer = nullptr;
}

CRes* CRes::Query(uint32_t) { return this; }

CRes* CRes::QueryKind(uint32_t) { return this; }

bool CRes::Load() {
    AddRef();
    return true;
}

bool CRes::Unload() {
    if (Release() != 0) return true;
    // The list is taken out first: releasing a dependency may come back to this resource.
    CRntList<TDependencyInfo> dependencies(std::move(m_dependencies));
    // Released at shut-down, the manager may be gone.
    CResManager* manager = CResManager::GetInstancePtr();
    if (manager == nullptr) return true;
    for (const TDependencyInfo& dependency : dependencies) {
        // Released by name, so a dependency destroyed by an earlier release is never touched.
        CStrId name = dependency.m_pRes->GetName();
        for (int32_t i = 0; i < dependency.m_iCount; ++i) manager->ReleaseResource(name);
    }
    return true;
}

CRes* CRes::LoadDependency(const CStrId& name, uint32_t uKind, uint32_t uTag, const CRntList<CStrId>* pFolders) {
    CResManager* manager = CResManager::GetInstance();
    CRes* res = manager->GetResource(name, uKind, uTag, pFolders);
    if (res == nullptr) return nullptr;  // the dependency does not load
    for (TDependencyInfo& dependency : m_dependencies) {
        if (dependency.m_pRes == res) {
            ++dependency.m_iCount;
            return res;
        }
    }
    if (m_dependencies.PushBack(TDependencyInfo{res, 1}) == nullptr) {
        // No memory to record it: give the reference back rather than leak it.
        manager->ReleaseResource(res);
        return nullptr;
    }
    return res;
}

}  // namespace base::res
