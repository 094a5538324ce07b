// Keeps log lines in memory for tests.
#include "base/log/LogCapture.h"

namespace base::log {
namespace {

CLogCapture* s_pActive = nullptr;

}  // namespace

CLogCapture::CLogCapture(const char* pChannel)
    : m_channel(pChannel != nullptr ? pChannel : ""), m_bAllChannels(pChannel == nullptr) {
    m_pOuter = s_pActive;
    s_pActive = this;
    m_ePreviousLevel = GetLevel();
    SetLevel(ELevel::Debug);
    m_pfnPrevious = SetSink(&CLogCapture::Sink);
}

CLogCapture::~CLogCapture() {
    SetSink(m_pfnPrevious);
    SetLevel(m_ePreviousLevel);
    s_pActive = m_pOuter;
}

std::string CLogCapture::Text() const {
    std::string text;
    for (const std::string& line : m_lines) text += line + "\n";
    return text;
}

// Runs under the log's sink lock, so lines from several threads arrive one by one.
void CLogCapture::Sink(ELevel, const char* pChannel, const char* pLine) {
    CLogCapture* pCapture = s_pActive;
    if (pCapture == nullptr) return;  // the capture ended while the sink was installed
    if (pCapture->m_bAllChannels || pCapture->m_channel == pChannel) pCapture->m_lines.emplace_back(pLine);
}

}  // namespace base::log
