// Scenario test helpers.
#include "tests/game/world/scenario/ScenarioTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/global/StrId.h"
#include "base/mem/Memory.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/ScenarioPoly.h"
#include "tools/level/CollisionSource.h"
#include "tools/level/RecordSource.h"

namespace scenario_test {

CScratchFiles::CScratchFiles() {
    base::mem::InstallGlobalAllocator();
    const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
    m_dir = std::filesystem::current_path() / "scratch" / (std::string(pInfo->test_suite_name()) + "." + pInfo->name());
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
    auto* pDevice = base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, base::global::CStrId("rom"),
                                                           (m_dir.string() + "/").c_str());
    base::file::CFileManager* pFiles = base::file::CFileManager::GetInstance();
    pFiles->AddDevice(base::global::CStrId("rom"), pDevice);
    pFiles->SetDefaultReadDevice(base::global::CStrId("rom"));
}

CScratchFiles::~CScratchFiles() {
    base::file::CFileManager::GetInstance()->RemoveAllDevices();
    base::file::CFileManager::DestroyInstance();
    std::filesystem::remove_all(m_dir);
}

void CScratchFiles::Put(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::filesystem::create_directories((m_dir / name).parent_path());
    std::ofstream(m_dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                        std::streamsize(bytes.size()));
}

void CScratchFiles::Put(const std::string& name, const std::string& text) const {
    Put(name, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> CollisionBytes(const std::string& source) {
    tools::level::SCollisionSource parsed;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tools::level::ParseCollisionSource(source, &parsed, &error)) << error;
    EXPECT_TRUE(tools::level::WriteCollisionFile(parsed, &bytes, &error)) << error;
    return bytes;
}

std::vector<uint8_t> RecordBytes(const std::string& source) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(tools::level::WriteRecordFile(source, &bytes, &error)) << error;
    return bytes;
}

CScenarioPoly* AddPolygon(CScenario* pScenario, const base::math::CVector3D& c0, const base::math::CVector3D& c1,
                          const base::math::CVector3D& c2, const char* szName) {
    CScenarioPoly* pPolygon = base::mem::New<CScenarioPoly>(base::mem::E_ALLOC_COLL);
    pPolygon->InitTriangle(c0, c1, c2);
    pPolygon->ApplyNameFlags(base::global::CRntString(szName));
    const int32_t iSpecial = pPolygon->ApplyNameKind();
    if (pScenario != nullptr) {
        pScenario->GetPolygons().PushBack(pPolygon);
        if (iSpecial == 1) pScenario->GetHangOffPolygons().PushBack(pPolygon);
        if (iSpecial == 2) pScenario->GetMagneticPolygons().PushBack(pPolygon);
    }
    return pPolygon;
}

}  // namespace scenario_test
