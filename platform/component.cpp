/*
 * Default component behaviour: properties and notifications do nothing, and Loaded clears the
 * loading state.
 */
#include "component.h"

namespace zv {

TComponentBase::~TComponentBase() = default;

void TComponentBase::DefineProperties(TFiler &) {}

void TComponentBase::Loaded() {
    FState.Exclude(csLoading);
}

void TComponentBase::Notification(QObject *, TOperation) {}

} // namespace zv
