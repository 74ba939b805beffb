#include "core/run/operations.h"

#include "core/run/operation.h"

namespace kelvane {

void Operations::RequestStop() {
  current_.RequestStop();
  // Copied first: an operation that ends at once leaves the list.
  const std::vector<Operation*> running = running_;
  for (Operation* operation : running) operation->Stop();
}

void Operations::Unregister(Operation* operation) {
  std::erase(running_, operation);
}

}  // namespace kelvane
