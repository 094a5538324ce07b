// CCallbacksComponent: sibling binding, the 231-id dispatch table and the
// per-id counters.
#include "game/components/movement/animation/CallbacksComponent.h"

#include <array>
#include <atomic>
#include <initializer_list>

#include "base/global/RntString.h"
#include "base/global/StringAllocStats.h"
#include "base/log/Assert.h"
#include "game/components/combat/attack/AttackComponent.h"
#include "game/core/entity/Entity.h"
#include "game/core/types/Props.h"

using base::global::CRntString;

namespace {

using ESibling = CCallbacksComponent::ESibling;
using SRoute = CCallbacksComponent::SRoute;

// Routes an entity's animation events by the int "ID" in their property block. OnCallback looks
// the id up in a table expanded once from kRouteLines, then calls the sibling that owns it, runs
// RunOwnBehaviour or does nothing. Siblings are read from m_References, which
// BindSiblingComponents must have filled before a forward can reach them. The call and allocation
// counters belong to the file, not to an instance, so they add up the events of all entities that
// carry the component.
struct SReferenceKey {
    const char* m_pKey;
    const char* m_pClass;
};
// Indexed by ESibling, so the rows must keep the enum's order. ATTACK, MOVEMENT and MODELUPDATER
// each occur twice, and the class name tells the two references apart. A row left out would still
// compile and leave null names at the end.
constexpr SReferenceKey kReferenceKeys[CCallbacksComponent::E_REF_COUNT] = {
    {"ATTACK", "CAttackComponent"},
    {"MOVEMENT", "CMovementComponent"},
    {"SCRIPT", "CScriptComponent"},
    {"INPUT", "CInputComponent"},
    {"ANIMATION", "CAnimationComponent"},
    {"AI", "CAIComponent"},
    {"INTERPOLATION", "CInterpolationComponent"},
    {"GRAB", "CGrabComponent"},
    {"LIFE", "CLifeComponent"},
    {"SMARTOBJECTUSER", "CSmartObjectUserComponent"},
    {"SCENARIOCOLLISION", "CScenarioCollisionComponent"},
    {"MODELUPDATER", "CModelUpdaterComponent"},
    {"FX", "CFXComponent"},
    {"REACTION", "CReactionComponent"},
    {"ATTACK", "CVarenAttackComponent"},
    {"MODELUPDATER", "CIlvaroModelUpdater"},
    {"MOVEMENT", "CThrowingWeaponMovement"},
    {"TAUNT", "CTauntComponent"},
    {"AINAVIGATION", "CAINavigationComponent"},
};

// One line of the dispatch table: a handler with its ids, [a, b] pairs for ranges.
struct SRouteLine {
    SRoute m_route;
    // Both ends are inclusive: {2, 2} is the single id 2 and {3, 5} stands for 3, 4 and 5.
    std::initializer_list<std::array<int32_t, 2>> m_ids;
};

using CC = CCallbacksComponent;
constexpr SRoute Forward(ESibling e) { return SRoute{CC::E_HANDLER_FORWARD, e}; }

// Ids must lie within 0 to 230, because RouteTable indexes its array with them unchecked. An id
// listed on two lines would take the later line's route, and an id on no line does nothing.
const SRouteLine kRouteLines[] = {
    {Forward(CC::E_REF_ATTACK),
     {{2, 2},     {6, 6},     {11, 11},   {14, 14},   {31, 31},   {33, 33},   {83, 83},   {88, 89},
      {94, 95},   {100, 101}, {108, 109}, {111, 111}, {113, 113}, {119, 119}, {122, 122}, {125, 125},
      {135, 136}, {141, 142}, {150, 150}, {171, 173}, {184, 184}, {194, 196}, {198, 199}, {214, 214}}},
    {Forward(CC::E_REF_MOVEMENT),
     {{3, 5},
      {8, 10},
      {15, 17},
      {23, 23},
      {29, 29},
      {34, 34},
      {40, 40},
      {90, 91},
      {118, 118},
      {137, 137},
      {154, 155},
      {178, 178},
      {225, 225}}},
    {Forward(CC::E_REF_ANIMATION),
     {{20, 20},
      {24, 24},
      {28, 28},
      {30, 30},
      {44, 44},
      {48, 48},
      {50, 51},
      {63, 64},
      {66, 66},
      {147, 147},
      {164, 164},
      {183, 183},
      {203, 213},
      {216, 217}}},
    {Forward(CC::E_REF_EFFECTS),
     {{49, 49},
      {54, 54},
      {62, 62},
      {74, 74},
      {84, 84},
      {86, 86},
      {114, 116},
      {120, 121},
      {127, 132},
      {192, 192},
      {228, 228}}},
    {Forward(CC::E_REF_AI), {{7, 7}, {25, 25}, {32, 32}, {58, 58}, {61, 61}, {76, 76}, {92, 93}, {176, 177}}},
    {Forward(CC::E_REF_MODEL_UPDATER), {{59, 59}, {77, 78}, {85, 85}, {162, 163}, {218, 218}, {224, 224}}},
    {Forward(CC::E_REF_LIFE), {{35, 35}, {87, 87}, {144, 145}}},
    {Forward(CC::E_REF_SCRIPT), {{1, 1}, {12, 13}}},
    {Forward(CC::E_REF_SMART_OBJECT_USER), {{37, 37}, {138, 138}, {140, 140}}},
    {Forward(CC::E_REF_AI_NAVIGATION), {{219, 223}}},
    {Forward(CC::E_REF_INTERPOLATION), {{21, 22}}},
    {Forward(CC::E_REF_REACTION), {{75, 75}, {126, 126}}},
    {Forward(CC::E_REF_TAUNT), {{174, 174}, {181, 181}}},
    {Forward(CC::E_REF_INPUT), {{18, 18}}},
    {Forward(CC::E_REF_SCENARIO_COLLISION), {{38, 38}}},
    {SRoute{CC::E_HANDLER_FORWARD_GRAB, CC::E_REF_GRAB}, {{27, 27}, {42, 42}, {179, 179}}},
    {SRoute{CC::E_HANDLER_OWN, CC::E_REF_COUNT},
     {{0, 0},     {19, 19},   {26, 26},   {36, 36},   {39, 39},   {41, 41},   {43, 43},   {45, 47},
      {55, 57},   {60, 60},   {65, 65},   {67, 73},   {79, 82},   {96, 99},   {106, 107}, {112, 112},
      {117, 117}, {124, 124}, {133, 134}, {139, 139}, {143, 143}, {146, 146}, {149, 149}, {151, 153},
      {156, 161}, {165, 165}, {167, 170}, {175, 175}, {180, 180}, {182, 182}, {185, 191}, {193, 193},
      {197, 197}, {200, 202}, {215, 215}, {226, 227}, {229, 230}}},
    {SRoute{CC::E_HANDLER_NONE, CC::E_REF_COUNT},
     {{52, 53}, {102, 105}, {110, 110}, {123, 123}, {148, 148}, {166, 166}}},
};

// The table of every id, built once from the lines above.
const std::array<SRoute, CC::kEventIdCount>& RouteTable() {
    // A function-local static is built on the first call, and only once even if several threads
    // arrive together.
    static const std::array<SRoute, CC::kEventIdCount> table = [] {
        std::array<SRoute, CC::kEventIdCount> t{};
        // The fill is needed because a zeroed SRoute means E_HANDLER_FORWARD to E_REF_ATTACK, so
        // an unlisted id would otherwise reach the attack sibling.
        t.fill(SRoute{CC::E_HANDLER_NONE, CC::E_REF_COUNT});
        for (const SRouteLine& line : kRouteLines) {
            for (const auto& ids : line.m_ids) {
                for (int32_t i = ids[0]; i <= ids[1]; ++i) t[static_cast<size_t>(i)] = line.m_route;
            }
        }
        return t;
    }();
    return table;
}

// Relaxed atomics are enough for these counters: each slot is a plain tally and no other data is
// published through it.
std::array<std::atomic<int32_t>, CC::kEventIdCount> s_CallCounts{};
std::array<std::atomic<int32_t>, CC::kEventIdCount> s_AllocationCounts{};

// Allocations counted so far in the current frame.
int32_t CurrentFrameAllocations() {
    // Loaded once into a local, so the range check and the array access use the same index even if
    // the frame advances in between.
    const int32_t iFrame = base::global::g_iStringAllocsFrame.load(std::memory_order_relaxed);
    if (iFrame < 0 || iFrame >= base::global::kStringAllocFrames) return 0;
    return base::global::g_aStringAllocsPerFrame[iFrame].load(std::memory_order_relaxed);
}

// Built once for the file, so OnCallback does not construct the key again for each event.
const CRntString kId("ID");

}  // namespace

DEFINE_TYPE(CCallbacksComponent) {}

bool CCallbacksComponent::BindSiblingComponents() {
    PROJECT_ASSERT(m_pOwner != nullptr);
    for (int32_t i = 0; i < E_REF_COUNT; ++i) {
        // The interpolation reference is looked up a second time right after the first.
        const int32_t iTimes = i == E_REF_INTERPOLATION ? 2 : 1;
        for (int32_t n = 0; n < iTimes; ++n) {
            // A live reference is kept, so calling this again only retries the missing ones. The
            // second interpolation pass therefore matters only when the first found nothing.
            if (m_References[i].Get() != nullptr) continue;
            CComponent* pSibling =
                m_pOwner->GetComponentOfClass(CRntString(kReferenceKeys[i].m_pKey), kReferenceKeys[i].m_pClass);
            // A sibling that is not found leaves the reference empty, and a later call looks for
            // it again.
            m_References[i].Assign(pSibling != nullptr ? pSibling->GetWeakRefTarget() : nullptr);
        }
    }
    return true;
}

CComponent* CCallbacksComponent::GetSibling(ESibling eWhich) const {
    // E_REF_COUNT, which the own and empty routes carry as their sibling, is rejected here too.
    if (eWhich < 0 || eWhich >= E_REF_COUNT) return nullptr;
    // The cast is unchecked; it relies on BindSiblingComponents storing only targets taken from a
    // CComponent.
    return static_cast<CComponent*>(m_References[eWhich].Get());
}

CCallbacksComponent::SRoute CCallbacksComponent::GetRoute(int32_t iId) {
    if (iId < 0 || iId >= kEventIdCount) return SRoute{E_HANDLER_NONE, E_REF_COUNT};
    return RouteTable()[static_cast<size_t>(iId)];
}

bool CCallbacksComponent::OnCallback(CProps& params) {
    int32_t iId = -1;
    // Only an int "ID" names a handler; another type counts as missing.
    if (params.GetType(kId) != 'i' || !params.GetInt(kId, iId, false)) iId = -1;
    // A block without a usable id leaves here, before any counter is touched.
    if (iId < 0 || iId >= kEventIdCount) return false;
    // Counted before the dispatch, so ids with no handler or with a missing sibling are included.
    s_CallCounts[static_cast<size_t>(iId)].fetch_add(1, std::memory_order_relaxed);
    // The counter is global to the frame: an event raised inside a handler would have its
    // allocations counted under both ids.
    const int32_t iAllocationsBefore = CurrentFrameAllocations();
    const SRoute route = GetRoute(iId);
    switch (route.m_eHandler) {
        case E_HANDLER_FORWARD:
            if (CComponent* pSibling = GetSibling(route.m_eSibling)) pSibling->OnCallback(iId, params);
            break;
        case E_HANDLER_FORWARD_GRAB:
            if (CComponent* pGrab = GetSibling(E_REF_GRAB)) {
                CAttackComponent* pAttack = CAttackComponent::From(GetSibling(E_REF_ATTACK));
                // The flag is raised just for the grab's handling and is then set to false, not
                // back to its earlier value. Without a grab sibling it is not touched.
                if (pAttack != nullptr) pAttack->SetKeepAttack(true);
                pGrab->OnCallback(iId, params);
                // The attack may have died during the call.
                pAttack = CAttackComponent::From(GetSibling(E_REF_ATTACK));
                if (pAttack != nullptr) pAttack->SetKeepAttack(false);
            }
            break;
        case E_HANDLER_OWN: RunOwnBehaviour(iId, params); break;
        case E_HANDLER_NONE: break;
    }
    const int32_t iAllocations = CurrentFrameAllocations() - iAllocationsBefore;
    // If the frame index moves on during the handler, the two readings come from different slots
    // and the difference can be negative. For example, 40 before and 3 after gives -37, which is
    // not added.
    if (iAllocations > 0)
        s_AllocationCounts[static_cast<size_t>(iId)].fetch_add(iAllocations, std::memory_order_relaxed);
    return false;
}

int32_t CCallbacksComponent::GetCallCount(int32_t iId) {
    if (iId < 0 || iId >= kEventIdCount) return 0;
    return s_CallCounts[static_cast<size_t>(iId)].load(std::memory_order_relaxed);
}

int32_t CCallbacksComponent::GetAllocationCount(int32_t iId) {
    if (iId < 0 || iId >= kEventIdCount) return 0;
    return s_AllocationCounts[static_cast<size_t>(iId)].load(std::memory_order_relaxed);
}

void CCallbacksComponent::ResetCallbackCounters() {
    // Slots are cleared one by one, so an event handled on another thread meanwhile may leave its
    // count behind.
    for (auto& c : s_CallCounts) c.store(0, std::memory_order_relaxed);
    for (auto& c : s_AllocationCounts) c.store(0, std::memory_order_relaxed);
}
