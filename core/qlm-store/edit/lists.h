// Checked changes to a document's lists. Each throws EditError, naming the operation's index field,
// before it changes anything. Any thread.
#pragma once

#include <vector>

#include "core/qlm-store/edit/edit_error.h"

namespace qlm_store::edit {

template <typename Entry>
Entry& entry_at(std::vector<Entry>& list, std::uint32_t index, std::string_view field) {
  check_entry(field, index, list.size());
  return list[index];
}

template <typename Entry>
void insert_entry(std::vector<Entry>& list, std::uint32_t index, std::string_view field, Entry entry) {
  check_insertion(field, index, list.size());
  list.insert(list.begin() + index, std::move(entry));
}

template <typename Entry>
Entry take_entry(std::vector<Entry>& list, std::uint32_t index, std::string_view field) {
  Entry taken = std::move(entry_at(list, index, field));
  list.erase(list.begin() + index);
  return taken;
}

template <typename Entry>
void move_entry(std::vector<Entry>& list, std::uint32_t from, std::uint32_t to) {
  check_entry("from_index", from, list.size());
  check_entry("to_index", to, list.size());
  insert_entry(list, to, "to_index", take_entry(list, from, "from_index"));
}

}  // namespace qlm_store::edit
