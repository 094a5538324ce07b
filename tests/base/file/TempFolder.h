// A scratch folder under the test's working folder, emptied before and after each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        m_base =
            std::filesystem::current_path() / "scratch" / (std::string(pInfo->test_suite_name()) + "." + pInfo->name());
        std::filesystem::remove_all(m_base);
        m_root = m_base / "root";
        std::filesystem::create_directories(m_root);
    }
    void TearDown() override { std::filesystem::remove_all(m_base); }

    // The root folder as a text ending in "/".
    std::string RootText() const { return m_root.string() + "/"; }
    // Writes a file under the root (folders created).
    void Put(const std::string& rel, const std::string& bytes) const {
        std::filesystem::path p = m_root / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // The bytes of a file under the root, or "<missing>".
    std::string Get(const std::string& rel) const {
        std::ifstream in(m_root / rel, std::ios::binary);
        if (!in) return "<missing>";
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Exists(const std::string& rel) const { return std::filesystem::exists(m_root / rel); }

    std::filesystem::path m_base;  // holds the root; files put here lie outside it
    std::filesystem::path m_root;
};
