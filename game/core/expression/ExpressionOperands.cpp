// CExpressionList: operands (paths, attributes, component queries), literals
// and query arguments.
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/global/RntString.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/expression/ExpressionList.h"
#include "game/core/expression/ExpressionText.h"
#include "game/core/expression/IExpressionWorld.h"

using base::global::CRntString;

namespace {

// The attribute names of a path, compared with letter case ignored.
const char* const kAttributes[] = {"Pos", "Ang", "Radius", "Pos.x", "Ang.x", "Pos.y", "Ang.y", "Pos.z", "Ang.z"};

// Runs before any text is taken as an entity query or a literal, so a lone "Pos" reads the subject
// instead of becoming the integer 0.
bool IsAttribute(const CRntString& sText) {
    for (const char* pName : kAttributes) {
        if (sText == pName) return true;
    }
    return false;
}

// An attribute of the entity; no value without an entity.
SExpressionValue ReadAttribute(const CEntity* pEntity, const CRntString& sName) {
    // No value, not a zero: the result keeps the blank letter, so HasValue is false. A query
    // without an entity differs, giving a typed zero.
    if (pEntity == nullptr) return SExpressionValue();  // see above
    if (sName == "Radius") return SExpressionValue::Float(pEntity->GetRadius());
    if (sName == "Pos") return SExpressionValue::Vector(pEntity->GetPosition());
    if (sName == "Ang") return SExpressionValue::Vector(pEntity->GetDirection());
    // The whole names are handled above, so from IsAttribute's list only the five-character ones
    // remain: the first letter picks position or direction and index 4 the axis. "Ang.y" gives the
    // direction's y.
    const bool bPos = sName.GetLength() == 5 && (sName.GetText()[0] == 'P' || sName.GetText()[0] == 'p');
    const base::math::CVector3D& v = bPos ? pEntity->GetPosition() : pEntity->GetDirection();
    switch (sName.GetText()[4]) {
        case 'x':
        case 'X': return SExpressionValue::Float(v.x);
        case 'y':
        case 'Y': return SExpressionValue::Float(v.y);
        default: return SExpressionValue::Float(v.z);
    }
}

// Guards only queries without "[": "xFoo" sends nothing, while "xFoo[1]" is still sent and its
// answer left unread.
bool IsQueryLetter(char c) { return c == 'b' || c == 'f' || c == 'i' || c == 's'; }

// One field read from the start of the answer under the letter; other letters read nothing.
SExpressionValue ReadAnswer(SComponentMessage& message, char cLetter) {
    // The result carries the query's letter from the start, so a letter that reads nothing still
    // comes back as its type, with every field zero.
    SExpressionValue value = SExpressionValue::Zero(cLetter);
    base::file::CRntFile& stream = message.m_Parameters;
    switch (cLetter) {
        case 's': {
            char acText[base::file::CRntFile::kTextFieldSize] = {};
            stream.ReadFormatFromStart("s", acText);
            value.m_s = acText;
            break;
        }
        case 'i': stream.ReadFormatFromStart("i", &value.m_i); break;
        case 'f': stream.ReadFormatFromStart("f", &value.m_f); break;
        case 'b': {
            uint8_t uByte = 0;
            stream.ReadFormatFromStart("b", &uByte);
            value.m_b = uByte != 0;
            break;
        }
        default: break;
    }
    return value;
}

}  // namespace

namespace expression_text {

// The clamp matters where long is wider than 32 bits: "3000000000" gives 2147483647 instead of a
// wrapped negative number. "12abc" gives 12.
int32_t ToInt(const char* pText) {
    errno = 0;
    const long lValue = std::strtol(pText, nullptr, 10);
    if (lValue > INT32_MAX) return INT32_MAX;
    if (lValue < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(lValue);
}

double ToDouble(const char* pText) { return std::strtod(pText, nullptr); }

// The range is tested first because converting a double outside the float range is undefined in
// C++. A NaN fails both tests and stays NaN, so callers reject it beforehand.
float ToFloat(double dValue) {
    if (dValue > FLT_MAX) return HUGE_VALF;
    if (dValue < -FLT_MAX) return -HUGE_VALF;
    return static_cast<float>(dValue);
}

CRntString Without(const CRntString& sText, char c) { return sText.ReplaceChar(c, '\0'); }

// Do not pass '\0' as c: strchr finds the terminator, so the answer would be true for every text.
bool Contains(const CRntString& sText, char c) { return std::strchr(sText.CStr(), c) != nullptr; }

}  // namespace expression_text

using namespace expression_text;

SExpressionValue CExpressionList::EvaluateOperand(const CRntString& sText) {
    // Functions come before the split at "->", since their arguments may hold paths of their own.
    // The evaluator gets the whole text, name included.
    const CRntString sName = FindFunctionName(sText);
    if (!sName.IsEmpty()) {
        TFunctionEvaluator pfnEvaluate = GetFunctionEvaluator(sName);
        if (pfnEvaluate != nullptr) return (this->*pfnEvaluate)(sText);  // a known function
    }
    TStringList pieces;
    CRntString::Split(sText.GetText(), "->", pieces);
    switch (pieces.GetCount()) {
        case 1: {
            const CRntString& sPiece = pieces.GetHead()->m_value;
            // "Radius" reads the subject; "2.5f" is no attribute and goes on to ParseLiteral.
            if (IsAttribute(sPiece)) return ReadAttribute(m_pSubject, sPiece);
            return ParseLiteral(sPiece);
        }
        case 2: {
            const CRntString& sFirst = pieces.GetHead()->m_value;
            const CRntString& sSecond = pieces.GetTail()->m_value;
            // The second piece decides what the first one means: in "PLAYER->Pos.x" it names an
            // entity, in "K->fQ" a component key of the subject.
            if (IsAttribute(sSecond)) return ReadAttribute(FindNamedEntity(sFirst), sSecond);
            return EvaluateQuery(m_pSubject, sFirst, sSecond);
        }
        // The last piece is not checked for attributes here: "E->K->Pos" is a query with the
        // letter "P", which sends nothing and gives no value.
        case 3: {
            const CRntString& sEntity = pieces.GetHead()->m_value;
            const CRntString& sKey = pieces.GetHead()->m_pNext->m_value;
            return EvaluateQuery(FindNamedEntity(sEntity), sKey, pieces.GetTail()->m_value);
        }
        default: return SExpressionValue();
    }
}

CEntity* CExpressionList::FindNamedEntity(const CRntString& sName) const {
    if (sName.IsEmpty()) return m_pSubject;
    IExpressionWorld& world = GetExpressionWorld();
    // The reserved names and "%" are tested before the lookup by name, so an entity that is itself
    // called "PLAYER" cannot be reached through FindEntity.
    if (sName == "PLAYER") return world.GetPlayer();
    if (sName == "TARGET") return m_pSubject != nullptr ? m_pSubject->GetCurrentTarget() : nullptr;
    // "%" may stand anywhere and marks a character class: "%Wolf" looks up "wolf" and, if none is
    // found during a boss rush, "wolf_br_".
    if (Contains(sName, '%')) {
        const CRntString sClass = Without(sName, '%');
        CEntity* pEntity = world.GetFirstInstanceOfCharClass(CRntString::ToLower(sClass.CStr()));
        if (pEntity == nullptr && world.IsBossRushActive()) {
            pEntity = world.GetFirstInstanceOfCharClass(CRntString::ToLower((sClass + "_br_").CStr()));
        }
        return pEntity;
    }
    return world.FindEntity(sName);
}

SExpressionValue CExpressionList::EvaluateQuery(CEntity* pEntity, const CRntString& sKey, const CRntString& sQuery) {
    // The first character is the answer's type and the rest the query: "fDist[2,'a']" splits into
    // "f" and "Dist[2,'a']". An empty query has the blank letter and sends nothing.
    const char cLetter = sQuery.IsEmpty() ? SExpressionValue::kNone : sQuery.GetText()[0];
    const CRntString sName = sQuery.SubString(1, -1);
    const char* pBracket = std::strchr(sName.CStr(), '[');
    // No entity (a name that finds none, or no subject): nothing is sent.
    if (pEntity == nullptr) return SExpressionValue::Zero(cLetter);

    if (pBracket == nullptr) {
        if (!IsQueryLetter(cLetter)) return SExpressionValue::Zero(cLetter);
        SComponentMessage message(sKey, sName, E_MESSAGE_QUERY);
        pEntity->SendMessage(message);
        return ReadAnswer(message, cLetter);
    }

    // In "Dist[2,'a']" the bracket is at 4, so the message name is the first four characters and
    // the arguments start at 5. The pointer refers into sName's text, so sName must stay unchanged
    // until here.
    const int32_t iBracket = static_cast<int32_t>(pBracket - sName.CStr());
    CRntString sFormat;
    TStringList arguments;
    ParseMessageArguments(sName.SubString(iBracket + 1, -1), sFormat, arguments);
    SComponentMessage message(sKey, sName.SubString(0, iBracket), E_MESSAGE_QUERY);
    base::file::CRntFile& stream = message.m_Parameters;
    // Advances in step with the pieces; ParseMessageArguments appends exactly one letter per
    // piece, so it cannot run past the format.
    const char* pLetter = sFormat.CStr();
    for (const CRntString& sPiece : arguments) {
        switch (*pLetter++) {
            case 's': stream.WriteFormat("s", Without(sPiece, '\'').CStr()); break;
            case 'f': {
                const double dValue = ToDouble(sPiece.CStr());
                // Leaves before SendMessage, so one argument that is not a number cancels the
                // whole query, and the caller gets the typed zero.
                if (std::isnan(dValue)) return SExpressionValue::Zero(cLetter);
                stream.WriteFormat("f", dValue);
                break;
            }
            case 'b': stream.WriteFormat("b", sPiece == "true" ? 1 : 0); break;
            default: stream.WriteFormat("i", ToInt(sPiece.CStr())); break;
        }
    }
    pEntity->SendMessage(message);
    return ReadAnswer(message, cLetter);
}

SExpressionValue CExpressionList::ParseLiteral(const CRntString& sText) {
    if (sText == "true") return SExpressionValue::Bool(true);
    if (sText == "false") return SExpressionValue::Bool(false);
    // Quotes are tested before the number rules, so '1.5f' in quotes stays a text.
    if (Contains(sText, '\'')) return SExpressionValue::String(Without(sText, '\''));
    // Both characters are needed: "2.5f" is the float 2.5, but "2.5" falls through to ToInt and
    // gives 2. A text such as "nan.f" parses as NaN and gives no value.
    if (Contains(sText, '.') && Contains(sText, 'f')) {
        const double dValue = ToDouble(sText.CStr());
        if (std::isnan(dValue)) return SExpressionValue();
        return SExpressionValue::Float(ToFloat(dValue));
    }
    return SExpressionValue::Int(ToInt(sText.CStr()));
}

// The letter rules differ from ParseLiteral's: a "." alone makes a float, so "2.5" is sent as 2.5.
// For "1,2.5,'a',true]" the format becomes "ifsb".
void CExpressionList::ParseMessageArguments(const CRntString& sArguments, CRntString& sFormat, TStringList& pieces) {
    CRntString::Split(Without(sArguments, ']').GetText(), ",", pieces);
    sFormat = "";
    for (const CRntString& sPiece : pieces) {
        char cLetter = 'i';
        if (Contains(sPiece, '\'')) cLetter = 's';
        else if (Contains(sPiece, '.')) cLetter = 'f';
        else if (sPiece == "true" || sPiece == "false") cLetter = 'b';
        // The length is passed because cLetter is a single character without a terminator.
        sFormat.Append(&cLetter, 1);
    }
}
