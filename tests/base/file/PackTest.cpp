// Pack tables, the pack device, its streams, and a tool-built pack read through the file manager.
#include "base/file/PackDeviceWin.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "base/file/AutoManagedBuffer.h"
#include "base/file/FileManager.h"
#include "base/file/RntFile.h"
#include "base/global/RntString.h"
#include "base/mem/Memory.h"
#include "tools/common/LittleEndian.h"
#include "tools/pack/PackWriter.h"

using base::file::CFileManager;
using base::file::CPackDeviceWin;
using base::file::CPackToc;
using base::file::CPath;
using base::file::CRntFile;
using base::file::IBuffer;
using base::file::SFileInfo;
using base::global::CStrId;
using tools::pack::CPackWriter;

namespace {

// Joins four bytes with the lowest first, so 08 00 00 00 gives 8. Each byte is widened to uint32_t
// before its shift, because a byte of 0x80 or more shifted by 24 as a signed int would not fit.
// The caller keeps at + 3 inside the image.
uint32_t GetWord(const std::vector<uint8_t>& image, size_t at) {
    return uint32_t(image[at]) | uint32_t(image[at + 1]) << 8 | uint32_t(image[at + 2]) << 16 |
           uint32_t(image[at + 3]) << 24;
}

// A typical test builds a pack image in memory, has Device write it to disk and then calls Mount
// itself, so that a failing mount can be tested too. The fixture owns the device in m_pDevice; a
// test that makes another one looks after it on its own.
class PackTest : public TempFolderTest {
protected:
    // The device is unmounted and deleted before the base class tears down, so the pack file is no
    // longer in use by then. A test that made no device leaves the pointer null.
    void TearDown() override {
        if (m_pDevice != nullptr) {
            m_pDevice->Unmount();
            base::mem::Delete(m_pDevice);
        }
        TempFolderTest::TearDown();
    }
    // The image of a small pack: "a.bin", an empty entry and a nested one.
    std::vector<uint8_t> SmallImage() {
        // Three entries make a table of 12 + 3 * 1032 = 3108 bytes. "hello" then covers 3108 to
        // 3113, "empty" starts and ends at 3113, and "dir/b.dat" runs from 3113 to 3123, the end
        // of the image.
        CPackWriter writer;
        writer.AddEntry("a.bin", "hello", 5);
        writer.AddEntry("empty", "", 0);
        writer.AddEntry("dir/b.dat", "0123456789", 10);
        std::vector<uint8_t> image;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so can't be
        // used in a function that returns one.
        EXPECT_TRUE(writer.Build(&image));
        return image;
    }
    // Writes an image as the pack file and makes a device over it (not mounted).
    CPackDeviceWin* Device(const std::vector<uint8_t>& image) {
        std::string bytes(image.begin(), image.end());
        Put("data.pack", bytes);
        // A second call in one test replaces the first device, so a pointer kept from the earlier
        // call is dangling afterwards.
        if (m_pDevice != nullptr) {
            m_pDevice->Unmount();
            base::mem::Delete(m_pDevice);
        }
        m_pDevice = base::mem::New<CPackDeviceWin>(base::mem::E_ALLOC_APP, CStrId("packrom"),
                                                   CStrId((RootText() + "data.pack").c_str()));
        return m_pDevice;
    }
    std::string Read(const char* pName, int32_t* piCode) {
        IBuffer* pBuffer = nullptr;
        *piCode = m_pDevice->ReadFile(CStrId(pName), &pBuffer, false, nullptr, 4, 4);
        if (pBuffer == nullptr) return "<none>";
        // The size is passed along because an entry's bytes have no terminator and may contain
        // zeros. The caller owns the buffer, so the bytes are copied before it is deleted.
        std::string bytes(static_cast<const char*>(pBuffer->GetData()), pBuffer->GetSize());
        base::mem::Delete(pBuffer);
        return bytes;
    }
    CPackDeviceWin* m_pDevice = nullptr;
};

TEST_F(PackTest, TableLayoutAndEntryReads) {
    std::vector<uint8_t> image = SmallImage();
    // The first word leaves out its own four bytes: it holds 8 + 3096 = 3104, while the table ends
    // at 3108.
    EXPECT_EQ(8u + 1032u * 3, GetWord(image, 0));
    EXPECT_EQ(3u, GetWord(image, 8));
    // An entry is 1024 bytes of name, then a start and an end word, both counted from the
    // beginning of the pack file.
    EXPECT_EQ(12u + 1032u * 3, GetWord(image, 12 + 1024));  // first entry starts after the table

    CPackDeviceWin* pDevice = Device(image);
    EXPECT_FALSE(pDevice->IsMounted());
    ASSERT_TRUE(pDevice->Mount());
    EXPECT_TRUE(pDevice->IsMounted());
    int32_t iCode = -1;
    EXPECT_EQ("hello", Read("a.bin", &iCode));
    EXPECT_EQ(0, iCode);
    EXPECT_EQ("0123456789", Read("dir/b.dat", &iCode));
    EXPECT_EQ("", Read("empty", &iCode));
    EXPECT_EQ(0, iCode);
    EXPECT_EQ("<none>", Read("A.BIN", &iCode));  // keys are exact: letter case counts
    EXPECT_EQ(1, iCode);

    SFileInfo info;
    EXPECT_EQ(0, pDevice->GetInfo(CStrId("dir/b.dat"), info, base::file::E_FILEINFO_ALL));
    EXPECT_TRUE(info.m_bExists);
    EXPECT_EQ(10u, info.m_uSize);
    // All fields were asked for, yet only bit 1 comes back as valid. With a mask of 0 the next
    // call reports no valid field.
    EXPECT_EQ(1u, info.m_uValidFields);
    EXPECT_EQ(0, pDevice->GetInfo(CStrId("empty"), info, 0));
    EXPECT_EQ(0u, info.m_uValidFields);
    EXPECT_EQ(1, pDevice->GetInfo(CStrId("missing"), info, 1));
    EXPECT_FALSE(info.m_bExists);

    // A made-up address that is compared but not dereferenced. It shows that a failed ReadFile
    // does not write its out pointer, on which the Read helper depends.
    IBuffer* pUntouched = reinterpret_cast<IBuffer*>(0x10);
    EXPECT_EQ(1, pDevice->ReadFile(CStrId("missing"), &pUntouched, true, nullptr, 4, 4));
    EXPECT_EQ(reinterpret_cast<IBuffer*>(0x10), pUntouched);
    // Code 2 is a refusal and not a miss: it answers a null out pointer, and below it the release,
    // write and folder calls, even for an entry that exists.
    EXPECT_EQ(2, pDevice->ReadFile(CStrId("a.bin"), nullptr, true, nullptr, 4, 4));
    EXPECT_EQ(2, pDevice->ReleaseFile(CStrId("a.bin"), false));
    EXPECT_EQ(2, pDevice->WriteFile(CStrId("a.bin"), "x", 1));
    EXPECT_EQ(2, pDevice->FolderExists(CStrId("dir")));

    // Unmount, then mount again (twice): the same lookups.
    pDevice->Unmount();
    EXPECT_FALSE(pDevice->IsMounted());
    // An unmounted device answers as if the entry were missing, with code 1 and no code of its
    // own.
    EXPECT_EQ("<none>", Read("a.bin", &iCode));
    EXPECT_EQ(1, iCode);
    ASSERT_TRUE(pDevice->Mount());
    ASSERT_TRUE(pDevice->Mount());
    EXPECT_EQ("hello", Read("a.bin", &iCode));
}

TEST_F(PackTest, EmptyPackAndDuplicateKeys) {
    CPackWriter none;
    std::vector<uint8_t> image;
    ASSERT_TRUE(none.Build(&image));
    // Without entries just the 12 header bytes remain, and the first word is 8 + 0 * 1032. Such a
    // pack still mounts, and lookups in it miss.
    EXPECT_EQ(12u, image.size());
    EXPECT_EQ(8u, GetWord(image, 0));
    CPackDeviceWin* pDevice = Device(image);
    EXPECT_TRUE(pDevice->Mount());
    EXPECT_TRUE(pDevice->IsMounted());
    int32_t iCode = -1;
    Read("a.bin", &iCode);
    EXPECT_EQ(1, iCode);

    CPackWriter twice;
    twice.AddEntry("same", "first", 5);
    twice.AddEntry("same", "second", 6);
    std::string first, second;
    // The writer reports a repeated key when asked, but Build does not refuse it. The entry added
    // first answers to the name, so the bytes of the later one can't be reached by it.
    EXPECT_TRUE(twice.FindDuplicateKey(&first, &second));
    ASSERT_TRUE(twice.Build(&image));
    Device(image);
    // Goes through m_pDevice because the second Device call has deleted the object behind pDevice.
    ASSERT_TRUE(m_pDevice->Mount());
    EXPECT_EQ("first", Read("same", &iCode));
}

TEST_F(PackTest, MissingTruncatedOrCorruptPacksAreRefused) {
    CPackDeviceWin missing(CStrId("packrom"), CStrId((RootText() + "none.pack").c_str()));
    EXPECT_FALSE(missing.Mount());
    SFileInfo info;
    EXPECT_EQ(1, missing.GetInfo(CStrId("a.bin"), info, 1));
    // A folder or a FIFO in the pack's place is refused without blocking.
    std::filesystem::create_directories(m_root / "folder.pack");
    // Opening a FIFO for reading normally waits for a writer. None exists here, so a plain
    // blocking open would hang the test instead of failing it.
    ASSERT_EQ(0, ::mkfifo((RootText() + "fifo.pack").c_str(), 0600));
    for (const char* pName : {"folder.pack", "fifo.pack"}) {
        CPackDeviceWin other(CStrId("packrom"), CStrId((RootText() + pName).c_str()));
        EXPECT_FALSE(other.Mount()) << pName;
    }

    const std::vector<uint8_t> good = SmallImage();
    // The entries' bytes begin here, at 3108; with the 12-byte header it is the base for the cuts
    // and changed words below.
    const uint32_t uTable = 12 + 1032 * 3;
    std::vector<std::vector<uint8_t>> bad;
    // Cut inside the header words, inside names and offsets, and inside the entries' bytes.
    for (size_t cut :
         {size_t(0), size_t(3), size_t(4), size_t(8), size_t(11), size_t(12), size_t(12 + 500), size_t(12 + 1024 + 2),
          size_t(12 + 1032 * 2 + 1030), size_t(uTable - 1), size_t(uTable + 3), good.size() - 1}) {
        // Keeps the first cut bytes. A cut at 12 + 1024 + 2 ends halfway through the first start
        // word, while good.size() - 1 keeps the whole table and loses the last byte of
        // "dir/b.dat".
        bad.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    }
    // Starts from a fresh copy of the good image and changes one word, so a refusal can be put
    // down to that word.
    auto corrupt = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> image = good;
        tools::PutWord(&image, at, value);
        bad.push_back(image);
    };
    corrupt(0, 0xFFFFFFF0u);          // a table size far past the file
    corrupt(0, 8 + 1032);             // a table too small for its count
    // This count times 1032 does not fit in 32 bits, so a size worked out in that width would
    // wrap.
    corrupt(8, 0x7FFFFFFFu);          // a count far past the file
    corrupt(8, 4);                    // one entry more than the table holds
    corrupt(12 + 1028, 0xFFFFFFFFu);  // an end past the file
    // "a.bin" still ends at uTable + 5, so end minus start would be -1, a huge length once
    // unsigned.
    corrupt(12 + 1024, uTable + 6);   // a start after its end
    std::vector<uint8_t> unterminated = good;
    // Fills the whole name field and leaves no zero to end it. A search for the terminator would
    // run on into the offsets.
    std::memset(unterminated.data() + 12, 'n', 1024);
    bad.push_back(unterminated);

    // The case numbers follow the order of the pushes: 0 to 11 are the cuts, 12 to 17 the changed
    // words and 18 the unterminated name.
    for (size_t i = 0; i < bad.size(); ++i) {
        CPackDeviceWin* pDevice = Device(bad[i]);
        EXPECT_FALSE(pDevice->Mount()) << "case " << i;
        EXPECT_FALSE(pDevice->IsMounted()) << "case " << i;
        int32_t iCode = -1;
        // In some cases, such as the cut of one last byte, the entry for "a.bin" is itself intact.
        // Finding it would mean that a refused pack had left part of its table behind.
        EXPECT_EQ("<none>", Read("a.bin", &iCode)) << "case " << i;
        EXPECT_EQ(1, iCode) << "case " << i;
        EXPECT_EQ(nullptr, pDevice->OpenStream(CStrId("a.bin"))) << "case " << i;
    }
}

TEST_F(PackTest, TocParsesFromABuffer) {
    std::vector<uint8_t> image = SmallImage();
    // The table can be parsed without a device or a file. Here the buffer holds the whole image,
    // so the entries also end inside it.
    base::file::CAutoManagedBuffer buffer(static_cast<uint32_t>(image.size()), nullptr, 4, 4);
    std::memcpy(buffer.GetData(), image.data(), image.size());
    CPackToc toc;
    ASSERT_TRUE(toc.Load(buffer));
    EXPECT_TRUE(toc.m_bLoaded);
    EXPECT_EQ(3, toc.m_entries.GetCount());
    // Find takes the CRC of a name and not its text. The entry starts at 3108 + 5 = 3113, because
    // the empty one before it takes no room.
    const CPackToc::SEntry* pEntry = toc.Find(CStrId("dir/b.dat").GetCrc());
    ASSERT_NE(nullptr, pEntry);
    EXPECT_EQ(12u + 1032 * 3 + 5, pEntry->m_uOffset);
    EXPECT_EQ(10u, pEntry->m_uSize);
    EXPECT_EQ(nullptr, toc.Find(CStrId("nothing").GetCrc()));
    // The same table against a file too short for its entries fails and leaves nothing.
    EXPECT_FALSE(toc.Load(buffer, 12 + 1032 * 3 + 6));
    EXPECT_FALSE(toc.m_bLoaded);
    EXPECT_EQ(0, toc.m_entries.GetCount());
    ASSERT_TRUE(toc.Load(buffer));
    toc.Clear();
    EXPECT_FALSE(toc.m_bLoaded);
}

TEST_F(PackTest, StreamOperations) {
    CPackWriter writer;
    // The two entries lie back to back, 8 bytes and then 3, and the pack ends right after the "z".
    // The reads below depend on this.
    writer.AddEntry("first.ogg", "ABCDEFGH", 8);
    writer.AddEntry("last.ogg", "xyz", 3);
    std::vector<uint8_t> image;
    ASSERT_TRUE(writer.Build(&image));
    CPackDeviceWin* pDevice = Device(image);
    ASSERT_TRUE(pDevice->Mount());
    EXPECT_EQ(nullptr, pDevice->OpenStream(CStrId("missing.ogg")));

    CPackDeviceWin::SStream* pStream = pDevice->OpenStream(CStrId("first.ogg"));
    ASSERT_NE(nullptr, pStream);
    char acOut[16] = {};
    uint32_t uRead = 99;
    EXPECT_EQ(0, pDevice->ReadStream(pStream, 3, acOut, &uRead));
    EXPECT_EQ(3u, uRead);
    EXPECT_EQ(std::string("ABC"), std::string(acOut, 3));
    // Not clipped to the entry: the bytes that follow it in the pack come along.
    EXPECT_EQ(0, pDevice->ReadStream(pStream, 7, acOut, &uRead));
    // The position is now 10, two past the entry's 8 bytes. A caller that wants to stay inside the
    // entry has to limit the count itself.
    EXPECT_EQ(std::string("DEFGHxy"), std::string(acOut, 7));
    // More than the pack file has left: 5, position and count unchanged.
    uRead = 99;
    // One byte, "z", is left at position 10, so a request for two fails as a whole instead of
    // giving a short read.
    EXPECT_EQ(5, pDevice->ReadStream(pStream, 2, acOut, &uRead));
    EXPECT_EQ(99u, uRead);
    EXPECT_EQ(10u, pStream->m_uPosition);
    pDevice->SeekStream(pStream, 1000);
    // Seeking stops at the entry's size, unlike reading, which has just gone past it.
    EXPECT_EQ(8u, pStream->m_uPosition);
    pDevice->SeekStream(pStream, 2);
    EXPECT_EQ(0, pDevice->ReadStream(pStream, 1, acOut, &uRead));
    EXPECT_EQ('C', acOut[0]);
    EXPECT_EQ(4, pDevice->ReadStream(nullptr, 1, acOut, &uRead));
    pDevice->Unmount();
    EXPECT_EQ(4, pDevice->ReadStream(pStream, 1, acOut, &uRead));  // no file: no read through a stale handle
    // The stream object outlives the mount, so it still has to be closed after Unmount.
    pDevice->CloseStream(pStream);
}

TEST_F(PackTest, ReadersOnSeveralThreadsShareTheHandle) {
    CPackWriter writer;
    // Each entry repeats its own letter, so bytes read from the other entry's place in the file
    // show up in the comparison.
    std::string big(4096, 'b'), other(3000, 'o');
    writer.AddEntry("big", big.data(), big.size());
    writer.AddEntry("other", other.data(), other.size());
    std::vector<uint8_t> image;
    ASSERT_TRUE(writer.Build(&image));
    CPackDeviceWin* pDevice = Device(image);
    ASSERT_TRUE(pDevice->Mount());
    // Each thread has its own counter, so the increments need no lock. The values are read after
    // the joins.
    int aBad[3] = {};
    auto reader = [&](const char* pName, const std::string& expected, int* piBad) {
        for (int i = 0; i < 150; ++i) {
            IBuffer* pBuffer = nullptr;
            if (pDevice->ReadFile(CStrId(pName), &pBuffer, true, nullptr, 4, 4) != 0) {
                ++*piBad;
                continue;
            }
            if (std::string(static_cast<const char*>(pBuffer->GetData()), pBuffer->GetSize()) != expected) ++*piBad;
            base::mem::Delete(pBuffer);
        }
    };
    auto streamer = [&](int* piBad) {
        // The stream holds its own position, while the mounted device is shared with both readers.
        CPackDeviceWin::SStream* pStream = pDevice->OpenStream(CStrId("other"));
        char acChunk[100];
        uint32_t uRead = 0;
        for (int i = 0; i < 300; ++i) {
            // The offsets run from 0 to 2800, so a read of 100 bytes ends by 2900, inside the 3000
            // bytes of "other".
            pDevice->SeekStream(pStream, static_cast<uint32_t>(i % 29) * 100);
            if (pDevice->ReadStream(pStream, 100, acChunk, &uRead) != 0 ||
                std::string(acChunk, 100) != other.substr(0, 100)) {
                ++*piBad;
            }
        }
        pDevice->CloseStream(pStream);
    };
    std::thread a(reader, "big", big, &aBad[0]);
    std::thread b(reader, "other", other, &aBad[1]);
    std::thread c(streamer, &aBad[2]);
    // The lambdas hold references to locals of this test, so the threads must end before it
    // returns.
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(0, aBad[0]);
    EXPECT_EQ(0, aBad[1]);
    EXPECT_EQ(0, aBad[2]);
}

TEST_F(PackTest, ToolBuiltPackReadsThroughTheFileManager) {
    // A folder of sources, one of them a record file written by the stream.
    CRntFile record(4);
    float afPosition[3] = {1.0f, 2.0f, 3.0f};
    record.WriteFormat("sifv", "RoomA_Gate1", 42, 0.75, afPosition);
    std::filesystem::create_directories(m_base / "src" / "maps" / "levels");
    // The unnamed stream is destroyed at the end of the statement. That flushes and closes the
    // file before AddFolder reads it.
    std::ofstream(m_base / "src" / "maps" / "levels" / "gate.bqvel", std::ios::binary)
        .write(reinterpret_cast<const char*>(record.GetData()), record.GetSize());
    std::ofstream(m_base / "src" / "readme.txt") << "text";
    CPackWriter writer;
    ASSERT_TRUE(writer.AddFolder((m_base / "src").string())) << writer.GetError();
    ASSERT_EQ(2u, writer.GetCount());
    ASSERT_TRUE(writer.Write(RootText() + "data.pack")) << writer.GetError();

    CFileManager* pManager = CFileManager::GetInstance();
    // Kept out of m_pDevice, so TearDown does not unmount or delete a device that was handed to
    // the manager.
    CPackDeviceWin* pPack = base::mem::New<CPackDeviceWin>(base::mem::E_ALLOC_APP, CStrId("packrom"),
                                                           CStrId((RootText() + "data.pack").c_str()));
    pManager->AddDevice(pPack->GetName(), pPack);
    // Paths without a device name, such as the one opened for copy below, are read from this
    // device.
    pManager->SetDefaultReadDevice(CStrId("packrom"));
    pManager->MountAll();
    ASSERT_TRUE(pPack->IsMounted());
    EXPECT_TRUE(pManager->FileExists(CPath("packrom:readme.txt")));

    CRntFile file(4);
    ASSERT_TRUE(file.Open(CPath("packrom:maps/levels/gate.bqvel"), base::global::CRntString("rb")));
    EXPECT_TRUE(file.IsReadOnly());
    char acName[CRntFile::kTextFieldSize] = {};
    int32_t iValue = 0;
    float fValue = 0.0f, afRead[3] = {};
    int32_t iOptional = -5;
    // The text takes 11 characters and a zero, then come 4 bytes for the int, 4 for the float and
    // 12 for the vector. The last "i" finds no data and adds nothing to the count.
    EXPECT_EQ(12u + 4 + 4 + 12, file.ReadFormat("sifvi", acName, &iValue, &fValue, afRead, &iOptional));
    EXPECT_STREQ("RoomA_Gate1", acName);
    EXPECT_EQ(42, iValue);
    EXPECT_EQ(0.75f, fValue);
    EXPECT_EQ(3.0f, afRead[2]);
    EXPECT_EQ(-5, iOptional);  // past the end: the caller's value stays

    // A writable open copies the entry; a missing one leaves the stream as it was.
    CRntFile copy(4);
    ASSERT_TRUE(copy.Open(CPath("maps/levels/gate.bqvel"), base::global::CRntString("r+wb")));
    EXPECT_FALSE(copy.IsReadOnly());
    EXPECT_EQ(record.GetSize(), copy.GetSize());
    EXPECT_EQ(4u, copy.WriteFormat("i", 7));
    CRntFile untouched(4);
    untouched.WriteBytes("ab", 2);
    EXPECT_FALSE(untouched.Open(CPath("packrom:missing.bin"), base::global::CRntString("rb")));
    EXPECT_EQ(2u, untouched.GetSize());
    // A read-only stream shares the loaded buffer and is never written.
    EXPECT_EQ(0u, file.WriteFormat("i", 1));
    // The stream gives up its shared buffer before the devices are removed.
    file.Close();
    EXPECT_EQ(nullptr, file.GetData());

    pManager->RemoveAllDevices();
    CFileManager::DestroyInstance();
}

}  // namespace
