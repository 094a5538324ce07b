// CKnightComponent: the scroll id.
#include "game/components/ai/target/KnightComponent.h"

#include "base/file/RntFile.h"
#include "engine/items/models/SkeletalModel.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"

// Keeps a 16-bit scroll id for a knight and passes an optional look on to its model. The id comes
// from the scenario data or later from a message, and scripts read it through Of and GetScrollID.
DEFINE_TYPE(CKnightComponent) {}

// Looks the component up by name, so From must still check its type before the cast.
CKnightComponent* CKnightComponent::Of(const CEntity* pEntity) {
    return pEntity != nullptr ? From(pEntity->GetComponentByName("KNIGHT")) : nullptr;
}

void CKnightComponent::SetScenarioParams(base::file::CRntFile& params) {
    params.Seek(0, 0);
    // Cleared before the size test, so empty data leaves 0 and not an earlier id.
    m_uScrollID = 0;
    if (params.GetCursor() >= params.GetSize()) return;
    int32_t iScroll = 0;
    params.ReadFormat("i", &iScroll);
    // The mask keeps the low 16 bits: 65537 becomes 1 and -1 becomes 65535.
    m_uScrollID = uint16_t(uint32_t(iScroll) & 0xFFFFu);
    if (params.GetCursor() >= params.GetSize()) return;
    // Starts at -1 so that a read that stores nothing leaves the model's variant alone.
    int32_t iVariant = -1;
    params.ReadFormat("i", &iVariant);
    if (iVariant < 0) return;
    // The owner's model item shows that variant.
    const CModelUpdaterComponent* pUpdater = CModelUpdaterComponent::Of(m_pOwner);
    if (engine::items::model::CSkeletalModel* pModel = pUpdater != nullptr ? pUpdater->GetModel() : nullptr)
        pModel->SetVisualVariant(iVariant);
}

int32_t CKnightComponent::OnMessage(SComponentMessage& message) {
    static const base::global::CRntString s_sSetScrollID("SetScrollID");
    if (message.m_uDirection == E_MESSAGE_QUERY && message.m_sName == s_sSetScrollID) {
        int32_t iScroll = 0;
        // A message without its number changes nothing.
        if (message.m_Parameters.ReadFormatFromStart("i", &iScroll) != 0)
            m_uScrollID = uint16_t(uint32_t(iScroll) & 0xFFFFu);
        // Reported as handled even when the number was missing, so the base does not see this
        // message.
        return E_MESSAGE_HANDLED;
    }
    return CComponent::OnMessage(message);
}
