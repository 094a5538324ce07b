// Seeds of the condition texts: each construct of the language once, with the
// cases where blanks, quotes, brackets and groups change the meaning.
#include <string>
#include <vector>

#include "tools/fuzzseeds/FuzzSeeds.h"

namespace tools::fuzzseeds {

namespace {

bool BuildExpression(std::vector<SFuzzSeed>& out) {
    const char* const kTexts[] = {
        "(1==1)&&(2==2)",
        "(1==1) && (2==2)",
        "1==1)||0==1",
        "((1==1)||(0==1))&&#",
        "5 > 3&&3<5&&5>=3&&3<=5&&1!=2",
        "PLAYER->Pos.x>2.5f",
        "1.5f==1.5f&&'abc'=='abc'&&true==true",
        "Abs[-2==2&&Add[Add[1,2],3]==5",
        "Sub[5,2.5f]==2.5f&&Add['ab','cd']=='abcd'",
        "Dist[PLAYER->Pos,Boss->Pos]<HorizontalAbsDist[Pos,TARGET->Pos]",
        "Random[1.0f,2.0f]>=Sin[Cos[0]]",
        "Exists['Boss']==true||Exists[Boss]==0",
        "WideAttackRatio[5]>0.5f||DirectAttackRatio[0]||DodgeRatio[,]||OnAirRatio[1]||BlockRatio[2]",
        "TimeSinceLastGrab[]>1.0f&&TimeSinceLastDamageToPlayer['Boss']<2.0f",
        "BlackboardBool[KEY]==true&&BlackboardBool[ A , B ]&&VolatileBlackboardBool[A,B,C]",
        "ItemAmount['Potion']>=1&&NumInCombat[]==0",
        "LIFE->fLife<0.5f&&%boss%->AI->iState[1,2.5,true,'a']==3&&->bAlive==true",
        "Boss->STATS->sName[nan.]=='Hero'",
        "1==1&&0==1||1==1",
        "((((((((1==1",
        ")))",
        "",
    };
    int i = 0;
    for (const char* pText : kTexts) AddSeed(out, "condition" + std::to_string(i++) + ".txt", std::string(pText));
    // A text beyond the 255 characters an expression keeps.
    std::string longText;
    for (int k = 0; k < 50; ++k) longText += "0==1||";
    AddSeed(out, "long.txt", longText + "1==1");
    return true;
}

CSeedRegistrar s_registrar("expression", BuildExpression);

}  // namespace

}  // namespace tools::fuzzseeds
