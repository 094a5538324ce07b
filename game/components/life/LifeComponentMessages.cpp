// CLifeComponent: the life messages of scripts and character classes. A message
// whose data is missing leaves its field as it is.
#include <cstring>

#include "base/file/RntFile.h"
#include "game/components/life/LifeComponent.h"
#include "game/core/entity/SComponentMessage.h"

using base::file::CRntFile;

namespace {

// The compare is exact, letter case included: "maxlife" does not match "MaxLife".
bool Is(const SComponentMessage& message, const char* pName) { return std::strcmp(message.m_sName.CStr(), pName) == 0; }

bool HasData(CRntFile& params) { return params.GetCursor() < params.GetSize(); }

// One float at the cursor; false when the stream holds none.
bool ReadFloat(CRntFile& params, float& fOut) {
    float f = 0.0f;
    // Takes nothing but a whole float; a short read stays in the local and fOut keeps its old
    // value.
    if (!HasData(params) || params.ReadFormat("f", &f) != sizeof(float)) return false;
    fOut = f;
    return true;
}

// One text at the cursor into the string; false when the stream holds none.
bool ReadText(CRntFile& params, base::global::CRntString& sOut) {
    char acText[CRntFile::kTextFieldSize] = {};
    if (!HasData(params) || params.ReadString(acText) == 0) return false;
    sOut = acText;
    return true;
}

// The answer overwrites the parameters from their start, so the asker has to rewind before reading
// it.
int32_t WriteFloat(CRntFile& params, float f) {
    params.Seek(0, 0);
    params.WriteFormat("f", f);
    return E_MESSAGE_HANDLED;
}

int32_t WriteBool(CRntFile& params, bool b) {
    params.Seek(0, 0);
    params.WriteFormat("b", b ? 1 : 0);
    return E_MESSAGE_HANDLED;
}

}  // namespace

// Tries the names in turn and the first match answers. A name sent in a direction its branch does
// not take, such as "IsDead" as a command, falls through to CComponent.
int32_t CLifeComponent::OnMessage(SComponentMessage& message) {
    CRntFile& params = message.m_Parameters;
    const bool bQuery = message.m_uDirection == E_MESSAGE_QUERY;
    if (Is(message, "MaxLife")) {
        if (bQuery) return WriteFloat(params, m_fMaxLife);
        params.Seek(0, 0);
        // The current life is not touched: with a life of 100, a new maximum of 60 leaves 100
        // until the next SetLife clamps it.
        ReadFloat(params, m_fMaxLife);
        return E_MESSAGE_HANDLED;
    }
    if (Is(message, "IsDead") && bQuery) return WriteBool(params, m_iLifeState == E_LIFE_DEAD);
    if (Is(message, "IsCrazy") && bQuery) return WriteBool(params, m_iLifeState == E_LIFE_CRAZY);
    if (Is(message, "CurrentLife")) {
        if (bQuery) return WriteFloat(params, m_fCurrentLife);
        params.Seek(0, 0);
        // SetLife does not run here, so a life of 0 written this way leaves "IsDead" false, as
        // that reads the state.
        ReadFloat(params, m_fCurrentLife);
        return E_MESSAGE_HANDLED;
    }
    if (Is(message, "CurrentLifePct") && bQuery) return WriteFloat(params, GetLifeRatio());
    if (Is(message, "SetDamageFXOffset") && !bQuery) {
        params.Seek(0, 0);
        // Read in order: a message with two floats changes x and y and keeps z.
        ReadFloat(params, m_vDamageFXOffset.x);
        ReadFloat(params, m_vDamageFXOffset.y);
        ReadFloat(params, m_vDamageFXOffset.z);
        return E_MESSAGE_HANDLED;
    }
    if (Is(message, "SetDefaultImpactNode")) {
        params.Seek(0, 0);
        ReadText(params, m_sDefaultImpactNode);
        return E_MESSAGE_HANDLED;
    }
    if (Is(message, "InitFromInventory")) {
        InitFromInventory();
        return E_MESSAGE_HANDLED;
    }
    if (Is(message, "SetOnDamageCallback")) {
        params.Seek(0, 0);
        ReadText(params, m_sDamageCallback);
        return E_MESSAGE_HANDLED;
    }
    if (Is(message, "SetOnDamageSounds")) {
        params.Seek(0, 0);
        // The three texts must come before the four values; with a text left out, the bytes of the
        // values would be read as text.
        for (base::global::CRntString& sSound : m_asDamageSounds) ReadText(params, sSound);
        for (float& fValue : m_afDamageSoundValues) ReadFloat(params, fValue);
        return E_MESSAGE_HANDLED;
    }
    return CComponent::OnMessage(message);
}
