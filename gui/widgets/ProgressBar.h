// CProgressBar: a fraction shown as a bar of child sprites: the "Bar" itself,
// an "IncrementBar" over the part between the shown value and a new target,
// an optional "Background", an optional plunger ("Plunge") over the part of
// the bar beyond the current maximum, and an optional increment effect (a
// "GlowFX" glow and an "IncFX" spark). The shown fraction and the maximum
// ease toward their targets after an optional delay; colours come from a
// ramp indexed by the properties. Allocates its sprites and the ramp.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "engine/spatial/Color.h"
#include "gui/core/DisplayObjectContainer.h"

namespace GUI {

class CSprite;

class CProgressBar : public CDisplayObjectContainer {
    DECLARE_TYPE(CProgressBar, CDisplayObjectContainer)
public:
    // Ramp entries a "BarColor" property can name (one digit).
    static constexpr int32_t kMaxRampEntries = 10;
    // Below this the progress is taken as reached (and the delay as run out).
    static constexpr float kEpsilon = 1.1920929e-7f;

    CProgressBar() = default;
    ~CProgressBar() override = default;

    // ---- Overrides
    // The container's (which builds "Bar" and "IncrementBar"), then the members' defaults.
    void SetDefaults() override;
    // The stored progress applied again.
    void OnInit() override;
    // Children, display object, then the max easing, the delay, the progress easing and the effect.
    void Update(float fDt) override;
    bool SetBoolProperty(const base::global::CRntString& sName, bool bValue) override;
    bool SetIntProperty(const base::global::CRntString& sName, int32_t iValue) override;
    bool SetFloatProperty(const base::global::CRntString& sName, float fValue) override;
    bool SetStringProperty(const base::global::CRntString& sName, const char* pValue) override;
    // Its four methods, then always the container's, whose result is answered.
    int CallScriptMethod(const base::global::CRntString& sName, SScriptCallArgs* pArgs, lua_State* pState) override;
    // The container's; with reset-on-enable the max and the progress take their targets.
    void OnEnabled(SGUIEvent& event) override;
    // The children go; "Bar" and "IncrementBar" (additive) are made again.
    void BuildContent() override;
    // The six part references are forgotten, then the container's.
    void DestroyChildren() override;
    // Places and colours the bar, the increment bar and the plunger.
    void UpdateLayout() override;

    // The progress bar at the dotted path below the object (a container); null when none is there.
    static CProgressBar* Find(CDisplayObject* pObject, const char* pszPath);

    // ---- Operations
    // Ignored below 0; clamped to [0, 1]; a fall blinks the bar with blink-when-decreasing set.
    void SetProgressPct(float fProgress);
    // A new target: at once without a progress or with a negative speed;
    // else the delay countdown, the increment effect and, for a fall of more
    // than 0.01 with the spark present, a restart from 0.
    void SetTargetProgressPct(float fTarget);
    // "Bar" and "IncrementBar" take the named item and its first frame; an unknown name changes nothing.
    void SetBarSpriteSheetItem(const base::global::CRntString& sName);
    // The plunger (made when missing) takes the named item and its first frame.
    void SetPlungerSpriteSheetItem(const base::global::CRntString& sName);
    // "GlowFX" and "IncFX" are made again from the two items.
    void SetIncFX(const base::global::CRntString& sGlowItem, const base::global::CRntString& sSparkItem);
    // The bar blinks when its progress falls (the game's life bar while it drains).
    void SetBlinkWhenDecreases(bool bBlink) { m_bBlinkWhenDecreases = bBlink; }

    // ---- Reading
    float GetProgressPct() const { return m_fProgress; }
    float GetTargetProgressPct() const { return m_fTargetProgress; }
    float GetMaxValue() const { return m_fMaxValue; }
    float GetTargetMaxValue() const { return m_fTargetMaxValue; }
    float GetDelayCountdown() const { return m_fDelayCountdown; }
    bool IsBlinkWhenDecreases() const { return m_bBlinkWhenDecreases; }
    bool IsIncrementEffectRunning() const { return m_fIncFXDuration > 0.0f && m_fIncFXElapsed < m_fIncFXDuration; }
    int32_t GetRampCount() const { return static_cast<int32_t>(m_ramp.GetCount()); }
    // The ramp entry; zero beyond the ramp (the ramp does not grow).
    engine::spatial::CColor PeekRamp(int32_t iIndex) const;
    // Ramp entry of the bar colour index inside the ramp, else white.
    engine::spatial::CColor GetBarColour() const;
    CSprite* GetBar() const { return m_pBar; }
    CSprite* GetIncrementBar() const { return m_pIncrementBar; }
    CSprite* GetBackground() const { return m_pBackground; }
    CSprite* GetPlunger() const { return m_pPlunger; }
    CSprite* GetGlow() const { return m_pGlow; }
    CSprite* GetSpark() const { return m_pSpark; }

private:
    // A sprite made and initialised under the name (with a "SpriteSheetItem"
    // definition property when the item name is not null) and added first or
    // last; null when it could not be made.
    CSprite* AddSprite(const char* szName, const char* szItem, bool bFirst, bool bAdditive);
    // Destroys the part and clears the reference.
    void DestroyPart(CSprite*& pPart);
    // Reads a ramp entry, growing the ramp with zero entries up to an index of at most 9.
    engine::spatial::CColor ReadRamp(int32_t iIndex);
    // The entry of a "BarColor" property, grown with (0, 0, 0, 1) at the index.
    engine::spatial::CColor& RampEntryForWrite(int32_t iIndex);
    // The increment effect's glow and spark for this frame.
    void StepIncrementEffect(float fDt);

    float m_fMaxValue = -1.0f;
    float m_fTargetMaxValue = -1.0f;
    float m_fMaxInterpSpeed = 5.0f;
    bool m_bResetOnEnable = false;
    float m_fTotalValue = -1.0f;
    float m_fBarScaleX = 1.0f;
    float m_fBarScaleY = 1.0f;
    float m_fBarOriginU = 0.0f;
    float m_fBarOriginV = 0.0f;
    float m_fBarExtentU = 1.0f;
    float m_fBarExtentV = 1.0f;
    float m_fPlungerScaleX = 1.0f;
    float m_fPlungerScaleY = 1.0f;
    float m_fPlungerOriginU = 0.0f;
    float m_fPlungerOriginV = 0.0f;
    float m_fPlungerExtentU = 1.0f;
    float m_fPlungerExtentV = 1.0f;
    float m_fPlungerOffsetX = 1.0f;
    float m_fPlungerOffsetY = 1.0f;
    float m_fPlungerMinUndisclosedPct = 0.0f;
    base::global::CRntVector<engine::spatial::CColor> m_ramp;
    int32_t m_iIncColorIdx = -1;
    int32_t m_iDecColorIdx = -1;
    float m_fDecColorMult = -1.0f;
    int32_t m_iDirection = 1;
    float m_fProgress = -1.0f;
    float m_fTargetProgress = -1.0f;
    float m_fProgressInterpSpeed = 5.0f;
    float m_fProgressInterpDelay = 0.0f;
    float m_fDelayCountdown = 0.0f;
    uint32_t m_uBarColorIdx = 0;
    bool m_bBlinkWhenDecreases = false;
    bool m_bRoundToPixel = false;
    // The parts, owned by the child list.
    CSprite* m_pBar = nullptr;
    CSprite* m_pIncrementBar = nullptr;
    CSprite* m_pBackground = nullptr;
    CSprite* m_pPlunger = nullptr;
    CSprite* m_pGlow = nullptr;
    CSprite* m_pSpark = nullptr;
    float m_fIncFXDuration = 1.0f;
    float m_fIncFXElapsed = 3.4028235e38f;
};

}  // namespace GUI
