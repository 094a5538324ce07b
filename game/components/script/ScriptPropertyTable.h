// TScriptPropertyTable: the property rows that component families register at
// run time for one kind of value (vector, float, text or bool), in the order
// they were registered. A row is a name (exact, case-sensitive) and a handler
// that reads or writes the value and answers true when it served the access;
// false passes the access on to the later rows and then to the script
// component's own properties.
#pragma once

#include <cstddef>
#include <cstring>

template <class TComponent, class TValue>
struct TScriptPropertyRow {
    using Handler = bool (*)(TComponent& component, TValue& value, bool bSet);

    const char* m_pName;
    Handler m_pHandler;
};

template <class TComponent, class TValue>
class TScriptPropertyTable {
public:
    using Row = TScriptPropertyRow<TComponent, TValue>;
    // Most blocks registered at once.
    static constexpr size_t kMaxBlocks = 32;

    // Adds a block after the blocks present. False (nothing added) for no rows,
    // a block already present or a full table.
    bool Register(const Row* pRows, size_t uCount) {
        if (pRows == nullptr || uCount == 0 || m_uBlocks == kMaxBlocks) return false;
        for (size_t i = 0; i < m_uBlocks; ++i) {
            if (m_Blocks[i].m_pRows == pRows) return false;
        }
        m_Blocks[m_uBlocks++] = SBlock{pRows, uCount};
        return true;
    }
    // Removes the block that starts at pRows; false when it is not present.
    bool Unregister(const Row* pRows) {
        for (size_t i = 0; i < m_uBlocks; ++i) {
            if (m_Blocks[i].m_pRows != pRows) continue;
            for (size_t j = i + 1; j < m_uBlocks; ++j) m_Blocks[j - 1] = m_Blocks[j];
            m_Blocks[--m_uBlocks] = SBlock{};
            return true;
        }
        return false;
    }
    // True when a row of the name served the access.
    bool Access(TComponent& component, const char* pName, TValue& value, bool bSet) const {
        // A key that is not a text names no row.
        if (pName == nullptr) return false;
        for (size_t b = 0; b < m_uBlocks; ++b) {
            for (size_t i = 0; i < m_Blocks[b].m_uCount; ++i) {
                const Row& row = m_Blocks[b].m_pRows[i];
                // A row without a name or a handler never matches.
                if (row.m_pName == nullptr || row.m_pHandler == nullptr || std::strcmp(row.m_pName, pName) != 0) {
                    continue;
                }
                if (row.m_pHandler(component, value, bSet)) return true;
            }
        }
        return false;
    }

private:
    struct SBlock {
        const Row* m_pRows = nullptr;
        size_t m_uCount = 0;
    };

    SBlock m_Blocks[kMaxBlocks] = {};
    size_t m_uBlocks = 0;
};
