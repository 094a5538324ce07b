// CIlvaroAnimationComponent: actions on every form, and the wolf form's secondary animation.
#include "game/components/movement/animation/IlvaroAnimationComponent.h"

#include <strings.h>

#include "base/file/RntFile.h"
#include "base/log/Assert.h"
#include "base/mem/Memory.h"
#include "engine/facade/Engine.h"
#include "engine/items/models/SkeletalModel.h"
#include "engine/items/models/SkeletalModelSecondaryAnimation.h"
#include "engine/render/model/IRenderAnimationSkeletalSecondary.h"
#include "game/components/movement/animation/Action.h"
#include "game/components/movement/model/IlvaroModelUpdater.h"
#include "game/core/entity/Entity.h"
#include "game/core/entity/SComponentMessage.h"
#include "game/core/types/Props.h"

using base::file::CRntFile;
using base::global::CRntString;
using engine::items::animation::CSkeletalModelSecondaryAnimation;

// Keeps a table of named secondary animations and plays one of them on the wolf form beside the
// main action. A message loads an item and enters it under a name. On each update the base class
// advances the main action first, then the current frame's override block or the default name
// selects an entry, and its time either runs in a loop or follows the main action. New actions are
// attached to every form of the model updater, so they are there when the form changes. The
// updater is held weakly and may be absent, in which case no secondary animation plays.
DEFINE_TYPE(CIlvaroAnimationComponent) {}

namespace {

// The playback length of a secondary item in seconds; 0 without its render animation.
float DurationOf(CSkeletalModelSecondaryAnimation* pItem) {
    engine::render::IRenderAnimation* pAnimation = pItem->GetSecondaryAnimation();
    return pAnimation != nullptr ? pAnimation->GetDuration() : 0.0f;
}

}  // namespace

CIlvaroAnimationComponent::CIlvaroAnimationComponent() : m_sDefaultSecondaryName(kDefaultSecondaryName) {}

CIlvaroAnimationComponent::~CIlvaroAnimationComponent() {
    CEngine* pEngine = CEngine::GetInstancePtr();
    for (auto* pElement = m_SecondaryAnimations.GetHead(); pElement != nullptr; pElement = pElement->m_pNext) {
        STSecondaryAnimLoop* pEntry = pElement->GetValue();
        // The engine may already be gone at shut-down.
        if (pEntry->m_pItem != nullptr && pEngine != nullptr) pEngine->DestroyItem(pEntry->m_pItem);
        // The entry goes after its item, because it holds the pointer through which the item is
        // owned.
        base::mem::Delete(pEntry);
    }
    m_SecondaryAnimations.Clear();
    // This may point at one of the items destroyed above, so it is only cleared and never
    // destroyed a second time.
    m_pCurrentSecondaryItem = nullptr;
}

// Asks the owner and not the weak reference, so it also works before BindSiblings has run. The
// type test keeps out the model updater of any other character.
CIlvaroModelUpdater* CIlvaroAnimationComponent::FindIlvaroModelUpdater() const {
    PROJECT_ASSERT(m_pOwner != nullptr);
    CComponent* pComponent = m_pOwner->GetCachedComponent(E_CACHED_MODEL_UPDATER);
    return CTypedObject::IsA(pComponent, CIlvaroModelUpdater::GetStaticType())
               ? static_cast<CIlvaroModelUpdater*>(pComponent)
               : nullptr;
}

CIlvaroModelUpdater* CIlvaroAnimationComponent::GetIlvaroModelUpdater() const {
    return static_cast<CIlvaroModelUpdater*>(m_IlvaroModelUpdater.Get());
}

bool CIlvaroAnimationComponent::BindSiblings() {
    if (!CAnimationComponent::BindSiblings()) return false;
    // A reference that is still alive is kept, so binding again searches only after the updater
    // has gone.
    if (GetIlvaroModelUpdater() == nullptr) {
        CIlvaroModelUpdater* pUpdater = FindIlvaroModelUpdater();
        m_IlvaroModelUpdater.Assign(pUpdater != nullptr ? pUpdater->GetWeakRefTarget() : nullptr);
    }
    // A missing updater is not a failure: Update and CreateAction both cope without it.
    return true;
}

CAction* CIlvaroAnimationComponent::CreateAction(const CRntString& sName, const char* pAnimationPath, bool bLoop,
                                                 int32_t iPriority) {
    // Has to be asked before the base call, since afterwards the action would be found whether it
    // was new or not.
    const bool bNew = GetAction(sName) == nullptr;
    // The base attaches a new action to the current form (the model the base updater holds).
    CAction* pAction = CAnimationComponent::CreateAction(sName, pAnimationPath, bLoop, iPriority);
    if (!bNew || pAction == nullptr) return pAction;  // not a new action, or none
    // Actions are made while the class loads, before the references are bound.
    CIlvaroModelUpdater* pUpdater = GetIlvaroModelUpdater();
    if (pUpdater == nullptr) pUpdater = FindIlvaroModelUpdater();
    if (pUpdater == nullptr) return pAction;  // the class may not give the entity this component
    for (engine::items::model::CSkeletalModel* pModel : pUpdater->GetModels()) {
        if (pModel != pUpdater->GetModel()) pAction->AttachToModel(pModel);
    }
    return pAction;
}

// When this returns false the table has not taken the entry, and the caller must still free it and
// its item. Once it returns true, the destructor frees both.
bool CIlvaroAnimationComponent::AddSecondaryAnimation(const CRntString& sName, STSecondaryAnimLoop* pEntry) {
    PROJECT_ASSERT(pEntry != nullptr);
    return m_SecondaryAnimations.Insert(sName, pEntry) != nullptr;
}

STSecondaryAnimLoop* CIlvaroAnimationComponent::FindSecondaryAnimation(const CRntString& sName) const {
    auto* pElement = m_SecondaryAnimations.Find(sName);
    return pElement != nullptr ? pElement->GetValue() : nullptr;
}

// The emptied name differs from the wanted one, so the next Update goes through its switch again
// and restarts the time at 0. The current item is left in place and treated as looping until then.
void CIlvaroAnimationComponent::ForceSecondaryReselection() {
    m_sCurrentSecondaryName = CRntString();
    m_bCurrentLoops = true;
}

int32_t CIlvaroAnimationComponent::OnMessage(SComponentMessage& message) {
    const char* pName = message.m_sName.CStr();
    // A message without a name, with another direction or with another name goes to the base. Case
    // does not matter in the comparison.
    if (pName == nullptr || message.m_uDirection != E_MESSAGE_SET || strcasecmp(pName, "LoadSecondaryAnimation") != 0)
        return CAnimationComponent::OnMessage(message);
    CRntFile& params = message.m_Parameters;
    params.Seek(0, 0);
    char acName[CRntFile::kTextFieldSize] = {};
    char acPath[CRntFile::kTextFieldSize] = {};
    params.ReadFormat("ss", acName, acPath);
    // Ends the text even if it filled the whole field. The buffers start zeroed, so a field that
    // was not read is an empty string.
    acName[CRntFile::kTextFieldSize - 1] = '\0';
    acPath[CRntFile::kTextFieldSize - 1] = '\0';
    uint32_t uId = 0;
    CSkeletalModelSecondaryAnimation* pItem = CreateSecondaryAnimationItem(acPath, &uId);
    if (pItem != nullptr) CEngine::GetInstance()->AddItemToSceneSlot(pItem, 0);
    uint8_t uLoop = 1;
    // The loop byte is optional: a message that ends after the two texts keeps the value 1 and the
    // animation loops.
    if (params.GetCursor() < params.GetSize()) params.ReadFormat("b", &uLoop);
    auto* pEntry = base::mem::New<STSecondaryAnimLoop>(base::mem::E_ALLOC_LOGIC);
    // Out of memory: the allocator reports it.
    if (pEntry == nullptr) {
        // No entry exists to own the item at this point, so it would be left behind if it were not
        // destroyed here.
        if (pItem != nullptr) CEngine::GetInstance()->DestroyItem(pItem);
        return E_MESSAGE_HANDLED;
    }
    // The item is null when it could not be created, and the name is entered all the same.
    // Selecting it in Update then ends the running secondary animation and puts nothing in its
    // place.
    pEntry->m_pItem = pItem;
    pEntry->m_bLoop = uLoop != 0;
    if (!AddSecondaryAnimation(CRntString(acName), pEntry)) {
        if (pItem != nullptr) CEngine::GetInstance()->DestroyItem(pItem);
        base::mem::Delete(pEntry);
    }
    return E_MESSAGE_HANDLED;
}

void CIlvaroAnimationComponent::Update(float fElapsed) {
    // Comes first, so the frame and the time read below are those of this update and not of the
    // previous one.
    CAnimationComponent::Update(fElapsed);
    CIlvaroModelUpdater* pUpdater = GetIlvaroModelUpdater();
    if (pUpdater == nullptr) return;  // the class may not give the entity this component

    CRntString sName = m_sDefaultSecondaryName;
    PROJECT_ASSERT(m_pOwner != nullptr);
    if (m_pOwner->GetCharClass<CTypedObject>() != nullptr) {
        static const CRntString s_sTrack(kOverrideTrack);
        static const CRntString s_sAnimationName("Animation Name");
        // A frame without a block, or a block without the name, leaves the default in place.
        CProps* pBlock = GetEventParams(s_sTrack, GetCurrentFrame());
        CRntString sNamed;
        if (pBlock != nullptr && pBlock->GetString(s_sAnimationName, sNamed, false)) sName = sNamed;
    }

    bool bLooping = m_bCurrentLoops;
    // The switch happens only when the name changes; without this test the time would go back to 0
    // on every update.
    if (sName != m_sCurrentSecondaryName) {
        // A name that was never loaded keeps what plays.
        if (STSecondaryAnimLoop* pEntry = FindSecondaryAnimation(sName)) {
            m_pCurrentSecondaryItem = pEntry->m_pItem;
            pUpdater->SetWolfAnimation(m_pCurrentSecondaryItem);
            m_sCurrentSecondaryName = sName;
            m_fSecondaryTime = 0.0f;
            m_bCurrentLoops = pEntry->m_bLoop;
            // Affects this update only: the time advances from 0 by one step, and the entry's own
            // loop flag, just stored in the member, applies from the next update on.
            bLooping = true;
        }
    }

    if (m_pCurrentSecondaryItem == nullptr) return;  // no secondary item
    const float fLength = DurationOf(m_pCurrentSecondaryItem);
    m_fSecondaryTime += m_fSpeed * fElapsed * m_fSpeedFactor;
    if (bLooping) {
        // A length of 0 must not reach the loop, as subtracting 0 would never end it. With a
        // length of 2.0, a time of 2.2 wraps to 0.2, while exactly 2.0 stays.
        if (fLength > 0.0f) {
            while (m_fSecondaryTime > fLength) m_fSecondaryTime -= fLength;
        }
    } else {
        // Replaces the sum made above with the main action's time, held at the end: with a length
        // of 1.0, a main time of 0.4 gives 0.4 and one of 1.5 gives 1.0.
        m_fSecondaryTime = GetTime() < fLength ? GetTime() : fLength;
    }
    m_pCurrentSecondaryItem->Play(m_fSecondaryTime, false);
}
