// Test helper: while it lives, every log line of the chosen channel (all
// channels when none is given) is kept in memory instead of reaching the sink,
// and the level is raised to debug. The previous sink and level come back when
// it goes. Captures nest: the newest one takes the lines until it goes.
#pragma once

#include <string>
#include <vector>

#include "base/log/Log.h"

namespace base::log {

class CLogCapture {
public:
    // Starts capturing the channel's lines (null: every channel).
    explicit CLogCapture(const char* pChannel = nullptr);
    // Restores the previous sink and level.
    ~CLogCapture();
    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    // The captured lines, oldest first.
    const std::vector<std::string>& Lines() const { return m_lines; }
    // Every captured line followed by a newline.
    std::string Text() const;
    // Forgets the lines captured so far.
    void Clear() { m_lines.clear(); }

private:
    static void Sink(ELevel eLevel, const char* pChannel, const char* pLine);

    std::string m_channel;
    bool m_bAllChannels;
    std::vector<std::string> m_lines;
    TLogSink m_pfnPrevious;
    ELevel m_ePreviousLevel;
    CLogCapture* m_pOuter;
};

}  // namespace base::log
