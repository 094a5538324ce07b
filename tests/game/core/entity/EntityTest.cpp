// The entity's structure: construction values, the sorted component list and
// the key hash, typed lookups, messages to one or all, the cached component
// references, the weak-reference target, containers and the script forwards.
#include "game/components/combat/level/CombatZoneComponent.h"
#include "game/components/combat/level/GripPointComponent.h"
#include "game/components/objects/smartobjects/SmartObjectComponent.h"
#include "game/components/objects/startpoint/StartPointComponent.h"
#include "game/core/entity/Entity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/global/WeakPtr.h"
#include "base/log/Assert.h"
#include "base/log/LogCapture.h"
#include "base/mem/Memory.h"
#include "game/components/movement/motion/MovementComponent.h"
#include "game/components/movement/player/PlayerMovement.h"
#include "game/core/entity/SComponentMessage.h"
#include "tests/game/core/entity/EntityTestTypes.h"

using base::global::CRntString;
using base::global::CWeakPtr;
using namespace entity_test;

namespace {

// An entity that can drop a component the way the removal queue later does.
class CTestEntity : public CEntity {
public:
    CTestEntity() : CEntity(CRntString("Hero")) {}
    // Unlinks the component from the list and its own element of the hash, and deletes it.
    void DropComponent(CComponent* pComponent) {
        // The walk stops at the first match, because after RemoveNode the loop's own step would
        // read m_pNext from a node that has left the list.
        for (auto* pNode = m_Components.GetHead(); pNode != nullptr; pNode = pNode->m_pNext) {
            if (pNode->m_value == pComponent) {
                m_Components.RemoveNode(pNode);
                break;
            }
        }
        // The hash takes the component, not its key: two components may share a key, and only this
        // one's element must go.
        RemoveFromComponentHash(pComponent);
        // Deletion comes last. While the list or the hash still held the pointer, a later walk, a
        // lookup or the entity's own destructor would reach freed memory.
        base::mem::Destroy(pComponent, true);
    }
};

// A probe whose destructor looks its sibling up by key and records what it found.
class CPeekingProbe : public CProbeComponent {
public:
    explicit CPeekingProbe(const char* pSibling) : m_pSibling(pSibling) {}
    // This body runs before the base destructor, so the key and the owner can still be read, and
    // the "sees" record lands ahead of the base class's "destroyed" record.
    ~CPeekingProbe() override {
        // The lookup goes through the owner, so the owning entity must still be able to answer
        // while it is deleting its components.
        CComponent* pSibling = GetOwner()->GetComponentByName(m_pSibling);
        Events().push_back(std::string(m_sKey.CStr()) + " sees " +
                           (pSibling != nullptr ? pSibling->GetKey().CStr() : "nothing"));
    }

private:
    // The pointer is kept without copying the text, so the text must outlive the probe; the test
    // passes string literals.
    const char* m_pSibling;
};

// The keys of the components in list order.
std::vector<std::string> Order(const CEntity& entity) {
    std::vector<std::string> keys;
    for (CComponent* pComponent : entity.GetComponents()) keys.push_back(pComponent->GetKey().CStr());
    return keys;
}

class EntityStructure : public ::testing::Test {
protected:
    // The event log is shared between tests, and probes still write to it when a test's entity
    // dies at the end of its body. Clearing here keeps those records out of the next test.
    void SetUp() override { Events().clear(); }
};

TEST_F(EntityStructure, NewEntityHasTheConstructionValues) {
    CEntity entity(CRntString("Hero"));
    EXPECT_STREQ(entity.GetName().GetText(), "Hero");
    EXPECT_EQ(entity.GetScenarioMask(), 5);
    EXPECT_FALSE(entity.IsFrozen());
    EXPECT_EQ(entity.GetComponents().GetCount(), 0);
    EXPECT_EQ(entity.GetComponentHash().GetCount(), 0);
    EXPECT_EQ(entity.GetComponentHash().GetBucketCount(), CEntity::kComponentHashBuckets);
    EXPECT_TRUE(entity.GetComponentHash().IsCaseSensitive());
    EXPECT_EQ(entity.GetCharClass<CTypedObject>(), nullptr);
    EXPECT_EQ(entity.GetCharClassName(), nullptr);
    EXPECT_EQ(entity.GetScenario(), nullptr);
    EXPECT_EQ(entity.GetPosition().x, 0.0f);
    EXPECT_EQ(entity.GetRadius(), 0.0f);
    EXPECT_EQ(entity.GetDimensions().z, 0.0f);
    EXPECT_EQ(entity.GetScale(), 1.0f);
    // The id of a new entity holds a text of length 0, which is a different state from holding no
    // text at all; the two lines together pin that down.
    EXPECT_TRUE(entity.GetSpawnPointId().HasText());
    EXPECT_EQ(entity.GetSpawnPointId().GetLength(), 0);
    EXPECT_EQ(entity.GetPoolTakes(), 0u);
    EXPECT_FALSE(entity.IsUpdatedElsewhere());
    EXPECT_EQ(entity.GetDestroyCountdown(), -1.0f);
    EXPECT_FALSE(entity.IsQuietStart());
    EXPECT_TRUE(entity.GetTimeFreezeFallback());
    EXPECT_EQ(entity.GetUpdateCounter(), 0u);
    EXPECT_EQ(entity.GetContainerCount(), 0);
    // Each cache slot starts out null; filling them takes a call to UpdateComponentCache.
    for (int32_t i = 0; i < E_CACHED_COUNT; ++i)
        EXPECT_EQ(entity.GetCachedComponent(static_cast<ECachedComponent>(i)), nullptr);
}

// A new component goes in behind those of higher or equal priority and ahead of the first lower
// one. Each case builds a fresh entity and compares the whole key order.
TEST_F(EntityStructure, ComponentsAreSortedByDescendingPriorityInOrderOfAddition) {
    struct SCase {
        std::vector<std::pair<const char*, int32_t>> added;
        std::vector<std::string> order;
    };
    // In the last case A(-1) is alone, B(5) goes ahead of it, C(-1) goes behind A, D(5) goes
    // behind B, and E(0) lands between D and A. That gives B, D, E, A, C. The other cases cover
    // insertion always at the head, always at the tail, and all priorities equal.
    const SCase cases[] = {
        {{{"A", 5}, {"B", 10}, {"C", 5}, {"D", 1}}, {"B", "A", "C", "D"}},
        {{{"A", 1}, {"B", 2}, {"C", 3}}, {"C", "B", "A"}},
        {{{"A", 3}, {"B", 2}, {"C", 1}}, {"A", "B", "C"}},
        {{{"A", 0}, {"B", 0}, {"C", 0}}, {"A", "B", "C"}},
        {{{"A", -1}, {"B", 5}, {"C", -1}, {"D", 5}, {"E", 0}}, {"B", "D", "E", "A", "C"}},
    };
    for (const SCase& c : cases) {
        CEntity entity(CRntString("Hero"));
        for (const auto& [pKey, iPriority] : c.added) {
            CProbeComponent* pProbe = Make<CProbeComponent>(pKey, iPriority);
            // AddComponent hands back the pointer it was given. The entity owns the probe from
            // here on and deletes it at the end of each round.
            ASSERT_EQ(entity.AddComponent(pProbe), pProbe);
            EXPECT_EQ(pProbe->GetOwner(), &entity);
        }
        EXPECT_EQ(Order(entity), c.order);
        // The hash holds the same components.
        EXPECT_EQ(entity.GetComponentHash().GetCount(), entity.GetComponents().GetCount());
        // Looking up by key finds the very same component only because the keys within a case are
        // distinct; under a shared key the newer one would answer for both.
        for (CComponent* pComponent : entity.GetComponents()) {
            EXPECT_EQ(entity.GetComponent<CComponent>(pComponent->GetKey()), pComponent);
        }
        // The tail is checked by itself, since walking forward from the head would not notice a
        // tail pointer left behind by an insertion at the end.
        EXPECT_EQ(entity.GetComponents().GetTail()->m_value->GetKey(), CRntString(c.order.back().c_str()));
    }
}

TEST_F(EntityStructure, EqualPrioritiesKeepTheirOrderUnderOneKeyToo) {
    // Priorities 5, 10, 5, 1, two of them sharing a key.
    CEntity entity(CRntString("Hero"));
    CProbeComponent* pFirst = Make<CProbeComponent>("X", 5);
    CProbeComponent* pTen = Make<CProbeComponent>("T", 10);
    CProbeComponent* pSecond = Make<CProbeComponent>("X", 5);
    CProbeComponent* pOne = Make<CProbeComponent>("O", 1);
    for (CProbeComponent* p : {pFirst, pTen, pSecond, pOne}) entity.AddComponent(p);
    // Pointers are compared instead of keys, because two of the probes are both called "X" and a
    // swap between them would not show in a list of names.
    std::vector<CComponent*> order;
    for (CComponent* pComponent : entity.GetComponents()) order.push_back(pComponent);
    EXPECT_EQ(order, (std::vector<CComponent*>{pTen, pFirst, pSecond, pOne}));
}

// Adding a component sets its update pass from its key. This comparison ignores case, unlike the
// component lookups, which do not find "life" for "LIFE". "FXX" staying at -1 shows that the whole
// key has to match, not just its beginning.
TEST_F(EntityStructure, UpdatePassFollowsTheKeyWithoutRegardToCase) {
    const std::pair<const char*, int32_t> cases[] = {
        {"ANIMATION", 0},    {"animation", 0}, {"MODELUPDATER", 1},
        {"ModelUpdater", 1}, {"FX", 2},        {"fx", 2},
        {"LIFE", -1},        {"FXX", -1},      {"", -1},
    };
    CEntity entity(CRntString("Hero"));
    for (const auto& [pKey, iPass] : cases) {
        CProbeComponent* pProbe = Make<CProbeComponent>(pKey, 0);
        entity.AddComponent(pProbe);
        EXPECT_EQ(pProbe->GetUpdatePass(), iPass) << pKey;
    }
    // Another key leaves the pass the component already had.
    CProbeComponent* pPreset = Make<CProbeComponent>("LIFE", 0);
    // The pass is set before the component is added, so the check shows that AddComponent leaves
    // it alone for a key outside its table instead of resetting it to -1.
    pPreset->SetUpdatePass(7);
    entity.AddComponent(pPreset);
    EXPECT_EQ(pPreset->GetUpdatePass(), 7);
}

// A second component under a taken key neither replaces nor deletes the first. It goes behind it
// in the list when priorities are equal, yet ahead of it for lookups by key.
TEST_F(EntityStructure, NewerComponentUnderAKeyIsFoundFirstAndBothAreHeld) {
    CEntity entity(CRntString("Hero"));
    CProbeComponent* pOld = Make<CProbeComponent>("MOVEMENT", 1);
    CProbeComponent* pNew = Make<CProbeComponent>("MOVEMENT", 1);
    entity.AddComponent(pOld);
    entity.AddComponent(pNew);
    EXPECT_EQ(entity.GetComponent<CComponent>(CRntString("MOVEMENT")), pNew);
    EXPECT_EQ(entity.GetComponentByName("MOVEMENT"), pNew);

    // An empty key addresses all components. Both write the same text, so two records are the
    // proof that the older one, which lookups no longer reach, is still in the list.
    SComponentMessage broadcast(CRntString(""), CRntString("Ping"), E_MESSAGE_SET);
    entity.SendMessage(broadcast);
    EXPECT_EQ(Events(), (std::vector<std::string>{"MOVEMENT:message Ping", "MOVEMENT:message Ping"}));
}

TEST_F(EntityStructure, TypedLookupGivesOnlyComponentsOfTheAskedClass) {
    CEntity entity(CRntString("Skeleton"));
    CTestEnemyLifeComponent* pLife = Make<CTestEnemyLifeComponent>("LIFE", 0);
    CPlayerMovement* pMovement = Make<CPlayerMovement>("MOVEMENT", 0);
    // The object is built in place in memory from the base allocator, since the entity will delete
    // it along with its other components.
    CTypelessComponent* pTypeless = new (base::mem::MemAlloc(sizeof(CTypelessComponent), 4, 6)) CTypelessComponent();
    pTypeless->With("TYPELESS", 0);
    entity.AddComponent(pLife);
    entity.AddComponent(pMovement);
    entity.AddComponent(pTypeless);

    // One component answers to its own class and to each base class asked for here, while a
    // sibling class such as the player's life gives null even though the key matches.
    const CRntString sLife("LIFE");
    EXPECT_EQ(entity.GetComponent<CTestLifeComponent>(sLife), pLife);
    EXPECT_EQ(entity.GetComponent<CTestEnemyLifeComponent>(sLife), pLife);
    EXPECT_EQ(entity.GetComponent<CComponent>(sLife), pLife);
    EXPECT_EQ(entity.GetComponent<CTestPlayerLifeComponent>(sLife), nullptr);
    EXPECT_EQ(entity.GetComponent<CMovementComponent>(sLife), nullptr);
    EXPECT_EQ(entity.GetComponent<CMovementComponent>(CRntString("MOVEMENT")), pMovement);

    // Keys are case-sensitive; a missing key or a component without type record gives null.
    EXPECT_EQ(entity.GetComponent<CComponent>(CRntString("life")), nullptr);
    EXPECT_EQ(entity.GetComponentByName("life"), nullptr);
    EXPECT_EQ(entity.GetComponentByName(nullptr), nullptr);
    EXPECT_EQ(entity.GetComponent<CComponent>(CRntString("NONE")), nullptr);
    EXPECT_EQ(entity.GetComponent<CComponent>(CRntString()), nullptr);
    EXPECT_EQ(entity.GetComponent<CComponent>(CRntString("TYPELESS")), nullptr);
    EXPECT_EQ(entity.GetComponentByName("TYPELESS"), nullptr);

    // By class name, through the type chain.
    EXPECT_EQ(entity.GetComponentOfClass(sLife, "CLifeComponent"), pLife);
    // The class name is the one in the type record, not the C++ name of the test class:
    // CTestEnemyLifeComponent answers to "CEnemyLifeComponent". The name is compared with regard
    // to case.
    EXPECT_EQ(entity.GetComponentOfClass(sLife, "CEnemyLifeComponent"), pLife);
    EXPECT_EQ(entity.GetComponentOfClass(sLife, "CPlayerLifeComponent"), nullptr);
    EXPECT_EQ(entity.GetComponentOfClass(sLife, "clifecomponent"), nullptr);
    EXPECT_EQ(entity.GetPlayerMovement<CPlayerMovement>(), nullptr);  // not cached yet
}

TEST_F(EntityStructure, NamedClassLookupsCheckTheClassUnderTheKey) {
    CEntity entity(CRntString("Camp"));
    // All are held as CComponent pointers so that they fit the table below and compare directly
    // with what the lookups return.
    CComponent* pGroup = Make<CTestBossSpawnGroup>("SPAWNGROUP", 0);
    CComponent* pPoint = Make<CTestSpawnPointComponent>("SPAWNPOINT", 0);
    CComponent* pStart = Make<CStartPointComponent>("START", 0);
    CComponent* pZone = Make<CCombatZoneComponent>("ZONE", 0);
    CComponent* pSmart = Make<CSmartObjectComponent>("SMART", 0);
    CComponent* pGrip = Make<CGripPointComponent>("GRIP", 0);
    CComponent* pProbe = Make<CProbeComponent>("PROBE", 0);
    for (CComponent* p : {pGroup, pPoint, pStart, pZone, pSmart, pGrip, pProbe}) entity.AddComponent(p);

    using TLookup = CComponent* (CEntity::*)(const CRntString&) const;
    // Each row pairs a lookup with the key and the component it should find, so the loops can also
    // try each lookup on the keys of the other rows.
    struct SCase {
        const char* m_pName;
        TLookup m_pLookup;
        const char* m_pKey;
        CComponent* m_pOwn;
    };
    const SCase cases[] = {
        {"spawn group", &CEntity::GetSpawnGroupComponent, "SPAWNGROUP", pGroup},
        {"spawn point", &CEntity::GetSpawnPointComponent, "SPAWNPOINT", pPoint},
        {"start point", &CEntity::GetStartPointComponent, "START", pStart},
        {"combat zone", &CEntity::GetCombatZoneComponent, "ZONE", pZone},
        {"smart object", &CEntity::GetSmartObjectComponent, "SMART", pSmart},
        {"grip point", &CEntity::GetGripPointComponent, "GRIP", pGrip},
    };
    for (const SCase& c : cases) {
        // Its own class (a derived one for the spawn group) under its key.
        EXPECT_EQ((entity.*c.m_pLookup)(CRntString(c.m_pKey)), c.m_pOwn) << c.m_pName;
        // Another class, a plain probe and a missing key give null.
        for (const SCase& other : cases) {
            // Rows are told apart by address; the row's own key is left out because there the
            // lookup must succeed.
            if (&other != &c) {
                EXPECT_EQ((entity.*c.m_pLookup)(CRntString(other.m_pKey)), nullptr) << c.m_pName;
            }
        }
        EXPECT_EQ((entity.*c.m_pLookup)(CRntString("PROBE")), nullptr) << c.m_pName;
        EXPECT_EQ((entity.*c.m_pLookup)(CRntString("NONE")), nullptr) << c.m_pName;
    }
    // These two take no key and use the fixed ones, "SPAWNGROUP" and "SPAWNPOINT".
    EXPECT_EQ(entity.GetSpawnGroupComponentByKey(), pGroup);
    EXPECT_EQ(entity.GetSpawnPointComponentByKey(), pPoint);

    // The fixed keys with a component of another class under them.
    CEntity wrong(CRntString("Decoy"));
    // The two classes are swapped, so each fixed key does find a component and the null can come
    // only from the class check.
    wrong.AddComponent(Make<CTestSpawnPointComponent>("SPAWNGROUP", 0));
    wrong.AddComponent(Make<CTestSpawnGroupComponent>("SPAWNPOINT", 0));
    EXPECT_EQ(wrong.GetSpawnGroupComponentByKey(), nullptr);
    EXPECT_EQ(wrong.GetSpawnPointComponentByKey(), nullptr);
}

TEST_F(EntityStructure, MessagesReachOneComponentOrAllInPriorityOrder) {
    CEntity entity(CRntString("Hero"));
    entity.AddComponent(Make<CProbeComponent>("LOW", 1));
    entity.AddComponent(Make<CProbeComponent>("MOVEMENT", 5));
    entity.AddComponent(Make<CProbeComponent>("HIGH", 9));

    struct SCase {
        CRntString sKey;
        std::vector<std::string> reached;
    };
    // An empty text and a default-constructed key both mean everyone, in the order 9, 5, 1 of the
    // priorities. "movement" differs from the component's key in case and reaches no one; a key
    // without a match does not turn into a broadcast.
    const SCase cases[] = {
        {CRntString(""), {"HIGH:message Ping", "MOVEMENT:message Ping", "LOW:message Ping"}},
        {CRntString(), {"HIGH:message Ping", "MOVEMENT:message Ping", "LOW:message Ping"}},
        {CRntString("MOVEMENT"), {"MOVEMENT:message Ping"}},
        {CRntString("movement"), {}},
        {CRntString("ATTACK"), {}},
    };
    for (const SCase& c : cases) {
        // The log keeps growing across messages, so each case has to start from an empty one.
        Events().clear();
        SComponentMessage message(c.sKey, CRntString("Ping"), E_MESSAGE_SET);
        entity.SendMessage(message);
        EXPECT_EQ(Events(), c.reached) << c.sKey.CStr();
    }
}

TEST_F(EntityStructure, BroadcastQueryCollectsEveryAnswerInTheStream) {
    CEntity entity(CRntString("Hero"));
    // The disabled probe is added first but has the lower priority, so its answer comes second.
    // The expected stream is 1 from "ON", then 0 from "OFF".
    CProbeComponent* pOff = Make<CProbeComponent>("OFF", 1);
    pOff->SetEnabled(false);
    entity.AddComponent(pOff);
    entity.AddComponent(Make<CProbeComponent>("ON", 2));
    SComponentMessage query(CRntString(""), CRntString("Enabled"), E_MESSAGE_QUERY);
    entity.SendMessage(query);
    // The handlers append to one shared stream, so the size has to be 2 before the two elements
    // below may be read.
    ASSERT_EQ(query.m_Parameters.GetSize(), 2u);
    EXPECT_EQ(query.m_Parameters.GetData()[0], 1);
    EXPECT_EQ(query.m_Parameters.GetData()[1], 0);
}

// SendMessage gives the sender no result to check; a handler's failure shows up as one line in the
// log, naming the message.
TEST_F(EntityStructure, FailedHandlerIsReportedToTheDebugLogOnly) {
    // The capture has to exist before the first message goes out, or its line would be missed.
    base::log::CLogCapture capture("entity");
    CEntity entity(CRntString("Hero"));
    entity.AddComponent(Make<CProbeComponent>("LIFE", 0));

    SComponentMessage failing(CRntString("LIFE"), CRntString("Fail"), E_MESSAGE_SET);
    entity.SendMessage(failing);
    // The set message carries no parameter, so the handler has nothing to read and fails.
    SComponentMessage missingParameter(CRntString("LIFE"), CRntString("Enabled"), E_MESSAGE_SET);
    entity.SendMessage(missingParameter);
    // A message the component does not know is not a failure and adds no line, which is why three
    // messages leave two lines.
    SComponentMessage unknown(CRntString("LIFE"), CRntString("Unknown"), E_MESSAGE_SET);
    entity.SendMessage(unknown);
    const std::vector<std::string>& logLines = capture.Lines();

    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_NE(logLines[0].find("LIFE"), std::string::npos);
    EXPECT_NE(logLines[0].find("Fail"), std::string::npos);
    EXPECT_NE(logLines[1].find("Enabled"), std::string::npos);
}

TEST_F(EntityStructure, CacheHoldsEachComponentOnlyUnderItsKeyAndClass) {
    CEntity entity(CRntString("Hero"));
    CTestEnemyLifeComponent* pLife = Make<CTestEnemyLifeComponent>("LIFE", 3);
    CPlayerMovement* pMovement = Make<CPlayerMovement>("MOVEMENT", 2);
    // A movement class under the wrong key is not cached.
    CMovementComponent* pStray = Make<CMovementComponent>("ATTACK", 1);
    entity.AddComponent(pLife);
    entity.AddComponent(pMovement);
    entity.AddComponent(pStray);
    entity.UpdateComponentCache();

    // One component can fill several slots: the enemy life sits in the general life slot and in
    // the enemy one, while the player and character slots under the same key stay empty because
    // the class differs.
    EXPECT_EQ(entity.GetCachedComponent(E_CACHED_LIFE), pLife);
    EXPECT_EQ(entity.GetCachedComponent(E_CACHED_ENEMY_LIFE), pLife);
    EXPECT_EQ(entity.GetCachedComponent(E_CACHED_PLAYER_LIFE), nullptr);
    EXPECT_EQ(entity.GetCachedComponent(E_CACHED_CHARACTER_LIFE), nullptr);
    EXPECT_EQ(entity.GetCachedComponent(E_CACHED_MOVEMENT), pMovement);
    EXPECT_EQ(entity.GetCachedComponent(E_CACHED_PLAYER_MOVEMENT), pMovement);
    EXPECT_EQ(entity.GetPlayerMovement<CPlayerMovement>(), pMovement);
    EXPECT_EQ(entity.GetCachedComponentAs<CMovementComponent>(E_CACHED_MOVEMENT), pMovement);
    EXPECT_EQ(entity.GetCachedComponent(E_CACHED_ENEMY_MOVEMENT), nullptr);
    // "ATTACK" does hold a component, but a movement class does not satisfy this slot, so the key
    // alone is not enough.
    EXPECT_EQ(entity.GetCachedComponent(E_CACHED_ATTACK), nullptr);
    // The count is one past the last slot, and asking for it gives null instead of reading beyond
    // the array.
    EXPECT_EQ(entity.GetCachedComponent(E_CACHED_COUNT), nullptr);
}

TEST_F(EntityStructure, CacheTableNamesTheStandardKeysAndClasses) {
    struct SCase {
        ECachedComponent eWhich;
        const char* pKey;
        const char* pClass;
    };
    // Several slots may share a key, as the two "LIFE" rows do, and are then told apart by class.
    // The key need not resemble the slot's name either: the area sound is looked for under
    // "TRIGGER".
    const SCase cases[] = {
        {E_CACHED_LIFE, "LIFE", "CLifeComponent"},
        {E_CACHED_SCRIPT, "SCRIPT", "CScriptComponent"},
        {E_CACHED_EFFECTS, "FX", "CFXComponent"},
        {E_CACHED_THROWER_TRAP, "THROWERTRAP", "CThrowerTrapComponent"},
        {E_CACHED_AI_ATTACK, "ATTACK", "CAIAttackComponent"},
        {E_CACHED_TARGET, "TARGETCOMP", "CTargetComponent"},
        {E_CACHED_PLAYER_INTERPOLATION, "INTERPOLATION", "CPlayerInterpolation"},
        {E_CACHED_CHARACTER_LIFE, "LIFE", "CCharacterLifeComponent"},
        {E_CACHED_POSITIONAL_SOUND, "POSITIONALSOUND", "CPositionalSoundComponent"},
        {E_CACHED_AREA_SOUND, "TRIGGER", "CAreaSoundComponent"},
    };
    for (const SCase& c : cases) {
        EXPECT_STREQ(CEntity::GetCachedComponentKey(c.eWhich).GetText(), c.pKey);
        EXPECT_STREQ(CEntity::GetCachedComponentClass(c.eWhich), c.pClass);
    }
    // The rows above are a sample. This loop covers the whole table, so a slot added to the
    // enumeration without a key and a class name is noticed.
    for (int32_t i = 0; i < E_CACHED_COUNT; ++i) {
        const ECachedComponent eWhich = static_cast<ECachedComponent>(i);
        EXPECT_GT(CEntity::GetCachedComponentKey(eWhich).GetLength(), 0) << i;
        EXPECT_EQ(CEntity::GetCachedComponentClass(eWhich)[0], 'C') << i;
    }
}

TEST_F(EntityStructure, DeadReferenceIsRefilledFromWhatTheKeyThenHolds) {
    CTestEntity entity;
    // The general movement class fills the general slot only, so the player slot is still free for
    // the second component.
    CMovementComponent* pFirst = Make<CMovementComponent>("MOVEMENT", 0);
    entity.AddComponent(pFirst);
    entity.UpdateComponentCache();
    ASSERT_EQ(entity.GetCachedComponent(E_CACHED_MOVEMENT), pFirst);
    // The component's own count and the cache's.
    EXPECT_EQ(pFirst->GetWeakRefTarget()->GetRefCount(), 2);

    // A live reference stays on its component though the key now finds another.
    CPlayerMovement* pSecond = Make<CPlayerMovement>("MOVEMENT", 0);
    entity.AddComponent(pSecond);
    entity.UpdateComponentCache();
    EXPECT_EQ(entity.GetCachedComponent(E_CACHED_MOVEMENT), pFirst);
    // The same update that leaves the live reference alone does fill the empty slot, using the
    // newer component the key now finds.
    EXPECT_EQ(entity.GetCachedComponent(E_CACHED_PLAYER_MOVEMENT), pSecond);

    // The reference reads null as soon as the component is deleted, with no update needed. The
    // next update then looks the key up again and takes pSecond, whose class derives from the
    // movement class.
    entity.DropComponent(pFirst);
    EXPECT_EQ(entity.GetCachedComponent(E_CACHED_MOVEMENT), nullptr);
    entity.UpdateComponentCache();
    EXPECT_EQ(entity.GetCachedComponent(E_CACHED_MOVEMENT), pSecond);

    // Gone with nothing under the key: the reference empties and lets go of the old target.
    entity.DropComponent(pSecond);
    entity.UpdateComponentCache();
    EXPECT_EQ(entity.GetCachedComponent(E_CACHED_MOVEMENT), nullptr);
    EXPECT_EQ(entity.GetCachedComponent(E_CACHED_PLAYER_MOVEMENT), nullptr);
}

// InitializeComponents makes two full passes over the list: all components bind their siblings
// before the first one is initialized, so Initialize can rely on the bindings of components
// further down the list.
TEST_F(EntityStructure, RefreshBindsAndInitializeFollowsInListOrder) {
    CEntity entity(CRntString("Hero"));
    entity.AddComponent(Make<CProbeComponent>("B", 1));
    entity.AddComponent(Make<CProbeComponent>("A", 2));
    Events().clear();
    EXPECT_TRUE(entity.InitializeComponents());
    EXPECT_EQ(Events(), (std::vector<std::string>{"A:BindSiblings", "B:BindSiblings", "A:Initialize", "B:Initialize"}));

    // Adding does neither.
    Events().clear();
    entity.AddComponent(Make<CProbeComponent>("C", 0));
    EXPECT_TRUE(Events().empty());
}

TEST_F(EntityStructure, WeakReferencesToTheEntityReadNullOnceItDied) {
    // The entity is allocated instead of living on the stack, so that the test can destroy it
    // while the holder is still there.
    CEntity* pEntity = base::mem::New<CEntity>(6, CRntString("Hero"));
    ASSERT_NE(pEntity, nullptr);
    CEntity::TWeakRefTarget* pTarget = pEntity->GetWeakRefTarget();
    ASSERT_NE(pTarget, nullptr);
    EXPECT_EQ(pEntity->GetWeakRefTarget(), pTarget);
    // Asking twice gives the same target and does not raise the count; the 1 is the entity's own
    // share.
    EXPECT_EQ(pTarget->GetRefCount(), 1);

    // The holder adds its share, making 2. Destroying the entity gives one back and clears what
    // the target points to, so the target itself outlives the entity until the holder lets go.
    CWeakPtr<CEntity> holder(pTarget);
    EXPECT_EQ(holder.Get(), pEntity);
    base::mem::Destroy(pEntity, true);
    EXPECT_EQ(holder.Get(), nullptr);
    EXPECT_EQ(holder.GetTarget()->GetRefCount(), 1);
}

TEST_F(EntityStructure, DestructionDeletesEveryComponentAndReleasesTheCache) {
    // The counter runs on across tests, so only the difference to this starting value means
    // anything.
    const int iDestroyedBefore = DestroyedProbes();
    CWeakPtr<CTypedObject> lifeHolder;
    {
        CEntity entity(CRntString("Hero"));
        CTestLifeComponent* pLife = Make<CTestLifeComponent>("LIFE", 1);
        entity.AddComponent(pLife);
        entity.AddComponent(Make<CProbeComponent>("OTHER", 2));
        entity.UpdateComponentCache();
        lifeHolder.Assign(pLife->GetWeakRefTarget());
        // The three shares are the component's own, that of the life slot in the cache, and this
        // holder's. When the entity dies the first two are given back, leaving 1.
        EXPECT_EQ(lifeHolder.GetTarget()->GetRefCount(), 3);
    }
    EXPECT_EQ(DestroyedProbes(), iDestroyedBefore + 2);
    EXPECT_EQ(lifeHolder.Get(), nullptr);
    // Only this holder is left on the target.
    EXPECT_EQ(lifeHolder.GetTarget()->GetRefCount(), 1);
}

TEST_F(EntityStructure, ADyingComponentFindsOnlyTheSiblingsStillAlive) {
    {
        CEntity entity(CRntString("Hero"));
        // Priority 2 comes first in the list and so goes first.
        entity.AddComponent(base::mem::New<CPeekingProbe>(base::mem::E_ALLOC_LOGIC, "LATE")->With("EARLY", 2));
        // The constructor argument is the key of the sibling to look for, and With gives the probe
        // its own key and priority.
        entity.AddComponent(base::mem::New<CPeekingProbe>(base::mem::E_ALLOC_LOGIC, "EARLY")->With("LATE", 1));
        Events().clear();
    }
    // "EARLY" goes while "LATE" is still whole and finds it. By the time "LATE" goes, the entity
    // no longer knows "EARLY", so the lookup gives null and not a pointer to a deleted component.
    const std::vector<std::string> expected = {"EARLY sees LATE", "EARLY:destroyed", "LATE sees nothing",
                                               "LATE:destroyed"};
    EXPECT_EQ(Events(), expected);
}

TEST_F(EntityStructure, ContainersAreRegisteredAndRemovedOnce) {
    // The containers are declared ahead of the entity, so they are destroyed after it and its list
    // does not outlive what it points to.
    CRecordingContainer first("first"), second("second");
    CEntity entity(CRntString("Hero"));
    IEntityContainer* pFirst = &first;
    IEntityContainer* pSecond = &second;
    CEntity::SContainerNode* pNode = entity.AddContainer(pFirst);
    ASSERT_NE(pNode, nullptr);
    EXPECT_EQ(pNode->m_pContainer, pFirst);
    entity.AddContainer(pSecond);
    // The same container may be registered twice and then has two nodes. Each RemoveContainer
    // takes out one: the count goes 3, 2 without pSecond, then 1 and 0, and the next call finds
    // nothing and returns false.
    entity.AddContainer(pFirst);
    EXPECT_EQ(entity.GetContainerCount(), 3);

    EXPECT_TRUE(entity.RemoveContainer(pSecond));
    EXPECT_FALSE(entity.RemoveContainer(pSecond));
    EXPECT_TRUE(entity.RemoveContainer(pFirst));
    EXPECT_TRUE(entity.RemoveContainer(pFirst));
    EXPECT_FALSE(entity.RemoveContainer(pFirst));
    EXPECT_EQ(entity.GetContainerCount(), 0);
    // The list works again after it emptied; the entity frees what is left.
    entity.AddContainer(pSecond);
    EXPECT_EQ(entity.GetContainerCount(), 1);
}

// The entity does not handle script properties itself. It passes each call on to the component in
// the script slot and returns that component's answer, or false and 0 while the slot is empty.
TEST_F(EntityStructure, ScriptOperationsForwardToTheCachedScriptComponent) {
    CEntity entity(CRntString("Hero"));
    float x = 0.0f, y = 0.0f, z = 0.0f, f = 0.0f;
    bool b = false;
    CRntString s("value");
    int iArgs = 0;
    // These two are just distinct addresses for checking that the arguments arrive unchanged; no
    // real call arguments or Lua state lie behind them.
    auto* pArgs = reinterpret_cast<SScriptCallArgs*>(&iArgs);
    auto* pState = reinterpret_cast<lua_State*>(&iArgs + 1);

    // Without a script component: false and 0.
    EXPECT_FALSE(entity.AccessVectorProperty("Pos", &x, &y, &z, false));
    EXPECT_FALSE(entity.AccessFloatProperty("CurrentLife", &f, false));
    EXPECT_FALSE(entity.AccessStringProperty("Name", &s, false));
    EXPECT_FALSE(entity.AccessBoolProperty("Invulnerable", &b, false));
    EXPECT_EQ(entity.CallMethod("Jump", pArgs, pState), 0);

    CTestScriptComponent* pScript = Make<CTestScriptComponent>("SCRIPT", 0);
    entity.AddComponent(pScript);
    // Forwards go through the cached reference only.
    EXPECT_FALSE(entity.AccessFloatProperty("CurrentLife", &f, false));
    // The component is already in the list and the hash, but the forwards start to work only once
    // this update has put it into its slot.
    entity.UpdateComponentCache();
    ASSERT_EQ(entity.GetCachedComponent(E_CACHED_SCRIPT), pScript);

    EXPECT_TRUE(entity.AccessVectorProperty("Pos", &x, &y, &z, false));
    EXPECT_EQ(pScript->m_sLastCall, "vector Pos get");
    // The value written by the script component comes back through the caller's pointer, so the
    // entity passes the out pointers on unchanged.
    EXPECT_EQ(z, 3.0f);
    EXPECT_TRUE(entity.AccessFloatProperty("CurrentLife", &f, true));
    EXPECT_EQ(pScript->m_sLastCall, "float CurrentLife set");
    EXPECT_TRUE(entity.AccessStringProperty("Name", &s, false));
    EXPECT_STREQ(s.CStr(), "from script");
    EXPECT_TRUE(entity.AccessBoolProperty("Invulnerable", &b, false));
    EXPECT_TRUE(b);
    EXPECT_EQ(entity.CallMethod("Jump", pArgs, pState), 3);
    EXPECT_EQ(pScript->m_sLastCall, "method Jump");
    EXPECT_EQ(pScript->m_pLastArgs, pArgs);
    EXPECT_EQ(pScript->m_pLastState, pState);

    // A missing out value is a caller's fault: it stops before it reaches the script.
#if PROJECT_ASSERTS_ENABLED
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style runs the test again in a child process for each death check, so the
    // assertion ends the child and this process goes on. The check exists only in builds with
    // asserts.
    EXPECT_DEATH(entity.AccessFloatProperty("CurrentLife", nullptr, false), "assertion");
    // One missing pointer out of three is enough, and it counts when setting as well as when
    // getting.
    EXPECT_DEATH(entity.AccessVectorProperty("Pos", &x, nullptr, &z, true), "assertion");
#endif
}

TEST_F(EntityStructure, ScriptKeyWithoutScriptClassForwardsNothing) {
    CEntity entity(CRntString("Hero"));
    // The key is right but a probe is not a script component, so the slot stays empty and the
    // forward behaves as if there were none.
    entity.AddComponent(Make<CProbeComponent>("SCRIPT", 0));
    entity.UpdateComponentCache();
    float f = 0.0f;
    EXPECT_EQ(entity.GetCachedComponent(E_CACHED_SCRIPT), nullptr);
    EXPECT_FALSE(entity.AccessFloatProperty("CurrentLife", &f, false));
}

TEST_F(EntityStructure, DebugDrawingVisitsEnabledComponentsInOrder) {
    CEntity entity(CRntString("Hero"));
    CProbeComponent* pOff = Make<CProbeComponent>("OFF", 5);
    CProbeComponent* pLow = Make<CProbeComponent>("LOW", 1);
    entity.AddComponent(pLow);
    entity.AddComponent(Make<CProbeComponent>("HIGH", 9));
    entity.AddComponent(pOff);
    // "OFF" has priority 5 and would come between "HIGH" and "LOW"; being disabled, it is passed
    // over by both drawing walks.
    pOff->SetEnabled(false);
    Events().clear();

    entity.DebugDrawComponents();
    entity.DebugDrawComponentInfo(42);
    // The sphere is the entity's own matter: the expected log has no record for it from any
    // component.
    entity.DebugDrawSphere();
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"HIGH:DebugDraw", "LOW:DebugDraw", "HIGH:DebugDrawInfo", "LOW:DebugDrawInfo"}));
    EXPECT_EQ(pLow->m_iLastDebugInfo, 42);
}

TEST_F(EntityStructure, CharClassReferenceReadsNullOnceTheClassIsGone) {
    CEntity entity(CRntString("Hero"));
    // The class object is created and destroyed by the test; the entity holds it weakly and does
    // not keep it alive.
    CTypedObject* pClass = CTypedObject::Create(6);
    entity.SetCharClass(pClass, CRntString("Hero_Class"));
    EXPECT_EQ(entity.GetCharClass<CTypedObject>(), pClass);
    ASSERT_NE(entity.GetCharClassName(), nullptr);
    EXPECT_STREQ(entity.GetCharClassName()->CStr(), "Hero_Class");
    base::mem::Destroy(pClass, true);
    EXPECT_EQ(entity.GetCharClass<CTypedObject>(), nullptr);
    // The name is given out only while the class is alive, so both vanish together, and setting a
    // name with a null class leaves it null as well.
    EXPECT_EQ(entity.GetCharClassName(), nullptr);
    entity.SetCharClass(nullptr, CRntString("ignored"));
    EXPECT_EQ(entity.GetCharClassName(), nullptr);
}

}  // namespace
