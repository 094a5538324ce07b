// Conditions carried by property blocks: which pieces are joined, where the
// numbering stops, and the 1,023-character cut of the joined text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/global/RntString.h"
#include "game/core/expression/Condition.h"
#include "game/core/types/Props.h"

using base::global::CRntString;

namespace {

// A piece of a block: its name, and either a text or another type.
struct SPiece {
    const char* pName;
    const char* pText;  // null: an integer
};

void Fill(CProps& props, const std::vector<SPiece>& pieces) {
    for (const SPiece& piece : pieces) {
        if (piece.pText != nullptr) props.AddString(CRntString(piece.pName), piece.pText);
        else props.AddInt(CRntString(piece.pName), 1);
    }
}

TEST(PropsCondition, PiecesAreJoinedUntilTheFirstGap) {
    struct SCase {
        const char* pWhat;
        std::vector<SPiece> pieces;
        bool bExpected;
    };
    const SCase cases[] = {
        {"no condition", {{"Other", "1==0"}}, true},
        {"a bool condition", {}, true},
        {"an empty first piece", {{"Condition", ""}, {"Condition2", "1==0"}}, false},
        {"a gap in the numbering", {{"Condition", "1==1"}, {"Condition3", "&&1==0"}}, true},
        {"a joined separator", {{"Condition", "1==1&&"}, {"Condition2", "1==0"}}, false},
        {"an integer second piece", {{"Condition", "1==1"}, {"Condition2", nullptr}, {"Condition3", "&&1==0"}}, true},
        {"an empty second piece", {{"Condition", "1==1"}, {"Condition2", ""}, {"Condition3", "&&1==0"}}, true},
        {"three pieces", {{"Condition", "(1=="}, {"Condition2", "1)&&'a"}, {"Condition3", "b'=='ab'"}}, true},
        {"a numbered piece alone", {{"Condition2", "1==0"}}, true},
    };
    for (const SCase& c : cases) {
        CProps props;
        Fill(props, c.pieces);
        if (std::string(c.pWhat) == "a bool condition") {
            props.AddBool(CRntString("Condition"), false);
            props.AddString(CRntString("Condition2"), "1==0");
        }
        EXPECT_EQ(EvaluatePropsCondition(props, nullptr), c.bExpected) << c.pWhat;
    }
}

TEST(PropsCondition, TheJoinedTextKeeps1023Characters) {
    // Four true groups of 246 characters with "&&" after each (992 characters),
    // a padding group of n zeros, then a last true term that ends at index 1,003 + n.
    std::string group = "(";
    for (int i = 0; i < 40; ++i) group += "1==1&&";
    group += "1==1)";
    ASSERT_EQ(group.size(), 246u);
    for (int n : {19, 20}) {
        std::string joined;
        for (int i = 0; i < 4; ++i) joined += group + "&&";
        joined += "(" + std::string(size_t(n), '0') + "1==1)&&1==1";
        ASSERT_EQ(joined.size(), size_t(1004 + n));
        // Stored in pieces of 100 characters, beyond one property's short slot.
        CProps props;
        for (size_t i = 0, k = 1; i < joined.size(); i += 100, ++k) {
            const std::string name = k == 1 ? "Condition" : "Condition" + std::to_string(k);
            props.AddString(CRntString(name.c_str()), joined.substr(i, 100).c_str());
        }
        EXPECT_EQ(EvaluatePropsCondition(props, nullptr), n == 19) << n << " zeros";
        EXPECT_TRUE(EvaluateCondition(joined.c_str(), nullptr)) << "uncut, " << n << " zeros";
    }
}

TEST(PropsCondition, EmptyConditionsAreTrueForAnyEntity) {
    EXPECT_TRUE(EvaluateCondition("", nullptr));
    EXPECT_TRUE(EvaluateCondition(nullptr, nullptr));
    CProps empty;
    EXPECT_TRUE(EvaluatePropsCondition(empty, nullptr));
}

}  // namespace
