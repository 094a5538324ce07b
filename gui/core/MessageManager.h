// CMessageManager: shows one message at a time (dialogs, hints, errors) out of
// a queue ordered by priority, each through a message style that the GUI
// scripts register. Owned by the GUI manager from the main menu's first entry
// to shut-down; updated after the display-object tree. Holds the styles'
// display objects weakly; the messages and their properties it owns.
#pragma once

#include <cstdint>

#include "base/global/RntHash.h"
#include "base/global/RntString.h"

class CProps;

namespace GUI {

class CDisplayObject;
class CGUIManager;
struct SMessage;
struct SMessageInfo;
struct SMessageStyle;

class CMessageManager {
public:
    // The time below which a display time counts as none and a countdown as run out.
    static constexpr float kTimeEpsilon = 1.1920929e-07f;

    explicit CMessageManager(CGUIManager* pGUI);
    CMessageManager(const CMessageManager&) = delete;
    CMessageManager& operator=(const CMessageManager&) = delete;
    // Every entry goes, then every style (with its display object).
    ~CMessageManager();

    // A style of the name goes first (its display object with it); the new one
    // reads "MessageLabelPath" and its settings from the properties, and its
    // object joins the GUI root. The properties stay the caller's.
    void AddMessageStyle(const char* pszName, CDisplayObject* pObject, CProps* pProps);
    // Queues the text in the style; the message owns the properties. -1 (the
    // properties freed) for an unknown style.
    int32_t ShowMessage(const char* pszStyle, const char* pszText, CProps* pProps);
    // ShowMessage with the int "Priority" written into the properties (made when null).
    int32_t ShowMessageWithPriority(const char* pszStyle, const char* pszText, int32_t iPriority, CProps* pProps);
    // The info queued by priority; its id. Owns the info.
    int32_t Enqueue(SMessageInfo* pInfo);
    // The entry leaves the queue and goes; an unknown id does nothing.
    void HideMessage(int32_t iId);
    // The shown message's "OnAccept" once (when it has one), then it is hidden.
    void AcceptShownMessage();
    // With bAccept the shown message's "OnAccept" as in AcceptShownMessage;
    // the shown message hidden, then every entry gone.
    void Flush(bool bAccept);
    // Stores the flag (nothing when unchanged) and resumes or suspends.
    void SetEnabled(bool bEnabled);
    bool IsEnabled() const { return m_bEnabled; }
    // The shown message's object disabled and its id kept as the suspended one.
    void Suspend();
    // The suspended message back ("OnRestore"), or the shown one brought in.
    void Resume();
    // The shown message's "OnRestore" (the input device changed).
    void RestoreShownMessage();
    // Counts the shown-before entries down; those run out leave the queue.
    void Update(float fDt);

    // Enabled and the shown message pauses the game ("PauseGame"): the GUI takes input.
    bool IsPausingMessageShown() const;
    // The shown message's id, or -1.
    int32_t GetShownId() const;
    // The entry of the id, or null.
    const SMessage* FindMessage(int32_t iId) const;
    const SMessageStyle* FindStyle(const char* pszName) const;
    int32_t GetQueueLength() const;
    int32_t GetSuspendedId() const { return m_iSuspendedId; }
    // The shown entry; the rest follow by m_pNext in queue order.
    const SMessage* GetQueueHead() const { return m_pHead; }

private:
    SMessage* Find(int32_t iId) const;
    SMessageStyle* FindStyleOf(const SMessage* pEntry) const;
    // Out of the queue (the links cleared).
    void Unlink(SMessage* pEntry);
    // The entry and its info freed.
    static void Destroy(SMessage* pEntry);
    static void DestroyStyle(SMessageStyle* pStyle);
    // The old entry's object off, the new one's text, timer, object and
    // "OnShown"; only while enabled.
    void Transition(SMessage* pOld, SMessage* pNew);
    // "OnAccept" of the shown entry unless accepted already or empty.
    void Accept(SMessage* pEntry);

    CGUIManager* m_pGUI;
    SMessage* m_pHead = nullptr;
    SMessage* m_pTail = nullptr;
    int32_t m_iNextId = 0;
    bool m_bEnabled = true;
    int32_t m_iSuspendedId = -1;
    base::global::CRntHash<SMessageStyle*> m_styles;
};

}  // namespace GUI
