// The script component classes made only by name.
#include "game/components/script/ScriptComponentsStartup.h"

#include "game/components/script/ai/AIReaverScript.h"
#include "game/components/script/ai/AIScriptComponent.h"
#include "game/components/script/ai/AISuccubusScript.h"
#include "game/components/script/ai/AwkwardMorvanePastScript.h"
#include "game/components/script/camera/CameraScriptComponent.h"
#include "game/components/script/hazards/MorvanePastEarthquakeScriptComponent.h"
#include "game/components/script/hazards/SlimeScriptComponent.h"
#include "game/components/script/hazards/SpiritScriptComponent.h"

void LinkScriptComponentClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    for (const CType* pType :
         {CAIScriptComponent::GetStaticType(), CAIReaverScript::GetStaticType(), CAISuccubusScript::GetStaticType(),
          CAwkwardMorvanePastScript::GetStaticType(), CCameraScriptComponent::GetStaticType(),
          CMorvanePastEarthquakeScriptComponent::GetStaticType(), CSlimeScriptComponent::GetStaticType(),
          CSpiritScriptComponent::GetStaticType()})
        s_pLinked = pType;
}
