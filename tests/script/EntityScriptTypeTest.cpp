// Entity handles as scripts use them: properties through the script component,
// methods, equality, death of the entity and collection of the handle.
#include <string>

#include "base/mem/Memory.h"
#include "game/components/script/ScriptComponent.h"
#include "game/flow/cutscene/CutscenePlayer.h"
#include "script/types/EntityScriptType.h"
#include "script/types/LuaEntity.h"
#include "tests/script/ScriptApiTestSupport.h"

using base::global::CRntString;

namespace {

// Entity(name): a handle by PushEntityByNameText. Check(v): CheckEntity on the argument.
int ProbeEntity(lua_State* L) { return PushEntityByNameText(luaL_checkstring(L, 1), L); }
// Returns nothing to the script. A wrong argument leaves through the Lua error inside CheckEntity,
// so the return is reached just for a valid handle.
int ProbeCheck(lua_State* L) {
    CheckEntity(L, 1);
    return 0;
}
// Cutscene(name, like): a handle by PushCutsceneEntity.
int ProbeCutscene(lua_State* L) {
    const char* pszName = luaL_checkstring(L, 1);
    const bool bLike = lua_toboolean(L, 2) != 0;
    // A static name: a miss raises, which would skip a local's destructor.
    static CRntString s_sName("");
    s_sName = pszName;
    return PushCutsceneEntity(L, s_sName, bLike);
}

class EntityScriptTypeTest : public ScriptApiTest {
protected:
    void SetUp() override {
        ScriptApiTest::SetUp();
        lua_register(L, "Entity", ProbeEntity);
        lua_register(L, "Check", ProbeCheck);
    }
    // A handle of an entity that no registry knows, as the global of that name.
    void PushAsGlobal(CEntity* pEntity, const char* pszGlobal) {
        // The handle is made from the pointer itself, without a lookup by name, which allows
        // entities that were not filed.
        PushEntityHandle(L, pEntity);
        lua_setglobal(L, pszGlobal);
    }
};

TEST_F(EntityScriptTypeTest, ReadsGoThroughTheScriptComponentInOrder) {
    CEntity* pHero = MakeScripted("Hero");
    ASSERT_NE(pHero, nullptr);
    // Three different coordinates, weighted by 1, 10 and 100 below, give 1 + 20 + 300 = 321.
    // Swapped axes would give another number.
    pHero->StorePosition(base::math::CVector3D(1.0f, 2.0f, 3.0f));
    ASSERT_EQ(Run("e = Entity('Hero')"), "");
    struct SCase {
        const char* pszExpression;
        const char* pszExpected;
    };
    const SCase aCases[] = {
        {"e.Name", "Hero"},
        {"e.Pos.x + e.Pos.y * 10 + e.Pos.z * 100", "321"},
        {"getmetatable(e.Pos) == getmetatable(V3D(0, 0, 0))", "true"},
        {"e.Unknown", "nil"},
        {"type(e.HasComponent)", "function"},
        {"e:HasComponent('SCRIPT')", "true"},
        {"e:HasComponent('LIFE')", "false"},
        {"e[5]", "nil"},
    };
    for (const SCase& c : aCases) EXPECT_EQ(Eval(c.pszExpression), c.pszExpected) << c.pszExpression;
    // A table cannot serve as a property name and raises. The number 5 in the cases above is
    // accepted, since Lua converts numbers to text, and simply finds no property.
    EXPECT_EQ(Run("local x = e[{}]"), "test:1: bad argument #2 to '?' (string expected, got table)");
    // Arguments that do not fit the call record: the call is refused, not run as a query.
    EXPECT_EQ(Eval("select('#', e:HasComponent('SCRIPT', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15))"), "0");
    // With a dot in place of the colon the first argument stands where the handle belongs, so the
    // 5 is refused as argument 1.
    EXPECT_EQ(Run("e.HasComponent(5)"), "test:1: bad argument #1 to 'HasComponent' (userdata expected, got number)");
}

TEST_F(EntityScriptTypeTest, WritesByTheValuesLuaType) {
    ASSERT_NE(MakeScripted("Hero"), nullptr);
    ASSERT_EQ(Run("e = Entity('Hero')"), "");
    ASSERT_EQ(Run("e.Pos = V3D(4, 5, 6)"), "");
    EXPECT_EQ(Eval("e.Pos.y"), "5");
    // A text goes to the text access: the entity is renamed.
    ASSERT_EQ(Run("e.Name = 'Hero2'"), "");
    EXPECT_EQ(Eval("e.Name"), "Hero2");

    struct SCase {
        const char* pszCode;
        const char* pszError;
    };
    // The Lua type of the value picks the kind of property that is looked for, with no conversion
    // between them. A number or boolean therefore does not find the text property Name, and the
    // message speaks of a missing property. io.stdout is userdata like a vector but of a foreign
    // type, so it gets a message of its own.
    const SCase aCases[] = {
        {"e.Unknown = 1", "test:1: Property 'Unknown' not found for assigned type"},
        // A number is a float: the text property "Name" does not take it.
        {"e.Name = 5", "test:1: Property 'Name' not found for assigned type"},
        {"e.Name = true", "test:1: Property 'Name' not found for assigned type"},
        {"e.Pos = nil", "test:1: Unknown type"},
        {"e.Pos = {}", "test:1: Unknown type"},
        {"e.Pos = print", "test:1: Unknown type"},
        {"e.Pos = io.stdout", "test:1: Invalid user type assignment"},
    };
    for (const SCase& c : aCases) EXPECT_EQ(Run(c.pszCode), c.pszError) << c.pszCode;
    // None of the refused writes has touched the name.
    EXPECT_EQ(Eval("e.Name"), "Hero2");
}

TEST_F(EntityScriptTypeTest, WithoutAScriptComponentReadsAreNilAndWritesFail) {
    ASSERT_NE(Filed("Crate"), nullptr);
    ASSERT_EQ(Run("e = Entity('Crate')"), "");
    // Methods are found through the script component too, so even HasComponent is nil on an entity
    // without one.
    for (const char* pszKey : {"Name", "Pos", "Visible", "HasComponent"}) {
        EXPECT_EQ(Eval(std::string("e.") + pszKey), "nil") << pszKey;
    }
    // Reading a property that cannot be reached yields nil, but writing to it raises.
    EXPECT_EQ(Run("e.Name = 'Box'"), "test:1: Property 'Name' not found for assigned type");
    EXPECT_EQ(Run("e.Pos = V3D(1, 1, 1)"), "test:1: Property 'Pos' not found for assigned type");
}

TEST_F(EntityScriptTypeTest, DeadEntityRaisesOnReadWriteAndCompareButMethodsAreSilent) {
    // Created directly and not filed, so that the test can delete it while its handles still
    // exist.
    CEntity* pGhost = base::mem::New<CEntity>(base::mem::E_ALLOC_LOGIC, CRntString("Ghost"));
    auto* pScript = static_cast<CComponent*>(CScriptComponent::Create(base::mem::E_ALLOC_LOGIC));
    pScript->Setup(CRntString("SCRIPT"), 0, 0.0f);
    pGhost->AddComponent(pScript);
    pGhost->UpdateComponentCache();
    PushAsGlobal(pGhost, "e");
    PushAsGlobal(pGhost, "same");
    // The method is fetched while the entity lives. Afterwards e.HasComponent would raise during
    // the lookup, and the method's own behaviour on a dead entity could not be tested.
    ASSERT_EQ(Run("has = e.HasComponent"), "");
    // One result while the entity lives, compared with none from the same call after its death.
    EXPECT_EQ(Eval("select('#', has(e, 'SCRIPT'))"), "1");
    // Each of the two handles has registered with the entity. That is how they learn of its
    // deletion.
    EXPECT_EQ(pGhost->GetContainerCount(), 2);
    base::mem::Delete(pGhost);

    EXPECT_EQ(Run("local p = e.Pos"), "test:1: Entity has been deleted!");
    EXPECT_EQ(Run("e.Pos = V3D(0, 0, 0)"), "test:1: Entity has been deleted!");
    // Comparing raises as well, although both handles belonged to the same entity.
    EXPECT_EQ(Run("local b = (e == same)"), "test:1: Entity has been deleted!");
    EXPECT_EQ(Eval("select('#', has(e, 'SCRIPT'))"), "0");
    // The lookup of a method goes through the dead handle, which raises.
    EXPECT_EQ(Run("e:HasComponent('SCRIPT')"), "test:1: Entity has been deleted!");
}

TEST_F(EntityScriptTypeTest, HandlesOfOneEntityAreEqualAndCollectionUnregisters) {
    CEntity* pHero = Filed("Hero");
    ASSERT_NE(Filed("Mage"), nullptr);
    ASSERT_EQ(Run("a, b, c = Entity('Hero'), Entity('Hero'), Entity('Mage')"), "");
    // Each lookup makes a new userdata, so rawequal is false, while == compares the entities
    // behind the handles.
    EXPECT_EQ(Eval("a == b"), "true");
    EXPECT_EQ(Eval("rawequal(a, b)"), "false");
    EXPECT_EQ(Eval("a == c"), "false");
    // The two handles a and b count for the hero. The third belongs to the other entity.
    EXPECT_EQ(pHero->GetContainerCount(), 2);
    // Setting the globals to nil just drops the references. The handles unregister when they are
    // collected, so a full collection is forced to make the count certain.
    ASSERT_EQ(Run("a, b = nil, nil; collectgarbage('collect')"), "");
    EXPECT_EQ(pHero->GetContainerCount(), 0);
}

TEST_F(EntityScriptTypeTest, LookupsAreExactAndMissesRaise) {
    ASSERT_NE(Filed("Hero"), nullptr);
    EXPECT_EQ(Run("Entity('Nobody')"), "test:1: Entity 'Nobody' not found");
    // The letter case has to match, unlike in the exact cutscene lookup tested below.
    EXPECT_EQ(Run("Entity('hero')"), "test:1: Entity 'hero' not found");
    EXPECT_EQ(Run("Entity('')"), "test:1: Entity '' not found");
    // The lookup succeeds here. The name is nil because the entity has no script component.
    EXPECT_EQ(Eval("Entity('Hero').Name"), "nil");
}

TEST_F(EntityScriptTypeTest, CheckNamesTheExpectedType) {
    EXPECT_EQ(Run("Check()"), "test:1: bad argument #1 to 'Check' (userdata expected, got no value)");
    EXPECT_EQ(Run("Check(3)"), "test:1: bad argument #1 to 'Check' (userdata expected, got number)");
    // A vector passes as userdata, so the message names the expected type and not the Lua kind.
    EXPECT_EQ(Run("Check(V3D(1, 2, 3))"), "test:1: bad argument #1 to 'Check' (__EntityType expected, got userdata)");
    ASSERT_NE(Filed("Hero"), nullptr);
    EXPECT_EQ(Run("Check(Entity('Hero'))"), "");
    // Reading a property runs a function and does not search a table, which lets a dead entity
    // raise on a read.
    EXPECT_EQ(Eval("type(__EntityType.__index)"), "function");
}

TEST_F(EntityScriptTypeTest, CutsceneEntitiesByNameOrByPart) {
    CEntity* pActor = Filed("ActorKnight");
    CCutscenePlayer* pPlayer = CCutscenePlayer::GetInstance();
    // The cutscene lookups search the entities handed to the cutscene player, so the actor is
    // added there as well as filed.
    pPlayer->AddEntityToUpdate(pActor);
    lua_register(L, "Cutscene", ProbeCutscene);
    struct SCase {
        const char* pszCode;
        const char* pszResult;
    };
    const SCase aCases[] = {
        {"r = (Cutscene('actorknight', false) == Entity('ActorKnight'))", "true"},
        {"r = (Cutscene('Knight', true) == Entity('ActorKnight'))", "true"},
        {"r = Cutscene('knight', true)", "error: test:2: Entity 'knight' not found"},
        {"r = Cutscene('Knight', false)", "error: test:2: Entity 'Knight' not found"},
    };
    for (const SCase& c : aCases) EXPECT_EQ(RunFor(c.pszCode), c.pszResult) << c.pszCode;
    // The player gives up its list before it is destroyed, as the actor is a filed entity that is
    // still in use.
    pPlayer->ClearEntities();
    CCutscenePlayer::DestroyInstance();
}

}  // namespace
