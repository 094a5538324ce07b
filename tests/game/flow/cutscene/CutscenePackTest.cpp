// The cutscene's pack: mounted once and counted per cutscene, marked in use
// while the cutscene plays, left alone while the director plays, and its
// discardable package listed with the file cacher.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/file/FileManager.h"
#include "base/mem/Memory.h"
#include "base/packages/Pack.h"
#include "base/packages/PackLoader.h"
#include "base/packages/PackManagerDevice.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "game/flow/director/CutsceneDirector.h"
#include "game/flow/filecacher/FileCacher.h"
#include "tests/game/flow/cutscene/CutsceneWorld.h"
#include "tools/pkg/PkgWriter.h"

using base::global::CRntString;
using base::global::CStrId;

namespace {

// Builds a real one-entry package, feeds its bytes to the fixture's files under kPack and starts
// the pack loader on a device over "rom", so that loading the cutscene at kPath mounts the pack.
// The tests then follow the pack's reference count and releasable flag through Load, Start, End
// and deletion. The loader is a singleton working on the fixture's device, so it has to go before
// the device does.
constexpr const char* kPath = "cutscenes/introa/takes/01/introa01.bqvcu";
constexpr const char* kPack = "packs/cutscenes/introa.pkg";

class CutscenePackTest : public CutsceneWorld {
protected:
    void SetUp() override {
        CutsceneWorld::SetUp();
        const std::filesystem::path temp = std::filesystem::temp_directory_path() / "cutscene_pack_test.pkg";
        tools::pkg::CPkgWriter writer;
        ASSERT_TRUE(writer.AddEntry("introa.txt", "take", 4));
        ASSERT_TRUE(writer.Write(temp.string()));
        // Binary mode matters: text mode could translate line-end bytes on some platforms and
        // corrupt the package.
        std::ifstream in(temp, std::ios::binary);
        m_Files.Put(kPack,
                    std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        std::filesystem::remove(temp);
        base::file::IDevice* pRom = base::file::CFileManager::GetInstance()->GetDevice(CStrId("rom"));
        ASSERT_NE(pRom, nullptr);
        m_pPacks = base::mem::New<base::packages::CPackManagerDevice>(base::mem::E_ALLOC_APP, CStrId("packs"), pRom);
        ASSERT_TRUE(base::packages::CPackLoader::GetInstance()->Start(m_pPacks));
        // Only this path is checked, in the id's pack list, so a single byte will do as content.
        m_Files.Put("packs/discardables/cutscenes/introa_dsc.pkg", std::vector<uint8_t>{0});
        PutCutsceneText(kPath, "action Take\ncamera \"\"\nlightfile \"\"\n");
    }
    void TearDown() override {
        CutsceneWorld::TearDown();  // deletes the cutscenes, which release their pack
        base::packages::CPackLoader::DestroyInstance();
        base::mem::Delete(m_pPacks);
    }
    // Looked up afresh on each call; the exact counts expected below show that the lookup itself
    // adds no reference.
    base::packages::CPack* Pack() const { return m_pPacks->FindPack(CStrId(kPack)); }

    // Owned by the fixture: the loader is only handed the pointer, and TearDown deletes the device
    // after destroying the loader.
    base::packages::CPackManagerDevice* m_pPacks = nullptr;
};

TEST_F(CutscenePackTest, EachCutsceneHoldsOneReferenceAndMarksThePackInUseWhilePlaying) {
    CCutscene* p = Load(kPath);
    ASSERT_NE(Pack(), nullptr);
    EXPECT_EQ(Pack()->GetRefCount(), 1);
    EXPECT_TRUE(Pack()->IsReleasable());
    CCutscene* q = Load(kPath);
    EXPECT_EQ(Pack()->GetRefCount(), 2);
    // The take has no actor and so no main action, which makes it count as ended straight after
    // Start. The in-use mark still lasts until End is called.
    p->Start();
    EXPECT_FALSE(Pack()->IsReleasable());
    p->End();
    EXPECT_TRUE(Pack()->IsReleasable());
    // q was loaded last, so it is the back entry. Taking it off the list keeps TearDown from
    // deleting it a second time.
    m_Cutscenes.pop_back();
    base::mem::Delete(q);
    EXPECT_EQ(Pack()->GetRefCount(), 1);
    // The discardable package goes with the file cacher's group-1 id of the path.
    const CFileCacher::TIdInfo* pId = CFileCacher::GetInstance()->FindId(CRntString(kPath));
    ASSERT_NE(pId, nullptr);
    EXPECT_EQ(pId->m_iGroup, 1);
    ASSERT_EQ(pId->m_Packs.GetCount(), 1u);
    EXPECT_EQ(std::string(pId->m_Packs[0].CStr()), "packs/discardables/cutscenes/introa_dsc.pkg");
}

TEST_F(CutscenePackTest, AMountedPackGainsNoReferenceWhileTheLoaderShutsDown) {
    Load(kPath);
    ASSERT_NE(Pack(), nullptr);
    ASSERT_EQ(Pack()->GetRefCount(), 1);
    base::packages::CPackLoader::GetInstance()->Stop();
    ASSERT_TRUE(base::packages::CPackLoader::GetInstance()->IsShuttingDown());
    // The pack is still mounted and can be found, yet this second cutscene takes no reference, so
    // the count stays at 1.
    Load(kPath);
    EXPECT_EQ(Pack()->GetRefCount(), 1);
    ASSERT_TRUE(base::packages::CPackLoader::GetInstance()->Start(m_pPacks));
    EXPECT_FALSE(base::packages::CPackLoader::GetInstance()->IsShuttingDown());
    Load(kPath);
    // Three cutscenes are loaded but only the first and third hold a reference: 1, still 1 during
    // the shutdown, then 2.
    EXPECT_EQ(Pack()->GetRefCount(), 2);
}

TEST_F(CutscenePackTest, WhileTheDirectorPlaysThePackIsLeftToIt) {
    CCutscene* p = Load(kPath);
    ASSERT_NE(Pack(), nullptr);
    // A director playing one stage (its cutscene missing).
    CCutsceneDirector* pDirector = CCutsceneDirector::GetInstance();
    ASSERT_TRUE(pDirector->SetNumStages(1));
    pDirector->SetStageCfg(0, CRntString(""), CRntString("cutscenes/none/takes/01/none01.bqvcu"), CRntString(""),
                           CRntString("LevelA"), CRntString("RoomA"));
    // Prepare and Play are each followed by an Update before the playing state is checked.
    pDirector->Prepare();
    pDirector->Update();
    pDirector->Play();
    pDirector->Update();
    ASSERT_TRUE(pDirector->IsPlaying());
    CCutscene* q = Load(kPath);
    EXPECT_EQ(Pack()->GetRefCount(), 1);
    q->Start();
    // Unlike a start without the director, this one leaves the pack releasable.
    EXPECT_TRUE(Pack()->IsReleasable());
    m_Cutscenes.pop_back();
    base::mem::Delete(q);
    // q took no reference, so deleting it must not drop the one p holds.
    EXPECT_EQ(Pack()->GetRefCount(), 1);
    CCutsceneDirector::DestroyInstance();
    CCutscenePlayer::DestroyInstance();
    (void)p;
}

}  // namespace
