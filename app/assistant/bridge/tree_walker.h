// Shows the application's own windows to the engine on an assistant's behalf: picks the windows a
// tree question names, walks each one's accessible objects and answers one node for each element
// that is reported, with its role, label, value, identifier, state and frame. Every window and node
// takes a token that resolves, until the next tree, to the very object reported, so that an act, a
// highlight or a picture reaches the element the engine saw. Main thread only.
#pragma once

#include <QAccessible>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "app/assistant/bridge/role_table.h"

namespace qlm::assistant {

// The facts of the element a token leads to, read afresh.
struct UiCurrent {
  QAccessibleInterface* element = nullptr;
  pb::UiRole role = pb::UI_ROLE_UNSPECIFIED;
  QString id;
  QString label;
  bool disabled = false;
};

class UiTreeWalker {
 public:
  using WindowList = std::function<std::vector<QWidget*>()>;

  // The candidate windows, front to back: by default the application's own.
  explicit UiTreeWalker(WindowList windows = appWindows);

  [[nodiscard]] pb::UiTree snapshot(const pb::UiTreeQuery& query);
  // The same, written into `tree`, which may live on an arena; what it held is replaced.
  void snapshot(const pb::UiTreeQuery& query, pb::UiTree& tree);
  // The tree of one window alone, as a picture of it reports it.
  [[nodiscard]] pb::UiTree snapshotOf(QWidget* window);

  // None once the token no longer leads to the element reported: a token of an older tree, or an
  // element that has gone or left its window.
  [[nodiscard]] std::optional<UiCurrent> current(std::uint64_t token) const;
  // The reported window that a token was found in, and the object itself; no checks.
  [[nodiscard]] QWidget* windowFor(std::uint64_t token) const;
  [[nodiscard]] QAccessibleInterface* elementFor(std::uint64_t token) const;
  // The widget that a token's element is or is painted by.
  [[nodiscard]] QWidget* hostFor(std::uint64_t token) const;
  [[nodiscard]] bool isOpen(const QWidget* window) const;
  [[nodiscard]] QWidget* keyWindow() const;

  // The window that shows the highlight now, reported on its window.
  std::function<QWidget*()> highlightedWindow = [] { return nullptr; };

  // The application's reportable top-level widgets: the active one first, the minimised ones last.
  [[nodiscard]] static std::vector<QWidget*> appWindows();
  [[nodiscard]] static bool isReported(const QWidget* window);
  // Popups, dialogs and other windows that belong to a window, front to back.
  [[nodiscard]] static std::vector<QWidget*> attached(const QWidget* window);
  [[nodiscard]] static QWidget* key(const std::vector<QWidget*>& windows);
  // The window's surface identifier, or "unknown".
  [[nodiscard]] static QString surfaceOf(const QWidget* window);
  // The identifier an object bears: a widget's object name, a painted part's own.
  [[nodiscard]] static QString identifierOf(QAccessibleInterface* node);
  // Its label as an assistant reads it: the accessible name, the value of a text, or the first
  // text inside a row.
  [[nodiscard]] static QString labelOf(QAccessibleInterface* node, pb::UiRole role);
  // The widget that is the object or paints it.
  [[nodiscard]] static QWidget* hostOf(QAccessibleInterface* node);
  [[nodiscard]] static std::optional<double> numberOf(QAccessibleInterface* node);
  // A whole number below 1e15 without a fraction; any other as the shortest text that reads back.
  [[nodiscard]] static QString decimal(double value);
  [[nodiscard]] static bool isKebab(const QString& text);
  // Touching an edge counts as outside, any overlap as inside.
  [[nodiscard]] static bool isOutside(const QRectF& frame, const QRectF& clip);

 private:
  struct Entry {
    QAccessible::Id id = 0;
    QPointer<QWidget> window;
    QPointer<QWidget> home;  // The attached window it was found in, if any.
    QPointer<QWidget> host;
    bool hadHost = false;
    QAccessible::Role parentRole = QAccessible::NoRole;
  };
  struct Walk;

  void walkWindow(QWidget* window, pb::UiWindow& out);
  void visit(QAccessibleInterface* node, QAccessible::Role parentRole, QRectF clip, int depth, Walk& walk,
             google::protobuf::RepeatedPtrField<pb::UiNode>& into);
  std::uint64_t nextTokenFor(Entry entry);

  WindowList windows_;
  std::uint64_t nextToken_ = 0;
  std::unordered_map<std::uint64_t, Entry> table_;
};

}  // namespace qlm::assistant
