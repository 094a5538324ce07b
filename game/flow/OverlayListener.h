// COverlayListener: the Steam overlay callback of the game manager; it
// forwards the overlay's state to CGameManager::OnOverlayActivated.
#pragma once

#include "services/steam/OverlayListener.h"

class CGameManager;

class COverlayListener final : public base::sys::win::steamworks::IOverlayListener {
public:
    explicit COverlayListener(CGameManager* pManager) : m_pManager(pManager) {}
    void Call(bool bActive) override;

private:
    CGameManager* m_pManager;
};
