// The "Game" functions on an entity's components: a component's registered
// variables handed to the script as a table.
#include <string>

#include "base/math/Vector3D.h"
#include "game/core/entity/Component.h"
#include "game/core/types/TypeRegistration.h"
#include "game/core/types/TypeRegistry.h"
#include "tests/script/ScriptApiTestSupport.h"

using base::global::CRntString;

namespace {

// A component with a variable of every letter.
class CGaugeComponent : public CComponent {
    DECLARE_TYPE(CGaugeComponent, CComponent)

public:
    bool m_bLit = false;
    float m_fLevel = 0.0f;
    int32_t m_iTicks = 0;
    CRntString m_sLabel;
    base::math::CVector3D m_vAnchor;
};

// These defaults, and not the initialisers in the class, are what a script sees on a fresh
// component: iTicks reads as 3, not 0. Scripts use the names without the m_ prefix.
DEFINE_TYPE(CGaugeComponent) {
    TYPE_VAR(m_bLit, 'b', true);
    TYPE_VAR(m_fLevel, 'f', 0.5f);
    TYPE_VAR(m_iTicks, 'i', 3);
    TYPE_VAR(m_sLabel, 's', "Gauge");
    TYPE_VAR(m_vAnchor, 'v', 1.0f, 2.0f, 3.0f);
}

class EntityComponentFunctionsTest : public ScriptApiTest {
protected:
    void SetUp() override {
        ScriptApiTest::SetUp();
        RegisterAllTypes();
        CEntity* pBoss = Filed("Boss01");
        // The component is created through its type after the types have been registered, which is
        // how the defaults above reach it.
        m_pGauge = CreateComponent<CGaugeComponent>(CGaugeComponent::GetStaticType());
        ASSERT_NE(m_pGauge, nullptr);
        // GAUGE is the name under which the script calls below look the component up.
        m_pGauge->Setup(CRntString("GAUGE"), 0, 0.0f);
        pBoss->AddComponent(m_pGauge);
        pBoss->UpdateComponentCache();
    }

    CGaugeComponent* m_pGauge = nullptr;
};

TEST_F(EntityComponentFunctionsTest, VariablesOfAComponentComeBackAsATable) {
    // Two variables are changed and two left alone, so the table is shown to carry current values
    // as well as untouched defaults.
    m_pGauge->SetFloatVariable("fLevel", 0.25f);
    m_pGauge->SetStringVariable("sLabel", "Boss gauge");
    ASSERT_EQ(Run("t = Game.GetEntityComponentVariables('Boss01', 'GAUGE')"), "");
    EXPECT_EQ(Eval("t.bLit"), "true");
    EXPECT_EQ(Eval("t.fLevel"), "0.25");
    EXPECT_EQ(Eval("t.iTicks"), "3");
    EXPECT_EQ(Eval("t.sLabel"), "Boss gauge");
    // Vectors are left out.
    EXPECT_EQ(Eval("t.vAnchor"), "nil");
}

TEST_F(EntityComponentFunctionsTest, MissingEntityOrComponentAnswersNothing) {
    // An unknown entity or component returns no value, not an empty table. Leaving out the
    // component name raises an error.
    EXPECT_EQ(Eval("select('#', Game.GetEntityComponentVariables('Nobody', 'GAUGE'))"), "0");
    EXPECT_EQ(Eval("select('#', Game.GetEntityComponentVariables('Boss01', 'LIFE'))"), "0");
    EXPECT_NE(Run("Game.GetEntityComponentVariables('Boss01')"), "");
}

}  // namespace
