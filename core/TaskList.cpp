#include "TaskList.h"

#include <memory>

#include "Atoi.h"

namespace dremo {

void TaskList::AddTask(const std::string& bus, const std::string& way, const std::string& chour,
                       const std::string& app, const std::string& cminute) {
  // Build the entry completely before the list is touched, so that a failed
  // allocation (of the entry or of one of its texts) changes nothing.
  auto node = std::make_unique<BusinessNode>();
  node->bus = bus;
  node->way = way;
  node->iway = ToInt(node->way);
  node->reminder = ReminderOf(node->way);
  node->chour = chour;
  node->hour = ToInt(node->chour);
  node->cminute = cminute;
  node->minute = ToInt(node->cminute);
  node->app = app;

  ++count;
  BusinessNode* entry = node.release();
  minutes.Add(*entry);
  if (started > 0) {
    // Front insertion: tek holds the former first entry.
    tek = beg;
    beg = entry;
    entry->next = tek;
  } else if (count == 1) {
    beg = entry;
    tek = entry;
    entry->next = nullptr;
  } else {
    tekpr = tek;
    tek = entry;
    tekpr->next = entry;
    entry->next = nullptr;
  }
}

BusinessNode* TaskList::RemoveTask(BusinessNode* prev, BusinessNode* entry) {
  BusinessNode* successor = entry->next;
  if (prev == nullptr) {
    beg = successor;
  } else {
    prev->next = successor;
  }
  if (successor == nullptr) {
    tek = prev;
  }
  minutes.Remove(*entry);
  delete entry;
  --count;
  return successor;
}

void TaskList::DiscardTasks() noexcept {
  BusinessNode* node = beg;
  while (node != nullptr) {
    BusinessNode* following = node->next;
    delete node;
    node = following;
  }
  beg = nullptr;
  count = 0;
  minutes.Clear();
}

}  // namespace dremo
