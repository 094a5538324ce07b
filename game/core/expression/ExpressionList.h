// CExpressionList: the context of one condition text. It parses the text into
// CExpression groups and evaluates it for a subject entity, straight from the
// text: only the grouping is parsed; logical operators, comparisons, operands,
// function arguments and literals are found at evaluation time by searching
// for fixed separators. The language (callers' data relies on every rule):
//
//  - "(" opens a group that becomes a child ("#" in its parent's text); a ")"
//    without its "(" ends the expression (at the top, the rest is never read);
//    a "(" without its ")" runs to the end. A group keeps 255 characters.
//  - Logic: the text splits at "&&" into terms, a term holding "||" at "||"
//    into factors. A term or factor that is exactly "#" is the next child's
//    value (children handed out left to right; a "#" with no child left is a
//    false term). Terms fold by AND and factors by OR into one running value,
//    left to right, so A&&B||C is A or B or C and A||B&&C is (A or B) and C;
//    a comparison is skipped once the value decides the result, a group never
//    is (every group is evaluated, depth first, before its parent's logic).
//    No item at all is false.
//  - Comparison: the first of "==", "!=", ">=", "<=", " > ", "<" whose split
//    gives exactly two pieces; none is false. Greater-than needs its blanks.
//  - Operand: a function call when one of the twenty names occurs anywhere
//    (the lowest position wins); else a path split at "->": an attribute
//    ("Pos", "Ang", "Radius", "Pos.x" ...), E->attribute, K->query,
//    E->K->query; a single other piece is a literal: true, false, 'text',
//    a float when it holds "." and "f", else atoi.
//  - No blank is trimmed anywhere; "]" is removed from arguments, "'" from texts.
//
// Settled here: without a subject, attribute reads of the subject and "TARGET"
// give no value and a query (with or without arguments) sends nothing and
// gives the zero value of its letter; "TARGET" names no entity yet; an empty
// argument text gives no value; "Ang" reads the entity's direction angles;
// a call with one argument piece evaluates it once for its first and last
// operand; "Add[" cuts a joined text at kMaxJoinedText characters.
//
// Entities, blackboards, player statistics, boss rush, combatants and items
// come from the installed IExpressionWorld.
//
// Used for exactly one ParseAndEvaluate, then destroyed. Owns its expressions
// (tag E_ALLOC_LOGIC). Parsing and evaluation use explicit stacks, so deep
// nesting costs heap, not call stack. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "game/core/expression/Expression.h"
#include "game/core/expression/SExpressionValue.h"

class CBlackboard;
class CEntity;

class CExpressionList {
public:
    using TExpressionList = base::global::CRntList<CExpression*>;
    using TStringList = base::global::CRntList<base::global::CRntString>;
    // One function evaluator, given the whole operand text.
    using TFunctionEvaluator = SExpressionValue (CExpressionList::*)(const base::global::CRntString& sOperand);

    // The longest text "Add[" joins; longer sums are cut (nesting doubles a text per level).
    static constexpr int32_t kMaxJoinedText = 1023;

    // An empty list evaluating for the subject (may be null).
    explicit CExpressionList(CEntity* pSubject = nullptr);
    CExpressionList(const CExpressionList&) = delete;
    CExpressionList& operator=(const CExpressionList&) = delete;
    // Frees every expression and every node.
    ~CExpressionList();

    // Parses one expression from iPosition up to its ")" (left pointing at it)
    // or the end of the text; null when memory ran out before the first record.
    CExpression* Parse(const char* pText, int32_t& iPosition);
    // A new empty expression appended to the list (tag E_ALLOC_LOGIC); null when exhausted.
    CExpression* NewExpression();
    // True for the empty text; else parses it and answers the root's value.
    bool ParseAndEvaluate(const char* pText);
    // Evaluates the expression's pending children, then its logic, into its value.
    void EvaluateExpression(CExpression* pExpression);
    // The logical fold of the expression's text; marks it evaluated.
    bool EvaluateLogic(CExpression* pExpression);
    // The comparison a term states; false when it states none.
    bool EvaluateComparison(const base::global::CRntString& sTerm);

    // The six comparisons of two operand texts (left evaluated first).
    bool CompareEqual(const base::global::CRntString& sLeft, const base::global::CRntString& sRight);
    bool CompareNotEqual(const base::global::CRntString& sLeft, const base::global::CRntString& sRight);
    bool CompareGreaterEqual(const base::global::CRntString& sLeft, const base::global::CRntString& sRight);
    bool CompareLessEqual(const base::global::CRntString& sLeft, const base::global::CRntString& sRight);
    bool CompareLess(const base::global::CRntString& sLeft, const base::global::CRntString& sRight);
    bool CompareGreater(const base::global::CRntString& sLeft, const base::global::CRntString& sRight);

    // The value of an operand text: a call, an attribute, a query or a literal.
    SExpressionValue EvaluateOperand(const base::global::CRntString& sText);
    // The literal a text states (true, false, a quoted text, a float, an integer).
    static SExpressionValue ParseLiteral(const base::global::CRntString& sText);
    // The function name found lowest in the text ("Abs[" ...), or the empty text.
    static base::global::CRntString FindFunctionName(const base::global::CRntString& sText);
    // The letters ("s", "f", "b", "i") and pieces of a query's argument text.
    static void ParseMessageArguments(const base::global::CRntString& sArguments, base::global::CRntString& sFormat,
                                      TStringList& pieces);

    // The twenty functions, each given the whole operand text.
    SExpressionValue EvaluateAbs(const base::global::CRntString& sOperand);
    SExpressionValue EvaluateAdd(const base::global::CRntString& sOperand);
    SExpressionValue EvaluateSub(const base::global::CRntString& sOperand);
    SExpressionValue EvaluateDist(const base::global::CRntString& sOperand);
    SExpressionValue EvaluateSin(const base::global::CRntString& sOperand);
    SExpressionValue EvaluateCos(const base::global::CRntString& sOperand);
    SExpressionValue EvaluateExists(const base::global::CRntString& sOperand);
    SExpressionValue EvaluateTimeSinceLastGrab(const base::global::CRntString& sOperand);
    SExpressionValue EvaluateRandom(const base::global::CRntString& sOperand);
    SExpressionValue EvaluateWideAttackRatio(const base::global::CRntString& sOperand);
    SExpressionValue EvaluateDirectAttackRatio(const base::global::CRntString& sOperand);
    SExpressionValue EvaluateDodgeRatio(const base::global::CRntString& sOperand);
    SExpressionValue EvaluateOnAirRatio(const base::global::CRntString& sOperand);
    SExpressionValue EvaluateBlockRatio(const base::global::CRntString& sOperand);
    SExpressionValue EvaluateTimeSinceLastDamageToPlayer(const base::global::CRntString& sOperand);
    SExpressionValue EvaluateBlackboardBool(const base::global::CRntString& sOperand);
    SExpressionValue EvaluateVolatileBlackboardBool(const base::global::CRntString& sOperand);
    SExpressionValue EvaluateItemAmount(const base::global::CRntString& sOperand);
    SExpressionValue EvaluateNumInCombat(const base::global::CRntString& sOperand);
    SExpressionValue EvaluateHorizontalAbsDist(const base::global::CRntString& sOperand);

    // The evaluator of a name FindFunctionName gave; null for any other text.
    static TFunctionEvaluator GetFunctionEvaluator(const base::global::CRntString& sName);

    // Every expression, the root first.
    const TExpressionList& GetExpressions() const { return m_Expressions; }
    // The entity the condition is evaluated for; may be null.
    CEntity* GetSubject() const { return m_pSubject; }

private:
    // The operator of a comparison.
    enum ECompare : int32_t { E_EQUAL, E_NOT_EQUAL, E_GREATER_EQUAL, E_LESS_EQUAL, E_LESS, E_GREATER };

    // Evaluates both operands and compares them under the operator.
    bool Compare(ECompare eOperator, const base::global::CRntString& sLeft, const base::global::CRntString& sRight);
    // The entity an operand names (the empty name: the subject); null when none.
    CEntity* FindNamedEntity(const base::global::CRntString& sName) const;
    // A component query Q to the component under sKey of the entity (which may be null).
    SExpressionValue EvaluateQuery(CEntity* pEntity, const base::global::CRntString& sKey,
                                   const base::global::CRntString& sQuery);
    // The first and last operands of a split argument text; false when there is no piece.
    bool EvaluatePair(const base::global::CRntString& sOperand, int32_t iNameLength, SExpressionValue& first,
                      SExpressionValue& last);
    // A ratio function over one sample list.
    SExpressionValue EvaluateRatio(const base::global::CRntString& sOperand, int32_t iNameLength, int32_t iList);
    // A blackboard flag read from pieces "key" or "section,key" (bKeyAlone allows the first).
    SExpressionValue EvaluateBlackboardFlag(CBlackboard* pBlackboard, const base::global::CRntString& sOperand,
                                            int32_t iNameLength, bool bKeyAlone);

    TExpressionList m_Expressions;
    CEntity* m_pSubject;
};
