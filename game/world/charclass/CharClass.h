// CCharClass: the template every entity is built from, read once from a
// character-class file (".bqvad"): the class property block, the component
// definitions with their start-up messages, the animations with their tracks
// and events, the sound banks and the table of effects its entities spawn
// (filled while reading, so effect pools can be filled before play).
//
// Reflected as "CCharClass"; created by CreateFromFile (tag E_ALLOC_LOGIC) and
// owned by the character-class manager's registry. Entities hold it by weak
// reference. Reading checks every count and length against the file: a damaged
// file gives no class. Main thread only.
#pragma once

#include <cstdint>

#include "base/global/RntHash.h"
#include "base/global/RntList.h"
#include "base/global/RntString.h"
#include "base/global/RntVector.h"
#include "game/core/types/TypeRegistration.h"

namespace base::file {
class CPath;
class CRntFile;
}  // namespace base::file
class CCharClassAnim;
class CCharClassComponent;
class CCharClassCompStartup;
class CProps;
class CTrack;
class CTrackRange;

class CCharClass : public CTypedObject {
    DECLARE_TYPE(CCharClass, CTypedObject)
public:
    // Effect kinds of the preload table.
    enum EPreloadKind : int32_t {
        E_PRELOAD_PARTICLES = 0,
        E_PRELOAD_RAGDOLL = 1,
        E_PRELOAD_MODEL = 3,
        E_PRELOAD_LIGHTNING = 5,
        E_PRELOAD_CURVE_PARTICLES = 7
    };
    // Bytes of the file header, skipped unread.
    static constexpr int32_t kHeaderSize = 8;
    // Bucket count of the effect preload table.
    static constexpr uint32_t kPreloadBuckets = 101;

    CCharClass();
    CCharClass(const CCharClass&) = delete;
    CCharClass& operator=(const CCharClass&) = delete;
    // Deletes animations, component definitions (releasing the script library of a
    // volatile class's "SCRIPT" definition), sound banks, properties and the table.
    ~CCharClass() override;
    // The object as a character class, or null (null included).
    static CCharClass* From(CTypedObject* pObject) {
        return CTypedObject::IsA(pObject, GetStaticType()) ? static_cast<CCharClass*>(pObject) : nullptr;
    }

    // Reads the file at the path into a new class named sName, registers it under that
    // name with the manager and loads its dependencies; null when the file does not open
    // or is damaged (nothing registered).
    static CCharClass* CreateFromFile(const base::file::CPath& path, const base::global::CRntString& sName);
    // The same, registered under the name the file holds.
    static CCharClass* CreateFromFile(const base::file::CPath& path);
    // Reads the records of a class file from the stream's start into this fresh class;
    // false when the data is cut short or inconsistent.
    bool Load(base::file::CRntFile& file);
    // Loads the classes listed in "CharClass Dependencies" from the default folders.
    void LoadDependencies();
    // Fills the effect pools of every entry of the preload table, in insertion order.
    void PreloadEffects(int32_t iCount, bool bAdd);

    // --- Track queries by animation name ---

    // True when the frame lies in a range of the animation's named track.
    bool IsFrameInTrack(const base::global::CRntString& sAnim, const base::global::CRntString& sTrack,
                        int32_t iFrame) const;
    // The animation's named track, or null.
    CTrack* GetTrack(const base::global::CRntString& sAnim, const base::global::CRntString& sTrack) const;
    // The first range of the track holding the frame, or null.
    CTrackRange* GetTrackRange(const base::global::CRntString& sAnim, const base::global::CRntString& sTrack,
                               int32_t iFrame) const;
    // That range's property block, or null.
    CProps* GetTrackRangeValue(const base::global::CRntString& sAnim, const base::global::CRntString& sTrack,
                               int32_t iFrame) const;
    // Typed values of that range; false when anything on the way is missing.
    bool GetTrackFloat(const base::global::CRntString& sAnim, const base::global::CRntString& sTrack, int32_t iFrame,
                       const base::global::CRntString& sName, float& fOut) const;
    bool GetTrackBool(const base::global::CRntString& sAnim, const base::global::CRntString& sTrack, int32_t iFrame,
                      const base::global::CRntString& sName, bool& bOut) const;
    bool GetTrackString(const base::global::CRntString& sAnim, const base::global::CRntString& sTrack, int32_t iFrame,
                        const base::global::CRntString& sName, base::global::CRntString& sOut) const;

    // --- Contents ---

    // The animation of that name, or null.
    CCharClassAnim* FindAnimation(const base::global::CRntString& sAnim) const;
    // A bool class property; bDefault when missing or of another type.
    bool GetBoolProperty(const char* szName, bool bDefault) const;
    // An int class property; iDefault when missing or of another type.
    int32_t GetIntProperty(const char* szName, int32_t iDefault) const;
    // Number of start-up messages over every component definition.
    int32_t CountStartupMessages() const;
    // Start-up message i in definition order, then message order, with its definition; null when absent.
    CCharClassCompStartup* GetStartupMessage(int32_t iIndex, const CCharClassComponent** ppDefinition) const;

    // The class name (the registry key).
    const base::global::CRntString& GetName() const { return m_sName; }
    // Renames the class.
    void SetName(const base::global::CRntString& sName) { m_sName = sName; }
    // The second text of the file header.
    const base::global::CRntString& GetSecondaryName() const { return m_sSecondaryName; }
    // The class property block (null before loading).
    CProps* GetProps() const { return m_pProps; }
    // Effect resource name to kind, in insertion order.
    const base::global::CRntHash<int32_t>& GetEffectPreloads() const { return m_EffectPreloads; }
    // The animations in file order.
    const base::global::CRntVector<CCharClassAnim*>& GetAnimations() const { return m_Animations; }
    // The component definitions in file order.
    const base::global::CRntList<CCharClassComponent*>& GetComponents() const { return m_Components; }
    // The sound bank names in file order.
    const base::global::CRntList<base::global::CRntString>& GetSoundBanks() const { return m_SoundBanks; }

private:
    // Adds an entry to the preload table unless the key is empty or present.
    void AddEffectPreload(const char* szKey, int32_t iKind);
    // The preload entries of one component definition's start-up messages.
    void CollectComponentPreloads(const CCharClassComponent& definition);
    // The preload entries of one animation's events.
    void CollectAnimationPreloads(const CCharClassAnim& anim);
    // Reads one component definition; null when damaged.
    CCharClassComponent* ReadComponent(base::file::CRntFile& file);
    // Warns of every component class that no type record answers, naming the file.
    void ReportUnknownComponents(const char* pFile) const;
    // Reads the trailer: sound banks and extra event sets.
    bool ReadTrailer(base::file::CRntFile& file);
    // Shared body of both CreateFromFile.
    static CCharClass* CreateFromFile(const base::file::CPath& path, const base::global::CRntString* pName);

    base::global::CRntString m_sName;
    base::global::CRntString m_sSecondaryName;
    CProps* m_pProps = nullptr;  // owned
    base::global::CRntHash<int32_t> m_EffectPreloads;
    base::global::CRntVector<CCharClassAnim*> m_Animations;
    base::global::CRntHash<CCharClassAnim*> m_AnimationsByName;
    base::global::CRntList<CCharClassComponent*> m_Components;
    base::global::CRntList<base::global::CRntString> m_SoundBanks;
};
