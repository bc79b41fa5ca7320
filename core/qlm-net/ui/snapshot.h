// The assistant's view of the application's windows as text. The shell hands over window trees
// (`pb::UiTree`); the engine turns a scope into the subtrees it covers, writes one line per element
// with a handle ("@e1", "@e2" ...), keeps what each handle names so that an act or a highlight can
// reach the element again after the window redrew, compares a snapshot with the last one of the
// same scope, evaluates a wait and locates what a screenshot shows.
//
// Pure: no I/O, no threads, no lock. The door keeps one engine behind its own mutex and holds it
// only for one call; nothing here points into a tree once a call has returned.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/qlm-proto/messages.h"

namespace qlm_net::ui_snapshot {

// A snapshot or a finished wait gives handles to this many lines at most; the listing stops there.
inline constexpr std::size_t max_handles = 2000;
// The scopes whose last snapshot is kept for a later diff; the one written longest ago goes first.
inline constexpr std::size_t max_earlier_scopes = 32;

// A role as the engine compares it: 1 to 32, with unspecified and unknown numbers as "other".
[[nodiscard]] std::uint32_t normalised(int role);

// The role numbers of a window tree's elements that the engine, the acts and the screenshot's
// marks tell apart.
enum : std::uint32_t {
  role_window = 1,
  role_panel = 2,
  role_group = 3,
  role_tablist = 5,
  role_tab = 6,
  role_list = 7,
  role_listitem = 8,
  role_row = 10,
  role_treeitem = 12,
  role_button = 13,
  role_link = 14,
  role_menuitem = 16,
  role_popup = 17,
  role_combobox = 18,
  role_textbox = 19,
  role_searchbox = 20,
  role_checkbox = 21,
  role_switch = 22,
  role_radio = 23,
  role_slider = 24,
  role_stepper = 25,
  role_text = 28,
  role_scrollarea = 30,
  role_preview = 31,
  role_other = 32,
};

// An element the pointer can press: a tab, an item or row, a button, a link, a menu item or a
// control from pop-up to stepper.
[[nodiscard]] bool is_pressable(std::uint32_t role);
// An element whose children are its choices: a tab list, a list, a pop-up or a combo box.
[[nodiscard]] bool is_choice(std::uint32_t role);

// What a classifier says of an element: an act on it asks the operator, or only the operator may use it.
enum class Mark : std::uint8_t { none = 0, on_air = 1, operator_only = 2 };

struct MarkContext {
  std::string_view surface;
  const std::vector<std::string>& ancestor_ids;
  bool live = false;
};

class Classifier {
 public:
  virtual ~Classifier() = default;
  [[nodiscard]] virtual Mark mark(const MarkContext& context, const pb::UiNode& node) const = 0;
};

// One step from a parent to a child: the child's role, id and label, and how many siblings before
// it have all three the same.
struct Step {
  std::uint32_t role = 0;
  std::string id;
  std::string label;
  std::uint32_t nth = 0;

  [[nodiscard]] static Step to(const google::protobuf::RepeatedPtrField<pb::UiNode>& siblings, int index);
  friend bool operator==(const Step&, const Step&) = default;
};

// Where an element was: its window (by title and by how many windows of the same surface and title
// come before it) and the steps down to it.
struct Place {
  std::string title;
  std::vector<Step> steps;
  std::uint32_t window_index = 0;
};

// A subtree a snapshot, a wait or a screenshot starts from, with what lies above it.
struct Root {
  pb::UiNode node;
  std::optional<pb::DocumentRef> document;
  std::vector<std::string> ancestor_ids;
  std::string parent_label;
  std::vector<Step> steps;
  const pb::UiWindow* window = nullptr;  // borrowed from the tree
  std::uint32_t window_index = 0;

  // The root of a whole window.
  [[nodiscard]] static Root of_window(const google::protobuf::RepeatedPtrField<pb::UiWindow>& windows,
                                      const pb::UiWindow& window);
};

// What one handle names.
struct HandleTarget {
  std::optional<pb::DocumentRef> document;
  std::string id;
  std::string label;
  std::string surface;
  std::vector<std::string> ancestor_ids;
  std::vector<std::string> choices;
  Place place;
  std::uint64_t window_token = 0;
  std::uint64_t node_token = 0;
  std::uint32_t role = 0;
  bool disabled = false;
};

// The state words of a line, as bits in the order they are written.
enum State : std::uint8_t {
  disabled = 1U << 0,
  selected = 1U << 1,
  focused = 1U << 2,
  offscreen = 1U << 3,
  expanded = 1U << 4,
  collapsed = 1U << 5,
  on_air = 1U << 6,
  operator_only = 1U << 7,
};

// One element of a snapshot.
struct Line {
  std::optional<pb::UiRect> frame;
  HandleTarget target;
  std::string value;
  std::uint32_t value_kind = 0;
  std::uint8_t states = 0;
  std::uint32_t depth = 0;
  std::uint64_t mirrors = 0;
  std::uint32_t more = 0;
};

struct WalkOptions {
  std::uint32_t depth = 0;
  bool interactive = false;
  bool compact = true;
};

struct SnapshotOptions {
  std::string scope;  // trimmed
  bool interactive = false;
  bool compact = true;
  std::uint32_t depth = 0;  // 0 is unlimited
  bool ids = false;
  bool frames = false;
  bool diff = false;

  [[nodiscard]] static SnapshotOptions from(const pb::UiSnapshotRequest& request);
};

struct HandleSpot {
  std::uint32_t handle = 0;
  std::optional<pb::UiRect> frame;
  std::uint64_t window_token = 0;
  std::uint64_t node_token = 0;
  std::uint32_t role = 0;
  bool offscreen = false;
};

struct Snapshot {
  std::string text;
  std::vector<HandleSpot> spots;
  std::uint64_t generation = 0;
};

struct PreviewPane {
  std::optional<pb::UiRect> frame;
  std::string label;
  std::uint64_t token = 0;
  std::uint64_t mirrors = 0;
};

struct Located {
  std::optional<pb::UiRect> crop;
  std::string surface;
  std::vector<PreviewPane> previews;
  std::uint64_t window_token = 0;
  double width = 0;
  double height = 0;
  // The pictured element's id and those above it, to name the panel it lies in.
  std::string id;
  std::vector<std::string> ancestor_ids;
};

struct Scope {
  enum class Kind { key, all, window, id, handle };
  Kind kind = Kind::key;
  std::string name;  // the surface or the id
  std::uint64_t handle = 0;

  [[nodiscard]] static std::expected<Scope, std::string> parse(std::string_view text);
  // The tree question that fetches what the scope needs.
  [[nodiscard]] pb::UiTreeQuery tree_query() const;
};

// "@e" and a decimal number (leading zeros allowed), or nothing.
[[nodiscard]] std::optional<std::uint64_t> parse_handle(std::string_view text);

// The root of the element a place leads to in this tree, or nothing.
[[nodiscard]] std::optional<Root> find_place(const Place& place,
                                             const google::protobuf::RepeatedPtrField<pb::UiWindow>& windows,
                                             std::string_view surface);

// The preview panes of a subtree, depth first, a node before its children.
[[nodiscard]] std::vector<PreviewPane> collect_previews(const pb::UiNode& node);

// A wait's condition was not met in this pass.
struct Pending {};

class SnapshotEngine {
 public:
  [[nodiscard]] std::expected<std::vector<Root>, std::string> roots(const pb::UiTree& tree,
                                                                    std::string_view scope) const;
  [[nodiscard]] std::expected<Snapshot, std::string> snapshot(const pb::UiTree& tree,
                                                              const SnapshotOptions& options, bool live,
                                                              const Classifier& classifier);
  // One pass of a wait: done with its snapshot, not yet, or refused.
  [[nodiscard]] std::expected<std::variant<Pending, Snapshot>, std::string> wait(
      const pb::UiTree& tree, const pb::UiWaitRequest& request, bool live, const Classifier& classifier);
  [[nodiscard]] std::expected<Located, std::string> locate(const pb::UiTree& tree,
                                                           std::string_view scope) const;
  // The target of a handle of the latest snapshot; `snapshot` is the number the assistant named.
  [[nodiscard]] std::expected<HandleTarget, std::string> resolve(std::string_view handle,
                                                                 std::uint64_t snapshot) const;
  // Moves every handle onto a newer tree; those not found there are gone.
  void refind(const pb::UiTree& tree);
  // The same with the tree of one window alone; handles in other windows are gone.
  void refind_window(std::uint64_t window_token, const pb::UiTree& tree);

  [[nodiscard]] std::uint64_t generation() const { return generation_; }

 private:
  struct Earlier {
    std::vector<Line> lines;
    WalkOptions walk_options;
    std::uint64_t generation = 0;
  };

  [[nodiscard]] const Earlier* earlier_of(std::string_view scope) const;
  void keep_earlier(const std::string& scope, Earlier earlier);
  [[nodiscard]] Snapshot finish(std::string text, const std::vector<Line>& lines, std::uint64_t generation);

  std::vector<std::optional<HandleTarget>> handles_;
  std::uint64_t generation_ = 0;
  // By scope text, the one written longest ago first.
  std::vector<std::pair<std::string, Earlier>> earlier_;
};

// ---- The text ----

// The role's word: "button", "textbox" ... ("unspecified" for 0).
[[nodiscard]] std::string_view role_name(std::uint32_t role);
// A text in double quotes, cut to 80 characters, with backslashes, quotes and line feeds escaped.
[[nodiscard]] std::string quote(std::string_view text);
// The first line of every snapshot.
[[nodiscard]] std::string header(std::uint64_t generation, const pb::UiWindow* window, bool live,
                                 std::string_view scope, std::optional<std::uint64_t> diff_from);
// One line, without its line feed.
[[nodiscard]] std::string render(const Line& line, std::optional<std::size_t> handle, bool indent, bool ids,
                                 bool frames);

struct WalkSettings {
  bool interactive = false;
  bool compact = true;
  bool live = false;
  const Classifier* classifier = nullptr;
};

// Appends the lines of one root, depth first.
void walk(const Root& root, const WalkSettings& settings, std::vector<Line>& lines);

// The labels of the nodes and all their descendants, depth first.
void collect_labels(const google::protobuf::RepeatedPtrField<pb::UiNode>& nodes,
                    std::vector<std::string>& labels);

// The text after the header of a diff of the new lines against the earlier ones.
[[nodiscard]] std::string diff_text(const std::vector<Line>& earlier, const std::vector<Line>& now, bool ids,
                                    bool frames);

}  // namespace qlm_net::ui_snapshot
