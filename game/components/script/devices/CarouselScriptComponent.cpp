// CCarouselScriptComponent: the carousel's properties and methods.
#include "game/components/script/devices/CarouselScriptComponent.h"

#include "base/log/Assert.h"
#include "game/components/objects/platforms/CarouselComponent.h"
#include "game/components/objects/platforms/CarouselObstacleComponent.h"
#include "game/components/script/ScriptMethodTable.h"
#include "game/components/script/devices/DeviceScriptSupport.h"
#include "game/core/script/SScriptCallArgs.h"

using base::global::CRntString;
using namespace device_script;

// Lets scripts drive a carousel and read two values from it and its obstacle. CallMethod looks a
// name up in a static row table whose handlers fetch the carousel through GetCarousel and leave
// quietly when there is none. The two property accessors each take one name for reading and pass
// other requests to the base class. Handlers and accessors share the two weak references that
// BindSiblings fills, so binding has to come before a call can have an effect.
DEFINE_TYPE(CCarouselScriptComponent) {}

namespace {

using TRow = TScriptMethodRow<CCarouselScriptComponent>;

int InvertRotation(CCarouselScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) {
    if (CCarouselComponent* pCarousel = script.GetCarousel()) pCarousel->InvertRotation();
    return 0;
}

// The trunk angle and the obstacle count, rounded.
int Init(CCarouselScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CCarouselComponent* pCarousel = script.GetCarousel();
    float fAngle = 0.0f;
    float fCount = 0.0f;
    // The carousel is tested before the arguments are read. A zero from the read ends the call, so
    // the zero defaults above never reach the carousel.
    if (pCarousel == nullptr || args.m_values.ReadFormatFromStart("ff", &fAngle, &fCount) == 0) return 0;
    // The count arrives as a float: 2.6 becomes 3.1 and then 3, 2.4 becomes 2.9 and then 2.
    pCarousel->Init(fAngle, RoundScriptCount(fCount));
    return 0;
}

// Angle, factor, trunk speed and floor speed go on unrounded, in the order the script gives them.
int Reset(CCarouselScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CCarouselComponent* pCarousel = script.GetCarousel();
    float fAngle = 0.0f;
    float fFactor = 0.0f;
    float fTrunkSpeed = 0.0f;
    float fFloorSpeed = 0.0f;
    if (pCarousel == nullptr ||
        args.m_values.ReadFormatFromStart("ffff", &fAngle, &fFactor, &fTrunkSpeed, &fFloorSpeed) == 0)
        return 0;
    pCarousel->Reset(fAngle, fFactor, fTrunkSpeed, fFloorSpeed);
    return 0;
}

int SetTrackPattern(CCarouselScriptComponent& script, SScriptCallArgs& args, CScriptMethodResults&) {
    CCarouselComponent* pCarousel = script.GetCarousel();
    // The read is given no length, so the buffer must have the full text field size.
    TText acPattern = {};
    // A "b" fills one byte, hence a uint8_t that is compared with zero afterwards.
    uint8_t uNow = 0;
    if (pCarousel == nullptr || args.m_values.ReadFormatFromStart("sb", acPattern, &uNow) == 0) return 0;
    pCarousel->SetTrackPattern(acPattern, uNow != 0);
    return 0;
}

// Reaches the carousel only; the obstacle reference is not used.
int DisableAllSounds(CCarouselScriptComponent& script, SScriptCallArgs&, CScriptMethodResults&) {
    if (CCarouselComponent* pCarousel = script.GetCarousel()) pCarousel->StopSound();
    return 0;
}

// Each row's format repeats the one its handler reads, so the two must change together.
const TRow kRows[] = {
    {"InvertRotation", "", InvertRotation},
    {"Init", "ff", Init},
    {"Reset", "ffff", Reset},
    {"SetTrackPattern", "sb", SetTrackPattern},
    {"DisableAllSounds", "", DisableAllSounds},
};

// Built on the first call and shared by all carousel script components.
const TScriptMethodTable<CCarouselScriptComponent>& Table() {
    static const TScriptMethodTable<CCarouselScriptComponent> s_table(kRows, sizeof(kRows) / sizeof(kRows[0]));
    return s_table;
}

}  // namespace

// The references are weak: dropping them leaves the components themselves alone.
CCarouselScriptComponent::~CCarouselScriptComponent() {
    m_Obstacle.Reset();
    m_Carousel.Reset();
}

bool CCarouselScriptComponent::BindSiblings() {
    if (!CScriptComponent::BindSiblings()) return false;
    Rebind(m_Carousel, *m_pOwner, "CAROUSEL", CCarouselComponent::GetStaticType());
    Rebind(m_Obstacle, *m_pOwner, "CAROUSEL_OBSTACLE", CCarouselObstacleComponent::GetStaticType());
    // An owner with only an obstacle still counts as bound; the carousel methods then do nothing.
    return GetCarousel() != nullptr || GetObstacle() != nullptr;
}

// The cast holds because Rebind stores a component only after checking its type, and null
// otherwise.
CCarouselComponent* CCarouselScriptComponent::GetCarousel() const {
    return static_cast<CCarouselComponent*>(m_Carousel.Get());
}

CCarouselObstacleComponent* CCarouselScriptComponent::GetObstacle() const {
    return static_cast<CCarouselObstacleComponent*>(m_Obstacle.Get());
}

bool CCarouselScriptComponent::AccessFloatProperty(const char* pName, float& fValue, bool bSet) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    // The null test must stay ahead of Is, which hands the name to strcmp. A write of this name
    // goes to the base.
    if (pName != nullptr && !bSet && Is(pName, "FloorDesiredAngularVelocity")) {
        // Without a carousel the value stays.
        if (const CCarouselComponent* pCarousel = GetCarousel())
            fValue = pCarousel->m_fFloorDesiredAngularSpeed * pCarousel->GetSpeedFactor();
        // The name counts as answered even when no carousel supplied a value.
        return true;
    }
    return CScriptComponent::AccessFloatProperty(pName, fValue, bSet);
}

bool CCarouselScriptComponent::AccessStringProperty(const char* pName, CRntString& sValue, bool bSet) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (pName != nullptr && !bSet && Is(pName, "ObstacleHeight")) {
        const CCarouselObstacleComponent* pObstacle = GetObstacle();
        if (pObstacle == nullptr) return false;  // no obstacle of that name
        sValue = CCarouselObstacleComponent::HeightName(pObstacle->GetHeight());
        return true;
    }
    return CScriptComponent::AccessStringProperty(pName, sValue, bSet);
}

int CCarouselScriptComponent::CallMethod(const char* pName, SScriptCallArgs* pArgs, lua_State* pState) {
    PROJECT_ASSERT(m_pOwner != nullptr);
    const int iAnswer = Table().Dispatch(*this, pName, pArgs, pState);
    // Zero or more ends the call here; a negative answer offers the same name and arguments to the
    // base.
    if (iAnswer >= 0) return iAnswer;
    return CScriptComponent::CallMethod(pName, pArgs, pState);
}
