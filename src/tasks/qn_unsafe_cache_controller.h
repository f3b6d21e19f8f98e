// The lean object pool: only a stack of free items, nothing tracked once handed out. It trusts
// its callers: no check that a returned item came from here or is not already free, and the
// maximum is never enforced. Single-thread object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tasks/cache_free_stack.h"
#include "util/log.h"

namespace QNPackage {

template <class T, class TTemplate>
class _AQNUnsafeCacheController {
 public:
  using ItemPtr = std::shared_ptr<T>;
  using TemplatePtr = std::shared_ptr<TTemplate>;

  _AQNUnsafeCacheController(int32_t _minCount, int32_t _maxCount)
      : _AQNUnsafeCacheController(_minCount, _maxCount, 1) {}
  _AQNUnsafeCacheController(int32_t _minCount, int32_t _maxCount, int32_t _addUnit)
      : _m_iMinCacheCount(_minCount),
        _m_iMaxCacheCount(_maxCount),
        _m_iAddUnit(_addUnit),
        _m_iIsWarningCount(_maxCount) {}
  virtual ~_AQNUnsafeCacheController() = default;

  // Once only, even after discard: stores the template and warms the pool up to the minimum.
  void init(TemplatePtr _template) {
    if (_m_bIsInit) return;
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
    _resetItem(_item);
    _m_lEnableCacheList.push(_item);
  }

  // Discards every entry of the stack, stale ones included, and forgets the template.
  void discard() {
    for (const auto& item : _m_lEnableCacheList.entries()) _discardItem(item);
    _m_lEnableCacheList.clear();
    _m_tTemplateObj = nullptr;
    _discard();
  }

  int32_t totalCreateCount() const { return _m_iTotalCreateCount; }
  int32_t enableCount() const { return _m_lEnableCacheList.count(); }
  int32_t maxCacheCount() const { return _m_iMaxCacheCount; }
  int32_t warningCount() const { return _m_iIsWarningCount; }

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
