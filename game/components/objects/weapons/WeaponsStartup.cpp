// The thrown-weapon movements created by name, linked at start-up.
#include "game/components/objects/weapons/WeaponsStartup.h"

#include "game/components/objects/weapons/AxeMovement.h"
#include "game/components/objects/weapons/BatsMovement.h"
#include "game/components/objects/weapons/BoomerangMovement.h"
#include "game/components/objects/weapons/BottleMovement.h"
#include "game/components/objects/weapons/ClockMovement.h"
#include "game/components/objects/weapons/ElectricBombMovement.h"
#include "game/components/objects/weapons/FollowerProyectileMovement.h"
#include "game/components/objects/weapons/IlvaroWingsMovement.h"
#include "game/components/objects/weapons/ProyectileMovement.h"
#include "game/components/objects/weapons/SlimeMovement.h"
#include "game/components/objects/weapons/ThrowingWeaponMovement.h"

// A linker may drop an object file from a static library when nothing refers to it, and its class
// could then no longer be created by name. Asking each class for its static type makes that
// reference. A new thrown-weapon class created by name belongs in this list too.
void LinkWeaponClasses() {
    // The volatile store keeps the references through the optimiser.
    [[maybe_unused]] static const CType* volatile s_pLinked = nullptr;
    // Each pass overwrites the last, so the pointer ends on the CSlimeMovement type; the value is
    // not used, and calling again changes nothing.
    for (const CType* pType :
         {CThrowingWeaponMovement::GetStaticType(), CBottleMovement::GetStaticType(), CAxeMovement::GetStaticType(),
          CBoomerangMovement::GetStaticType(), CProyectileMovement::GetStaticType(),
          CFollowerProyectileMovement::GetStaticType(), CBatsMovement::GetStaticType(), CClockMovement::GetStaticType(),
          CElectricBombMovement::GetStaticType(), CIlvaroWingsMovement::GetStaticType(),
          CSlimeMovement::GetStaticType()})
        s_pLinked = pType;
}
