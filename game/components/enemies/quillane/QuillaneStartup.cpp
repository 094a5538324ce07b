// The Quillane classes created by name, linked at start-up.
#include "game/components/enemies/quillane/QuillaneStartup.h"

#include "game/components/enemies/quillane/AIQuillaneState.h"
#include "game/components/enemies/quillane/AIQuillaneState_Attack.h"
#include "game/components/enemies/quillane/AIQuillaneState_Charge.h"
#include "game/components/enemies/quillane/AIQuillaneState_Grab.h"
#include "game/components/enemies/quillane/AIQuillaneState_Initial.h"
#include "game/components/enemies/quillane/AIQuillaneState_Stab.h"
#include "game/components/enemies/quillane/AIQuillaneState_Underground.h"
#include "game/components/enemies/quillane/EnemyDef_Quillane.h"
#include "game/components/enemies/quillane/QuillaneAIComponent.h"
#include "game/world/charfx/QuillaneFXComponent.h"

// Touches the static type of ten classes and stores each pointer in a volatile static. The calls
// therefore cannot be dropped, and the linker has to pull in the object files that define these
// types, even though other code asks for them by name only. The call creates no boss and no state.
void LinkQuillaneClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    // Each store overwrites the one before, so the stores matter, not the value left at the end. A
    // further class that is reached by name alone needs its own entry in this list.
    for (const CType* pType : {CEnemyDef_Quillane::GetStaticType(), CQuillaneAIComponent::GetStaticType(),
                               CAIQuillaneState::GetStaticType(), CAIQuillaneState_Initial::GetStaticType(),
                               CAIQuillaneState_Underground::GetStaticType(), CAIQuillaneState_Attack::GetStaticType(),
                               CAIQuillaneState_Stab::GetStaticType(), CAIQuillaneState_Charge::GetStaticType(),
                               CAIQuillaneState_Grab::GetStaticType(), CQuillaneFXComponent::GetStaticType()})
        s_pLinked = pType;
}
