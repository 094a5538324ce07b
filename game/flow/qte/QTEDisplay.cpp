// The GUI look-ups shared by the quick-time events.
#include "game/flow/qte/QTEDisplay.h"

#include "game/flow/qte/EQTEDisplayType.h"
#include "gui/SGuiSeams.h"

namespace {

// The GUI is reached through its seam table; scripts may give no path.
void* FindOfType(const char* szPath, int32_t iType) {
    if (g_GuiSeams.FindDisplay == nullptr || szPath == nullptr) return nullptr;
    return g_GuiSeams.FindDisplay(szPath, iType);
}

}  // namespace

void* FindHUD(const char* szPath) { return FindOfType(szPath, E_QTE_DISPLAY_HUD); }

void* FindProgressBar(const char* szPath) { return FindOfType(szPath, E_QTE_DISPLAY_PROGRESS_BAR); }

void* FindDisplayObjectContainer(const char* szPath) { return FindOfType(szPath, E_QTE_DISPLAY_CONTAINER); }

bool GetScaledSize(void* pDisplay, float& fWidth, float& fHeight) {
    if (pDisplay == nullptr || g_GuiSeams.GetDisplayScaledSize == nullptr) return false;
    return g_GuiSeams.GetDisplayScaledSize(pDisplay, fWidth, fHeight);
}
