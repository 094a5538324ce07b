// CGameManager: the frame update, pause requests and slow motion.
#include "game/flow/GameManager.h"

using base::global::CStrId;

void CGameManager::Update(float /*fStep*/) {
    ++m_iUpdateCount;
    // Deferred saves and the cutscene director's loading come first once they exist.
    if (m_bLoading) return;

    // Cutscene preloading, motion blur, the current game mode (or, paused, its
    // paused update), subtitles, slow motion, floating labels, the GUI, the
    // fader, quick-time events and effects run here once they exist.

    // The deferred entity pass; the scenario's pending lists come first once scenarios exist.
    DestroyPendingEntities();
    DropReturnedPooledEntities();
    FileLooseEntities();

    // Pad events, the game-mode switch, the cutscene director, music, sound,
    // scenario requests and the save-data job follow once they exist.
}

void CGameManager::SetPauseRequest(const CStrId& id, bool bRemove) {
    for (auto* pNode = m_PauseRequests.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
        if (!(pNode->m_value == id)) continue;
        if (bRemove) m_PauseRequests.RemoveNode(pNode);
        return;
    }
    if (!bRemove) m_PauseRequests.PushBack(id);
    // The first reason pauses the sound channels and the pad's vibration, the
    // last one resumes them, once sound and input exist.
}

void CGameManager::SetSlomo(float fTimeScale, float fBlendTime) {
    m_TimeScaleBlend.Start(m_fTimeScale, fTimeScale, fBlendTime, "");
    if (fBlendTime == 0.0f) m_fTimeScale = fTimeScale;
    // Ends a timed slow motion; its end-of-slow-motion script call comes with
    // the script functions that set one.
    m_fSlomoTimeLeft = 0.0f;
}
