// The hunter clones' classes, linked at start-up.
#include "game/components/enemies/varen/VarenStartup.h"

#include "game/components/enemies/varen/AIVarenAIComponent.h"
#include "game/components/enemies/varen/AIVarenChaseState.h"
#include "game/components/enemies/varen/DarkVarenAIComponent.h"
#include "game/components/enemies/varen/DarkVarenAttackComponent.h"
#include "game/components/enemies/varen/EnemyDef_AIVaren.h"
#include "game/components/enemies/varen/EnemyDef_DarkVaren.h"

// Takes the static type of each of the six Varen classes and stores the pointers one after another
// in a single volatile static. Naming the classes here ties their object files to the program, so
// a class that is created by name only must be added to this list.
void LinkVarenClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    // Each store overwrites the one before it; the references matter, not the value left at the
    // end.
    for (const CType* pType : {CEnemyDef_AIVaren::GetStaticType(), CAIVarenChaseState::GetStaticType(),
                               CAIVarenAIComponent::GetStaticType(), CEnemyDef_DarkVaren::GetStaticType(),
                               CDarkVarenAIComponent::GetStaticType(), CDarkVarenAttackComponent::GetStaticType()})
        s_pLinked = pType;
}
