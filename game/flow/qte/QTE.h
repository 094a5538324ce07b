// CQTE: the base of every quick-time event. It holds what all kinds share
// (finished flag, owner, outcome names, button, frame window), fixes the ten
// operations through which the QTE manager drives a QTE (all empty here) and
// gives the shared steps the kinds combine: reading parameters and the
// button, the owner's current frame at 30 per second, the loop section, the
// blinking button, the outcomes and the input block. Allocates nothing.
#pragma once

#include <cstdint>

#include "base/global/RntString.h"
#include "base/global/WeakPtr.h"

class CAnimationComponent;
class CEntity;
class CProps;

class CQTE {
public:
    // A blinking-button family: one timer and phase shared by its QTEs, kept from one QTE to the next.
    struct SBlinkFamily {
        float fTimer = 0.25f;
        bool bPhase = false;
    };
    static SBlinkFamily s_LifeLeakerBlink;
    static SBlinkFamily s_ResistanceInstantBlink;
    static SBlinkFamily s_ResistanceBlink;
    static SBlinkFamily s_ProgressiveBlink;
    // Puts every family back to its program-start state.
    static void ResetBlinkFamilies();

    CQTE() = default;
    CQTE(const CQTE&) = delete;
    CQTE& operator=(const CQTE&) = delete;
    // Hides the six button icons of the QTE screen.
    virtual ~CQTE();

    // Ends the QTE in success.
    virtual void Succeed() {}
    // Ends the QTE in failure.
    virtual void Fail() {}
    // A button went down this frame.
    virtual void OnButtonPressed(char /*cLetter*/) {}
    // A button is down (one event a frame while it stays down).
    virtual void OnButtonHeld(char /*cLetter*/) {}
    // A button came up this frame.
    virtual void OnButtonReleased(char /*cLetter*/) {}
    // The stick values of this frame.
    virtual void OnStick(float /*fX*/, float /*fY*/) {}
    // Called once by the manager when it finds the QTE finished, just before deleting it.
    virtual void OnFinished() {}
    // Once a frame.
    virtual void Update(float /*fDt*/) {}
    // Reads the parameters; called once right after construction.
    virtual void Init(CEntity* /*pOwner*/, CProps* /*pParams*/) {}

    bool IsFinished() const { return m_bFinished; }
    void SetFinished(bool bFinished) { m_bFinished = bFinished; }
    // The owner, or null once it died.
    CEntity* GetOwner() const { return m_wpOwner.Get(); }
    char GetButton() const { return m_cButton; }
    int32_t GetStartFrame() const { return m_iStartFrame; }
    int32_t GetEndFrame() const { return m_iEndFrame; }
    const base::global::CRntString& GetSuccessName() const { return m_sSuccessName; }
    const base::global::CRntString& GetFailName() const { return m_sFailName; }

    // Blocks the owner's input but for the button's action for the time; <= 0 lifts it.
    void BlockOwnerInput(float fSeconds);
    // The input action a letter keeps ('a' 1, 'b' 2, 'x' 4, 'y' 8, 'L' 32, 'R' 16; else 0).
    static int32_t InputActionOf(char cLetter);

protected:
    // Keeps the owner by weak reference.
    void SetOwner(CEntity* pOwner);

    // Parameter readers: an absent value, or one of another type, leaves out unchanged.
    static void ReadInt(CProps* pParams, const base::global::CRntString& sName, int32_t& iOut);
    static void ReadFloat(CProps* pParams, const base::global::CRntString& sName, float& fOut);
    static void ReadBool(CProps* pParams, const base::global::CRntString& sName, bool& bOut);
    // With bNoBlanks every blank is removed from the text read.
    static void ReadString(CProps* pParams, const base::global::CRntString& sName, base::global::CRntString& sOut,
                           bool bNoBlanks);
    // "Button": 0 a random letter of the first n, 1 to 6 a, b, x, y, L, R, else ' ';
    // the letter is also the manager's last letter.
    void ReadButton(CProps* pParams, int32_t iRandomCount);
    // "Ignore QTE" (absent: true); true ends in Succeed. True when it did.
    bool ReadIgnoreQTE(CProps* pParams);

    // The owner's current frame: min(trunc(time x 30), frame count - 1); false without
    // the owner or its animation component.
    bool GetCurrentFrame(int32_t& iFrame) const;
    // True when the owner lives and has an animation component.
    bool HasAnimation() const;
    // The owner's animation component, or null.
    CAnimationComponent* GetOwnerAnimation() const;
    // The owner's current action time in seconds and its frame count (0 without an
    // action); false without the owner or its animation component.
    bool GetActionTime(float& fTime, int32_t& iFrameCount) const;
    // Swings the animation between the start and end frame with the reverse flag.
    void UpdateLoopSection(int32_t iFrame, bool& bLooping);
    // Moves the current action to the frame; its events fire again from there.
    void JumpToFrame(int32_t iFrame);
    // Sets or clears the owner's animation reverse flag.
    void SetReverse(bool bReverse);
    // Requests the action on the owner's animation component (also an empty name).
    void RequestAction(const base::global::CRntString& sAction);
    // Calls the script function with the owner's name ("s") or with nothing.
    void CallScript(const base::global::CRntString& sFunction, bool bWithOwnerName);
    // Finished; the cutscene of the name through the cutscene player when the owner
    // lives and the name is not empty.
    void CutsceneOutcome(const base::global::CRntString& sCutscene);
    // Steps the family's blink of the button: T seconds "Normal", T - P "Pressed".
    void Blink(SBlinkFamily& family, float fDt, float fThreshold, float fPressedTime);

    bool m_bFinished = false;
    base::global::CWeakPtr<CEntity> m_wpOwner;
    base::global::CRntString m_sSuccessName;
    base::global::CRntString m_sFailName;
    char m_cButton = ' ';
    int32_t m_iStartFrame = -1;
    int32_t m_iEndFrame = -1;
};
