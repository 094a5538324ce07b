// CPlayerMovement: the whip chain, the launched entities, the input block, the
// maximum speed's neighbours and the secondary-weapon cancel.
#include "game/components/movement/player/PlayerMovement.h"

using base::math::CVector3D;

void CPlayerMovement::UpdateSmartObjectChain(float /*fStep*/) {}

void CPlayerMovement::UpdateChainRetract(float /*fStep*/) {}

void CPlayerMovement::ClearChainTarget() {
    m_ChainTarget.Reset();
    SetWhipOverride(false, false);
}

void CPlayerMovement::PlaceChainNodes(const CVector3D& /*vHand*/, const CVector3D& /*vTip*/,
                                      const CVector3D& /*vControl*/) {}

void CPlayerMovement::AddLaunchedEntity(CEntity* /*pEntity*/) {}

void CPlayerMovement::ReleaseLaunchedEntities() { m_LaunchedEntities.Clear(); }

void CPlayerMovement::BlockInputActions(float /*fSeconds*/) {}

void CPlayerMovement::CancelSecondaryWeaponPrepare() {}
