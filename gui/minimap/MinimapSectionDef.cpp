// A section of a level's minimap.
#include "gui/minimap/MinimapSectionDef.h"

#include "base/mem/Memory.h"
#include "gui/minimap/MinimapScenarioDef.h"

CMinimapSectionDef::~CMinimapSectionDef() {
    for (CMinimapScenarioDef* pScenario : m_Scenarios) base::mem::Delete(pScenario);
    m_Scenarios.Clear();
}
