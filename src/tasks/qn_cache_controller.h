// The tracking object pool: hands out items made from a template, knows every item it owns and
// every item handed out, grows by an add unit when empty, and shrinks back toward its maximum as
// items come back. Single-thread object; concrete caches say how items are made and reset.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "util/log.h"

namespace QNPackage {

template <class T, class TTemplate>
class _AQNCacheController {
 public:
  using ItemPtr = std::shared_ptr<T>;
  using TemplatePtr = std::shared_ptr<TTemplate>;

  _AQNCacheController(int32_t _minCount, int32_t _maxCount) : _AQNCacheController(_minCount, _maxCount, 1) {}
  _AQNCacheController(int32_t _minCount, int32_t _maxCount, int32_t _addUnit)
      : _m_iMinCacheCount(_minCount),
        _m_iMaxCacheCount(_maxCount),
        _m_iAddUnit(_addUnit),
        _m_iIsWarningCount(_maxCount) {}
  virtual ~_AQNCacheController() = default;

  // Stores the template and warms the pool up to the minimum; does nothing once a template is set.
  void init(TemplatePtr _template) {
    if (_m_tTemplateObj) return;
    _m_tTemplateObj = std::move(_template);
    if (_m_tTemplateObj && _m_iMinCacheCount > 0) {
      while (static_cast<int32_t>(_m_lTotalCacheList.size()) < _m_iMinCacheCount) {
        if (!_addNewItem()) break;
      }
    }
    _onInit(_m_tTemplateObj);
  }

  // A free item (growing by the add unit when none is free), or none when nothing can be made.
  ItemPtr popItem() {
    if (_m_lEnableCacheList.empty()) {
      for (int32_t i = 0; i < _m_iAddUnit; ++i) _addNewItem();
      if (static_cast<int32_t>(_m_lTotalCacheList.size()) > _m_iIsWarningCount) {
        _m_iIsWarningCount += _m_iIsWarningCount / 2;
        _m_iMaxCacheCount = _m_iIsWarningCount;
        K4Engine::Log::W("{0}: cache grew past its warning count, now {1}", _warningTxt(), _m_iIsWarningCount);
      }
    }
    if (_m_lEnableCacheList.empty()) return nullptr;
    ItemPtr item = std::move(_m_lEnableCacheList.back());
    _m_lEnableCacheList.pop_back();
    _m_lUsedItemList.push_back(item);
    return item;
  }

  // Takes back an item handed out by this cache; anything else is ignored.
  void pushBackCacheItem(const ItemPtr& _item) {
    if (!_item) return;
    auto used = std::find(_m_lUsedItemList.begin(), _m_lUsedItemList.end(), _item);
    if (used == _m_lUsedItemList.end()) return;
    _m_lUsedItemList.erase(used);
    if (static_cast<int32_t>(_m_lTotalCacheList.size()) > _m_iMaxCacheCount) {
      auto owned = std::find(_m_lTotalCacheList.begin(), _m_lTotalCacheList.end(), _item);
      if (owned != _m_lTotalCacheList.end()) _m_lTotalCacheList.erase(owned);
      _discardItem(_item);
    } else {
      _resetItem(_item);
      _m_lEnableCacheList.push_back(_item);
    }
  }

  // Discards every owned item and forgets the template; handed-out items stay listed as used.
  void discard() {
    for (const auto& item : _m_lTotalCacheList) _discardItem(item);
    _m_lTotalCacheList.clear();
    _m_lEnableCacheList.clear();
    _m_tTemplateObj = nullptr;
    _discard();
  }

  int32_t totalCount() const { return static_cast<int32_t>(_m_lTotalCacheList.size()); }
  const std::vector<ItemPtr>& usedItemList() const { return _m_lUsedItemList; }
  int32_t freeCount() const { return static_cast<int32_t>(_m_lEnableCacheList.size()); }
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
    _m_lEnableCacheList.push_back(item);
    _m_lTotalCacheList.push_back(std::move(item));
    return true;
  }

  TemplatePtr _m_tTemplateObj;
  int32_t _m_iMinCacheCount;
  int32_t _m_iMaxCacheCount;
  int32_t _m_iAddUnit;
  int32_t _m_iIsWarningCount;
  std::vector<ItemPtr> _m_lTotalCacheList;
  std::vector<ItemPtr> _m_lEnableCacheList;
  std::vector<ItemPtr> _m_lUsedItemList;
};

}  // namespace QNPackage
