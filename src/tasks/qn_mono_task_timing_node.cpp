/*
 * Keeps one slot's tasks sorted by revolution, in a current list, a next list and an ordered far
 * list. Tasks enter through addTimingTask, move from far to next to current as the slot advances,
 * and leave when their round is popped. The next round stays one above the current, and far
 * entries lie beyond it, ascending and one per round. The private helpers take no lock; they count
 * on the caller holding it.
 */
#include "tasks/qn_mono_task_timing_node.h"

#include "util/log.h"

namespace QNPackage {

QNMonoTaskTimingNode::QNMonoTaskTimingNode(int32_t round) : _m_iCurRound(round), _m_iNextRound(round + 1) {}

bool QNMonoTaskTimingNode::addTimingTask(int32_t round, QNMonoTaskPtr task) {
  if (!task) return false;
  std::lock_guard lock(_m_lock);
  if (round < _m_iCurRound) return false;
  if (round == _m_iCurRound) {
    _m_lCurRoundTimingTaskList.push_back(std::move(task));
    return true;
  }
  if (round == _m_iNextRound) {
    _m_lNextRoundTimingTaskList.push_back(std::move(task));
    return true;
  }
  auto it = _m_lFarDelayTaskList.begin();
  while (it != _m_lFarDelayTaskList.end() && it->getRound() < round) ++it;
  // The walk stops at the first round not below the wanted one. With entries 4 and 7, round 5
  // stops at 7 and goes in before it, which keeps the order _moveNextRound needs, as it looks at
  // the front alone.
  if (it == _m_lFarDelayTaskList.end() || it->getRound() != round) it = _m_lFarDelayTaskList.emplace(it, round);
  it->addSynTask(std::move(task));
  return true;
}

void QNMonoTaskTimingNode::popAllRoundTaskAndMoveNextRound(int32_t round, std::vector<QNMonoTaskPtr>* recList) {
  if (!recList) return;
  std::lock_guard lock(_m_lock);
  if (round < _m_iCurRound) return;
  // With the slot at 2 and tasks for 2, 3 and 5, popping 4 collects 2 here, then 3 after the
  // catch-up; the closing step leaves the slot at 5 with that task current.
  _appendAll(_m_lCurRoundTimingTaskList, *recList);
  if (_m_iCurRound < round) {
    K4Engine::Log::E("Timing Syn Task Round Error! pop round: {0} - current round: {1}", round, _m_iCurRound);
    _moveToRound(round);
    _appendAll(_m_lCurRoundTimingTaskList, *recList);
  }
  _moveNextRound();
}

void QNMonoTaskTimingNode::_moveNextRound() {
  ++_m_iCurRound;
  ++_m_iNextRound;
  // During a catch-up the current list may still hold the rounds skipped so far.
  _appendAll(_m_lNextRoundTimingTaskList, _m_lCurRoundTimingTaskList);
  if (!_m_lFarDelayTaskList.empty() && _m_lFarDelayTaskList.front().getRound() == _m_iNextRound) {
    _m_lFarDelayTaskList.front().popAllSynTask(&_m_lNextRoundTimingTaskList);
    _m_lFarDelayTaskList.pop_front();
  }
}

void QNMonoTaskTimingNode::_moveToRound(int32_t targetRound) {
  while (_m_iCurRound < targetRound) _moveNextRound();
}

void QNMonoTaskTimingNode::_appendAll(std::vector<QNMonoTaskPtr>& from, std::vector<QNMonoTaskPtr>& to) {
  if (to.empty()) {
    to.swap(from);  // keeps both capacities in play without copying
  } else {
    for (auto& task : from) to.push_back(std::move(task));
  }
  from.clear();
}

int32_t QNMonoTaskTimingNode::curRound() const {
  std::lock_guard lock(_m_lock);
  return _m_iCurRound;
}

int32_t QNMonoTaskTimingNode::nextRound() const {
  std::lock_guard lock(_m_lock);
  return _m_iNextRound;
}

size_t QNMonoTaskTimingNode::curRoundTaskCount() const {
  std::lock_guard lock(_m_lock);
  return _m_lCurRoundTimingTaskList.size();
}

size_t QNMonoTaskTimingNode::nextRoundTaskCount() const {
  std::lock_guard lock(_m_lock);
  return _m_lNextRoundTimingTaskList.size();
}

std::vector<int32_t> QNMonoTaskTimingNode::farRounds() const {
  std::lock_guard lock(_m_lock);
  std::vector<int32_t> rounds;
  for (const auto& info : _m_lFarDelayTaskList) rounds.push_back(info.getRound());
  return rounds;
}

}  // namespace QNPackage
