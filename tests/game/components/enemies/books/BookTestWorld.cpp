/*
 * Builds a running game around one flying book and drives its state directly, without updating the
 * whole world. Setup creates the manager, scenario, player, zone, definitions and classes in that
 * order, since each step uses earlier ones. A book is then assembled component by component, its
 * AI is added last, and its chase state is made current and handed to the test. The test steps
 * that state with the published game time and reads the outcome from the player, the allies or the
 * recorded effects. The fixture keeps ownership of the effects and of two classes, which must
 * outlive the entities using them.
 */
#include "tests/game/components/enemies/books/BookTestWorld.h"

#include "base/file/RntFile.h"
#include "base/global/GameTime.h"
#include "base/mem/Memory.h"
#include "game/components/ai/component/AIComponent.h"
#include "game/components/ai/navigation/AINavigationComponent.h"
#include "game/components/camera/input/InputComponent.h"
#include "game/components/combat/enemy/AIAttackComponent.h"
#include "game/components/combat/level/CombatZoneComponent.h"
#include "game/components/combat/magic/MagicComponent.h"
#include "game/components/enemies/books/AIFlyingBookChaseState.h"
#include "game/components/life/EnemyLifeComponent.h"
#include "game/components/life/PlayerLifeComponent.h"
#include "game/components/movement/animation/AnimationComponent.h"
#include "game/components/movement/enemies/EnemyMovement.h"
#include "game/components/movement/model/ModelUpdaterComponent.h"
#include "game/core/state/StateMachine.h"
#include "game/flow/GameManager.h"
#include "game/world/charclass/CharClass.h"
#include "game/world/charclass/CharClassManager.h"
#include "game/world/fx/FXComponent.h"
#include "game/world/scenario/CollisionFile.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/WorldStartup.h"
#include "game/world/teams/TeamManager.h"
#include "tests/support/ai/TestEnemyDefinition.h"
#include "tests/support/charclass/ClassFromSource.h"
#include "tests/support/life/TestLife.h"
#include "tools/level/CollisionSource.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

// Long looping actions, so each stays until the next request.
const char* const kBookClass = R"(
class FlyingBookA
anim relax 600 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim attackinvoke 600 "" 1 1 0 0 0.1 0 0 "" DEFAULT
anim attackprotectinit 600 "" 1 1 0 0 0.1 0 0 "" DEFAULT
anim attackberserkinit 600 "" 1 1 0 0 0.1 0 0 "" DEFAULT
anim attackdrainlifeinit 600 "" 1 1 0 0 0.1 0 0 "" DEFAULT
anim attackdrainlifeloop 600 "" 1 1 0 0 0.1 0 0 "" DEFAULT
anim attackdrainmagicinit 600 "" 1 1 0 0 0.1 0 0 "" DEFAULT
anim attackdrainmagicloop 600 "" 1 1 0 0 0.1 0 0 "" DEFAULT
anim impact 600 "" 2 1 0 0 0.1 0 0 "" DEFAULT
anim dodge 600 "" 2 1 0 0 0.1 0 0 "" DEFAULT
anim dodgefront 600 "" 2 1 0 0 0.1 0 0 "" DEFAULT
anim spawn_later 600 "" 2 1 0 0 0.1 0 0 "" DEFAULT
)";

// Besides idling, an ally has a grab action, so a test can put it into something other than its
// resting state through Play.
const char* const kAllyClass = R"(
class Grunt
anim relax 600 "" 0 1 0 0 0.1 0 0 "" DEFAULT
anim grab 600 "" 1 1 0 0 0.1 0 0 "" DEFAULT
)";

// This class lists its components in the source itself, unlike the other two, whose entities get
// theirs from the helpers below. A summoned entity is made by the game, so no helper is there to
// equip it.
const char* const kImpClass = R"(
class Imp
component MOVEMENT CMovementComponent 10 0
component MODELUPDATER CModelUpdaterComponent 10 0
component LIFE CEnemyLifeComponent 10 0
)";

// Every book receives its own effect object under each of these ten names, so a lookup by name
// works whichever definition the book uses.
const char* const kEffects[] = {"lifebook",  "magicbook",  "invokebook", "berserkerbook", "protectivebook",
                                "lifeleech", "magicleech", "invoke",     "berserker",     "protective"};

}  // namespace

void BookWorld::SetUp() {
    // The clock is published before anything is created, so that no component starts from a time
    // left by an earlier test. Step continues from the same value, 100.
    base::global::PublishGameTime(m_fNow);
    m_pManager = CGameManager::GetInstance();
    m_pManager->Init();
    StartWorld();
    m_pScenario = base::mem::New<CScenario>(base::mem::E_ALLOC_LOGIC, CRntString("LevelA"), CRntString("RoomA"));
    m_pManager->SetScenario(m_pScenario);
    m_pPlayer = Make("Hero", 0.0f);
    m_pPlayer->SetRadius(50.0f);
    Add<CInputComponent>(m_pPlayer, "INPUT");
    m_pPlayerLife = Add<CPlayerLifeComponent>(m_pPlayer, "LIFE");
    m_pPlayerLife->SetMaxLife(100.0f);
    // Life at 60 and magic at 40, both of 100, leave room to move in either direction, so a drain
    // or a gain is not hidden by a limit.
    m_pPlayerLife->SetCurrentLifeDirect(60.0f);
    m_pPlayerLife->SetLifeState(CLifeComponent::E_LIFE_ALIVE, nullptr);
    m_pPlayerMagic = Add<CMagicComponent>(m_pPlayer, "MAGIC");
    m_pPlayerMagic->SetMaxEnergy(100.0f);
    m_pPlayerMagic->SetEnergy(40.0f, false);
    m_pZone = Make("ZoneA", 0.0f);
    m_pZoneComponent = Add<CCombatZoneComponent>(m_pZone, "COMBATZONE");
    base::file::CRntFile params;
    // The format needs one letter for each value written, here nine floats; the zone reads its
    // parameters back from this buffer.
    params.WriteFormat("fffffffff", 4000.0f, 4000.0f, 4000.0f, 4000.0f, 4000.0f, 4000.0f, 4000.0f, 4000.0f, 4000.0f);
    m_pZoneComponent->SetScenarioParams(params);
    m_pZoneComponent->OnEnterScenario(m_pScenario);

    CTeamManager& team = *CTeamManager::GetInstance();
    ASSERT_TRUE(team.GetEnemyDefinition(CRntString("CEnemyDef_FlyingBook"), CRntString("BookDef")));
    ASSERT_TRUE(team.GetEnemyDefinition(CRntString("CEnemyDef_FlyingBookProtective"), CRntString("ProtectiveDef")));
    ASSERT_TRUE(team.GetEnemyDefinition(CRntString("CEnemyDef_FlyingBookBerserker"), CRntString("BerserkerDef")));
    test_support::RegisterTestDefinition("GruntDef");
    // The order of this list fixes the indices used elsewhere: 0 is the book, 1 the ally and 2 the
    // summonable class.
    for (const char* szSource : {kBookClass, kAllyClass, kImpClass}) {
        CCharClass* pClass = test_support::LoadClassSource(szSource);
        ASSERT_NE(pClass, nullptr);
        m_Classes.push_back(pClass);
    }
    // Until registration succeeds the class stays in the list, so if this assertion ends the setup
    // early, the teardown still deletes it. Once registered it must leave the list, or it would be
    // deleted twice.
    ASSERT_TRUE(CCharClassManager::GetInstance()->RegisterCharClass(CRntString("Imp"), m_Classes[2]));
    m_Classes.pop_back();  // the manager owns it
    m_pManager->AddRandomSpawneableCharClass(CRntString("Imp"));
}

void BookWorld::TearDown() {
    // The spawn list is emptied while the manager still exists. The world and both managers
    // follow, and the classes kept by the fixture are deleted after them, when no entity refers to
    // them any more.
    m_pManager->ResetRandomSpawneableCharClasses();
    StopWorld();
    CGameManager::DestroyInstance();
    CCharClassManager::DestroyInstance();
    for (CCharClass* pClass : m_Classes) base::mem::Delete(pClass);
    base::global::PublishGameTime(0.0f);
}

CEntity* BookWorld::Make(const char* szName, float fX) {
    CEntity* pEntity = m_pManager->CreateEntity(szName, true);
    pEntity->StorePosition(CVector3D(fX, 0.0f, 0.0f));
    return pEntity;
}

CTypedObject* BookWorld::MakeBook(const char* szName, float fX, const char* szDefinition) {
    CEntity* pBook = Make(szName, fX);
    pBook->SetRadius(50.0f);
    pBook->SetCharClass(m_Classes[0], CRntString("FlyingBookA"));
    CTestLife* pLife = Add<CTestLife>(pBook, "LIFE");
    pLife->ForceLife(100.0f, 100.0f);
    pLife->ForceState(CLifeComponent::E_LIFE_ALIVE);
    auto* pAnimation = Add<CAnimationComponent>(pBook, "ANIMATION");
    pAnimation->PopulateActions("DEFAULT");
    pAnimation->SetDefaultLoop(CRntString("relax"));
    pAnimation->SetAction(CRntString("relax"), true, false, false);
    Add<CAIAttackComponent>(pBook, "ATTACK");
    Add<CEnemyMovement>(pBook, "MOVEMENT");
    Add<CModelUpdaterComponent>(pBook, "MODELUPDATER");
    Add<CAINavigationComponent>(pBook, "AINAVIGATION");
    auto* pEffects = Add<CFXComponent>(pBook, "FX");
    for (const char* szEffect : kEffects) {
        // The id comes from the number of effects made so far, so it stays unique across books:
        // the first book takes offsets 0 to 9 and a second one starts at 10.
        m_Effects.push_back(std::make_unique<CBookTestEffect>(0xFFFF0200u + static_cast<uint32_t>(m_Effects.size())));
        // The component gets a plain pointer while the fixture keeps ownership. Because the list
        // holds pointers to the effects, it can grow for another book without moving those already
        // handed out.
        pEffects->SetNamedEffect(szEffect, m_Effects.back().get());
    }
    // The AI is added after the other components, and its siblings are bound once the zone is
    // known, so everything it looks up is already there.
    CAIComponent* pAI = test_support::AddTestAI(pBook, szDefinition);
    EXPECT_NE(pAI, nullptr);
    if (pAI == nullptr) return nullptr;
    pAI->BindCombatZone(m_pZoneComponent);
    pAI->BindSiblings();
    // The latest book replaces the earlier one here, so after a second call Effect looks at the
    // new book.
    m_pBook = pBook;
    m_pBookAI = pAI;
    CEnemyDefinition* pDefinition = pAI->GetEnemyDefinition();
    // The definition names its own chase state, so the same code serves all three book
    // definitions. If the state machine lacks that state, a failure is recorded and null is
    // returned.
    auto* pElement = pAI->GetStateMachine()->GetStates().Find(pDefinition->m_sChaseStateClass);
    EXPECT_NE(pElement, nullptr);
    if (pElement == nullptr) return nullptr;
    auto* pState = static_cast<CBaseState*>(pElement->GetValue());
    pAI->GetStateMachine()->ChangeState(pState);
    // The state is entered before it is returned, so the test receives it already running. Book
    // casts the result without a check, so its type argument has to match the definition's chase
    // state.
    return pState;
}

CEntity* BookWorld::Ally(const char* szName, float fX) {
    CEntity* pAlly = Make(szName, fX);
    pAlly->SetCharClass(m_Classes[1], CRntString("Grunt"));
    auto* pLife = Add<CEnemyLifeComponent>(pAlly, "LIFE");
    pLife->SetMaxLife(100.0f);
    pLife->SetCurrentLifeDirect(100.0f);
    auto* pAnimation = Add<CAnimationComponent>(pAlly, "ANIMATION");
    pAnimation->PopulateActions("DEFAULT");
    pAnimation->SetAction(CRntString("relax"), true, false, false);
    Add<CAIAttackComponent>(pAlly, "ATTACK");
    Add<CModelUpdaterComponent>(pAlly, "MODELUPDATER");
    // The ally joins the team once it is complete, so whoever goes through the members finds its
    // life, action and attack component in place.
    CTeamManager::GetInstance()->AddMember(pAlly);
    return pAlly;
}

void BookWorld::LoadCollision(const std::string& sSource) {
    tools::level::SCollisionSource parsed;
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(tools::level::ParseCollisionSource(sSource, &parsed, &error)) << error;
    ASSERT_TRUE(tools::level::WriteCollisionFile(parsed, &bytes, &error)) << error;
    base::file::CRntFile file(base::mem::E_ALLOC_LOGIC);
    file.WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Writing leaves the position at the end of the data, so the file is rewound before it is read
    // back as a collision file.
    file.Seek(0, 0);
    ASSERT_TRUE(ReadCollisionData(file, m_pScenario->GetPolygons(), m_pScenario));
    // The nodes are built from the polygons just read, so this has to follow the load.
    m_pScenario->BuildSpatialNodes();
}

void BookWorld::FillTeamTo(int32_t iCount) {
    CTeamManager& team = *CTeamManager::GetInstance();
    // The count is read again on every pass and includes members already there: with two present
    // and a target of four, Member0 is added at -3000 and Member1 at -3010. A team already at the
    // target is left alone. Numbering restarts at 0 with each call.
    for (int i = 0; static_cast<int32_t>(team.GetMembers().GetCount()) < iCount; ++i) {
        const std::string sName = "Member" + std::to_string(i);
        team.AddMember(Make(sName.c_str(), -3000.0f - 10.0f * static_cast<float>(i)));
    }
}

CBookTestEffect* BookWorld::Effect(const char* szName) const {
    // A book must have been made first, since the lookup goes through the last one. The cast holds
    // because the fixture fills the component with its own test effects.
    const auto* pEffects = m_pBook->GetComponent<CFXComponent>(CRntString("FX"));
    return static_cast<CBookTestEffect*>(pEffects->FindEffect(szName));
}

std::string BookWorld::ActionOf(const CEntity* pEntity) {
    return CAnimationComponent::Of(pEntity)->GetCurrentActionName().CStr();
}

void BookWorld::Play(CEntity* pEntity, const char* szAction) {
    // The action has to be among those of the entity's class. It is requested with the same flags
    // as the relax action at creation.
    CAnimationComponent::Of(pEntity)->SetAction(CRntString(szAction), true, false, false);
}
