/*
 * Gives objects ids counted up from 1 across all runtimes, and a lifeline that is cleared on
 * destruction.
 */
#include "engine/object/object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<int64_t> next_id{1};
}

Object::Object(std::string name)
    : name_(std::move(name)), id_(next_id.fetch_add(1)), lifeline_(std::make_shared<detail::Lifeline>()) {
  lifeline_->object = this;
}

Object::~Object() { lifeline_->object = nullptr; }

}  // namespace engine
