/*
 * Runs every added forgetter in order, then emits Forgotten once.
 */
#include "core/net/login_memory.h"

namespace kelvane {

void LoginMemory::ForgetAll() {
  for (const auto& forget : forgetters_) forget();
  emit Forgotten();
}

}  // namespace kelvane
