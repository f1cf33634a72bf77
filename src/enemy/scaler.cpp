#include "enemy/scaler.h"

namespace nl {

// No fields and no operations.
void Scaler::describe(TypeBuilder<Scaler>&) {}

}  // namespace nl
