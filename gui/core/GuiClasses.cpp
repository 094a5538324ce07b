// The GUI classes created by name.
#include "gui/core/GuiClasses.h"

#include "gui/core/DisplayObjectContainer.h"

void LinkGuiClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    for (const CType* pType : {GUI::CDisplayObject::GetStaticType(), GUI::CDisplayObjectContainer::GetStaticType()})
        s_pLinked = pType;
}
