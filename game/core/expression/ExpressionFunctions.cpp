// CExpressionList: the twenty built-in functions and their look-up by name.
#include <cmath>
#include <cstring>
#include <string_view>

#include "base/global/GameTime.h"
#include "base/global/RntString.h"
#include "base/keys/GlobalRntStringsMng.h"
#include "base/math/Random.h"
#include "game/core/blackboard/Blackboard.h"
#include "game/core/blackboard/BlackboardSection.h"
#include "game/core/entity/Entity.h"
#include "game/core/expression/ExpressionList.h"
#include "game/core/expression/ExpressionText.h"
#include "game/core/expression/IExpressionWorld.h"

using base::global::CGlobalRntStringsMng;
using base::global::CRntString;
using namespace expression_text;

namespace {

// Finds a built-in function by name in an operand text and computes its typed value.
// FindFunctionName picks the name, GetFunctionEvaluator turns it into a member function, and that
// member receives the operand, name included. Evaluators that use their argument cut the name off
// by its length, drop every "]" and, for most functions, pass the rest back to EvaluateOperand,
// which lets calls nest. Game state comes from GetExpressionWorld and the frame clock. An argument
// of the wrong type gives either no value, the argument itself or a fallback, depending on the
// function.
constexpr const char* kAbs = "Abs[";
constexpr const char* kAdd = "Add[";
constexpr const char* kSub = "Sub[";
constexpr const char* kDist = "Dist[";
constexpr const char* kSin = "Sin[";
constexpr const char* kCos = "Cos[";
constexpr const char* kExists = "Exists[";
constexpr const char* kTimeSinceLastGrab = "TimeSinceLastGrab[";
constexpr const char* kRandom = "Random[";
constexpr const char* kWideAttackRatio = "WideAttackRatio[";
constexpr const char* kDirectAttackRatio = "DirectAttackRatio[";
constexpr const char* kDodgeRatio = "DodgeRatio[";
constexpr const char* kOnAirRatio = "OnAirRatio[";
constexpr const char* kBlockRatio = "BlockRatio[";
constexpr const char* kTimeSinceLastDamageToPlayer = "TimeSinceLastDamageToPlayer[";
constexpr const char* kBlackboardBool = "BlackboardBool[";
constexpr const char* kVolatileBlackboardBool = "VolatileBlackboardBool[";
constexpr const char* kItemAmount = "ItemAmount[";
constexpr const char* kNumInCombat = "NumInCombat[";
constexpr const char* kHorizontalAbsDist = "HorizontalAbsDist[";

// The length includes the "[", so Len(kAbs) is 4 and the argument starts right behind the bracket.
constexpr int32_t Len(const char* pName) { return static_cast<int32_t>(std::string_view(pName).size()); }

// The functions in the order of the search.
constexpr struct {
    // Ends in "[", so no name can be the beginning of another and two names can't match at the
    // same position.
    const char* pName;
    // Must be called on a CExpressionList, because evaluators go back to that object for nested
    // operands.
    CExpressionList::TFunctionEvaluator pfnEvaluate;
} kFunctions[] = {
    {kAbs, &CExpressionList::EvaluateAbs},
    {kAdd, &CExpressionList::EvaluateAdd},
    {kSub, &CExpressionList::EvaluateSub},
    {kDist, &CExpressionList::EvaluateDist},
    {kSin, &CExpressionList::EvaluateSin},
    {kCos, &CExpressionList::EvaluateCos},
    {kExists, &CExpressionList::EvaluateExists},
    {kTimeSinceLastGrab, &CExpressionList::EvaluateTimeSinceLastGrab},
    {kRandom, &CExpressionList::EvaluateRandom},
    {kWideAttackRatio, &CExpressionList::EvaluateWideAttackRatio},
    {kDirectAttackRatio, &CExpressionList::EvaluateDirectAttackRatio},
    {kDodgeRatio, &CExpressionList::EvaluateDodgeRatio},
    {kOnAirRatio, &CExpressionList::EvaluateOnAirRatio},
    {kBlockRatio, &CExpressionList::EvaluateBlockRatio},
    {kTimeSinceLastDamageToPlayer, &CExpressionList::EvaluateTimeSinceLastDamageToPlayer},
    {kBlackboardBool, &CExpressionList::EvaluateBlackboardBool},
    {kVolatileBlackboardBool, &CExpressionList::EvaluateVolatileBlackboardBool},
    {kItemAmount, &CExpressionList::EvaluateItemAmount},
    {kNumInCombat, &CExpressionList::EvaluateNumInCombat},
    {kHorizontalAbsDist, &CExpressionList::EvaluateHorizontalAbsDist},
};

// The operand text without its first n characters (the name's length), every "]" removed.
CRntString ArgumentText(const CRntString& sOperand, int32_t iNameLength) {
    // The brackets of inner calls go too: the argument of "Add[Abs[x],2]" becomes "Abs[x,2". After
    // this step only commas separate the pieces.
    return Without(sOperand.SubString(iNameLength, -1), ']');
}

// The frame clock's game time; 0 before the clock exists.
float Now() { return base::global::GetGameTime(); }

// Integer sums and differences wrap around as the machine's do.
int32_t WrapAdd(int32_t a, int32_t b) {
    // The sum is taken unsigned because signed overflow is undefined: 2147483647 + 1 gives
    // -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t WrapSub(int32_t a, int32_t b) {
    // Unsigned for the same reason: -2147483648 - 1 gives 2147483647.
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// The sum (or difference) of two values: vectors, numbers (an integer with a
// float gives a float), and with bStrings texts joined; else no value.
SExpressionValue Combine(const SExpressionValue& a, const SExpressionValue& b, bool bSubtract) {
    const char ta = a.m_cType;
    const char tb = b.m_cType;
    if (ta == 'v' && tb == 'v') return SExpressionValue::Vector(bSubtract ? a.m_v - b.m_v : a.m_v + b.m_v);
    // Two integers stay an integer, so large values keep every digit; a float would round above
    // 16777216.
    if (ta == 'i' && tb == 'i') return SExpressionValue::Int(bSubtract ? WrapSub(a.m_i, b.m_i) : WrapAdd(a.m_i, b.m_i));
    // At least one side is a float here, since two integers have already returned: 2 and 0.5 add
    // up to the float 2.5.
    if ((ta == 'f' || ta == 'i') && (tb == 'f' || tb == 'i')) {
        const float fa = ta == 'f' ? a.m_f : static_cast<float>(a.m_i);
        const float fb = tb == 'f' ? b.m_f : static_cast<float>(b.m_i);
        return SExpressionValue::Float(bSubtract ? fa - fb : fa + fb);
    }
    if (!bSubtract && ta == 's' && tb == 's') {
        // Nested one-piece calls double a text per level: the joined text is cut.
        const CRntString sJoined = a.m_s + b.m_s;
        if (sJoined.GetLength() <= CExpressionList::kMaxJoinedText) return SExpressionValue::String(sJoined);
        return SExpressionValue::String(sJoined.SubString(0, CExpressionList::kMaxJoinedText));
    }
    // Reached by mixed types such as a text with a number, by two bools, and by the difference of
    // two texts.
    return SExpressionValue();
}

}  // namespace

// Returns the name that starts furthest left, which is the outermost call of a nested text.
// Position decides, not table order: in "HorizontalAbsDist[a,b]" the name "Dist[" also matches,
// but at 13, and loses to the full name at 0. The same rule keeps "VolatileBlackboardBool[" from
// being taken for "BlackboardBool[".
CRntString CExpressionList::FindFunctionName(const CRntString& sText) {
    const char* pText = sText.CStr();
    const char* pBest = nullptr;
    const char* pFound = nullptr;
    for (const auto& function : kFunctions) {
        const char* p = std::strstr(pText, function.pName);
        if (p != nullptr && (pFound == nullptr || p < pFound)) {
            pFound = p;
            pBest = function.pName;
        }
    }
    // An empty result equals no table name, so GetFunctionEvaluator answers it with null.
    return CRntString(pBest != nullptr ? pBest : "");
}

// Compares the whole name, "[" included, so it expects the spelling FindFunctionName returns. Null
// means there is no such function.
CExpressionList::TFunctionEvaluator CExpressionList::GetFunctionEvaluator(const CRntString& sName) {
    for (const auto& function : kFunctions) {
        if (std::strcmp(sName.CStr(), function.pName) == 0) return function.pfnEvaluate;
    }
    return nullptr;
}

// Evaluates the first and the last comma-separated piece. Pieces in between are never evaluated:
// "2,3,7" yields the values of "2" and "7". On false, neither output has been written.
bool CExpressionList::EvaluatePair(const CRntString& sOperand, int32_t iNameLength, SExpressionValue& first,
                                   SExpressionValue& last) {
    TStringList pieces;
    CRntString::Split(ArgumentText(sOperand, iNameLength).GetText(), ",", pieces);
    if (pieces.IsEmpty()) return false;
    first = EvaluateOperand(pieces.GetHead()->m_value);
    // A single piece is first and last: evaluated once, so nested one-piece
    // calls (Add[Add[Add[1) take linear time, not doubling per level.
    last = pieces.GetCount() == 1 ? first : EvaluateOperand(pieces.GetTail()->m_value);
    return true;
}

// Changes only numbers; a value of another type comes back as it is.
SExpressionValue CExpressionList::EvaluateAbs(const CRntString& sOperand) {
    SExpressionValue x = EvaluateOperand(ArgumentText(sOperand, Len(kAbs)));
    if (x.m_cType == 'i') {
        // The most negative integer stays itself, as the machine's negation gives.
        if (x.m_i < 0) x.m_i = static_cast<int32_t>(0u - static_cast<uint32_t>(x.m_i));
    } else if (x.m_cType == 'f') {
        x.m_f = std::fabs(x.m_f);
    }
    return x;
}

// With a single piece both sides are the same value, so "Add[5]" gives 10.
SExpressionValue CExpressionList::EvaluateAdd(const CRntString& sOperand) {
    SExpressionValue a, b;
    if (!EvaluatePair(sOperand, Len(kAdd), a, b)) return SExpressionValue();
    return Combine(a, b, false);
}

// The order of the pieces matters: the last is taken from the first. A single number gives 0.
SExpressionValue CExpressionList::EvaluateSub(const CRntString& sOperand) {
    SExpressionValue a, b;
    if (!EvaluatePair(sOperand, Len(kSub), a, b)) return SExpressionValue();
    return Combine(a, b, true);
}

// The straight-line distance of two vectors: (0,0,0) and (3,4,0) give 5. If either side is not a
// vector there is no value.
SExpressionValue CExpressionList::EvaluateDist(const CRntString& sOperand) {
    SExpressionValue a, b;
    if (!EvaluatePair(sOperand, Len(kDist), a, b) || a.m_cType != 'v' || b.m_cType != 'v') return SExpressionValue();
    const float dx = a.m_v.x - b.m_v.x;
    const float dy = a.m_v.y - b.m_v.y;
    const float dz = a.m_v.z - b.m_v.z;
    return SExpressionValue::Float(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// Measures along x alone; differences in y and z don't count. (0,0,0) and (-3,4,0) give 3.
SExpressionValue CExpressionList::EvaluateHorizontalAbsDist(const CRntString& sOperand) {
    SExpressionValue a, b;
    if (!EvaluatePair(sOperand, Len(kHorizontalAbsDist), a, b) || a.m_cType != 'v' || b.m_cType != 'v') {
        return SExpressionValue();
    }
    return SExpressionValue::Float(std::fabs(a.m_v.x - b.m_v.x));
}

// Takes radians. A number always gives a float, even from an integer; other types are passed
// through.
SExpressionValue CExpressionList::EvaluateSin(const CRntString& sOperand) {
    SExpressionValue x = EvaluateOperand(ArgumentText(sOperand, Len(kSin)));
    if (x.m_cType == 'f') return SExpressionValue::Float(std::sin(x.m_f));
    if (x.m_cType == 'i') return SExpressionValue::Float(std::sin(static_cast<float>(x.m_i)));
    return x;
}

// Same treatment as the sine: radians in, a float out, non-numbers unchanged.
SExpressionValue CExpressionList::EvaluateCos(const CRntString& sOperand) {
    SExpressionValue x = EvaluateOperand(ArgumentText(sOperand, Len(kCos)));
    if (x.m_cType == 'f') return SExpressionValue::Float(std::cos(x.m_f));
    if (x.m_cType == 'i') return SExpressionValue::Float(std::cos(static_cast<float>(x.m_i)));
    return x;
}

// The argument is evaluated only to learn its type. A value that is not a text is returned
// unchanged, so the result is a bool only for texts.
SExpressionValue CExpressionList::EvaluateExists(const CRntString& sOperand) {
    const CRntString sArgument = ArgumentText(sOperand, Len(kExists));
    SExpressionValue x = EvaluateOperand(sArgument);
    if (x.m_cType != 's') return x;
    // The name searched for is the written argument without its quotes, not the evaluated text.
    return SExpressionValue::Bool(GetExpressionWorld().FindEntity(Without(sArgument, '\'')) != nullptr);
}

// Needs no argument and ignores whatever stands in the brackets.
SExpressionValue CExpressionList::EvaluateTimeSinceLastGrab(const CRntString&) {
    const float fGrab = GetExpressionWorld().GetLastGrabTime();
    return SExpressionValue::Float(Now() - fGrab);
}

// Both bounds must be floats; two integers, or an integer with a float, give no value. The bounds
// may come in either order.
SExpressionValue CExpressionList::EvaluateRandom(const CRntString& sOperand) {
    SExpressionValue a, b;
    if (!EvaluatePair(sOperand, Len(kRandom), a, b) || a.m_cType != 'f' || b.m_cType != 'f') return SExpressionValue();
    // The mask keeps 0 to 32767, so r runs from 0 to 1 with both ends reachable.
    const float r = static_cast<float>(static_cast<double>(base::math::Rand() & 0x7FFF) * (1.0 / 32767.0));
    // Blends linearly between the bounds: 2, 4 and r = 0.5 give 3. A single piece makes both
    // bounds equal and returns that value.
    return SExpressionValue::Float(a.m_f + (b.m_f - a.m_f) * r);
}

// Shared by the five ratio functions, which differ in name length and sample list. Only the first
// piece is read, as the number of samples to average.
SExpressionValue CExpressionList::EvaluateRatio(const CRntString& sOperand, int32_t iNameLength, int32_t iList) {
    TStringList pieces;
    CRntString::Split(ArgumentText(sOperand, iNameLength).GetText(), ",", pieces);
    if (pieces.IsEmpty()) return SExpressionValue();
    const SExpressionValue n = EvaluateOperand(pieces.GetHead()->m_value);
    // The count must be an integer above 0, so the world is never asked for an average over zero
    // or fewer samples.
    if (n.m_cType != 'i' || n.m_i <= 0) return SExpressionValue();
    return SExpressionValue::Float(GetExpressionWorld().GetSampleAverage(iList, n.m_i));
}

// The constant passed for the length has to be the one in this function's table row, or the
// argument would be cut at the wrong place.
SExpressionValue CExpressionList::EvaluateWideAttackRatio(const CRntString& sOperand) {
    return EvaluateRatio(sOperand, Len(kWideAttackRatio), E_STAT_WIDE_ATTACK);
}

SExpressionValue CExpressionList::EvaluateDirectAttackRatio(const CRntString& sOperand) {
    return EvaluateRatio(sOperand, Len(kDirectAttackRatio), E_STAT_DIRECT_ATTACK);
}

SExpressionValue CExpressionList::EvaluateDodgeRatio(const CRntString& sOperand) {
    return EvaluateRatio(sOperand, Len(kDodgeRatio), E_STAT_DODGE);
}

SExpressionValue CExpressionList::EvaluateOnAirRatio(const CRntString& sOperand) {
    return EvaluateRatio(sOperand, Len(kOnAirRatio), E_STAT_ON_AIR);
}

SExpressionValue CExpressionList::EvaluateBlockRatio(const CRntString& sOperand) {
    return EvaluateRatio(sOperand, Len(kBlockRatio), E_STAT_BLOCK);
}

// A text argument selects the damage time stored under that name; any other value selects the last
// combat time.
SExpressionValue CExpressionList::EvaluateTimeSinceLastDamageToPlayer(const CRntString& sOperand) {
    const CRntString sArgument = ArgumentText(sOperand, Len(kTimeSinceLastDamageToPlayer));
    const SExpressionValue x = EvaluateOperand(sArgument);
    float fTime = 0.0f;
    if (x.m_cType == 's') {
        // An unknown name counts as time 0, so the result is then the whole game time so far. The
        // reset discards anything a failed look-up may have written.
        if (!GetExpressionWorld().GetDamageTime(Without(sArgument, '\''), fTime)) fTime = 0.0f;
    } else {
        fTime = GetExpressionWorld().GetLastCombatTime();
    }
    return SExpressionValue::Float(Now() - fTime);
}

// Reads one bool from a board as "section,key", or as "key" alone where bKeyAlone permits it. Each
// failure gives the bool false rather than no value, so comparing the result with another bool
// still works.
SExpressionValue CExpressionList::EvaluateBlackboardFlag(CBlackboard* pBlackboard, const CRntString& sOperand,
                                                         int32_t iNameLength, bool bKeyAlone) {
    const SExpressionValue no = SExpressionValue::Bool(false);
    TStringList pieces;
    // Blanks are removed as well, so "GAME, key" and "GAME,key" name the same entry.
    CRntString::Split(Without(ArgumentText(sOperand, iNameLength), ' ').GetText(), ",", pieces);
    CRntString sSection;
    CRntString sKey;
    // A lone key is looked up in the section named by m_sGAME.
    if (pieces.GetCount() == 1 && bKeyAlone) {
        sSection = CGlobalRntStringsMng::GetInstance()->m_sGAME;
        sKey = pieces.GetHead()->m_value;
    } else if (pieces.GetCount() == 2) {
        sSection = pieces.GetHead()->m_value;
        sKey = pieces.GetTail()->m_value;
    } else {
        return no;
    }
    if (sSection.IsEmpty() || sKey.IsEmpty() || pBlackboard == nullptr) return no;  // no such board or key
    CBlackboard::CSection* pSection = pBlackboard->GetSection(sSection);
    bool bValue = false;
    // A missing section or a key without a bool reads the same as a stored false.
    if (pSection == nullptr || !pSection->GetBool(sKey, bValue)) return no;
    return SExpressionValue::Bool(bValue);
}

// The only one of the two board functions that accepts a key without its section.
SExpressionValue CExpressionList::EvaluateBlackboardBool(const CRntString& sOperand) {
    return EvaluateBlackboardFlag(GetExpressionWorld().GetBlackboard(), sOperand, Len(kBlackboardBool), true);
}

// Here a lone key gives false; the section has to be written out.
SExpressionValue CExpressionList::EvaluateVolatileBlackboardBool(const CRntString& sOperand) {
    return EvaluateBlackboardFlag(GetExpressionWorld().GetVolatileBlackboard(), sOperand, Len(kVolatileBlackboardBool),
                                  false);
}

// Uses the argument directly as the item's name, without evaluating it, so calls can't be nested
// here and quotes would stay in the name. The result is a float on each path, 0 when nothing can
// be counted.
SExpressionValue CExpressionList::EvaluateItemAmount(const CRntString& sOperand) {
    const CRntString sItem = ArgumentText(sOperand, Len(kItemAmount));
    if (sItem.IsEmpty()) return SExpressionValue::Float(0.0f);
    // No player in play, or one whose data gives no inventory: no items.
    CEntity* pPlayer = GetExpressionWorld().GetPlayer();
    if (pPlayer == nullptr) return SExpressionValue::Float(0.0f);
    CComponent* pInventory =
        pPlayer->GetComponentOfClass(CGlobalRntStringsMng::GetInstance()->m_sINVENTORY, "CInventoryComponent");
    if (pInventory == nullptr) return SExpressionValue::Float(0.0f);
    return SExpressionValue::Float(GetExpressionWorld().GetItemAmount(pInventory, sItem));
}

// Ignores its argument. The count is an integer, so it compares exactly with whole numbers.
SExpressionValue CExpressionList::EvaluateNumInCombat(const CRntString&) {
    return SExpressionValue::Int(GetExpressionWorld().GetNumInCombat());
}
