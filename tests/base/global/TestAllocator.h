// An allocator for tests: serves blocks from malloc and records live blocks
// and allocations per tag, so containers' memory traffic can be checked.
#pragma once

#include <cstdlib>
#include <map>

#include "base/mem/IAllocator.h"

namespace base::global::test {

class CTestAllocator final : public mem::IAllocator {
public:
    ~CTestAllocator() override = default;
    void Init() override {}
    void Shutdown() override {}
    void* Allocate(size_t size, uint32_t, uint32_t tag) override {
        if (m_iFailAfter == 0) return nullptr;
        if (m_iFailAfter > 0) --m_iFailAfter;
        void* p = std::malloc(size ? size : 1);
        m_live[p] = tag;
        ++m_allocsByTag[tag];
        return p;
    }
    void* Allocate(size_t size, uint32_t alignment) override { return Allocate(size, alignment, 1); }
    void Free(void* p) override {
        if (p == nullptr) return;
        auto it = m_live.find(p);
        if (it == m_live.end()) {
            ++m_iBadFrees;
            return;
        }
        m_live.erase(it);
        std::free(p);
    }
    size_t GetBlockSize(void*) override { return 0; }
    bool Owns(void* p) override { return m_live.count(p) != 0; }
    size_t GetFreeBytes() override { return 0; }
    size_t GetUsedBytes() override { return 0; }
    size_t GetFootprint() override { return 0; }
    size_t GetBlockCount() override { return m_live.size(); }
    size_t GetAuxValue() override { return 0; }
    void Dump() override {}
    void PushTag(uint32_t) override {}
    void PopTag() override {}
    size_t GetTagCount(uint32_t tag) override {
        size_t n = 0;
        for (auto& [p, t] : m_live) n += (t == tag);
        return n;
    }
    size_t GetTagBytes(uint32_t) override { return 0; }
    void ResetTagStats() override { m_allocsByTag.clear(); }
    bool GetAuxFlag() override { return false; }

    // Live blocks.
    size_t Live() const { return m_live.size(); }
    // Allocations made with a tag since the last reset.
    int Allocs(uint32_t tag) const {
        auto it = m_allocsByTag.find(tag);
        return it == m_allocsByTag.end() ? 0 : it->second;
    }
    // Frees of pointers this allocator never gave out.
    int BadFrees() const { return m_iBadFrees; }
    // Lets n more allocations succeed, then fails every one (-1: never fail).
    void FailAfter(int n) { m_iFailAfter = n; }

private:
    std::map<void*, uint32_t> m_live;
    std::map<uint32_t, int> m_allocsByTag;
    int m_iBadFrees = 0;
    int m_iFailAfter = -1;
};

}  // namespace base::global::test
