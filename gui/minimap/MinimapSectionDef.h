// CMinimapSectionDef: one map section of a level's minimap: its name and the
// scenarios of it whose map files loaded, in file order. Owned by the level
// definition (tag 13); owns its scenario definitions.
#pragma once

#include "base/global/RntList.h"
#include "base/global/RntString.h"

class CMinimapScenarioDef;

class CMinimapSectionDef {
public:
    CMinimapSectionDef() = default;
    CMinimapSectionDef(const CMinimapSectionDef&) = delete;
    CMinimapSectionDef& operator=(const CMinimapSectionDef&) = delete;
    // Frees the scenario definitions in list order.
    ~CMinimapSectionDef();

    base::global::CRntString m_sName = "";
    base::global::CRntList<CMinimapScenarioDef*> m_Scenarios;
};
