// Scratch folders, tool-built packages and a counting device for the package tests.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/file/DeviceWin.h"
#include "base/file/IBuffer.h"
#include "base/file/IDevice.h"
#include "base/mem/Memory.h"
#include "tools/pkg/PkgWriter.h"

// A device that forwards to another and counts the reads it passes on.
class CCountingDevice : public base::file::IDevice {
public:
    explicit CCountingDevice(base::file::IDevice* pInner) : m_pInner(pInner) {}
    const base::global::CStrId& GetName() const override { return m_pInner->GetName(); }
    bool Mount() override { return m_bMountable && m_pInner->Mount(); }
    void Unmount() override { m_pInner->Unmount(); }
    bool IsMounted() const override { return m_bMountable && m_pInner->IsMounted(); }
    int32_t GetInfo(const base::global::CStrId& file, base::file::SFileInfo& info, uint32_t uWanted) override {
        ++m_iInfos;
        return m_pInner->GetInfo(file, info, uWanted);
    }
    int32_t ReadFile(const base::global::CStrId& file, base::file::IBuffer** ppOut, bool bBinary,
                     base::mem::IAllocator* pAllocator, uint32_t uAlignment, uint32_t uTag) override {
        ++m_iReads;
        m_uLastAlignment = uAlignment;
        m_uLastTag = uTag;
        if (m_iFailCode != 0) return m_iFailCode;
        return m_pInner->ReadFile(file, ppOut, bBinary, pAllocator, uAlignment, uTag);
    }
    int32_t ReleaseFile(const base::global::CStrId& file, bool bForce) override {
        return m_pInner->ReleaseFile(file, bForce);
    }
    void Dump() override {}

    base::file::IDevice* m_pInner;
    std::atomic<int> m_iReads{0};
    std::atomic<int> m_iInfos{0};
    uint32_t m_uLastAlignment = 0;
    uint32_t m_uLastTag = 0;
    int32_t m_iFailCode = 0;  // answered instead of reading when not 0
    bool m_bMountable = true;
};

class PackageTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        m_root =
            std::filesystem::current_path() / "scratch" / (std::string(pInfo->test_suite_name()) + "." + pInfo->name());
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    // The scratch folder as a text ending in "/".
    std::string Root() const { return m_root.string() + "/"; }
    // Writes a file under the scratch folder (folders created).
    void Put(const std::string& rel, const std::string& bytes) const {
        std::filesystem::path p = m_root / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    void PutBytes(const std::string& rel, const std::vector<uint8_t>& bytes) const {
        Put(rel, std::string(bytes.begin(), bytes.end()));
    }
    // Builds a package of name -> bytes entries with the tool and writes it.
    void PutPackage(const std::string& rel, const std::map<std::string, std::string>& entries) const {
        tools::pkg::CPkgWriter writer;
        for (const auto& entry : entries)
            ASSERT_TRUE(writer.AddEntry(entry.first, entry.second.data(), entry.second.size()));
        std::vector<uint8_t> image;
        ASSERT_TRUE(writer.Build(&image));
        PutBytes(rel, image);
    }
    // The bytes of a buffer as text.
    static std::string Text(const base::file::IBuffer* pBuffer) {
        if (pBuffer == nullptr || pBuffer->GetData() == nullptr) return "<none>";
        return std::string(static_cast<const char*>(pBuffer->GetData()), pBuffer->GetSize());
    }

    std::filesystem::path m_root;
};
