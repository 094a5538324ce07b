// A scratch documents folder with the settings paths built over it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "services/settings/SettingsPaths.h"

class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        m_docs =
            std::filesystem::current_path() / "scratch" / (std::string(pInfo->test_suite_name()) + "." + pInfo->name());
        std::filesystem::remove_all(m_docs);
        std::filesystem::create_directories(m_docs);
        ASSERT_TRUE(BuildSettingsPaths(m_docs.string().c_str(), 42));
    }
    void TearDown() override {
        ClearSettingsPaths();
        std::filesystem::remove_all(m_docs);
    }

    // Writes a settings file of the settings folder (folders created).
    static void Put(const char* szPath, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(szPath).parent_path());
        std::ofstream(szPath, std::ios::binary) << text;
    }
    // A settings file's bytes, or "<missing>".
    static std::string Get(const char* szPath) {
        std::ifstream in(szPath, std::ios::binary);
        if (!in) return "<missing>";
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path m_docs;
};
