// The AI classes created by name (and the enemies' attack components), linked at start-up.
#include "game/components/ai/AiStartup.h"

#include "game/components/ai/attacks/AttackDefinition.h"
#include "game/components/ai/attacks/kinds/AttackDef_AnimSelectByMorvaneMagicMode.h"
#include "game/components/ai/attacks/kinds/AttackDef_AnimSelectByPlayerState.h"
#include "game/components/ai/attacks/kinds/AttackDef_Call.h"
#include "game/components/ai/attacks/kinds/AttackDef_Charge.h"
#include "game/components/ai/attacks/kinds/AttackDef_Deafening.h"
#include "game/components/ai/attacks/kinds/AttackDef_Invoke.h"
#include "game/components/ai/attacks/kinds/AttackDef_Landing.h"
#include "game/components/ai/attacks/kinds/AttackDef_Meteor.h"
#include "game/components/ai/attacks/kinds/AttackDef_MorvaneMagicMode.h"
#include "game/components/ai/attacks/kinds/AttackDef_PlasmaRay.h"
#include "game/components/ai/attacks/kinds/AttackDef_Scissor.h"
#include "game/components/ai/attacks/kinds/AttackDef_SonicBlast.h"
#include "game/components/ai/attacks/kinds/AttackDef_TakeOff.h"
#include "game/components/ai/attacks/kinds/AttackDef_ThrowReaper.h"
#include "game/components/ai/attacks/kinds/AttackDef_WillOTheWisp.h"
#include "game/components/ai/attacks/presets/AttackPreset.h"
#include "game/components/ai/attacks/presets/AttackPreset_CreatureDodgeTuto.h"
#include "game/components/ai/attacks/presets/AttackPreset_Default.h"
#include "game/components/ai/attacks/presets/AttackPreset_FlyingBookProtect.h"
#include "game/components/ai/attacks/presets/AttackPreset_Grab.h"
#include "game/components/ai/attacks/presets/AttackPreset_Quillane.h"
#include "game/components/ai/attacks/presets/AttackPreset_Reaver.h"
#include "game/components/ai/attacks/presets/AttackPreset_ReaverFurry.h"
#include "game/components/ai/attacks/presets/AttackPreset_ReaverRunGrab.h"
#include "game/components/ai/attacks/presets/AttackPreset_Succubus.h"
#include "game/components/ai/attacks/presets/AttackPreset_SuccubusBigSnake.h"
#include "game/components/ai/attacks/presets/AttackPreset_SuccubusElectrify.h"
#include "game/components/ai/attacks/presets/AttackPreset_ZombieThrowHead.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/definitions/EnemyDef_Boss.h"
#include "game/components/ai/definitions/EnemyDef_Flyer.h"
#include "game/components/ai/presets/EnemyPreset.h"
#include "game/components/ai/spawn/SpawnGroupComponent.h"
#include "game/components/ai/spawn/SpawnPointComponent.h"
#include "game/components/ai/states/AIBumpedState.h"
#include "game/components/ai/states/AIChaseState.h"
#include "game/components/ai/states/AICrazyState.h"
#include "game/components/ai/states/AIDeadState.h"
#include "game/components/ai/states/AIGoToState.h"
#include "game/components/ai/states/AIIdleState.h"
#include "game/components/ai/states/AIIgnoredState.h"
#include "game/components/ai/states/AIOutsideCombatZoneState.h"
#include "game/components/ai/states/AIPlayerDeadState.h"
#include "game/components/ai/states/AIStandState.h"
#include "game/components/ai/states/AIStaticState.h"
#include "game/components/ai/states/AISubstate.h"
#include "game/components/ai/states/AIWanderState.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/combat/enemy/ThrowerAttackComponent.h"
#include "game/components/combat/enemy/ThrowingWeaponLife.h"

// Asks each listed AI class for its static type and stores the result where the optimiser cannot
// drop it, which leaves a reference to every one of these classes in the program. A linker takes
// an object file out of a static library only when something refers to it, so a class that is
// otherwise reached just by a name could be left out of the build without any error. The stored
// pointer is not read here; the references are the whole effect. A further class of this sort
// needs both its header above and an entry in the list.
void LinkAiClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    // The braces form an initializer list, so all the GetStaticType calls are made, in the order
    // written, before the first pass of the loop. Its element type is deduced, which requires
    // every entry to have the same type; a call returning another pointer type would not compile.
    // Each pass overwrites the pointer stored before, and after the loop it holds the type of
    // CThrowingWeaponLife, the last entry. The volatile belongs to the pointer variable, not to
    // the type it points at, so each of these stores has to be carried out although a later one
    // replaces it.
    for (const CType* pType : {CAIComponent::GetStaticType(),
                               CAIState::GetStaticType(),
                               CAISubstate::GetStaticType(),
                               CAIChaseState::GetStaticType(),
                               CAIIdleState::GetStaticType(),
                               CAIBumpedState::GetStaticType(),
                               CAICrazyState::GetStaticType(),
                               CAIDeadState::GetStaticType(),
                               CAIGoToState::GetStaticType(),
                               CAIIgnoredState::GetStaticType(),
                               CAIOutsideCombatZoneState::GetStaticType(),
                               CAIPlayerDeadState::GetStaticType(),
                               CAIStandState::GetStaticType(),
                               CAIStaticState::GetStaticType(),
                               CAIWanderState::GetStaticType(),
                               CEnemyDefinition::GetStaticType(),
                               CEnemyDef_Boss::GetStaticType(),
                               CEnemyDef_Flyer::GetStaticType(),
                               CEnemyPreset::GetStaticType(),
                               CSpawnPointComponent::GetStaticType(),
                               CSpawnGroupComponent::GetStaticType(),
                               CAttackDefinition::GetStaticType(),
                               CAttackDef_AnimSelectByMorvaneMagicMode::GetStaticType(),
                               CAttackDef_AnimSelectByPlayerState::GetStaticType(),
                               CAttackDef_Call::GetStaticType(),
                               CAttackDef_Charge::GetStaticType(),
                               CAttackDef_Deafening::GetStaticType(),
                               CAttackDef_Invoke::GetStaticType(),
                               CAttackDef_Landing::GetStaticType(),
                               CAttackDef_Meteor::GetStaticType(),
                               CAttackDef_MorvaneMagicMode::GetStaticType(),
                               CAttackDef_PlasmaRay::GetStaticType(),
                               CAttackDef_Scissor::GetStaticType(),
                               CAttackDef_SonicBlast::GetStaticType(),
                               CAttackDef_TakeOff::GetStaticType(),
                               CAttackDef_ThrowReaper::GetStaticType(),
                               CAttackDef_WillOTheWisp::GetStaticType(),
                               CAttackPreset::GetStaticType(),
                               CAttackPreset_CreatureDodgeTuto::GetStaticType(),
                               CAttackPreset_Default::GetStaticType(),
                               CAttackPreset_FlyingBookProtect::GetStaticType(),
                               CAttackPreset_Grab::GetStaticType(),
                               CAttackPreset_Quillane::GetStaticType(),
                               CAttackPreset_Reaver::GetStaticType(),
                               CAttackPreset_ReaverFurry::GetStaticType(),
                               CAttackPreset_ReaverRunGrab::GetStaticType(),
                               CAttackPreset_Succubus::GetStaticType(),
                               CAttackPreset_SuccubusBigSnake::GetStaticType(),
                               CAttackPreset_SuccubusElectrify::GetStaticType(),
                               CAttackPreset_ZombieThrowHead::GetStaticType(),
                               CThrowerAttackComponent::GetStaticType(),
                               CAIAttackComponent::GetStaticType(),
                               CThrowingWeaponLife::GetStaticType()})
        s_pLinked = pType;
}
