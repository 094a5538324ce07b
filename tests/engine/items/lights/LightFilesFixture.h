// A data folder on a local device for light tests: light sets written into
// it are read through the file and resource managers; the engine runs over a
// scene manager whose render services only log.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/file/DeviceWin.h"
#include "base/file/FileManager.h"
#include "base/mem/Memory.h"
#include "base/res/ResManager.h"
#include "engine/facade/Engine.h"
#include "graphics/items/GfxItemManager.h"
#include "graphics/res/RenderRes.h"
#include "tests/engine/scene/manager/SceneManagerTestServices.h"
#include "tests/graphics/lights/LightFixture.h"

namespace lighttest {

// Runs a light test against real files in a scratch folder named after the test. Setup brings up
// the file manager, the resource factory and the engine in that order; a test then stores files
// with PutBytes and creates lights by path. Teardown starts with the engine and ends with the
// folder. The engine and the managers are reached through GetInstance, so whatever one test left
// in them could reach the next.
class CLightFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come first: the device below is allocated through base::mem::New.
        base::mem::InstallGlobalAllocator();
        const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        m_root = std::filesystem::current_path() / "scratch" / pInfo->name();
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        auto* pFiles = base::file::CFileManager::GetInstance();
        pFiles->AddDevice(base::global::CStrId("data"),
                          base::mem::New<base::file::CDeviceWin>(base::mem::E_ALLOC_APP, base::global::CStrId("data"),
                                                                 (m_root.string() + "/").c_str()));
        // Lets tests name files by bare paths such as "lights/RoomA.bclgt".
        pFiles->SetDefaultReadDevice(base::global::CStrId("data"));
        base::res::CResManager::GetInstance()->SetFactory(base::res::E_RES_KIND_RENDER,
                                                          &qvapi::res::CRenderRes::Create);
        m_pEngine = CEngine::GetInstance();
        m_pEngine->InitWith(managertest::NewLoggingSceneManager(m_log));
    }

    void TearDown() override {
        // The engine goes down before the resource and file managers that its lights were loaded
        // through.
        m_pEngine->Shutdown();
        CEngine::DestroyInstance();
        qvapi::item::CGfxItemManager::GetInstance()->Flush();
        base::res::CResManager::Shutdown();
        base::file::CFileManager::GetInstance()->RemoveAllDevices();
        base::file::CFileManager::DestroyInstance();
        std::filesystem::remove_all(m_root);
    }

    // Writes the bytes under the data folder.
    void PutBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::filesystem::path path = m_root / name;
        // The name may hold folders, and ofstream does not create them.
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before a test loads them.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    std::filesystem::path m_root;
    managertest::SServiceLog m_log;
    CEngine* m_pEngine = nullptr;
};

}  // namespace lighttest
