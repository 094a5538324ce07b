// Definitions of the test classes and the log capture.
#include "tests/game/core/types/TestTypes.h"

#include "game/core/types/TypesLog.h"

int CTestComponent::ms_iLive = 0;
int CTestPlain::ms_iLive = 0;

DEFINE_TYPE(CTestComponent) {
    TYPE_VAR(m_bEnabled, 'b', false);
}

DEFINE_TYPE(CTestLife) {
    TYPE_VAR(m_fCurrentLife, 'f', 1.0f);
    TYPE_VAR(m_bEnabled, 'b', true);
    TYPE_VAR(m_iBurstNumRounds, 'i', -1);
    TYPE_VAR(m_fShakeIterations, 'i', 3);
    TYPE_VAR(m_sDefaultSpawnAction, 's', "relax");
    TYPE_VAR(m_vLocalDimensions, 'v', 1.0f, 2.0f, 3.0f);
    TYPE_VAR(m_bCanAttackByAir, 'b', true);
    TYPE_FUNC(SetOnDamageCallback, "s");
}

DEFINE_TYPE_NO_FACTORY(CTestAbstract) {}

DEFINE_TYPE(CTestPlain) {
    TYPE_VAR(m_iValue, 'i', 42);
}

DEFINE_TYPE(CTestMixed) {
    TYPE_VAR(m_fSpeed, 'f', 2.5f);
    TYPE_VAR(m_sName, 's', "");
}

namespace {
CTypesLogCapture* g_pCapture = nullptr;
void CaptureLine(const char* pLine) {
    if (g_pCapture) g_pCapture->m_lines.emplace_back(pLine);
}
}  // namespace

CTypesLogCapture::CTypesLogCapture() {
    g_pCapture = this;
    SetTypesLogSink(&CaptureLine);
}

CTypesLogCapture::~CTypesLogCapture() {
    SetTypesLogSink(nullptr);
    g_pCapture = nullptr;
}

std::string CTypesLogCapture::Text() const {
    std::string s;
    for (const auto& line : m_lines) s += line + "\n";
    return s;
}
