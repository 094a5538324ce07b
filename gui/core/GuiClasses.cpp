// The GUI classes created by name.
#include "gui/core/GuiClasses.h"

#include "gui/core/DisplayObjectContainer.h"
#include "gui/core/HorizontalLayout.h"
#include "gui/core/StackLayout.h"
#include "gui/core/VerticalLayout.h"
#include "gui/hud/HUD.h"
#include "gui/minimap/Minimap.h"
#include "gui/minimap/MinimapScenario.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/ItemRenderer.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/List.h"
#include "gui/widgets/ScrollBar.h"
#include "gui/widgets/Scroller.h"
#include "gui/widgets/Sprite.h"
#include "gui/widgets/SpriteGrid.h"

void LinkGuiClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    for (const CType* pType :
         {GUI::CDisplayObject::GetStaticType(), GUI::CDisplayObjectContainer::GetStaticType(),
          GUI::CSprite::GetStaticType(), GUI::CSpriteGrid::GetStaticType(), GUI::CLabel::GetStaticType(),
          GUI::CLayout::GetStaticType(), GUI::CStackLayout::GetStaticType(), GUI::CHorizontalLayout::GetStaticType(),
          GUI::CVerticalLayout::GetStaticType(), GUI::CButton::GetStaticType(), GUI::CScroller::GetStaticType(),
          GUI::CScrollBar::GetStaticType(), GUI::CList::GetStaticType(), GUI::CItemRenderer::GetStaticType(),
          GUI::CHUD::GetStaticType(), GUI::CMinimap::GetStaticType(), GUI::CMinimapScenario::GetStaticType()})
        s_pLinked = pType;
}
