// Render-side stand-ins for the scene effect tests: the real render classes
// with their stepping and ticking recorded, and a time-scale source.
#pragma once

#include <vector>

#include "base/math/Vector3D.h"
#include "engine/render/effects/RenderEffectParticleSystem.h"
#include "engine/render/lights/RenderLightOmni.h"

namespace effecttest {

// A particle effect without a system whose steps, positions and velocities are recorded.
class CFakeParticles : public engine::render::CRenderEffectParticleSystem {
public:
    void LoadResource(base::res::CRes*) override { ++m_iLoads; }
    void Advance() override {
        m_steps.push_back(GetPosition());
        m_stepVelocities.push_back(GetVelocity());
        if (m_iStepsToDie > 0 && --m_iStepsToDie == 0) m_bAlive = false;
    }
    void SetVelocity(const base::math::CVector3D& v) override {
        CRenderEffectParticleSystem::SetVelocity(v);
        m_velocities.push_back(v);
    }
    float GetStepTime() override { return m_fPeriod; }
    bool GetLerpPosition() override { return m_bLerp; }
    bool IsFinite() override { return m_bFinite; }
    bool IsAlive() override { return m_bAlive; }
    void Restart() override { ++m_iRestarts; }

    float m_fPeriod = 0.01f;
    bool m_bLerp = true;
    bool m_bFinite = false;
    bool m_bAlive = true;
    int m_iStepsToDie = 0;  // dies at the end of that step when above 0
    int m_iLoads = 0;
    int m_iRestarts = 0;
    std::vector<base::math::CVector3D> m_steps;
    std::vector<base::math::CVector3D> m_stepVelocities;
    std::vector<base::math::CVector3D> m_velocities;
};

// An omni light without a graphics light that counts its animation ticks.
class CFakeLight : public engine::render::CRenderLightOmni {
public:
    CFakeLight() : CRenderLightOmni(base::global::CStrId()) {}
    void Update(float) override { ++m_iTicks; }
    float GetIntensity() override { return m_fIntensity; }
    void SetIntensity(float f) override { m_fIntensity = f; }
    int m_iTicks = 0;
    float m_fIntensity = 1.0f;
};

// The engine's time scale as the tests set it.
inline float g_fTimeScale = 1.0f;
inline float TestTimeScale() { return g_fTimeScale; }

}  // namespace effecttest

#include <map>
#include <set>
#include <string>

#include "engine/render/effects/RenderEffectCurveModels.h"
#include "engine/render/effects/RenderEffectRagdoll.h"
#include "engine/render/model/RenderModel.h"

namespace effecttest {

// A render model without a gfx model: named nodes whose world matrices are
// recorded, one material colour and named parameter floats.
class CFakeModel : public engine::render::CRenderModel {
public:
    bool SetNodeAnimated(const base::global::CStrId& node, bool bAnimated) override {
        if (m_known.count(node.CStr()) == 0) return false;
        if (!bAnimated) m_locked.insert(node.CStr());
        return true;
    }
    bool SetNodeMatrix(const base::global::CStrId& node, const base::math::CMatrix4x4& world) override {
        if (m_locked.count(node.CStr()) == 0) return false;
        m_matrices[node.CStr()] = world;
        ++m_iMatrixWrites;
        return true;
    }
    bool GetNodeMatrix(const base::global::CStrId& node, base::math::CMatrix4x4& world) override {
        auto it = m_matrices.find(node.CStr());
        if (it == m_matrices.end()) return false;
        world = it->second;
        return true;
    }
    bool GetMaterialColor(int iMaterial, const base::global::CStrId&, engine::spatial::CColor& colour) override {
        if (!m_bHasMaterial || iMaterial != 0) return false;
        colour = m_colour;
        return true;
    }
    bool SetMaterialColor(int iMaterial, const base::global::CStrId&, const engine::spatial::CColor& colour) override {
        if (!m_bHasMaterial || iMaterial != 0) return false;
        m_colour = colour;
        return true;
    }
    bool GetMaterialParameters(const base::global::CStrId& name, int, float* pOut) override {
        auto it = m_params.find(name.CStr());
        if (it == m_params.end()) return false;
        *pOut = it->second;
        return true;
    }
    void Update(float dt) override {
        m_fUpdated += dt;
        ++m_iUpdates;
    }
    void LoadResource(base::res::CRes*) override {}

    std::set<std::string> m_known;
    std::set<std::string> m_locked;
    std::map<std::string, base::math::CMatrix4x4> m_matrices;
    std::map<std::string, float> m_params;
    bool m_bHasMaterial = true;
    engine::spatial::CColor m_colour{1.0f, 1.0f, 1.0f, 0.75f};
    int m_iMatrixWrites = 0;
    int m_iUpdates = 0;
    float m_fUpdated = 0.0f;
};

// A ragdoll render effect that records its emitters and their matrices.
class CFakeRagdoll : public engine::render::CRenderEffectRagdoll {
public:
    uint32_t AddBodyEmitter(const engine::render::SRagdollBody& body) override {
        m_emitters.push_back(body.matrix);
        return static_cast<uint32_t>(m_emitters.size());
    }
    void RemoveEmitters() override { m_emitters.clear(); }
    void SetEmitterMatrix(uint32_t uIndex, const base::math::CMatrix4x4& matrix) override {
        if (uIndex < m_emitters.size()) m_emitters[uIndex] = matrix;
        ++m_iMatrixWrites;
    }
    void LoadResource(base::res::CRes*) override {}
    std::vector<base::math::CMatrix4x4> m_emitters;
    int m_iMatrixWrites = 0;
};

// A curve-models render effect that counts its resets.
class CFakeCurveModels : public engine::render::CRenderEffectCurveModels {
public:
    void ClearLinks() override { ++m_iClears; }
    int m_iClears = 0;
};

}  // namespace effecttest
