// The "GUI" library's table, gathered from its families.
#include "script/gui/GuiLibrary.h"

#include <cassert>
#include <cstring>
#include <vector>

// One line per family (script/gui/<Family>Functions.cpp defines
// GetGui<Family>Functions), in the order of the library's table.
#define GUI_SCRIPT_FAMILIES(FAMILY) \
    FAMILY(DisplayObject)           \
    FAMILY(BindingEvent)            \
    FAMILY(SkinSheet)               \
    FAMILY(MessageMenu)

#define GUI_SCRIPT_DECLARE_FAMILY(name) const luaL_Reg* GetGui##name##Functions();
GUI_SCRIPT_FAMILIES(GUI_SCRIPT_DECLARE_FAMILY)
#undef GUI_SCRIPT_DECLARE_FAMILY

namespace {

using TGuiFamilyRows = const luaL_Reg* (*)();

#define GUI_SCRIPT_LIST_FAMILY(name) &GetGui##name##Functions,
constexpr TGuiFamilyRows kFamilies[] = {GUI_SCRIPT_FAMILIES(GUI_SCRIPT_LIST_FAMILY)};
#undef GUI_SCRIPT_LIST_FAMILY

std::vector<luaL_Reg> BuildTable() {
    std::vector<luaL_Reg> rows;
    for (TGuiFamilyRows pfnRows : kFamilies) {
        for (const luaL_Reg* pRow = pfnRows(); pRow->name != nullptr; ++pRow) rows.push_back(*pRow);
    }
#ifndef NDEBUG
    // A name given twice would silently keep the later function.
    for (size_t i = 0; i < rows.size(); ++i) {
        for (size_t j = i + 1; j < rows.size(); ++j) assert(std::strcmp(rows[i].name, rows[j].name) != 0);
    }
#endif
    rows.push_back({nullptr, nullptr});
    return rows;
}

const std::vector<luaL_Reg>& Table() {
    static const std::vector<luaL_Reg> s_rows = BuildTable();
    return s_rows;
}

}  // namespace

const luaL_Reg* GetGuiScriptFunctions() { return Table().data(); }

int GetGuiScriptFunctionCount() { return static_cast<int>(Table().size()) - 1; }
