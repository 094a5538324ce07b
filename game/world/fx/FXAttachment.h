// CFXAttachment: keeps an effect bound to something that moves (an entity, a
// model, a node of a model). The effect-pool manager owns every attachment,
// updates them once a frame and deletes those whose update answers false. A
// released attachment carries its effect until it has played out.
#pragma once

namespace engine::items::effect {
class IEffect;
}

class CFXAttachment {
public:
    explicit CFXAttachment(engine::items::effect::IEffect* pEffect) : m_pEffect(pEffect) {}
    virtual ~CFXAttachment() = default;
    CFXAttachment(const CFXAttachment&) = delete;
    CFXAttachment& operator=(const CFXAttachment&) = delete;

    // True keeps the attachment.
    virtual bool Update() = 0;
    // The owner lets the effect go: it is given back once it has played out.
    virtual void Release() { m_bReleased = true; }

    // The effect still held; null once given back or forgotten.
    engine::items::effect::IEffect* GetEffect() const { return m_pEffect; }
    bool IsReleased() const { return m_bReleased; }
    // Drops the effect without touching it (its owner releases it directly).
    void ForgetEffect() { m_pEffect = nullptr; }
    // Marked for deletion by the manager while it walks its attachments.
    bool IsRemoved() const { return m_bRemoved; }
    void MarkRemoved() { m_bRemoved = true; }

protected:
    engine::items::effect::IEffect* m_pEffect;
    bool m_bReleased = false;
    bool m_bRemoved = false;
};
