// COverlayListener: forwards the overlay's state.
#include "game/flow/OverlayListener.h"

#include "game/flow/GameManager.h"

void COverlayListener::Call(bool bActive) {
    if (m_pManager != nullptr) m_pManager->OnOverlayActivated(bActive);
}
