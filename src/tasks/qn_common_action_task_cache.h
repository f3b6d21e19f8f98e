// The process-wide pool of action tasks: 64 made at start-up, growing one at a time when empty.
// Shared by every thread.
#pragma once

#include <memory>
#include <string>

#include "tasks/qn_common_action_mono_task.h"
#include "tasks/qn_unsafe_thread_cache_controller.h"

namespace QNPackage {

class QNCommonActionTaskCache final
    : public _AQNUnsafeThreadCacheController<QNCommonActionMonoTask, QNCommonActionMonoTask> {
 public:
  QNCommonActionTaskCache();

  static QNCommonActionTaskCache& instance();
  // Replaces the pool with a fresh one. For tests only, with no other thread using the pool.
  static void resetInstance();

 protected:
  std::string _warningTxt() const override { return "QNCommonActionTaskCache"; }
  void _onInit(const TemplatePtr&) override {}
  ItemPtr _createItem(const TemplatePtr&) override { return std::make_shared<QNCommonActionMonoTask>(); }
  void _discardItem(const ItemPtr& _item) override {
    if (_item) _item->reset();
  }
  void _resetItem(const ItemPtr& _item) override {
    if (_item) _item->reset();
  }

 private:
  static std::unique_ptr<QNCommonActionTaskCache>& _g_instance();
};

}  // namespace QNPackage
