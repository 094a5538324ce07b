// CCharClassAnim: one animation of a character class: its action settings,
// named event tracks of frame ranges and per-frame event lists, whose events
// carry running indices 0, 1, 2, ... in frame order. Owns tracks and events.
#pragma once

#include <cstdint>

#include "base/global/RntHash.h"
#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "game/world/charclass/IndexedEvent.h"

namespace base::file {
class CRntFile;
}
class CProps;
class CTrack;
class CTrackRange;
struct SAnimEvent;

class CCharClassAnim {
public:
    using TEventList = base::global::CRntList<CIndexedEvent>;
    using TFrameEvents = base::global::CRntVector<TEventList*>;

    // Frames per second of the animations.
    static constexpr float kFramesPerSecond = 30.0f;
    // Events at this frame or later are dropped (the frame lists would not fit in memory).
    static constexpr int32_t kMaxEventFrame = 1 << 20;

    CCharClassAnim();
    CCharClassAnim(const CCharClassAnim&) = delete;
    CCharClassAnim& operator=(const CCharClassAnim&) = delete;
    // Deletes tracks, ranges, events and their blocks.
    ~CCharClassAnim();

    // Reads one animation record at the cursor; false when it is cut short or damaged.
    bool Read(base::file::CRntFile& file);
    // Reads an event count and the events, files each under its frame, then renumbers;
    // false when the count or a record is damaged (events read before stay).
    bool AddEvents(base::file::CRntFile& file);
    // Gives every event its running index: frames in order, each list in order.
    void NumberEvents();

    // The named track, or null.
    CTrack* GetTrack(const base::global::CRntString& sTrack) const;
    // True when a range of the named track holds the frame.
    bool IsFrameInTrack(const base::global::CRntString& sTrack, int32_t iFrame) const;
    // The first range of the named track holding the frame, or null.
    CTrackRange* GetTrackRange(const base::global::CRntString& sTrack, int32_t iFrame) const;
    // That range's property block, or null.
    CProps* GetTrackRangeValue(const base::global::CRntString& sTrack, int32_t iFrame) const;
    // True when that range exists and holds a float of the name.
    bool GetTrackFloat(const base::global::CRntString& sTrack, int32_t iFrame, const base::global::CRntString& sName,
                       float& fOut) const;
    // The events of a frame; null when it has none (or lies outside the lists).
    TEventList* GetFrameEvents(int32_t iFrame) const;
    // Number of events over every frame.
    int32_t CountEvents() const;

    base::global::CRntString m_sName;
    base::global::CRntString m_sNextAction;
    base::global::CRntString m_sGroup;
    base::global::CRntString m_sResource;
    int32_t m_iPriority = 0;
    uint8_t m_uActionFlag = 0;
    uint8_t m_uOptionA = 0;
    int32_t m_iFrameCount = 0;
    float m_fDuration = 0.0f;
    float m_fBlendTime = 0.0f;
    uint8_t m_uOptionB = 0;
    uint8_t m_uOptionC = 0;
    uint8_t m_uOptionD = 0;
    base::global::CRntHash<CTrack*> m_Tracks;
    TFrameEvents m_FrameEvents;

private:
    // Files one event under its frame (growing the lists); false when it is dropped.
    bool FileEvent(SAnimEvent* pEvent);
};
