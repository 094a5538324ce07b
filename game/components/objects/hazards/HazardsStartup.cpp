// The enemy projectiles and boss hazards created by name, linked at start-up.
#include "game/components/objects/hazards/HazardsStartup.h"

#include "game/components/objects/hazards/FurryScavenMovement.h"
#include "game/components/objects/hazards/HarpyArrowMovement.h"
#include "game/components/objects/hazards/HunchbackLampMovement.h"
#include "game/components/objects/hazards/MorvaneBloodMovement.h"
#include "game/components/objects/hazards/MorvanePastEarthquake.h"
#include "game/components/objects/hazards/MorvanePastExplosion.h"
#include "game/components/objects/hazards/MorvaneTurdMovement.h"
#include "game/components/objects/hazards/ReaverHeadMovement.h"
#include "game/components/objects/hazards/ReaverLarveMovement.h"
#include "game/components/objects/hazards/SuccubusBigSnakeMovement.h"
#include "game/components/objects/hazards/SuccubusRay.h"
#include "game/components/objects/hazards/SuccubusShieldMovement.h"
#include "game/components/objects/hazards/SuccubusSnakeProjectile.h"
#include "game/components/objects/hazards/WagonHunchbackLampMovement.h"

// Names the static types of the hazard components so that the linker keeps their code. A class
// created by name may have no other direct reference, and a linker can leave an object file of a
// library out of the program when nothing refers to it. No component is created here; the function
// only stores type pointers, one after another, in a static variable.
void LinkHazardClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    // A new hazard class created by name needs its header included above and its GetStaticType
    // entry in this list. The order is free, because each store replaces the last and the pointer
    // is not read.
    for (const CType* pType : {CHarpyArrowMovement::GetStaticType(), CSuccubusSnakeProjectile::GetStaticType(),
                               CSuccubusBigSnakeMovement::GetStaticType(), CSuccubusShieldMovement::GetStaticType(),
                               CReaverLarveMovement::GetStaticType(), CHunchbackLampMovement::GetStaticType(),
                               CReaverHeadMovement::GetStaticType(), CFurryScavenMovement::GetStaticType(),
                               CMorvaneBloodMovement::GetStaticType(), CMorvaneTurdMovement::GetStaticType(),
                               CWagonHunchbackLampMovement::GetStaticType(), CMorvanePastEarthquake::GetStaticType(),
                               CMorvanePastExplosion::GetStaticType(), CSuccubusRay::GetStaticType()})
        s_pLinked = pType;
}
