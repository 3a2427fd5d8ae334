#pragma once
// Resource tables of a test's own: the compiled ones with sections or entries
// left out or replaced. The loaders read them from Use() on until the object
// is destroyed, which brings back the compiled tables.
#include "res/Resources.h"

#include <algorithm>
#include <memory>
#include <vector>

class OwnTables {
 public:
  template <typename T>
  using Section = res::table::Span<T> res::Tables::*;

  OwnTables() = default;
  OwnTables(const OwnTables&) = delete;
  OwnTables& operator=(const OwnTables&) = delete;
  ~OwnTables() { res::UseTables(nullptr); }

  // The whole section left out.
  template <typename T>
  OwnTables& Without(Section<T> section) {
    tables_.*section = {};
    return *this;
  }

  // The entry `id` of the section left out, the others kept in their order.
  template <typename T>
  OwnTables& Without(Section<T> section, int id) {
    std::vector<T> kept;
    std::copy_if((tables_.*section).begin(), (tables_.*section).end(), std::back_inserter(kept),
                 [id](const T& entry) { return static_cast<int>(entry.id) != id; });
    return With(section, std::move(kept));
  }

  // `entries` in place of the section; kept here while the object lives.
  template <typename T>
  OwnTables& With(Section<T> section, std::vector<T> entries) {
    auto owned = std::make_shared<const std::vector<T>>(std::move(entries));
    tables_.*section = {owned->data(), owned->size()};
    kept_.push_back(std::move(owned));
    return *this;
  }

  OwnTables& Use() {
    res::UseTables(&tables_);
    return *this;
  }

 private:
  res::Tables tables_ = res::kCompiledTables;
  std::vector<std::shared_ptr<const void>> kept_;
};
