// The capped tracking object pool: like the tracking pool, but it makes one item at a time and
// hands out nothing while more than its maximum are in use. Single-thread object.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace QNPackage {

template <class T, class TTemplate>
class _AQNCacheUnExpandController {
 public:
  using ItemPtr = std::shared_ptr<T>;
  using TemplatePtr = std::shared_ptr<TTemplate>;

  _AQNCacheUnExpandController(int32_t _minCount, int32_t _maxCount)
      : _m_iMinCacheCount(_minCount), _m_iMaxCacheCount(_maxCount) {}
  virtual ~_AQNCacheUnExpandController() = default;

  // Stores the template and warms the pool up to the minimum; does nothing once a template is set.
  void init(TemplatePtr _template) {
    if (_m_tTemplateObj) return;
    _m_tTemplateObj = std::move(_template);
    if (_m_tTemplateObj && _m_iMinCacheCount > 0) {
      while (static_cast<int32_t>(_m_lTotalCacheList.size()) < _m_iMinCacheCount) {
        ItemPtr item = _createItem(_m_tTemplateObj);
        if (!item) break;
        _resetItem(item);
        _m_lEnableCacheList.push_back(item);
        _m_lTotalCacheList.push_back(std::move(item));
      }
    }
    _onInit(_m_tTemplateObj);
  }

  // None while more than the maximum are out (so at most maximum + 1 are); else a free item, or
  // a newly made one when none is free.
  ItemPtr popItem() {
    if (static_cast<int32_t>(_m_lUsedItemList.size()) > _m_iMaxCacheCount) return nullptr;
    ItemPtr item;
    if (_m_lEnableCacheList.empty()) {
      item = _createItem(_m_tTemplateObj);
      if (!item) return nullptr;
      _resetItem(item);
      _m_lTotalCacheList.push_back(item);
    } else {
      item = std::move(_m_lEnableCacheList.back());
      _m_lEnableCacheList.pop_back();
    }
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

 protected:
  virtual void _discard() {}
  virtual std::string _warningTxt() const = 0;
  virtual void _onInit(const TemplatePtr& _template) = 0;
  virtual ItemPtr _createItem(const TemplatePtr& _template) = 0;
  virtual void _discardItem(const ItemPtr& _item) = 0;
  virtual void _resetItem(const ItemPtr& _item) = 0;

 private:
  TemplatePtr _m_tTemplateObj;
  int32_t _m_iMinCacheCount;
  int32_t _m_iMaxCacheCount;
  std::vector<ItemPtr> _m_lTotalCacheList;
  std::vector<ItemPtr> _m_lEnableCacheList;
  std::vector<ItemPtr> _m_lUsedItemList;
};

}  // namespace QNPackage
