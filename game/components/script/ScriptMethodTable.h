// TScriptMethodTable: an ordered script method table: the built-in rows, then
// the blocks of rows that component families register at run time, in the
// order they were registered. Dispatch walks it linearly.
#pragma once

#include <cstddef>
#include <cstring>

#include "game/components/script/ScriptMethodResults.h"
#include "game/components/script/ScriptMethodRow.h"
#include "game/core/script/SScriptCallArgs.h"

struct lua_State;

template <class TComponent>
class TScriptMethodTable {
public:
    using Row = TScriptMethodRow<TComponent>;
    // Most blocks registered at once.
    static constexpr size_t kMaxBlocks = 32;
    // What Dispatch answers when no row of the table handled the call.
    static constexpr int kNotHandled = -1;

    TScriptMethodTable(const Row* pBuiltIn, size_t uBuiltIn) : m_pBuiltIn(pBuiltIn), m_uBuiltIn(uBuiltIn) {}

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
    // Removes the block that starts at pRows; the later blocks keep their order.
    // False when it is not present.
    bool Unregister(const Row* pRows) {
        for (size_t i = 0; i < m_uBlocks; ++i) {
            if (m_Blocks[i].m_pRows != pRows) continue;
            for (size_t j = i + 1; j < m_uBlocks; ++j) m_Blocks[j - 1] = m_Blocks[j];
            m_Blocks[--m_uBlocks] = SBlock{};
            return true;
        }
        return false;
    }

    // The first row whose name is pName and whose letters match the record runs.
    // A matching name without a record answers 1 at once. kNotHandled when no
    // row ran (unknown name, other letters, or every matching row declined).
    int Dispatch(TComponent& component, const char* pName, SScriptCallArgs* pArgs, lua_State* pState) const {
        // A call without a name names no row.
        if (pName == nullptr) return kNotHandled;
        for (size_t b = 0; b <= m_uBlocks; ++b) {
            const Row* pRows = b == 0 ? m_pBuiltIn : m_Blocks[b - 1].m_pRows;
            const size_t uCount = b == 0 ? m_uBuiltIn : m_Blocks[b - 1].m_uCount;
            for (size_t i = 0; i < uCount; ++i) {
                const Row& row = pRows[i];
                // A row without a name never matches; a probe without a record only asks whether the name exists.
                if (row.m_pName == nullptr || std::strcmp(row.m_pName, pName) != 0) continue;
                if (pArgs == nullptr) return 1;  // a probe asks only whether the method exists
                if (row.m_pFormat != nullptr &&
                    std::strncmp(row.m_pFormat, pArgs->m_szLetters, SScriptCallArgs::kLetterSize) != 0) {
                    continue;
                }
                if (row.m_pHandler == nullptr) continue;
                CScriptMethodResults results(pState);
                const int iAnswer = row.m_pHandler(component, *pArgs, results);
                if (iAnswer != kScriptMethodDeclined) return iAnswer;
            }
        }
        return kNotHandled;
    }

private:
    struct SBlock {
        const Row* m_pRows = nullptr;
        size_t m_uCount = 0;
    };

    const Row* m_pBuiltIn;
    size_t m_uBuiltIn;
    SBlock m_Blocks[kMaxBlocks] = {};
    size_t m_uBlocks = 0;
};
