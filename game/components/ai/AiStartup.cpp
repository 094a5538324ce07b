// The AI classes created by name, linked at start-up.
#include "game/components/ai/AiStartup.h"

#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDef_Boss.h"
#include "game/components/ai/definitions/EnemyDef_Flyer.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/ai/states/AISubstate.h"

void LinkAiClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    for (const CType* pType : {CAIComponent::GetStaticType(), CAIState::GetStaticType(), CAISubstate::GetStaticType(),
                               CEnemyDefinition::GetStaticType(), CEnemyDef_Boss::GetStaticType(),
                               CEnemyDef_Flyer::GetStaticType(), CEnemyPreset::GetStaticType()})
        s_pLinked = pType;
}
