// CDorwinModelUpdater: the boot meshes.
#include "game/components/movement/model/DorwinModelUpdater.h"

#include "base/file/RntFile.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "game/components/life/items/InventoryComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"

using base::global::CRntString;
using base::global::CStrId;

DEFINE_TYPE(CDorwinModelUpdater) {}

namespace {

const CStrId kPlainBoots("CH_DorwinBoots");
const CStrId kUpgradedBoots("CH_DorwinUpgradeBoots");

}  // namespace

bool CDorwinModelUpdater::BindSiblings() {
    const bool bBound = CModelUpdaterComponent::BindSiblings();
    // An inventory already held is kept, and one not found is looked up again at the next binding.
    // The result is the base's alone, so a missing inventory does not fail the binding.
    if (m_Inventory.Get() == nullptr && m_pOwner != nullptr) {
        auto* pInventory = m_pOwner->GetComponent<CInventoryComponent>(
            base::global::CGlobalRntStringsMng::GetInstance()->m_sINVENTORY);
        m_Inventory.Assign(pInventory != nullptr ? pInventory->GetWeakRefTarget() : nullptr);
    }
    return bBound;
}

void CDorwinModelUpdater::PreBeginPlay() {
    if (GetModel() != nullptr) {
        HideNode(kUpgradedBoots);
        ShowNode(kPlainBoots);
    }
    // The flag must agree with the meshes set above, because CheckBoots acts only on a difference.
    // An item already owned is then picked up by the first Update.
    m_bBootsUpgraded = false;
}

void CDorwinModelUpdater::CheckBoots() {
    static const CRntString s_sItem(kBootsItem);
    auto* pInventory = static_cast<CInventoryComponent*>(m_Inventory.Get());
    float fAmount = 0.0f;
    // A missing inventory, a missing item and an amount of 0 all count as not owned.
    const bool bOwned = pInventory != nullptr && pInventory->FindItemAmount(s_sItem, fAmount) && fAmount > 0.0f;
    if (bOwned == m_bBootsUpgraded) return;
    SetMeshVisible(bOwned ? kPlainBoots : kUpgradedBoots, false);
    SetMeshVisible(bOwned ? kUpgradedBoots : kPlainBoots, true);
    m_bBootsUpgraded = bOwned;
}

void CDorwinModelUpdater::Update(float fElapsed) {
    // Comes first so that the base update already runs with the right boots.
    CheckBoots();
    CModelUpdaterComponent::Update(fElapsed);
}

int32_t CDorwinModelUpdater::OnMessage(SComponentMessage& message) {
    static const CRntString s_sMagicBoots("MagicBoots");
    if (message.m_uDirection == E_MESSAGE_QUERY && message.m_sName == s_sMagicBoots) {
        // Answers from the flag, so an item gained since the last CheckBoots is not reported yet.
        const uint8_t uUpgraded = m_bBootsUpgraded ? 1 : 0;
        message.m_Parameters.WriteFormat("b", uUpgraded);
        return E_MESSAGE_HANDLED;
    }
    return CModelUpdaterComponent::OnMessage(message);
}
