// A value of a model that views and other models follow. Main thread only.
//
//   Published<QString> title;                    // in the model
//   title = song.name;                           // an equal value notifies nobody
//   model.title.observe(this, [](const QString& title) { ... });   // now, and after each change
//   text([&] { return model.title() + "…"; })    // a read inside `watch` subscribes by itself
#pragma once

#include <concepts>
#include <ranges>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/signal.h"
#include "platform/watch.h"

namespace qlm {

namespace detail {

template <class T>
constexpr bool isVariant = false;
template <class... Alternatives>
constexpr bool isVariant<std::variant<Alternatives...>> = true;

// The standard containers claim `==` whatever they hold, so look at what they hold.
template <class T>
consteval bool comparable() {
  if constexpr (!std::equality_comparable<T>) {
    return false;
  } else if constexpr (isVariant<T>) {
    return []<class... A>(std::type_identity<std::variant<A...>>) {
      return (comparable<A>() && ...);
    }(std::type_identity<T>{});
  } else if constexpr (requires { std::tuple_size<T>::value; }) {
    return []<std::size_t... I>(std::index_sequence<I...>) {
      return (comparable<std::remove_cv_t<std::tuple_element_t<I, T>>>() && ...);
    }(std::make_index_sequence<std::tuple_size_v<T>>{});
  } else if constexpr (requires { typename T::value_type; }) {
    if constexpr (std::same_as<typename T::value_type, T>)
      return true;
    else
      return comparable<typename T::value_type>();
  } else {
    return true;
  }
}

}  // namespace detail

// True only when the type can be compared and the two are equal.
template <class T>
bool knownEqual(const T& left, const T& right) {
  if constexpr (detail::comparable<T>())
    return left == right;
  else
    return false;
}

template <class T>
class Published {
 public:
  Published() = default;
  explicit Published(T initial) : value_(std::move(initial)) {}

  Published(const Published&) = delete;
  // Volatile, which `{}` cannot bind to, so that `value = {}` means an empty value.
  Published& operator=(const volatile Published&) = delete;

  const T& get() const {
    changes_.track();
    return value_;
  }
  const T& operator()() const { return get(); }
  const T& operator*() const { return get(); }
  const T* operator->() const { return &get(); }

  // Answers whether observers were told. Values without `==` always tell them.
  bool set(T value) {
    if (knownEqual(value_, value)) return false;
    value_ = std::move(value);
    publish();
    return true;
  }

  Published& operator=(T value) {
    set(std::move(value));
    return *this;
  }

  // Edits the value in place, then tells the observers.
  template <std::invocable<T&> Edit>
  void update(Edit&& edit) {
    std::forward<Edit>(edit)(value_);
    publish();
  }

  // Calls the observer right after each change, with the new value or with no argument.
  template <class Observer>
  Connection onChange(const QObject* context, Observer observer) const {
    return changed_.connect(context, std::move(observer));
  }

  // As `onChange`, and once now with the current value.
  template <class Observer>
  Connection observe(const QObject* context, Observer observer) const {
    const Untracked untracked;
    if constexpr (std::invocable<Observer&, const T&>)
      observer(value_);
    else
      observer();
    return onChange(context, std::move(observer));
  }

 private:
  void publish() {
    changes_.notify();
    changed_.emit(value_);
  }

  T value_{};
  Changes changes_;
  Signal<T> changed_;
};

}  // namespace qlm
