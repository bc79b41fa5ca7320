// What a view's property is set to: a constant, a `Published`, a `State`, or a function that reads
// any of them. All but the constant keep the property up to date. Main thread only.
#pragma once

#include <concepts>
#include <functional>
#include <memory>

#include "platform/published.h"

class QWidget;

namespace qlm::ui {

using Action = std::function<void()>;
// Makes a view; may answer nothing.
using Builder = std::function<QWidget*()>;

template <class T>
class Value {
 public:
  Value() = default;

  template <class Constant>
    requires(std::convertible_to<Constant, T> && !std::invocable<Constant&>)
  Value(Constant&& constant) : constant_(std::forward<Constant>(constant)) {}

  // The model that holds the value must outlive the view.
  template <std::convertible_to<T> Source>
  Value(const Published<Source>& source) : read_([&source]() -> T { return source.get(); }) {}

  template <class Read>
    requires(!std::same_as<Read, Value> && std::copy_constructible<Read> && std::is_invocable_r_v<T, Read&>)
  Value(Read read) : read_(std::move(read)) {}

  T operator()() const { return read_ ? read_() : constant_; }
  [[nodiscard]] bool isConstant() const { return !read_; }

 private:
  T constant_{};
  std::function<T()> read_;
};

// Applies the value now and whenever it may have changed, for as long as the context lives.
template <class T>
void bind(QObject* context, Value<T> value, std::type_identity_t<std::function<void(T)>> apply) {
  const bool isConstant = value.isConstant();
  auto refresh = [value = std::move(value), apply = std::move(apply)] {
    auto current = value();
    const Untracked untracked;
    apply(std::move(current));
  };
  if (isConstant) {
    refresh();
  } else {
    watch(context, std::move(refresh));
  }
}

// A view's own state. Copies share the value, so capture it by value.
template <class T>
class State {
 public:
  explicit State(T initial = {}) : shared_(std::make_shared<Published<T>>(std::move(initial))) {}

  const T& operator()() const { return shared_->get(); }
  void set(T value) const { shared_->set(std::move(value)); }
  [[nodiscard]] Published<T>& published() const { return *shared_; }

  // A callback that stores its argument.
  [[nodiscard]] std::function<void(T)> setter() const {
    return [self = *this](T value) { self.set(std::move(value)); };
  }

 private:
  std::shared_ptr<Published<T>> shared_;
};

}  // namespace qlm::ui
