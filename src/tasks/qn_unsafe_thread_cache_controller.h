// The lean object pool behind a lock, for use from several threads: init, popItem and
// pushBackCacheItem lock the controller. Like the lean pool it trusts its callers with what they
// return. discard must not run while other threads use it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "tasks/cache_free_stack.h"
#include "util/log.h"

namespace QNPackage {

template <class T, class TTemplate>
class _AQNUnsafeThreadCacheController {
 public:
  using ItemPtr = std::shared_ptr<T>;
  using TemplatePtr = std::shared_ptr<TTemplate>;

  _AQNUnsafeThreadCacheController(int32_t _minCount, int32_t _maxCount)
      : _AQNUnsafeThreadCacheController(_minCount, _maxCount, 1) {}
  _AQNUnsafeThreadCacheController(int32_t _minCount, int32_t _maxCount, int32_t _addUnit)
      : _m_iMinCacheCount(_minCount),
        _m_iMaxCacheCount(_maxCount),
        _m_iAddUnit(_addUnit),
        _m_iIsWarningCount(_maxCount) {}
  virtual ~_AQNUnsafeThreadCacheController() = default;

  // Once only: stores the template and warms the pool up to the minimum. A second call logs an
  // error and keeps the first template.
  void init(TemplatePtr _template) {
    std::lock_guard lock(_m_lock);
    if (_m_bIsInit) {
      K4Engine::Log::E("Init Cache Controller multiple times!");
      return;
    }
    _m_bIsInit = true;
    _m_tTemplateObj = std::move(_template);
    if (_m_tTemplateObj && _m_iMinCacheCount > 0) {
      while (_m_iTotalCreateCount < _m_iMinCacheCount) {
        if (!_addNewItem()) break;
      }
    }
    _onInit(_m_tTemplateObj);
  }

  // The top free item (growing by the add unit when none is free), or none.
  ItemPtr popItem() {
    std::lock_guard lock(_m_lock);
    if (_m_lEnableCacheList.count() == 0) {
      for (int32_t i = 0; i < _m_iAddUnit; ++i) _addNewItem();
      if (_m_iTotalCreateCount > _m_iIsWarningCount) {
        _m_iIsWarningCount += _m_iIsWarningCount / 2;
        _m_iMaxCacheCount = _m_iIsWarningCount;
        K4Engine::Log::W("{0}: cache grew past its warning count, now {1}", _warningTxt(), _m_iIsWarningCount);
      }
    }
    return _m_lEnableCacheList.pop();
  }

  // Resets the item and puts it on the free stack (a null item is ignored).
  void pushBackCacheItem(const ItemPtr& _item) {
    if (!_item) return;
    std::lock_guard lock(_m_lock);
    _resetItem(_item);
    _m_lEnableCacheList.push(_item);
  }

  // Discards every entry of the stack, stale ones included, and forgets the template. Unlocked.
  void discard() {
    for (const auto& item : _m_lEnableCacheList.entries()) _discardItem(item);
    _m_lEnableCacheList.clear();
    _m_tTemplateObj = nullptr;
    _discard();
  }

  int32_t totalCreateCount() const {
    std::lock_guard lock(_m_lock);
    return _m_iTotalCreateCount;
  }
  int32_t enableCount() const {
    std::lock_guard lock(_m_lock);
    return _m_lEnableCacheList.count();
  }

 protected:
  virtual void _discard() {}
  virtual std::string _warningTxt() const = 0;
  virtual void _onInit(const TemplatePtr& _template) = 0;
  virtual ItemPtr _createItem(const TemplatePtr& _template) = 0;
  virtual void _discardItem(const ItemPtr& _item) = 0;
  virtual void _resetItem(const ItemPtr& _item) = 0;

 private:
  bool _addNewItem() {
    ItemPtr item = _createItem(_m_tTemplateObj);
    if (!item) return false;
    _resetItem(item);
    ++_m_iTotalCreateCount;
    _m_lEnableCacheList.push(std::move(item));
    return true;
  }

  mutable std::mutex _m_lock;
  bool _m_bIsInit = false;
  TemplatePtr _m_tTemplateObj;
  int32_t _m_iMinCacheCount;
  int32_t _m_iMaxCacheCount;
  int32_t _m_iAddUnit;
  int32_t _m_iIsWarningCount;
  int32_t _m_iTotalCreateCount = 0;
  kel::tasks::CacheFreeStack<T> _m_lEnableCacheList;
};

}  // namespace QNPackage
