// The GUI classes created by name.
#include "gui/core/GuiClasses.h"

#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/HorizontalLayout.h"
#include "gui/core/StackLayout.h"
#include "gui/core/VerticalLayout.h"
#include "gui/hud/HUD.h"
#include "gui/menus/MenuScoreBoard.h"
#include "gui/minimap/Minimap.h"
#include "gui/minimap/MinimapMark.h"
#include "gui/minimap/MinimapScenario.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/DebugMenuEntryItemRenderer.h"
#include "gui/widgets/ItemRenderer.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/List.h"
#include "gui/widgets/Model3D.h"
#include "gui/widgets/ProgressBar.h"
#include "gui/widgets/SandGlass.h"
#include "gui/widgets/ScrollBar.h"
#include "gui/widgets/ScrollMenuEntryItemRenderer.h"
#include "gui/widgets/ScrollPane.h"
#include "gui/widgets/Scroller.h"
#include "gui/widgets/Sprite.h"
#include "gui/widgets/SpriteGrid.h"

// Touches the static type of each GUI class in its list so that a program linked from libraries
// still contains them. A class that is only created by its name may have no direct caller, and a
// linker can leave out an object file that nothing refers to, type record and all. Each
// GetStaticType call here is such a reference. The result goes into a static pointer that is never
// read; only the act of storing counts.
void LinkGuiClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    // A GUI class that is created only by name needs its header above and an entry here. The order
    // of the entries makes no difference: each store overwrites the one before. CLayout is listed
    // although its type record is defined without a factory, so an entry does not mean that the
    // class itself can be created.
    for (const CType* pType : {GUI::CDisplayObject::GetStaticType(),
                               GUI::CDisplayObjectContainer::GetStaticType(),
                               GUI::CSprite::GetStaticType(),
                               GUI::CSpriteGrid::GetStaticType(),
                               GUI::CLabel::GetStaticType(),
                               GUI::CLayout::GetStaticType(),
                               GUI::CStackLayout::GetStaticType(),
                               GUI::CHorizontalLayout::GetStaticType(),
                               GUI::CVerticalLayout::GetStaticType(),
                               GUI::CButton::GetStaticType(),
                               GUI::CScroller::GetStaticType(),
                               GUI::CScrollBar::GetStaticType(),
                               GUI::CList::GetStaticType(),
                               GUI::CItemRenderer::GetStaticType(),
                               GUI::CHUD::GetStaticType(),
                               GUI::CScrollMenuEntryItemRenderer::GetStaticType(),
                               GUI::CDebugMenuEntryItemRenderer::GetStaticType(),
                               GUI::CScrollPane::GetStaticType(),
                               GUI::CMenuScoreBoard::GetStaticType(),
                               GUI::CProgressBar::GetStaticType(),
                               GUI::CSandGlass::GetStaticType(),
                               GUI::CModel3D::GetStaticType(),
                               GUI::CMinimap::GetStaticType(),
                               GUI::CMinimapScenario::GetStaticType(),
                               GUI::CMinimapMark::GetStaticType()})
        s_pLinked = pType;
}
