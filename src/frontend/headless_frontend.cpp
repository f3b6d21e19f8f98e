/*
 * Presenting composes into the stored frame, then counts it.
 */
#include "frontend/headless_frontend.h"

namespace kel::frontend {

void HeadlessFrontend::present(engine::Runtime& runtime) {
  compositor_.compose(runtime, size_, frame_);
  ++presented_;
}

}  // namespace kel::frontend
