// CFXComponent: its messages and the animation callbacks it answers.
#include <cstring>

#include "base/file/RntFile.h"
#include "engine/facade/Engine.h"
#include "engine/items/effects/CustomMaterialEffect.h"
#include "engine/items/effects/IEffect.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/Props.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/fx/FXPoolManager.h"

using base::file::CRntFile;
using base::global::CRntString;
using base::math::CVector3D;
using engine::items::effect::IEffect;

namespace {

// Turns entity messages and animation callbacks into actions on the component's effects. OnMessage
// matches a message name and reads its arguments from a binary stream, while OnCallback switches
// on a number and reads named properties through the Prop helpers. Where an effect is created,
// linked and named, the order is CreateEffect, AttachEffect, SetNamedEffect, and later messages
// and callbacks reach it by that name. Callbacks 54 and 114 record m_pLastCreated, which 120 and
// 121 use when they carry no name. Unmatched messages go on to CComponent, and unknown callback
// numbers are ignored.
bool HasData(CRntFile& stream) { return stream.GetCursor() < stream.GetSize(); }

// An optional "fff" block: read only while the stream has data left; zero otherwise.
CVector3D ReadOptionalVector(CRntFile& stream) {
    // Blocks can be left out only from the end of a message, since nothing marks which one is
    // missing. With 12 bytes left, a position read followed by a rotation read gives all 12 to the
    // position and leaves the rotation zero.
    CVector3D v;
    if (HasData(stream)) stream.ReadFormat("fff", &v.x, &v.y, &v.z);
    return v;
}

CRntString PropText(CProps& props, const char* pName) {
    CRntString s;
    props.GetString(CRntString(pName), s, false);
    return s;
}

// The default is stored before the lookup, so it is the result whenever the lookup writes nothing.
// PropInt and PropBool work the same way.
float PropFloat(CProps& props, const char* pName, float fDefault = 0.0f) {
    float f = fDefault;
    props.GetFloat(CRntString(pName), f, false);
    return f;
}

int32_t PropInt(CProps& props, const char* pName, int32_t iDefault = 0) {
    int32_t i = iDefault;
    props.GetInt(CRntString(pName), i, false);
    return i;
}

bool PropBool(CProps& props, const char* pName, bool bDefault = false) {
    bool b = bDefault;
    props.GetBool(CRntString(pName), b, false);
    return b;
}

CVector3D PropOffsets(CProps& props, const char* pX, const char* pY, const char* pZ) {
    return CVector3D(PropFloat(props, pX), PropFloat(props, pY), PropFloat(props, pZ));
}

CVector3D PositionOffset(CProps& props) {
    return PropOffsets(props, "Position Offset X", "Position Offset Y", "Position Offset Z");
}

CVector3D AngleOffset(CProps& props) {
    return PropOffsets(props, "Angle Offset X", "Angle Offset Y", "Angle Offset Z");
}

}  // namespace

// ReadFormat's result is compared with the byte count of the format (4 for "i", 1 for "b", 8 for
// "ff"), so a short payload leaves the members as they were. A recognised name reports
// E_MESSAGE_HANDLED even when its payload was short or no effect has the given name.
int32_t CFXComponent::OnMessage(SComponentMessage& message) {
    const CRntString& sName = message.m_sName;
    CRntFile& params = message.m_Parameters;
    // Tested before the direction check, so the scene slot is accepted from a message of any
    // direction; the names below need E_MESSAGE_SET.
    if (sName == "SetSceneIdx") {
        int32_t iSlot = 0;
        if (params.ReadFormat("i", &iSlot) == 4) m_iSceneSlot = iSlot;
        return E_MESSAGE_HANDLED;
    }
    if (message.m_uDirection != E_MESSAGE_SET) return CComponent::OnMessage(message);

    if (sName == "SetAffectedByTimeFactor") {
        uint8_t uOn = 0;
        if (params.ReadFormat("b", &uOn) == 1) m_bAffectedByTimeFactor = uOn != 0;
        return E_MESSAGE_HANDLED;
    }
    if (sName == "SetSelectedFXEnabled") {
        uint8_t uOn = 0;
        if (params.ReadFormat("b", &uOn) == 1) SetSelectedFXEnabled(uOn != 0);
        return E_MESSAGE_HANDLED;
    }
    if (sName == "SetSelectedFXRadius") {
        // Both radii are read into locals and stored together, so a payload holding only the first
        // float changes neither.
        float fHigh = m_fSelectedHighRadius, fLow = m_fSelectedLowRadius;
        if (params.ReadFormat("ff", &fHigh, &fLow) == 8) {
            m_fSelectedHighRadius = fHigh;
            m_fSelectedLowRadius = fLow;
        }
        return E_MESSAGE_HANDLED;
    }
    if (sName == "FXCreateAndLink") {
        char acName[CRntFile::kTextFieldSize] = {}, acPath[CRntFile::kTextFieldSize] = {};
        char acTarget[CRntFile::kTextFieldSize] = {}, acNode[CRntFile::kTextFieldSize] = {};
        int32_t iKind = 0, iLink = 0;
        params.ReadFormat("ssssii", acName, acPath, acTarget, acNode, &iKind, &iLink);
        // The optional tail has a fixed order: position, rotation, visible flag. A sender that
        // wants to pass the flag must therefore send both vectors first, even if they are zero;
        // without the flag the effect is shown.
        const CVector3D vPosition = ReadOptionalVector(params);
        const CVector3D vRotation = ReadOptionalVector(params);
        uint8_t uVisible = 1;
        if (HasData(params)) params.ReadFormat("b", &uVisible);
        if (IEffect* pEffect = CreateEffect(acPath, iKind)) {
            AttachEffect(acTarget, 0, pEffect, iLink, vPosition, vRotation, acNode);
            // Visibility is set before the effect is named because SetNamedEffect registers it
            // with its current flags. An effect created with flag 0 is thus saved as hidden, not
            // as shown.
            pEffect->SetVisible(uVisible != 0);
            SetNamedEffect(acName, pEffect);
        }
        return E_MESSAGE_HANDLED;
    }
    if (sName == "FXLink") {
        char acName[CRntFile::kTextFieldSize] = {}, acTarget[CRntFile::kTextFieldSize] = {};
        char acNode[CRntFile::kTextFieldSize] = {};
        int32_t iIndex = 0, iLink = 0;
        params.ReadFormat("sssii", acName, acTarget, acNode, &iIndex, &iLink);
        const CVector3D vPosition = ReadOptionalVector(params);
        const CVector3D vRotation = ReadOptionalVector(params);
        // Links an effect that is already in the table and creates none; an unknown name does
        // nothing, though the payload has still been read.
        if (IEffect* pEffect = FindEffect(acName))
            AttachEffect(acTarget, iIndex, pEffect, iLink, vPosition, vRotation, acNode);
        return E_MESSAGE_HANDLED;
    }
    if (sName == "FXCreatePool") {
        char acPath[CRntFile::kTextFieldSize] = {};
        int32_t iCount = 0;
        if (params.ReadFormat("si", acPath, &iCount) > 0) {
            CFXPoolManager::GetInstance()->CreatePool(acPath, iCount, false);
        }
        return E_MESSAGE_HANDLED;
    }
    if (sName == "FXHitType") {
        char acType[CRntFile::kTextFieldSize] = {};
        params.ReadFormat("s", acType);
        m_sHitType = CRntString(acType);
        return E_MESSAGE_HANDLED;
    }
    if (sName == "FXSetNodeCount") {
        char acName[CRntFile::kTextFieldSize] = {};
        int32_t iCount = 0;
        params.ReadFormat("si", acName, &iCount);
        if (IEffect* pEffect = FindEffect(acName)) pEffect->SetPointCount(iCount);
        return E_MESSAGE_HANDLED;
    }
    if (sName == "InitDisolveFX") {
        // Made once and kept hidden in m_pDissolve, outside the named table, so a repeated message
        // neither makes a second one nor disturbs the first.
        if (m_pDissolve == nullptr) {
            if (CEngine* pEngine = CEngine::GetInstancePtr()) {
                m_pDissolve = pEngine->CreateCustomMaterialEffect(kDissolvePath);
                if (m_pDissolve != nullptr) {
                    pEngine->AddItemToSceneSlot(m_pDissolve, GetSceneSlot());
                    m_pDissolve->SetUniformScale(1.0f);
                    m_pDissolve->SetVisible(false);
                }
            }
        }
        return E_MESSAGE_HANDLED;
    }
    return CComponent::OnMessage(message);
}

// Property texts used over several statements are held in locals, because GetText points into the
// string. A temporary PropText result lives just to the end of its full expression, which is
// enough for a single FindEffect call.
void CFXComponent::OnCallback(int32_t iCallbackId, CProps& props) {
    switch (iCallbackId) {
        case 49: {
            IEffect* pEffect = CreateEffect("system/fx/generic/unblockable.bcptl", E_FX_KIND_PARTICLES);
            if (pEffect == nullptr) return;  // reported by the pools
            const CRntString sBone = PropText(props, "Bone");
            // Without a bone the effect is not attached at all and stays where CreateEffect left
            // it.
            if (!sBone.IsEmpty())
                AttachEffect("", 0, pEffect, E_LINK_MODEL_NODE, PositionOffset(props), AngleOffset(props),
                             sBone.GetText());
            pEffect->SetCullingEnabled(false);
            // The effect was never named, so nothing could stop it later. Handing it over right
            // away lets it play out and then return to its pool.
            DestroyEffect(pEffect);
            return;
        }
        case 54: {
            const CRntString sName = PropText(props, "Name");
            const CRntString sPath = PropText(props, "Path");
            IEffect* pEffect = CreateEffect(sPath.GetText(), PropInt(props, "Type"));
            // The new effect is made before the old one under the name is stopped, so a failed
            // creation leaves the old one running. m_pLastCreated still becomes null then, which
            // keeps a following unnamed callback from acting on an earlier effect.
            if (pEffect != nullptr) SetNamedEffect(sName.GetText(), pEffect);
            m_pLastCreated = pEffect;
            return;
        }
        case 62: ShowOverlayModel(PropFloat(props, "Time")); return;
        case 74:
            // A hidden component skips the dissolve entirely; it is not started later when the
            // component is shown again.
            if (m_bVisible) StartDeathDissolve(PropFloat(props, "DisolveTime"));
            return;
        case 84: SetSelectedFXLocked(PropBool(props, "Activate")); return;
        case 86: StartModelFade(PropFloat(props, "Time")); return;
        case 114: {
            const CRntString sName = PropText(props, "Name");
            const CRntString sPath = PropText(props, "Path");
            const CRntString sTarget = PropText(props, "Target");
            const CRntString sNode = PropText(props, "Additional");
            IEffect* pEffect = CreateEffect(sPath.GetText(), PropInt(props, "Type"));
            if (pEffect != nullptr) {
                AttachEffect(sTarget.GetText(), 0, pEffect, PropInt(props, "LinkType"), PositionOffset(props),
                             AngleOffset(props), sNode.GetText());
                SetNamedEffect(sName.GetText(), pEffect);
                // Comes after the attachment because the floor is searched below the effect's
                // position, which the link has just set.
                if (PropBool(props, "DropToFloor")) DropEffectToFloor(pEffect);
            }
            m_pLastCreated = pEffect;
            return;
        }
        case 115: {
            const CRntString sName = PropText(props, "Name");
            IEffect* pEffect = FindEffect(sName.GetText());
            if (pEffect == nullptr) return;  // the named effect may have ended or never been made
            // A negative source means "start from the present value". With IntensitySrc absent,
            // fSource is -1 and is replaced by GetAlpha, so an effect at 0.6 fades from 0.6
            // without a jump; an explicit 0 is kept as 0.
            float fSource = PropFloat(props, "IntensitySrc", -1.0f);
            if (fSource < 0.0f) fSource = pEffect->GetAlpha();
            // StartFade takes the target before the source, the reverse of FadeEffectIntensity;
            // both are floats, so swapping them would compile unnoticed.
            pEffect->StartFade(PropFloat(props, "Time"), PropFloat(props, "IntensityDst"), fSource,
                               PropBool(props, "EnableBefore"), PropBool(props, "DisableAfter"));
            return;
        }
        // Releases the effect at once, cutting off what is still playing; callback 132 lets it
        // play out first.
        case 116: StopEffect(FindEffect(PropText(props, "Name").GetText())); return;
        case 120: {
            const CRntString sName = PropText(props, "Name");
            // An empty name selects the effect of the latest 54 or 114, so an animation can create
            // an effect and link it without naming it in the second callback.
            IEffect* pEffect = sName.IsEmpty() ? m_pLastCreated : FindEffect(sName.GetText());
            const CRntString sTarget = PropText(props, "Target");
            const CRntString sNode = PropText(props, "Additional");
            AttachEffect(sTarget.GetText(), PropInt(props, "Index"), pEffect, PropInt(props, "LinkType"),
                         PositionOffset(props), AngleOffset(props), sNode.GetText());
            return;
        }
        case 121: {
            const CRntString sName = PropText(props, "Name");
            DropEffectToFloor(sName.IsEmpty() ? m_pLastCreated : FindEffect(sName.GetText()));
            return;
        }
        case 127: SetSelectedFXEnabled(PropBool(props, "Enable")); return;
        case 128:
            // A missing "Enable" reads as false and hides the effect. Callback 129 treats a
            // missing "Visible" alike, while 130 defaults to true and switches emission on.
            if (IEffect* pEffect = FindEffect(PropText(props, "Name").GetText()))
                pEffect->SetVisible(PropBool(props, "Enable"));
            return;
        case 129:
            if (IEffect* pEffect = FindEffect(PropText(props, "Name").GetText()))
                pEffect->SetRenderable(PropBool(props, "Visible"));
            return;
        case 130:
            // The handles have one emission switch; "Immediate" has no second form to choose.
            if (IEffect* pEffect = FindEffect(PropText(props, "Name").GetText()))
                pEffect->SetEmitting(PropBool(props, "Active", true));
            return;
        case 132: DestroyEffect(FindEffect(PropText(props, "Name").GetText())); return;
        case 192: {
            IEffect* pEffect = CreateEffect("system/fx/generic/stars.bcptl", E_FX_KIND_PARTICLES);
            if (pEffect == nullptr) return;  // reported by the pools
            AttachEffect("", 0, pEffect, E_LINK_MODEL, PropOffsets(props, "PosOffsetX", "PosOffsetY", "PosOffsetZ"),
                         CVector3D(), "");
            // The fixed name allows one stars effect per component: a repeated callback stops the
            // earlier one before registering the new one.
            SetNamedEffect("stars", pEffect);
            return;
        }
        case 228: {
            IEffect* pEffect = FindEffect(PropText(props, "Name").GetText());
            // The name may belong to an effect of any kind, so the kind is checked and others keep
            // their alpha. A missing "Intensity" sets alpha to 0.
            if (pEffect != nullptr && pEffect->GetKind() == engine::items::effect::CCustomMaterialEffect::kKind)
                pEffect->SetAlpha(PropFloat(props, "Intensity"));
            return;
        }
        default: return;
    }
}
