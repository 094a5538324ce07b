// ISceneService: a service of the scene manager, started and stopped with it.
#pragma once

namespace engine::scene::services {

class ISceneService {
public:
    virtual ~ISceneService() = default;
    virtual void Init() = 0;
    virtual void Shutdown() = 0;
};

}  // namespace engine::scene::services
