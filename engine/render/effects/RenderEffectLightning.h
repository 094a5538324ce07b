// CRenderEffectLightning: an electric bolt between two points. Owns a particle
// system whose first set is filled once with particles that never die; at
// most every 0.02 s it rebuilds a jagged polyline between the end points by
// random midpoint displacement, and four modifiers of its own put particle i
// on segment i: at its middle, turned and stretched along it, showing a
// random tile of the texture. Particles past the segments are flattened.
// Registers "CRenderEffectLightning".
#pragma once

#include <vector>

#include "base/math/Vector2D.h"
#include "base/math/Vector3D.h"
#include "engine/render/effects/IRenderEffectLightning.h"
#include "engine/render/renderItems/RenderEffect.h"
#include "graphics/particles/ParticleAttributeModifier.h"

namespace qvapi::particle {
class CParticleSystem;
class CParticleSet;
}  // namespace qvapi::particle

namespace engine::render {

class CRenderEffectLightning : public CRenderEffect, public virtual IRenderEffectLightning {
public:
    // Seconds between two rebuilds of the polyline.
    static constexpr float kRebuildPeriod = 0.02f;
    // Added to the first angle of a segment's rotation.
    static constexpr float kSegmentPitch = 1.57f;
    // A segment's particle is this much longer than half the segment.
    static constexpr float kSegmentOverlap = 1.05f;

    // Places the particle on its segment.
    class CParticleAttributeLightningTranslateModifier
        : public qvapi::particle::CParticleAttributeModifierT<base::math::CVector3D> {
    public:
        CParticleAttributeLightningTranslateModifier(
            qvapi::particle::CParticleAttribute<base::math::CVector3D>* pTarget, const CRenderEffectLightning* pOwner);
        bool Apply(uint32_t uSlot) override;

    private:
        const CRenderEffectLightning* m_pOwner;
    };

    // Turns the particle along its segment.
    class CParticleAttributeLightningRotateModifier
        : public qvapi::particle::CParticleAttributeModifierT<base::math::CVector3D> {
    public:
        CParticleAttributeLightningRotateModifier(qvapi::particle::CParticleAttribute<base::math::CVector3D>* pTarget,
                                                  const CRenderEffectLightning* pOwner);
        bool Apply(uint32_t uSlot) override;

    private:
        const CRenderEffectLightning* m_pOwner;
    };

    // Stretches the particle to its segment; flattens particles past the segments.
    class CParticleAttributeLightningScaleModifier
        : public qvapi::particle::CParticleAttributeModifierT<base::math::CVector3D> {
    public:
        CParticleAttributeLightningScaleModifier(qvapi::particle::CParticleAttribute<base::math::CVector3D>* pTarget,
                                                 const CRenderEffectLightning* pOwner);
        bool Apply(uint32_t uSlot) override;

    private:
        const CRenderEffectLightning* m_pOwner;
    };

    // Picks a random tile of the texture, by the set's texture scale, every step.
    class CParticleAttributeLightningTexTranslateModifier
        : public qvapi::particle::CParticleAttributeModifierT<base::math::CVector2D> {
    public:
        CParticleAttributeLightningTexTranslateModifier(
            qvapi::particle::CParticleAttribute<base::math::CVector2D>* pTarget, const CRenderEffectLightning* pOwner);
        bool Apply(uint32_t uSlot) override;

    private:
        const CRenderEffectLightning* m_pOwner;
    };

    // No particle system; registers "CRenderEffectLightning".
    CRenderEffectLightning();
    ~CRenderEffectLightning() override = default;

    // 16384: lightning.
    int GetKind() override;
    // The particle system (null before LoadResource).
    qvapi::item::IGfxItem* GetGfxItem() override;
    // Nothing to recompute.
    void Refresh() override;
    // Hands the particle system to the gfx item manager and forgets it.
    void ReleaseGfxItem() override;
    // Rebuilds the polyline when the timer runs out, steps the system once and
    // updates the bounds after an end point moved. Nothing before a load that
    // gave a particle set.
    void Update(float dt) override;
    // A particle system that never emits, its first set filled for good, the
    // points and the modifiers; "Amplitude" and "MinParticleLength" from the file.
    void LoadResource(base::res::CRes* pResource) override;

    void Advance() override;
    bool GetEndPoint(int iWhich, base::math::CVector3D& out) override;
    bool SetEndPoint(int iWhich, const base::math::CVector3D& v) override;

    // Moves the middle point of points lo..hi off the straight line by a
    // random offset of up to amplitude x half their distance, and recurses on
    // both halves while they hold a point between their ends.
    void Displace(int iLo, int iHi);

    int GetSegmentCount() const { return m_iSegmentCount; }
    const std::vector<base::math::CVector3D>& GetPoints() const { return m_points; }
    float GetAmplitude() const { return m_fAmplitude; }
    float GetMinParticleLength() const { return m_fMinParticleLength; }
    float GetTimer() const { return m_fTimer; }
    qvapi::particle::CParticleSystem* GetParticleSystem() const { return m_pSystem; }

private:
    // The segment count for the current end points: the quotient truncated,
    // kept within 0 .. points - 1 (0 when it is not a number).
    int SegmentCountFor() const;
    void Rebuild();

    bool m_bEndPointsDirty = false;
    base::math::CVector3D m_start;
    base::math::CVector3D m_end;
    qvapi::particle::CParticleSystem* m_pSystem = nullptr;
    int m_iSegmentCount = 0;
    float m_fAmplitude = 0.5f;
    float m_fMinParticleLength = 1.0f;
    float m_fTimer = 0.0f;
    std::vector<base::math::CVector3D> m_points;
};

// The render system's factory: a new lightning effect's render item, or null.
IRenderItem* CreateRenderEffectLightning();

}  // namespace engine::render
