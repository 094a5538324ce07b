// The faction component: names, refusal, the lists while enabling, disabling
// and destroying, the hostile masks, and walks that survive removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/file/RntFile.h"
#include "base/mem/Memory.h"
#include "game/components/combat/attack/FactionRegistry.h"
#include "game/core/entity/Entity.h"
#include "tests/game/components/combat/attack/AttackTestWorld.h"

using base::global::CRntString;
using base::math::CVector3D;

namespace {

using FactionTest = AttackWorld;

CFactionRegistry& Lists() { return *CFactionRegistry::GetInstance(); }

// The list counts 1 to 7.
std::vector<int32_t> Counts() {
    // Entry k of the result is list k + 1, so the faction values 1, 2 and 4 show at positions 0, 1
    // and 3, and the last entry counts the listed components of all factions together.
    std::vector<int32_t> counts;
    for (int32_t i = 1; i < CFactionRegistry::kListCount; ++i) counts.push_back(Lists().GetCount(i));
    return counts;
}

// A faction's value is also the number of its list. A name that is accepted puts the component
// into that list and into kAllFactions; an empty or unknown name returns false, leaves the value
// at 0 and lists the component nowhere.
TEST_F(FactionTest, NamesIgnoreLetterCaseAndASecondFactionIsRefused) {
    struct SCase {
        const char* szName;
        bool bSet;
        int32_t iValue;
    } cases[] = {
        {"players", true, 1}, {"Neutral", true, 2}, {"ENEMIES", true, 4}, {"", false, 0}, {"Monsters", false, 0},
    };
    for (const SCase& c : cases) {
        CEntity* pEntity = MakeTarget(c.szName, CVector3D(), nullptr);
        auto* pFaction = Add<CFactionComponent>(pEntity, "FACTION");
        EXPECT_EQ(pFaction->SetFaction(CRntString(c.szName)), c.bSet) << c.szName;
        EXPECT_EQ(pFaction->GetFactionValue(), c.iValue) << c.szName;
        // For the two refused names the value is 0, so this asks list 0, which must not hold the
        // component either.
        EXPECT_EQ(Lists().Contains(c.iValue, pFaction), c.bSet) << c.szName;
        EXPECT_EQ(Lists().Contains(CFactionRegistry::kAllFactions, pFaction), c.bSet) << c.szName;
    }
    // Three of the five names were accepted: one component each in lists 1, 2 and 4, and 3 in the
    // total. Lists 3, 5 and 6 stay empty, since a component goes into the list of its exact value.
    EXPECT_EQ(Counts(), (std::vector<int32_t>{1, 1, 0, 1, 0, 0, 3}));

    // The parameter text sets the faction; a second one is refused and the first stays.
    CEntity* pEntity = MakeTarget("Boss01", CVector3D(), nullptr);
    auto* pFaction = Add<CFactionComponent>(pEntity, "FACTION");
    base::file::CRntFile params;
    params.WriteFormat("s", "Enemies");
    pFaction->SetParams(params);
    EXPECT_FALSE(pFaction->SetFaction(CRntString("Players")));
    EXPECT_EQ(pFaction->GetFactionValue(), CFactionComponent::E_FACTION_ENEMIES);
    EXPECT_STREQ(pFaction->GetFactionName().CStr(), "Enemies");
    // Only list 4 and the total have grown by one. List 1 still counts 1, so the refused "Players"
    // left no stray entry behind.
    EXPECT_EQ(Counts(), (std::vector<int32_t>{1, 1, 0, 2, 0, 0, 4}));
}

TEST_F(FactionTest, DisablingUnlistsEnablingListsOnceAndDestructionUnlists) {
    CEntity* pEntity = MakeTarget("Grunt01", CVector3D(), "Enemies");
    CFactionComponent* pFaction = CFactionComponent::Of(pEntity);
    ASSERT_NE(pFaction, nullptr);
    // Disabling takes the component off its lists but keeps its faction, which is why enabling can
    // list it under 4 again without another SetFaction.
    pFaction->SetEnabled(false);
    EXPECT_FALSE(pFaction->IsEnabled());
    EXPECT_EQ(Counts(), (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0}));
    pFaction->SetEnabled(true);
    // The second call must not add a second entry: a duplicate would make the counts 2 here.
    pFaction->SetEnabled(true);
    EXPECT_EQ(Counts(), (std::vector<int32_t>{0, 0, 0, 1, 0, 0, 1}));

    // A component without a faction is never listed.
    auto* pNone = Add<CFactionComponent>(MakeTarget("Crate01", CVector3D(), nullptr), "FACTION");
    pNone->SetEnabled(true);
    EXPECT_EQ(Counts(), (std::vector<int32_t>{0, 0, 0, 1, 0, 0, 1}));

    // The pointer leaves m_Entities before the entity is deleted, so the fixture keeps no dangling
    // pointer.
    m_Entities.erase(std::find(m_Entities.begin(), m_Entities.end(), pEntity));
    base::mem::Delete(pEntity);
    EXPECT_EQ(Counts(), (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(FactionTest, HostileMasksArePlayersAgainstEnemiesAndNoneForNeutral) {
    struct SCase {
        const char* szFaction;
        int32_t iMask;
    } cases[] = {{"Players", 4}, {"Enemies", 1}, {"Neutral", 0}};
    for (const SCase& c : cases) {
        CEntity* pEntity = MakeTarget(c.szFaction, CVector3D(), c.szFaction);
        // The mask is made of the opponents' faction values: Players (1) get 4, Enemies (4) get 1.
        EXPECT_EQ(CFactionComponent::GetHostileFactionMask(CFactionComponent::Of(pEntity)), c.iMask) << c.szFaction;
    }
    EXPECT_EQ(CFactionComponent::GetHostileFactionMask(nullptr), 0);
}

// A visit that unlists the visited entry and destroys the next one goes on with the one after.
TEST_F(FactionTest, AWalkSurvivesItsVisitUnlistingAndDestroyingEntries) {
    std::vector<CEntity*> grunts;
    for (const char* szName : {"Grunt01", "Grunt02", "Grunt03", "Grunt04"})
        grunts.push_back(MakeTarget(szName, CVector3D(), "Enemies"));
    std::vector<std::string> visited;
    Lists().ForEach(CFactionComponent::E_FACTION_ENEMIES, [&](CFactionComponent* pFaction) {
        visited.push_back(pFaction->GetOwner()->GetName().CStr());
        // Both changes happen inside the first visit. A walk that had fetched its next entry
        // beforehand would go on into the destroyed Grunt02.
        if (pFaction->GetOwner() == grunts[0]) {
            pFaction->SetEnabled(false);
            m_Entities.erase(std::find(m_Entities.begin(), m_Entities.end(), grunts[1]));
            base::mem::Delete(grunts[1]);
        }
    });
    EXPECT_EQ(visited, (std::vector<std::string>{"Grunt01", "Grunt03", "Grunt04"}));
    // Four were listed; one was disabled and one destroyed, which leaves 2 in both lists.
    EXPECT_EQ(Lists().GetCount(CFactionComponent::E_FACTION_ENEMIES), 2);
    EXPECT_EQ(Lists().GetCount(CFactionRegistry::kAllFactions), 2);
}

}  // namespace
