// The installed game-flow services and their null answer.
#include "services/system/IGameFlowServices.h"

namespace {

class CNullGameFlowServices final : public IGameFlowServices {};

CNullGameFlowServices s_null;
IGameFlowServices* s_pServices = &s_null;

}  // namespace

IGameFlowServices& GetGameFlowServices() { return *s_pServices; }

void SetGameFlowServices(IGameFlowServices* pServices) { s_pServices = pServices != nullptr ? pServices : &s_null; }
