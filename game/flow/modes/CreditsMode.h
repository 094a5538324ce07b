// CCreditsMode: the mode "CREDITS". It scrolls the credit lines of the
// literal table upwards, from the main menu's extras or as the end-game
// credits, through 40 header and 40 entry labels that are reused as they
// leave the top of the screen; the lines after the "_END_" marker stop at
// fixed heights and the credits end a little later. Positions are fractions
// of the screen (x centred, y 0 at the top); the scroll moves whole pixels.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "game/flow/GameModeBase.h"
#include "gui/core/GUIManager.h"

class CEntryHeaderObject;

class CCreditsMode : public CGameModeBase {
public:
    static constexpr int32_t kLabelsPerKind = 40;
    // Scroll speed in pixels a second.
    static constexpr float kPixelsPerSecond = 64.0f;
    // A label above this y is free (scrolled off, or waiting at kWaitingY).
    static constexpr float kFreeBelowY = -0.05f;
    static constexpr float kWaitingY = -1.0f;
    // Pixel gaps before a header and before an entry.
    static constexpr float kHeaderGap = 12.0f;
    static constexpr float kEntryGap = 10.0f;
    // Where the first line of the end section stops.
    static constexpr float kFirstStop = 0.35f;
    // Seconds before start ends the end-game credits, and any other.
    static constexpr float kEndGameStartDelay = 40.0f;
    static constexpr float kButtonDelay = 0.15f;
    // Seconds after Enter before the music starts.
    static constexpr float kMusicDelay = 0.25f;

    using TLabelList = base::global::CRntList<CEntryHeaderObject*>;

    CCreditsMode();
    ~CCreditsMode() override;

    void Update(float fDt) override;
    void Enter(const base::global::CRntString& sPrevious) override;
    void Exit(const base::global::CRntString& sNext) override;
    // Start button enabled.
    void Init() override;
    bool IsPaused() const override { return false; }
    bool TogglePause() override { return false; }
    void OnStartPressed() override;
    void OnBackPressed() override;

    // Set by the script functions before they request "CREDITS".
    void SetEndGame(bool bEndGame) { m_bEndGame = bEndGame ? 1 : 0; }
    bool IsEndGame() const { return m_bEndGame != 0; }
    bool IsFinished() const { return m_bFinished != 0; }
    bool IsMusicStarted() const { return m_bMusicStarted != 0; }
    bool IsEndedByEnd() const { return m_bEndedByEnd != 0; }
    float GetEndTimer() const { return m_fEndTimer; }
    float GetElapsed() const { return m_fElapsed; }
    float GetScroll() const { return m_fScroll; }
    int32_t GetNextLine() const { return m_iNextLine; }
    const TLabelList& GetEntries() const { return m_Entries; }
    const TLabelList& GetHeaders() const { return m_Headers; }
    GUI::CDisplayObject* GetBackground() const { return m_background.Get(); }

    // The end begins: the music fades and the end timer runs.
    void StartEnd();
    // The end timer ran out: the scripts are told.
    void Finish();

private:
    void Build();
    void DestroyLabels();
    // A record of that kind whose label is free, or null.
    CEntryHeaderObject* FindFreeLabel(bool bHeader) const;
    void PlaceLine(CEntryHeaderObject* pRecord, int32_t iLine, float fY, float fStop);
    void PlaceNextLine();
    // y of the line after the last placed one, or false when none was placed.
    bool NextLineY(bool bHeader, float& fY) const;
    // The stop position of a line placed after the last one.
    float NextStop(bool bEnd) const;
    // The scroll of this frame in screen fractions (whole pixels).
    float Scroll(float fDt);
    // Moves a list's labels up; true when one became free and a new line is due.
    bool MoveLabels(const TLabelList& labels, float fMove, bool bEntries);
    static bool GetPlacement(const CEntryHeaderObject* pRecord, float& fY, float& fHeight);
    static float ScreenHeight();

    float m_fEndTimer = -1.0f;
    float m_fExtraSpeed = 0.0f;
    uint8_t m_bFinished = 0;
    uint8_t m_bEndGame = 0;
    uint8_t m_bMusicStarted = 0;
    float m_fElapsed = 0.0f;
    GUI::CDisplayObjectRef m_background;  // weak: null once the GUI destroyed it
    float m_fFrameTime = 0.0f;
    float m_fScroll = 0.0f;
    TLabelList m_Entries;
    TLabelList m_Headers;
    int32_t m_iNextLine = 0;
    CEntryHeaderObject* m_pLastPlaced = nullptr;
    uint8_t m_bEndedByEnd = 0;
};
