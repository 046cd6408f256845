/*
 * Keeps the installed facade in one function-local shared pointer, so the raw pointer from Active
 * lasts only while that slot or another owner holds it.
 */
#include "frame/OnlineFacade.h"

namespace {
std::shared_ptr<OnlineFacade>& Slot() {
    static std::shared_ptr<OnlineFacade> facade;
    return facade;
}
}  // namespace

OnlineFacade* OnlineFacade::Active() {
    return Slot().get();
}

void OnlineFacade::SetActive(std::shared_ptr<OnlineFacade> facade) {
    Slot() = std::move(facade);
}
