// CProgressBar: the parts, the easing, the increment effect and the layout.
#include "gui/widgets/ProgressBar.h"

#include <strings.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "base/log/Log.h"
#include "base/mem/Memory.h"
#include "game/core/script/SScriptCallArgs.h"
#include "game/core/types/Props.h"
#include "gui/core/BlinkFX.h"
#include "gui/core/GUIManager.h"
#include "gui/core/ScriptMethodTable.h"
#include "gui/core/SpriteSheet.h"
#include "gui/core/SpriteSheetItem.h"
#include "gui/widgets/Sprite.h"

using base::global::CRntString;
using base::math::CVector2D;
using engine::spatial::CColor;

namespace GUI {

// Eases a bar's progress and maximum toward target values and lays out the sprites that show them:
// a bar, an increment bar for the gap between current and target, and an optional background,
// plunger, glow and spark. Properties and script calls write the values and mark a redraw; Update
// moves them a step per frame; UpdateLayout turns them into scales, texture slices and positions.
// Progress is a share from 0 to 1, and a negative progress, maximum or target means not set yet.
// The part pointers refer to child sprites, so they are cleared whenever those children are
// destroyed. Ramp colours and the sprite sheet frame must be in place before the indices and
// layout that read them have an effect.
DEFINE_TYPE(CProgressBar) {}

namespace {

// Each easing step covers only a part of the remaining gap, so this distance decides when a value
// counts as arrived. The increment bar and the colour comparison use it as well.
constexpr float kReachedDistance = 0.001f;
constexpr float kRestartDrop = 0.01f;
// As elapsed time this lies beyond a usual effect duration, so the increment effect stays idle
// until a new target sets the time to 0.
constexpr float kLargestFloat = 3.4028235e38f;
constexpr float kSparkOffset = 0.72f;
// The spark is black up to a progress of 0.3 and gains brightness over the remaining 0.7, reaching
// full strength at 1.
constexpr float kSparkStart = 0.3f;
constexpr float kSparkRange = 0.7f;
constexpr float kPlungerShown = 0.9999999f;

float Clamp01(float f) { return std::min(std::max(f, 0.0f), 1.0f); }

// True as soon as one channel, alpha included, is more than 0.001 apart.
bool Differs(const CColor& a, const CColor& b) {
    return std::fabs(a.r - b.r) > kReachedDistance || std::fabs(a.g - b.g) > kReachedDistance ||
           std::fabs(a.b - b.b) > kReachedDistance || std::fabs(a.a - b.a) > kReachedDistance;
}

// The sprite's texture rectangle (angle 0).
void SetTexture(CSprite& sprite, float fOriginU, float fOriginV, float fExtentU, float fExtentV) {
    CSpriteSheetItem::STexUV frame;
    frame.m_fU = fOriginU;
    frame.m_fV = fOriginV;
    frame.m_fDU = fExtentU;
    frame.m_fDV = fExtentV;
    sprite.SetTextureFrame(frame);
}

// Null when there is no GUI manager or the item is not found; both item setters then return early
// and keep the frame they had.
CSpriteSheetItem* FindItem(const CRntString& sName) {
    CGUIManager* pGui = CGUIManager::GetInstancePtr();
    return pGui != nullptr ? pGui->FindSpriteSheetItem(sName.CStr()) : nullptr;
}

// The slot's pixel size; (0, 0) for a slot without a viewport.
void SlotSize(int32_t iStage, float& fWidth, float& fHeight) {
    // Starting from 0 lets UpdateLayout recognise a slot without a size by its tests for a width
    // or height above 0, which guard its divisions.
    int iWidth = 0, iHeight = 0;
    CGUIManager::GetSceneSlotSize(iStage, iWidth, iHeight);
    fWidth = static_cast<float>(iWidth);
    fHeight = static_cast<float>(iHeight);
}

}  // namespace

// ---- Overrides

void CProgressBar::SetDefaults() {
    CDisplayObjectContainer::SetDefaults();
    // Negative marks the maximum and its target as unset: Update does not ease them, and the first
    // BarTargetMaxValue is taken over at once.
    m_fMaxValue = -1.0f;
    m_fTargetMaxValue = -1.0f;
    m_fMaxInterpSpeed = 5.0f;
    m_bResetOnEnable = false;
    // A total that is not positive switches the share calculation off, so the bar shows the
    // progress alone.
    m_fTotalValue = -1.0f;
    m_fBarScaleX = m_fBarScaleY = 1.0f;
    m_fBarOriginU = m_fBarOriginV = 0.0f;
    m_fBarExtentU = m_fBarExtentV = 1.0f;
    m_fPlungerScaleX = m_fPlungerScaleY = 1.0f;
    m_fPlungerOriginU = m_fPlungerOriginV = 0.0f;
    m_fPlungerExtentU = m_fPlungerExtentV = 1.0f;
    m_fPlungerOffsetX = m_fPlungerOffsetY = 1.0f;
    m_fPlungerMinUndisclosedPct = 0.0f;
    // With an empty ramp GetBarColour falls back to opaque white, although the bar colour index is
    // 0.
    m_ramp.Resize(0);
    // An index below 0 means no colour for that direction: growth then shows no increment bar, and
    // a drop needs the multiplier to show one. The start delay is also skipped for that direction.
    m_iIncColorIdx = -1;
    m_iDecColorIdx = -1;
    m_fDecColorMult = -1.0f;
    // Zero and above fills from the low edge, a negative value from the high edge with the texture
    // slice taken from the other end.
    m_iDirection = 1;
    m_fProgress = -1.0f;
    m_fTargetProgress = -1.0f;
    m_fProgressInterpSpeed = 5.0f;
    m_fProgressInterpDelay = 0.0f;
    m_fDelayCountdown = 0.0f;
    m_uBarColorIdx = 0;
    m_bBlinkWhenDecreases = false;
    m_bRoundToPixel = false;
    m_fIncFXDuration = 1.0f;
    m_fIncFXElapsed = kLargestFloat;
}

void CProgressBar::OnInit() {
    CDisplayObjectContainer::OnInit();
    // A progress still at -1 is ignored by SetProgressPct, so an unset bar stays unset.
    SetProgressPct(m_fProgress);
}

void CProgressBar::Update(float fDt) {
    CDisplayObjectContainer::Update(fDt);
    // A disabled bar keeps its values, countdown and effect time where they are; easing goes on
    // from there once it is enabled.
    if (!GetGlobals().m_bEnabled) return;
    if (m_fTargetMaxValue >= 0.0f && m_fMaxValue >= 0.0f &&
        std::fabs(m_fTargetMaxValue - m_fMaxValue) > kReachedDistance) {
        // Moves by a share of the remaining gap, so the motion slows toward the end. With speed 5
        // and a step of 0.1 s the share is 0.5: a maximum of 100 with target 200 goes to 150, then
        // 175. The clamp to 1 keeps a long frame from overshooting.
        m_fMaxValue += Clamp01(m_fMaxInterpSpeed * fDt) * (m_fTargetMaxValue - m_fMaxValue);
        m_bRedrawDirty = true;
    }
    // Counted down before the test below, so the easing can begin in the very frame in which the
    // delay runs out.
    if (m_fDelayCountdown > 0.0f) m_fDelayCountdown -= fDt;
    if (m_fDelayCountdown <= kEpsilon && m_fProgress >= 0.0f && m_fTargetProgress >= 0.0f &&
        std::fabs(m_fTargetProgress - m_fProgress) > kReachedDistance) {
        // A negative speed means no easing. The else branch passes the current value back in,
        // which leaves the progress as it is and only marks a redraw.
        if (m_fProgressInterpSpeed >= 0.0f)
            SetProgressPct(m_fProgress + Clamp01(m_fProgressInterpSpeed * fDt) * (m_fTargetProgress - m_fProgress));
        else SetProgressPct(m_fProgress);
    }
    StepIncrementEffect(fDt);
}

void CProgressBar::StepIncrementEffect(float fDt) {
    // Runs only while the elapsed time is below a positive duration, which also keeps the division
    // below from dividing by 0.
    if (!(m_fIncFXDuration > 0.0f && m_fIncFXElapsed < m_fIncFXDuration)) return;
    const float f = m_fIncFXElapsed / m_fIncFXDuration;
    // A triangle over the duration: 0.25 of the way gives 0.5, the middle gives 1, and 0.75 gives
    // 0.5 again. It scales both the glow and the spark.
    const float k = f < 0.5f ? 2.0f * f : f < 1.0f ? 1.0f - 2.0f * (f - 0.5f) : 0.0f;
    if (m_pGlow != nullptr) m_pGlow->SetColor(CColor(k, k, k, 1.0f));
    if (m_pSpark != nullptr) {
        // The spark follows the eased progress, not the target, so it travels with the moving end
        // of the bar.
        m_pSpark->SetPosition(SDisplayTransform::E_ANCHOR_LOW_EDGE, SDisplayTransform::E_ANCHOR_CENTRE,
                              CVector2D(m_fProgress - kSparkOffset, 0.0f));
        // Progress 0.65 at the peak of the triangle gives 0.35 * 1 / 0.7 = 0.5; below 0.3 the
        // result is held at 0.
        const float g = std::max(m_fProgress - kSparkStart, 0.0f) * k / kSparkRange;
        m_pSpark->SetColor(CColor(g, g, g, 1.0f));
    }
    m_fIncFXElapsed += fDt;
}

void CProgressBar::OnEnabled(SGUIEvent& event) {
    CDisplayObjectContainer::OnEnabled(event);
    // With the reset flag, a bar that is enabled again jumps to its targets instead of easing from
    // old values. Unset targets are skipped.
    if (!m_bResetOnEnable) return;
    if (m_fTargetMaxValue >= 0.0f) {
        m_fMaxValue = m_fTargetMaxValue;
        m_bRedrawDirty = true;
    }
    if (m_fTargetProgress >= 0.0f) SetProgressPct(m_fTargetProgress);
}

void CProgressBar::BuildContent() {
    CDisplayObjectContainer::BuildContent();
    // Both sprites start without an item; SetBarSpriteSheetItem later gives them the same one. The
    // other parts are made on demand by properties or SetIncFX.
    m_pBar = AddSprite("Bar", nullptr, false, true);
    m_pIncrementBar = AddSprite("IncrementBar", nullptr, false, true);
}

void CProgressBar::DestroyChildren() {
    // The pointers are cleared before the base destroys the children, so no part pointer is left
    // referring to a deleted sprite.
    m_pBar = m_pIncrementBar = m_pBackground = m_pPlunger = m_pGlow = m_pSpark = nullptr;
    CDisplayObjectContainer::DestroyChildren();
}

CProgressBar* CProgressBar::Find(CDisplayObject* pObject, const char* pszPath) {
    PROJECT_ASSERT(pszPath != nullptr);
    // Only a container can be searched by path, and the type test must come before the cast. A
    // descendant of another type also yields null.
    if (!CTypedObject::IsA(pObject, CDisplayObjectContainer::GetStaticType())) return nullptr;
    CDisplayObject* pFound = static_cast<CDisplayObjectContainer*>(pObject)->FindDescendant(CRntString(pszPath));
    return CTypedObject::IsA(pFound, GetStaticType()) ? static_cast<CProgressBar*>(pFound) : nullptr;
}

// ---- Parts

CSprite* CProgressBar::AddSprite(const char* szName, const char* szItem, bool bFirst, bool bAdditive) {
    // The sprite is initialised before it is added. A null szItem leaves it without an item, and
    // callers must expect null when allocation or adding fails.
    auto* pSprite = base::mem::New<CSprite>(base::mem::E_ALLOC_GUI);
    PROJECT_GUARD(pSprite != nullptr, "gui", nullptr);
    if (szItem != nullptr) {
        CProps props;
        props.AddString(CRntString("SpriteSheetItem"), szItem);
        pSprite->Init(CRntString(szName), &props);
    } else {
        pSprite->Init(CRntString(szName), nullptr);
    }
    // A sprite the container did not take has no parent to delete it, so it is destroyed here.
    if (!(bFirst ? AddChildFirst(pSprite) : AddChild(pSprite))) {
        CGUIManager::DestroyDisplayObject(pSprite);
        return nullptr;
    }
    if (bAdditive) pSprite->SetBlendModeValue(CSprite::E_BLEND_ADDITIVE);
    return pSprite;
}

void CProgressBar::DestroyPart(CSprite*& pPart) {
    if (pPart == nullptr) return;  // no part made
    CSprite* pGone = pPart;
    // The member is cleared first, so it does not point at the sprite while that is being
    // destroyed. The reference parameter makes this reach the caller's member.
    pPart = nullptr;
    CGUIManager::DestroyDisplayObject(pGone);
}

void CProgressBar::SetBarSpriteSheetItem(const CRntString& sName) {
    CSpriteSheetItem* pItem = FindItem(sName);
    if (pItem == nullptr) return;  // the skin may lack the item
    if (m_pBar != nullptr) m_pBar->SetSpriteSheetItem(sName);
    if (m_pIncrementBar != nullptr) m_pIncrementBar->SetSpriteSheetItem(sName);
    // The frame becomes the full texture range from which UpdateLayout cuts its slices. It
    // overwrites BarOffsetU, BarOffsetV, BarScaleU and BarScaleV, so properties meant to adjust
    // the frame must be set after the item.
    const CSpriteSheetItem::STexUV frame = pItem->GetFrame(0);
    m_fBarOriginU = frame.m_fU;
    m_fBarOriginV = frame.m_fV;
    m_fBarExtentU = frame.m_fDU;
    m_fBarExtentV = frame.m_fDV;
}

void CProgressBar::SetPlungerSpriteSheetItem(const CRntString& sName) {
    CSpriteSheetItem* pItem = FindItem(sName);
    if (pItem == nullptr || m_pPlunger == nullptr) return;  // the skin may lack the item, the bar its plunger
    // Enabled only once an item is found; UpdateLayout afterwards decides by the share whether the
    // plunger stays visible.
    m_pPlunger->SetEnabled(true);
    m_pPlunger->SetSpriteSheetItem(sName);
    const CSpriteSheetItem::STexUV frame = pItem->GetFrame(0);
    m_fPlungerOriginU = frame.m_fU;
    m_fPlungerOriginV = frame.m_fV;
    m_fPlungerExtentU = frame.m_fDU;
    m_fPlungerExtentV = frame.m_fDV;
}

void CProgressBar::SetIncFX(const CRntString& sGlowItem, const CRntString& sSparkItem) {
    // Old parts go first, so a second call replaces the effect instead of stacking sprites.
    DestroyPart(m_pGlow);
    DestroyPart(m_pSpark);
    m_pGlow = AddSprite("GlowFX", sGlowItem.CStr(), false, true);
    m_pSpark = AddSprite("IncFX", sSparkItem.CStr(), false, true);
    // Black adds nothing in additive blending, so the new parts stay invisible until
    // StepIncrementEffect brightens them.
    for (CSprite* pPart : {m_pGlow, m_pSpark})
        if (pPart != nullptr) pPart->SetColor(CColor(0.0f, 0.0f, 0.0f, 1.0f));
}

// ---- Progress

void CProgressBar::SetProgressPct(float fProgress) {
    // Negative input is the unset mark and leaves the current progress alone; values above 1
    // become 1.
    if (fProgress < 0.0f) return;
    const float fNew = Clamp01(fProgress);
    const float fOld = m_fProgress;
    m_fProgress = fNew;
    m_bRedrawDirty = true;
    // Easing calls this method for each step, so a falling bar sets the blink time anew on every
    // step that drops by more than the epsilon. An unset progress of -1 cannot count as a drop.
    if (m_bBlinkWhenDecreases && fNew < fOld - kEpsilon && m_pBar != nullptr) {
        m_pBar->GetBlinkFX()->SetTimeToDisable(0.5f);
        m_pBar->SetBlinkPeriod(0.25f);
    }
}

void CProgressBar::SetTargetProgressPct(float fTarget) {
    m_fTargetProgress = fTarget;
    // The first target, or any target under a negative speed, is taken over without easing, delay
    // or effect.
    if (m_fProgress < 0.0f || m_fProgressInterpSpeed < 0.0f) {
        SetProgressPct(fTarget);
        return;
    }
    const float fChange = fTarget - m_fProgress;
    // The delay holds the old progress so the coloured gap can be seen first. It therefore applies
    // only when the ramp index for that direction is set; a change of 0 counts as a decrease.
    const bool bColoured = fChange > 0.0f ? m_iIncColorIdx >= 0 : m_iDecColorIdx >= 0;
    m_fDelayCountdown = bColoured ? m_fProgressInterpDelay : 0.0f;
    m_bRedrawDirty = true;
    if (m_pSpark == nullptr) return;  // a bar without spark
    m_fIncFXElapsed = 0.0f;
    // With a spark, a clear drop is shown as a fresh fill: going from 0.9 to 0.2 restarts at 0 and
    // rises to 0.2. The direct write bypasses SetProgressPct and so its blink. The delay chosen
    // above still follows the decrease index.
    if (fTarget < m_fProgress - kRestartDrop) {
        m_fProgress = 0.0f;
        m_bRedrawDirty = true;
    }
}

// ---- Colour ramp

CColor CProgressBar::PeekRamp(int32_t iIndex) const {
    // Reads without growing the ramp, unlike ReadRamp, and answers a default colour for an index
    // outside it.
    if (iIndex < 0 || static_cast<uint32_t>(iIndex) >= m_ramp.GetCount()) return CColor();
    return m_ramp[static_cast<uint32_t>(iIndex)];
}

CColor CProgressBar::ReadRamp(int32_t iIndex) {
    PROJECT_ASSERT(iIndex >= 0);
    // Data can name any index; only the ten a property can set grow the ramp.
    if (iIndex >= kMaxRampEntries) return CColor();
    const uint32_t uIndex = static_cast<uint32_t>(iIndex);
    // Missing entries up to the index are added as default colours, so a layout pass can lengthen
    // the ramp. If the list cannot grow, a default colour is returned.
    while (m_ramp.GetCount() <= uIndex)
        if (!m_ramp.PushBack(CColor())) return CColor();
    return m_ramp[uIndex];
}

CColor& CProgressBar::RampEntryForWrite(int32_t iIndex) {
    PROJECT_ASSERT(iIndex >= 0 && iIndex < kMaxRampEntries);
    const uint32_t uIndex = static_cast<uint32_t>(iIndex);
    while (m_ramp.GetCount() < uIndex) m_ramp.PushBack(CColor());
    // The entry being written starts as opaque black, so setting one component of a new colour
    // gives a visible result. Writing BarColor3R as 1 on an empty ramp adds default entries 0 to 2
    // and then (1, 0, 0, 1). An entry that already exists keeps its other channels.
    if (m_ramp.GetCount() == uIndex) m_ramp.PushBack(CColor(0.0f, 0.0f, 0.0f, 1.0f));
    PROJECT_ASSERT(m_ramp.GetCount() > uIndex);
    return m_ramp[uIndex];
}

CColor CProgressBar::GetBarColour() const {
    if (m_uBarColorIdx < m_ramp.GetCount()) return m_ramp[m_uBarColorIdx];
    return CColor(1.0f, 1.0f, 1.0f, 1.0f);
}

// ---- Properties

bool CProgressBar::SetBoolProperty(const CRntString& sName, bool bValue) {
    if (sName == "ResetInterpOnEnabled") m_bResetOnEnable = bValue;
    else if (sName == "BlinkWhenDecreases") m_bBlinkWhenDecreases = bValue;
    else return CDisplayObjectContainer::SetBoolProperty(sName, bValue);
    return true;
}

bool CProgressBar::SetIntProperty(const CRntString& sName, int32_t iValue) {
    if (sName == "Direction") {
        m_iDirection = iValue;
    } else if (sName == "IncColorIdx") {
        m_iIncColorIdx = iValue;
    } else if (sName == "DecColorIdx") {
        m_iDecColorIdx = iValue;
    } else if (sName == "BarColorIdx") {
        // An index outside the current ramp is dropped but still reported as handled, so the
        // BarColor entries must be set before BarColorIdx.
        if (iValue >= 0 && static_cast<uint32_t>(iValue) < m_ramp.GetCount())
            m_uBarColorIdx = static_cast<uint32_t>(iValue);
    } else {
        return CDisplayObjectContainer::SetIntProperty(sName, iValue);
    }
    m_bRedrawDirty = true;
    return true;
}

bool CProgressBar::SetFloatProperty(const CRntString& sName, float fValue) {
    struct SField {
        const char* szName;
        float CProgressBar::*pField;
    };
    static constexpr SField kFields[] = {
        {"BarScaleX", &CProgressBar::m_fBarScaleX},
        {"BarScaleY", &CProgressBar::m_fBarScaleY},
        {"BarOffsetU", &CProgressBar::m_fBarOriginU},
        {"BarOffsetV", &CProgressBar::m_fBarOriginV},
        {"BarScaleU", &CProgressBar::m_fBarExtentU},
        {"BarScaleV", &CProgressBar::m_fBarExtentV},
        {"DecColorMult", &CProgressBar::m_fDecColorMult},
        {"PlungerMinUndisclosedPct", &CProgressBar::m_fPlungerMinUndisclosedPct},
        {"PlungerOffsetX", &CProgressBar::m_fPlungerOffsetX},
        {"PlungerOffsetY", &CProgressBar::m_fPlungerOffsetY},
        {"PlungerScaleX", &CProgressBar::m_fPlungerScaleX},
        {"PlungerScaleY", &CProgressBar::m_fPlungerScaleY},
        {"PlungerOffsetU", &CProgressBar::m_fPlungerOriginU},
        {"PlungerOffsetV", &CProgressBar::m_fPlungerOriginV},
        {"PlungerScaleU", &CProgressBar::m_fPlungerExtentU},
        {"PlungerScaleV", &CProgressBar::m_fPlungerExtentV},
        {"BarMaxValue", &CProgressBar::m_fMaxValue},
        {"BarTotalValue", &CProgressBar::m_fTotalValue},
    };
    // These three affect only later easing steps and UpdateLayout does not read them, so no redraw
    // is marked.
    static constexpr SField kSilentFields[] = {
        {"ProgressInterpSpeed", &CProgressBar::m_fProgressInterpSpeed},
        {"ProgressInterpDelay", &CProgressBar::m_fProgressInterpDelay},
        {"MaxValueInterpSpeed", &CProgressBar::m_fMaxInterpSpeed},
    };
    for (const SField& field : kFields)
        if (sName == field.szName) {
            this->*field.pField = fValue;
            m_bRedrawDirty = true;
            return true;
        }
    for (const SField& field : kSilentFields)
        if (sName == field.szName) {
            this->*field.pField = fValue;
            return true;
        }
    if (sName == "BarTargetMaxValue") {
        m_fTargetMaxValue = fValue;
        // Without a current maximum there is nothing to ease from, and a negative speed turns
        // easing off; both take the target at once.
        if (m_fMaxValue < 0.0f || m_fMaxInterpSpeed < 0.0f) m_fMaxValue = fValue;
        m_bRedrawDirty = true;
        return true;
    }
    if (sName == "ProgressPct") {
        SetProgressPct(fValue);
        return true;
    }
    if (sName == "TargetProgressPct") {
        SetTargetProgressPct(fValue);
        return true;
    }
    if (sName == "ProgressValue") {
        // Converts by the current maximum, not its target: 30 with a maximum of 120 gives 0.25.
        // Without a positive maximum the value is dropped, so BarMaxValue has to come first.
        if (m_fMaxValue > 0.0f) SetProgressPct(fValue / m_fMaxValue);
        return true;
    }
    // "BarColor", one digit, one component letter (the name without regard to case).
    const char* pText = sName.CStr();
    // The length of 10 is eight letters of prefix, a digit and a component, which makes reading
    // characters 8 and 9 valid. BarColor2G selects ramp entry 2 and its green channel.
    if (sName.GetLength() == 10 && strncasecmp(pText, "BarColor", 8) == 0 && pText[8] >= '0' && pText[8] <= '9') {
        const char* const kComponents = "RGBA";
        const char cComponent = static_cast<char>(std::toupper(static_cast<unsigned char>(pText[9])));
        const char* pComponent = std::strchr(kComponents, cComponent);
        // strchr also finds the terminating zero of its string, so a zero character has to be
        // excluded to keep the channel index within 0 to 3. An unknown letter changes nothing but
        // counts as handled.
        if (pComponent != nullptr && cComponent != '\0') {
            CColor& entry = RampEntryForWrite(pText[8] - '0');
            float* const apChannels[] = {&entry.r, &entry.g, &entry.b, &entry.a};
            *apChannels[pComponent - kComponents] = fValue;
            m_bRedrawDirty = true;
        }
        return true;
    }
    return CDisplayObjectContainer::SetFloatProperty(sName, fValue);
}

bool CProgressBar::SetStringProperty(const CRntString& sName, const char* pValue) {
    // Null is treated like an empty text, which removes the background or plunger. The base class
    // still receives the original pointer.
    const char* pText = pValue != nullptr ? pValue : "";
    if (sName == "BackgroundSpriteSheetItem") {
        if (*pText == '\0') {
            DestroyPart(m_pBackground);
        } else if (m_pBackground == nullptr) {
            // Added as the first child, ahead of the bar sprites that BuildContent has already
            // made.
            m_pBackground = AddSprite("Background", pText, true, false);
        } else {
            m_pBackground->SetSpriteSheetItem(CRntString(pText));
        }
    } else if (sName == "PlungerSpriteSheetItem") {
        if (*pText == '\0') {
            DestroyPart(m_pPlunger);
        } else {
            // Made before the item is applied, because SetPlungerSpriteSheetItem does nothing
            // without a plunger.
            if (m_pPlunger == nullptr) m_pPlunger = AddSprite("Plunge", nullptr, false, false);
            SetPlungerSpriteSheetItem(CRntString(pText));
        }
    } else if (sName == "BarSpriteSheetItem") {
        SetBarSpriteSheetItem(CRntString(pText));
    } else {
        return CDisplayObjectContainer::SetStringProperty(sName, pValue);
    }
    m_bRedrawDirty = true;
    return true;
}

int CProgressBar::CallScriptMethod(const CRntString& sName, SScriptCallArgs* pArgs, lua_State* pState) {
    enum EMethod { E_PROGRESS_TO_TARGET, E_MAX_TO_TARGET, E_ROUND_TO_PIXEL, E_INC_FX };
    static constexpr SScriptMethod<EMethod> kMethods[] = {
        {"SetProgressPctToTarget", "", E_PROGRESS_TO_TARGET},
        {"SetMaxPctToTarget", "", E_MAX_TO_TARGET},
        {"SetRoundToPixel", "b", E_ROUND_TO_PIXEL},
        {"SetIncFX", "ss", E_INC_FX},
    };
    const SScriptMethod<EMethod>* pMethod = nullptr;
    const EScriptMethodMatch eMatch = MatchScriptMethod(kMethods, sName, pArgs, pMethod);
    if (eMatch == EScriptMethodMatch::E_PROBE) return 1;  // the method exists
    if (eMatch == EScriptMethodMatch::E_CALL) {
        switch (pMethod->eMethod) {
            case E_PROGRESS_TO_TARGET:
                if (m_fTargetProgress >= 0.0f) {
                    SetProgressPct(m_fTargetProgress);
                    // Moves the elapsed time past the duration, so a running increment effect is
                    // not stepped any further after the jump.
                    m_fIncFXElapsed = m_fIncFXDuration + kEpsilon;
                }
                break;
            case E_MAX_TO_TARGET:
                if (m_fTargetMaxValue >= 0.0f) {
                    m_fMaxValue = m_fTargetMaxValue;
                    m_bRedrawDirty = true;
                }
                break;
            case E_ROUND_TO_PIXEL: {
                uint8_t uOn = 0;
                pArgs->m_values.ReadFormatFromStart("b", &uOn);
                m_bRoundToPixel = uOn != 0;
                m_bRedrawDirty = true;
                break;
            }
            case E_INC_FX: {
                char acGlow[base::file::CRntFile::kTextFieldSize] = {};
                char acSpark[base::file::CRntFile::kTextFieldSize] = {};
                pArgs->m_values.ReadFormatFromStart("ss", acGlow, acSpark);
                SetIncFX(CRntString(acGlow), CRntString(acSpark));
                break;
            }
        }
    }
    // A call handled above also goes on to the base method, whose result is returned.
    return CDisplayObjectContainer::CallScriptMethod(sName, pArgs, pState);
}

// ---- Layout

void CProgressBar::UpdateLayout() {
    CDisplayObjectContainer::UpdateLayout();
    const SDisplayPlacement& global = GetGlobals();
    float fSlotWidth = 0.0f, fSlotHeight = 0.0f;
    SlotSize(global.m_iStage, fSlotWidth, fSlotHeight);

    // A total of 0 has no share: the bar counts the progress alone.
    const bool bTotal = m_fTotalValue > 0.0f;
    // The maximum's share of the total scales both progress values. A maximum of 50 in a total of
    // 200 gives 0.25, so a progress of 0.8 fills 0.2 of the full length.
    const float s = bTotal ? m_fMaxValue / m_fTotalValue : 1.0f;
    // An unset progress or target of -1 is laid out as empty.
    float c = std::max(m_fProgress, 0.0f);
    float t = std::max(m_fTargetProgress, 0.0f);
    if (bTotal) {
        c *= s;
        t *= s;
    }
    const CColor barColour = GetBarColour();

    bool bIncrementShown = false;
    const float lo = std::min(c, t);
    const float hi = std::max(c, t);
    const float d = std::fabs(t - c);
    if (m_pIncrementBar != nullptr) {
        // The increment bar needs a set target and a gap above the arrival distance; the colour
        // settings below can still hide it.
        bool bShow = m_fTargetProgress >= 0.0f && d > kReachedDistance;
        CColor colour;
        if (bShow && t - c >= 0.0f) {
            bShow = m_iIncColorIdx >= 0;
            if (bShow) colour = ReadRamp(m_iIncColorIdx);
        } else if (bShow) {
            // A drop starts from the bar's colour, which a decrease index replaces; the multiplier
            // then scales red, green and blue but not alpha. With neither setting the gap stays
            // hidden.
            colour = barColour;
            const bool bIndex = m_iDecColorIdx >= 0;
            const bool bMult = m_fDecColorMult >= 0.0f;
            if (bIndex) colour = ReadRamp(m_iDecColorIdx);
            if (bMult) {
                colour.r *= m_fDecColorMult;
                colour.g *= m_fDecColorMult;
                colour.b *= m_fDecColorMult;
            }
            bShow = bIndex || bMult;
        }
        m_pIncrementBar->SetEnabled(bShow);
        if (bShow) {
            bIncrementShown = true;
            m_pIncrementBar->SetColor(colour);
            // The slice matches the gap. From 0.4 to 0.7 it starts at 0.4 of the frame and is 0.3
            // wide; with a negative direction it starts at 1 - 0.7 = 0.3, as the bar then fills
            // from the other end.
            const float fOriginU =
                m_iDirection >= 0 ? m_fBarOriginU + lo * m_fBarExtentU : m_fBarOriginU + (1.0f - hi) * m_fBarExtentU;
            SetTexture(*m_pIncrementBar, fOriginU, m_fBarOriginV, d * m_fBarExtentU, m_fBarExtentV);
            m_pIncrementBar->SetScale(CVector2D(d * m_fBarScaleX, m_fBarScaleY));
            const float fBarWidth = m_pBar != nullptr ? m_pBar->GetLocal().m_transform.m_fSizeX : 0.0f;
            // Offset by the shorter of the two lengths from the edge where filling begins, so the
            // increment bar starts where that length ends.
            m_pIncrementBar->SetPosition(
                m_iDirection >= 0 ? SDisplayTransform::E_ANCHOR_LOW_EDGE : SDisplayTransform::E_ANCHOR_HIGH_EDGE,
                SDisplayTransform::E_ANCHOR_ABSOLUTE, CVector2D(lo * fBarWidth, 0.0f));
        }
    }

    if (m_pBar != nullptr) {
        m_pBar->SetEnabled(true);
        const float f = bIncrementShown ? t : c;
        float fScaleX = m_fBarScaleX * c;
        // In a slot 1000 pixels wide a start of 0.4005 gives 401.5, rounded up to 402 pixels or
        // 0.402, so no gap opens between the two sprites.
        if (bIncrementShown) {
            // Up to the increment bar's start and one pixel over, on whole pixels.
            fScaleX = fSlotWidth > 0.0f ? std::ceil((lo + 1.0f / fSlotWidth) * fSlotWidth) / fSlotWidth : lo;
        }
        float fOriginU = m_fBarOriginU;
        float fExtentU = m_fBarExtentU * f;
        if (m_iDirection < 0) fOriginU = m_fBarOriginU + (1.0f - f) * m_fBarExtentU;
        CSpriteSheetItem* pItem = m_pBar->GetSpriteSheetItem();
        if (m_bRoundToPixel && pItem != nullptr && pItem->GetSheet() != nullptr && fSlotWidth > 0.0f &&
            global.m_transform.m_fScaleX != 0.0f) {
            const float fTexels = static_cast<float>(pItem->GetSheet()->GetWidth());
            if (fTexels > 0.0f) {
                // Rounds the slice to whole texels: 0.1 of a sheet 256 wide is 25.6, so 26 texels
                // and an extent of 0.1015625. The scale is then replaced by that many slot pixels
                // in design units, divided by the object's global scale, which is why both must be
                // non-zero.
                const float n = std::floor(fExtentU * fTexels + 0.5f);
                fExtentU = n / fTexels;
                fScaleX = (CGUIManager::kDesignWidth * n / fSlotWidth) / global.m_transform.m_fScaleX;
            }
        }
        m_pBar->SetScale(CVector2D(fScaleX, m_fBarScaleY));
        SetTexture(*m_pBar, fOriginU, m_fBarOriginV, fExtentU, m_fBarExtentV);
        m_pBar->SetPosition(
            m_iDirection < 0 ? SDisplayTransform::E_ANCHOR_HIGH_EDGE : SDisplayTransform::E_ANCHOR_LOW_EDGE,
            SDisplayTransform::E_ANCHOR_ABSOLUTE, CVector2D(0.0f, 0.0f));
        // The colour is set only when it differs noticeably from the one the sprite has.
        if (Differs(m_pBar->GetLocal().m_transform.m_color, barColour)) m_pBar->SetColor(barColour);
    }

    if (m_pPlunger != nullptr) {
        // A total of 0 has no share to cover.
        if (m_fTotalValue == 0.0f) {
            m_pPlunger->SetEnabled(false);
            // Leaving the method here and below is possible because the plunger is the last part
            // laid out; code added after this block would be skipped.
            return;
        }
        // The plunger covers the part of the total that the maximum has not opened. With both
        // values at their default of -1 the share is 1, so it is hidden.
        float p = m_fMaxValue / m_fTotalValue;
        const float m = m_fPlungerMinUndisclosedPct;
        if (m > 0.0f) p = std::max((p - m) / m, 0.0f);
        if (p >= kPlungerShown) {
            m_pPlunger->SetEnabled(false);
            return;
        }
        m_pPlunger->SetEnabled(true);
        // The offsets are given in slot pixels and converted to design units; a slot without a
        // size gives 0 instead of dividing by 0.
        const CVector2D vOffset(
            fSlotWidth > 0.0f ? CGUIManager::kDesignWidth * m_fPlungerOffsetX / fSlotWidth : 0.0f,
            fSlotHeight > 0.0f ? CGUIManager::kDesignHeight * m_fPlungerOffsetY / fSlotHeight : 0.0f);
        // A maximum of 60 in a total of 100 leaves 0.4 to cover, less the horizontal offset. The
        // plunger sits at the edge opposite the bar's start, and its texture slice shrinks by the
        // same amount.
        const float q = 1.0f - p;
        m_pPlunger->SetScale(CVector2D((q - vOffset.x) * m_fPlungerScaleX, m_fPlungerScaleY));
        const float fOriginU = m_iDirection < 0 ? m_fPlungerOriginU + p * m_fPlungerExtentU : m_fPlungerOriginU;
        SetTexture(*m_pPlunger, fOriginU, m_fPlungerOriginV, (q - vOffset.x) * m_fPlungerExtentU, m_fPlungerExtentV);
        m_pPlunger->SetPosition(
            m_iDirection >= 0 ? SDisplayTransform::E_ANCHOR_HIGH_EDGE : SDisplayTransform::E_ANCHOR_LOW_EDGE,
            SDisplayTransform::E_ANCHOR_ABSOLUTE, vOffset);
    }
}

}  // namespace GUI
