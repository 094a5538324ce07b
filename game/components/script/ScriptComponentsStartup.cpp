// The script component classes made only by name.
#include "game/components/script/ScriptComponentsStartup.h"

#include "game/components/script/ai/AIReaverScript.h"
#include "game/components/script/ai/AIScriptComponent.h"
#include "game/components/script/ai/AISuccubusScript.h"
#include "game/components/script/ai/AwkwardMorvanePastScript.h"
#include "game/components/script/camera/CameraScriptComponent.h"
#include "game/components/script/devices/CarouselScriptComponent.h"
#include "game/components/script/devices/CombatZoneScriptComponent.h"
#include "game/components/script/devices/ElevatorScriptComponent.h"
#include "game/components/script/devices/GripScriptComponent.h"
#include "game/components/script/devices/MovingPlatformScriptComponent.h"
#include "game/components/script/devices/PositionalSoundScript.h"
#include "game/components/script/devices/StartPointScriptComponent.h"
#include "game/components/script/devices/WagonMinesScriptComponent.h"
#include "game/components/script/hazards/MorvanePastEarthquakeScriptComponent.h"
#include "game/components/script/hazards/SlimeScriptComponent.h"
#include "game/components/script/hazards/SpiritScriptComponent.h"
#include "game/components/script/triggers/SpawnGroupScriptComponent.h"
#include "game/components/script/triggers/SpawnPointScriptComponent.h"
#include "game/components/script/triggers/TriggerScriptComponent.h"

// Refers to the static type of each script component class that is created by name alone. A linker
// may leave out a library object that nothing refers to, and the class's registration would go
// with it, so a later creation by name would not find the class. It has to run before the first
// such creation.
void LinkScriptComponentClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    // Only the act of storing matters, not the value, which ends as the last type in the list. The
    // volatile applies to the pointer itself, so each assignment is a write the compiler has to
    // keep. The order of the entries carries no meaning here. A further class that is made only by
    // name needs its header included above and an entry in this list.
    for (const CType* pType :
         {CAIReaverScript::GetStaticType(), CAIScriptComponent::GetStaticType(), CAISuccubusScript::GetStaticType(),
          CAwkwardMorvanePastScript::GetStaticType(), CCameraScriptComponent::GetStaticType(),
          CCarouselScriptComponent::GetStaticType(), CCombatZoneScriptComponent::GetStaticType(),
          CElevatorScriptComponent::GetStaticType(), CGripScriptComponent::GetStaticType(),
          CMorvanePastEarthquakeScriptComponent::GetStaticType(), CMovingPlatformScriptComponent::GetStaticType(),
          CPositionalSoundScript::GetStaticType(), CSlimeScriptComponent::GetStaticType(),
          CSpawnGroupScriptComponent::GetStaticType(), CSpawnPointScriptComponent::GetStaticType(),
          CSpiritScriptComponent::GetStaticType(), CStartPointScriptComponent::GetStaticType(),
          CTriggerScriptComponent::GetStaticType(), CWagonMinesScriptComponent::GetStaticType()})
        s_pLinked = pType;
}
