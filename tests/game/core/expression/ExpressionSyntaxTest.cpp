// The condition language without a world: grouping, the logical fold,
// comparison operators, literals, function names, query arguments, the
// 255-character cut and the blank-free form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/global/RntString.h"
#include "game/core/expression/Condition.h"
#include "game/core/expression/ExpressionList.h"

using base::global::CRntString;

namespace {

struct SConditionCase {
    const char* pText;
    bool bExpected;
};

TEST(ConditionSyntax, TableOfTexts) {
    const SConditionCase cases[] = {
        // Grouping.
        {"", true},
        {"   ", false},  // one term without an operator
        {"()", false},
        {"(1==1)&&(2==2)", true},
        {"(1==1) && (2==2)", false},  // "# " and " #" are neither groups nor comparisons
        {"1==1)||0==1", true},        // the root ends at the ")"
        {"0==1)||1==1", false},
        {"(1==1", true},  // the group runs to the end
        {"((1==1))", true},
        {"(1==1)&&(1==0)", false},
        {"(1==0)||(1==1)", true},
        {"(1==1)(1==1)", false},  // "##" is no placeholder
        // Comparison operators.
        {"5 > 3", true},
        {"5>3", false},  // greater-than needs its blanks
        {"3 > 5", false},
        {"3<5", true},
        {"5>=3", true},
        {"3<=3", true},
        {"3!=4", true},
        {"1==1==1", false},  // three pieces under every operator
        {"1==", false},
        {"==1", false},
        // Literals and types.
        {"1.5==1", true},  // an integer without "f"
        {"1.5f==1", false},
        {"1.5f==1.5f", true},
        {"1==1.0f", true},  // an integer with a float compares as floats
        {"'abc'=='abc'", true},
        {"'abc'=='ABC'", false},
        {"'abc'<'abd'", true},
        {"'b' > 'A'", true},  // the order ignores letter case
        {"true==true", true},
        {"true == true", true},  // 0 == 0: neither piece is the bool any more
        {"TRUE==true", true},
        {"1==true", false},
        {"'a'!=1", false},  // unlike types compare false under every operator
        {"true!=false", true},
        {"true>=false", false},
        {"xyz==0", true},  // a misspelt name reads as 0
        // Functions.
        {"Abs[-2]==2", true},
        {"Abs[-2==2", true},  // the "]" is optional
        {"Abs[-2.5f]==2.5f", true},
        {"abs[-2]==2", false},  // names are case-sensitive
        {"Add[1,2]==3", true},
        {"Add[Add[1,2],3]==6", false},
        {"Add[Add[1,2],3]==5", true},  // Add[1 + 3
        {"Add[4]==8", true},           // the only piece is first and last
        {"Add['ab','cd']=='abcd'", true},
        {"Sub[5,2.5f]==2.5f", true},
        {"Sub['ab','b']==''", false},
        {"Sub['ab','b']!=''", false},
        {"Add[]==0", false},  // an empty argument text gives no value
        {"Dist[Radius,Radius]==0.0f", false},
        {"Random[1.0f,1.0f]==1.0f", true},
        {"Random[0,1]<2", false},
        {"Cos[0]==1.0f", true},
        {"Sin[0]==0.0f", true},
        {"Sin['a']=='a'", true},  // other types pass unchanged
        {"WideAttackRatio[0]==0.0f", false},
        {"WideAttackRatio[5]==0.0f", true},  // no statistics: average 0
        {"NumInCombat[]==0", true},
        // Mixed "&&" and "||" keep one running fold.
        {"1==1&&0==1||1==1", true},  // A or B or C
        {"0==1&&0==1||1==1", true},
        {"1==0||1==1&&0==1", false},  // (A or B) and C
        {"1==0||1==1&&1==1", true},
        // A "#" written by hand with no group left is a false term.
        {"#", false},
        {"(1==1)&&#", false},
        {"(1==1)||#", true},
        {"#==0", true},  // not a placeholder term: the literal 0
    };
    for (const SConditionCase& c : cases) {
        EXPECT_EQ(EvaluateCondition(c.pText, nullptr), c.bExpected) << c.pText;
    }
}

TEST(ConditionSyntax, ParseBuildsOneRecordPerGroupWithPlaceholders) {
    CExpressionList list;
    int32_t iPosition = 0;
    const char* pText = "(a(b)c)&&(d)x)tail";
    CExpression* pRoot = list.Parse(pText, iPosition);
    ASSERT_NE(pRoot, nullptr);
    EXPECT_EQ(iPosition, 13) << "left at the unmatched \")\"";
    ASSERT_EQ(list.GetExpressions().GetCount(), 4);
    std::vector<std::string> texts;
    for (CExpression* pExpression : list.GetExpressions()) texts.push_back(pExpression->m_sText.CStr());
    EXPECT_EQ(texts, (std::vector<std::string>{"#&&#x", "a#c", "b", "d"}));  // creation order
    EXPECT_EQ(list.GetExpressions().GetHead()->m_value, pRoot);
    ASSERT_EQ(pRoot->m_Children.GetCount(), 2);
    CExpression* pFirst = pRoot->m_Children.GetHead()->m_value;
    EXPECT_STREQ(pFirst->m_sText.CStr(), "a#c");
    ASSERT_EQ(pFirst->m_Children.GetCount(), 1);
    EXPECT_STREQ(pFirst->m_Children.GetHead()->m_value->m_sText.CStr(), "b");
    EXPECT_STREQ(pRoot->m_Children.GetTail()->m_value->m_sText.CStr(), "d");
    for (CExpression* pExpression : list.GetExpressions()) EXPECT_FALSE(pExpression->m_bEvaluated);
}

TEST(ConditionSyntax, EveryGroupIsEvaluatedDepthFirst) {
    CExpressionList list;
    EXPECT_TRUE(list.ParseAndEvaluate("1==1||((0==1)&&(1==1))"));
    // The fold needed none of the groups, yet each was evaluated.
    for (CExpression* pExpression : list.GetExpressions()) EXPECT_TRUE(pExpression->m_bEvaluated);
    std::vector<bool> values;
    for (CExpression* pExpression : list.GetExpressions()) values.push_back(pExpression->m_bValue);
    EXPECT_EQ(values, (std::vector<bool>{true, false, false, true}));
}

TEST(ConditionSyntax, DeepNestingNeedsNoCallStack) {
    const int kDepth = 20000;
    std::string text(kDepth, '(');
    text += "1==1";
    text += std::string(kDepth, ')');
    EXPECT_TRUE(EvaluateCondition(text.c_str(), nullptr));
    // Unclosed groups close at the end of the text.
    EXPECT_TRUE(EvaluateCondition(std::string(kDepth, '(').append("2==2").c_str(), nullptr));
}

TEST(ConditionSyntax, AnExpressionKeeps255Characters) {
    // 41 false factors (246 characters), then n zeros and a true factor 01==1 ... 0001==1.
    std::string prefix;
    for (int i = 0; i < 41; ++i) prefix += "0==1||";
    ASSERT_EQ(prefix.size(), 246u);
    for (int n = 0; n <= 7; ++n) {
        const std::string text = prefix + std::string(size_t(n), '0') + "1==1";
        // The last factor ends at index 249 + n: kept while that is below 255.
        EXPECT_EQ(EvaluateCondition(text.c_str(), nullptr), 249 + n < 255) << "zeros " << n;
    }
    // Groups count as one character in their parent, so grouped halves survive.
    const std::string grouped = "(" + prefix + "0==1)||(" + prefix + "00001==1)";
    EXPECT_TRUE(EvaluateCondition(grouped.c_str(), nullptr));
    CExpressionList list;
    int32_t iPosition = 0;
    const std::string longText(300, 'a');
    EXPECT_EQ(list.Parse(longText.c_str(), iPosition)->m_sText.GetLength(), 255);
}

TEST(ConditionSyntax, NestedOnePieceCallsAddTheirPieceToItself) {
    // Each level doubles its one piece; integers wrap at 32 bits.
    std::string twenty;
    for (int i = 0; i < 20; ++i) twenty += "Add[";
    EXPECT_TRUE(EvaluateCondition((twenty + "1==1048576").c_str(), nullptr));
    // Sixty levels finish at once: a single piece is evaluated once, not twice per level.
    std::string sixty;
    for (int i = 0; i < 60; ++i) sixty += "Add[";
    EXPECT_TRUE(EvaluateCondition((sixty + "1==0").c_str(), nullptr));
    // Texts double too, up to the cut of a joined text.
    CExpressionList list;
    EXPECT_EQ(list.EvaluateOperand(CRntString((twenty + "'ab'").c_str())).m_s.GetLength(),
              CExpressionList::kMaxJoinedText);
    EXPECT_STREQ(list.EvaluateOperand(CRntString("Add[Add['ab']")).m_s.CStr(), "abababab");
}

TEST(ConditionSyntax, Literals) {
    struct SLiteralCase {
        const char* pText;
        char cType;
        const char* pValue;  // the value as text, "" for none
    };
    const SLiteralCase cases[] = {
        {"true", 'b', "1"},
        {"FaLsE", 'b', "0"},
        {" true", 'i', "0"},
        {"'a b,c'", 's', "a b,c"},
        {"x'y", 's', "xy"},
        {"''", 's', ""},
        {"1.5f", 'f', "1.5"},
        {"2.f", 'f', "2"},
        {" -0.25f", 'f', "-0.25"},
        {"1.5", 'i', "1"},
        {" 7x", 'i', "7"},
        {"abc", 'i', "0"},
        {"99999999999", 'i', "2147483647"},
        {"-99999999999", 'i', "-2147483648"},
        {"nan.f", ' ', ""},
        {"1.0e99f", 'f', "inf"},
        {"", 'i', "0"},
    };
    for (const SLiteralCase& c : cases) {
        const SExpressionValue value = CExpressionList::ParseLiteral(CRntString(c.pText));
        EXPECT_EQ(value.m_cType, c.cType) << c.pText;
        std::string text;
        switch (value.m_cType) {
            case 'b': text = value.m_b ? "1" : "0"; break;
            case 'i': text = std::to_string(value.m_i); break;
            case 's': text = value.m_s.CStr(); break;
            case 'f': {
                char acText[32];
                std::snprintf(acText, sizeof(acText), "%g", value.m_f);
                text = acText;
                break;
            }
            default: break;
        }
        EXPECT_EQ(text, c.pValue) << c.pText;
    }
}

TEST(ConditionSyntax, FunctionNamesAreFoundAtTheLowestPosition) {
    const std::pair<const char*, const char*> cases[] = {
        {"Abs[-2]", "Abs["},
        {"HorizontalAbsDist[a,b]", "HorizontalAbsDist["},  // before the "Dist[" inside it
        {"VolatileBlackboardBool[A,B]", "VolatileBlackboardBool["},
        {"Dist[Abs[1],2]", "Dist["},
        {"xSin[0]", "Sin["},
        {"TimeSinceLastDamageToPlayer['Hero']", "TimeSinceLastDamageToPlayer["},
        {"abs[-2]", ""},
        {"Pos.x", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(CExpressionList::FindFunctionName(CRntString(c.first)).CStr(), c.second) << c.first;
    }
    // The call's argument text drops as many characters as the name has, wherever it stood.
    EXPECT_TRUE(EvaluateCondition("xAbs[-2]==0", nullptr));  // argument "[-2": the integer 0
}

TEST(ConditionSyntax, QueryArgumentsGetOneLetterEach) {
    CRntString sFormat;
    CExpressionList::TStringList pieces;
    CExpressionList::ParseMessageArguments(CRntString("1,2.5,TRUE,'a b',false,x]]"), sFormat, pieces);
    EXPECT_STREQ(sFormat.CStr(), "ifbsbi");
    std::vector<std::string> texts;
    for (const CRntString& s : pieces) texts.push_back(s.CStr());
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "2.5", "TRUE", "'a b'", "false", "x"}));
    CExpressionList::ParseMessageArguments(CRntString(""), sFormat, pieces);
    EXPECT_STREQ(sFormat.CStr(), "");
    EXPECT_EQ(pieces.GetCount(), 0);
}

TEST(ConditionSyntax, NormalizeRemovesBlanksAndWritesGreaterThanWithBlanks) {
    const std::pair<const char*, const char*> cases[] = {
        {"a b>c", "ab > c"},
        {"PLAYER->Pos.x>2.5f", "PLAYER->Pos.x > 2.5f"},
        {"PLAYER -> Pos.x  >  2.5f", "PLAYER->Pos.x > 2.5f"},
        {">a", ">a"},                  // index 0 stays
        {"a->b>c->d", "a->b > c->d"},  // every "->" stays
        {"5 >= 3", "5>=3"},            // ">=" stays whole
        {"5 > = 3", "5>=3"},
        {"' a b '", "'ab'"},  // quotes do not protect blanks
        {"a\tb", "a\tb"},     // only code 32 is a blank
        {"", ""},
    };
    for (const auto& c : cases) {
        CRntString out("old");
        EXPECT_STREQ(NormalizeConditionText(c.first, out).CStr(), c.second) << c.first;
    }
    CRntString out;
    EXPECT_TRUE(EvaluateCondition(NormalizeConditionText("5>3 && 5 >= 3", out).CStr(), nullptr));
    EXPECT_STREQ(NormalizeConditionText(nullptr, out).CStr(), "");
}

}  // namespace
