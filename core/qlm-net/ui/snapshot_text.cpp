/*
 * Flattens a tree of UI nodes into lines, prints lines as text, and compares two lists of them.
 * walk goes down depth first from one root and appends a line for each node its settings keep; a
 * node left out still counts in the ids and steps recorded below it. header and render write the
 * text, one for the snapshot and one for each line. diff_text matches two walks by an identity
 * built from ids or from role, label and parent, then renders the differences. Its handles come
 * from positions in the newer list, so that list must keep its walked order.
 */
#include <fmt/format.h>

#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-net/ui/snapshot.h"

namespace qlm_net::ui_snapshot {

namespace {

// Indexed by role number, so the order has to follow the role constants: button stands at 13 and
// other at 32.
constexpr std::array<std::string_view, 33> role_words{
    "unspecified", "window",   "panel",      "group",   "toolbar",  "tablist",  "tab",
    "list",        "listitem", "table",      "row",     "tree",     "treeitem", "button",
    "link",        "menu",     "menuitem",   "popup",   "combobox", "textbox",  "searchbox",
    "checkbox",    "switch",   "radio",      "slider",  "stepper",  "progress", "heading",
    "text",        "image",    "scrollarea", "preview", "other"};

// render prints word n when bit n of a line's states is set, so this order must follow the bits of
// the State flags. Eight words fill the std::uint8_t.
constexpr std::array<std::string_view, 8> state_words{"disabled", "selected",  "focused", "offscreen",
                                                      "expanded", "collapsed", "on-air",  "operator-only"};

bool is_structural(std::uint32_t role) {
  return role == role_group || role == role_scrollarea || role == role_other;
}

// An interactive walk keeps these roles; a node of another role stays only if it is selected or is
// the root.
bool is_acting(std::uint32_t role) {
  switch (role) {
    case role_window:
    case role_panel:
    case role_tab:
    case role_listitem:
    case role_row:
    case role_treeitem:
    case role_button:
    case role_link:
    case role_menuitem:
    case role_popup:
    case role_combobox:
    case role_textbox:
    case role_searchbox:
    case role_checkbox:
    case role_switch:
    case role_radio:
    case role_slider:
    case role_stepper:
    case role_preview: return true;
    default: return false;
  }
}

// Sizes round up and origins round down: a width of 79.2 becomes 80, an x of 12.4 becomes 12. A
// plain cast of a double outside the integer's range would be undefined behaviour.
std::int64_t whole_up(double value) { return qlm_base::saturating_cast<std::int64_t>(std::ceil(value)); }
std::int64_t whole_down(double value) { return qlm_base::saturating_cast<std::int64_t>(std::floor(value)); }

std::uint8_t states_of(const pb::UiNode& node, Mark mark) {
  std::uint8_t states = 0;
  if (node.disabled()) states |= State::disabled;
  if (node.selected()) states |= State::selected;
  if (node.focused()) states |= State::focused;
  if (node.offscreen()) states |= State::offscreen;
  if (node.disclosure() == pb::UI_DISCLOSURE_EXPANDED) states |= State::expanded;
  if (node.disclosure() == pb::UI_DISCLOSURE_COLLAPSED) states |= State::collapsed;
  if (mark == Mark::on_air) states |= State::on_air;
  if (mark == Mark::operator_only) states |= State::operator_only;
  return states;
}

// The steps to every child at once, counting alike siblings in one pass.
std::vector<Step> steps_to(const google::protobuf::RepeatedPtrField<pb::UiNode>& children) {
  std::vector<Step> steps;
  steps.reserve(static_cast<std::size_t>(children.size()));
  std::unordered_map<std::string, std::uint32_t> seen;
  for (const pb::UiNode& child : children) {
    const std::uint32_t role = normalised(child.role());
    // The id's length keeps the join of id and label unambiguous: id "ab" with label "c" gives "13
    // 2 abc", id "a" with label "bc" gives "13 1 abc".
    std::string key = fmt::format("{} {} {}{}", role, child.id().size(), child.id(), child.label());
    // Counts from zero: of two alike siblings the first gets 0 and the second 1.
    const std::uint32_t nth = seen[std::move(key)]++;
    steps.push_back({.role = role, .id = child.id(), .label = child.label(), .nth = nth});
  }
  return steps;
}

// ancestor_ids and path work as stacks. visit pushes before it goes down and pops afterwards, so
// both describe the node in hand; an early return between the two would corrupt every later line.
struct Walker {
  const Root& root;
  const WalkSettings& settings;
  std::vector<Line>& lines;
  std::vector<std::string> ancestor_ids;
  std::vector<Step> path;

  void visit(const pb::UiNode& node, std::string_view parent_label, const pb::DocumentRef* inherited,
             std::uint32_t depth, bool is_root) {
    const std::uint32_t role = normalised(node.role());
    bool left_out = false;
    // The root gets a line whatever the settings say.
    if (!is_root) {
      if (settings.compact && is_structural(role) && node.label().empty() && node.value().empty() &&
          node.id().empty()) {
        left_out = true;
      } else if (settings.compact && role == role_text && node.label() == parent_label) {
        // A text that repeats its parent's label adds nothing, such as the text "Add" inside the
        // button "Add".
        left_out = true;
      } else if (settings.interactive && !is_acting(role) && !node.selected()) {
        left_out = true;
      }
    }
    // A node's own document replaces the inherited one for its whole subtree, and is handed down
    // even when the node itself is left out.
    const pb::DocumentRef* document = node.has_document() ? &node.document() : inherited;
    // Children of a node left out keep its depth, so they move up a level in the indented text.
    std::uint32_t child_depth = depth;
    if (!left_out) {
      const pb::UiWindow& window = *root.window;
      const Mark mark =
          settings.classifier == nullptr
              ? Mark::none
              : settings.classifier->mark({window.surface(), ancestor_ids, settings.live}, node);
      Line line;
      if (node.has_frame()) line.frame = node.frame();
      HandleTarget& target = line.target;
      if (document != nullptr) target.document = *document;
      target.id = node.id();
      target.label = node.label();
      target.surface = window.surface();
      // Copied before this node's own id is pushed, so the list holds its ancestors alone. For a
      // child, path already ends with the step to the node itself.
      target.ancestor_ids = ancestor_ids;
      if (is_choice(role)) collect_labels(node.children(), target.choices);
      target.place = {.title = window.title(), .steps = path, .window_index = root.window_index};
      target.window_token = window.token();
      target.node_token = node.token();
      target.role = role;
      target.disabled = node.disabled();
      line.value = node.value();
      // A number outside 0 to 3 becomes 0, for which render prints no value.
      line.value_kind = node.value_kind() >= 0 && node.value_kind() <= 3
                            ? static_cast<std::uint32_t>(node.value_kind())
                            : 0;
      line.states = states_of(node, mark);
      line.depth = depth;
      line.mirrors = role == role_preview ? node.mirrors() : 0;
      lines.push_back(std::move(line));
      child_depth = depth + 1;
    }
    const bool has_id = !node.id().empty();
    if (has_id) ancestor_ids.push_back(node.id());
    std::vector<Step> steps = steps_to(node.children());
    for (int i = 0; i < node.children_size(); ++i) {
      path.push_back(std::move(steps[static_cast<std::size_t>(i)]));
      visit(node.children(i), node.label(), document, child_depth, false);
      path.pop_back();
    }
    if (has_id) ancestor_ids.pop_back();
  }
};

std::string rect_text(const pb::UiRect& frame) {
  return fmt::format("{},{},{},{}", whole_down(frame.x()), whole_down(frame.y()), whole_up(frame.width()),
                     whole_up(frame.height()));
}

// Frames are compared as printed, so an x moving from 12.4 to 12.6 is no change. Two missing
// frames are equal; one missing frame is a difference.
bool same_frame(const std::optional<pb::UiRect>& a, const std::optional<pb::UiRect>& b) {
  if (!a || !b) return a.has_value() == b.has_value();
  return rect_text(*a) == rect_text(*b);
}

struct Identity {
  std::string text;
  bool by_id = false;
};

// The keys are views into the lines' ids, so the lines must outlive the map and stay unmodified.
std::unordered_map<std::string_view, std::size_t> id_counts(const std::vector<Line>& lines) {
  std::unordered_map<std::string_view, std::size_t> counts;
  for (const Line& line : lines) {
    if (!line.target.id.empty()) ++counts[line.target.id];
  }
  return counts;
}

// Gives each line the key diff_text matches on. An id in unique is enough by itself; otherwise the
// key is the parent's key, the role, the label and a running count. A renamed line without such an
// id therefore also changes the keys of the lines below it, down to any with a unique id.
std::vector<Identity> identities(const std::vector<Line>& lines,
                                 const std::unordered_set<std::string_view>& unique) {
  std::vector<Identity> out;
  out.reserve(lines.size());
  std::vector<std::string> stack;
  std::unordered_map<std::string, std::size_t> bases;
  for (const Line& line : lines) {
    // Entry n is the key of the latest line at depth n. When depth 1 follows depth 3, the stack
    // shrinks to one entry, leaving the parent at its back.
    if (stack.size() > line.depth) stack.resize(line.depth);
    Identity identity;
    if (!line.target.id.empty() && unique.contains(line.target.id)) {
      identity = {"#" + line.target.id, true};
    } else {
      std::string base = stack.empty() ? std::string() : stack.back();
      base += '\x1f';
      base += role_name(line.target.role);
      base += '\x1f';
      base += line.target.label;
      // Tells alike siblings apart by order: the first "Save" button under a parent gets 1, the
      // next gets 2.
      const std::size_t count = ++bases[base];
      identity.text = fmt::format("{}\x1f{}\x1e", base, count);
    }
    stack.push_back(identity.text);
    out.push_back(std::move(identity));
  }
  return out;
}

}  // namespace

// Zero, negative and unknown numbers all become role_other, so later code can index by role.
std::uint32_t normalised(int role) {
  return role >= 1 && role <= 32 ? static_cast<std::uint32_t>(role) : role_other;
}

// The default case takes a whole run of numbers, from menuitem to stepper, so a role inserted
// between those two becomes pressable.
bool is_pressable(std::uint32_t role) {
  switch (role) {
    case role_tab:
    case role_listitem:
    case role_row:
    case role_treeitem:
    case role_button:
    case role_link: return true;
    default: return role >= role_menuitem && role <= role_stepper;
  }
}

bool is_choice(std::uint32_t role) {
  return role == role_tablist || role == role_list || role == role_popup || role == role_combobox;
}

std::string_view role_name(std::uint32_t role) {
  return role < role_words.size() ? role_words[role] : "other";
}

std::string quote(std::string_view text) {
  constexpr std::size_t limit = 80;
  std::string_view kept = text;
  bool cut = false;
  // A text of 80 characters stays whole; one of 100 keeps 79 and the ellipsis makes 80. The limit
  // applies before escaping, so the quoted result can be longer.
  if (qlm_base::count_characters(text) > limit) {
    kept = qlm_base::first_characters(text, limit - 1);
    cut = true;
  }
  std::string quoted;
  quoted.reserve(kept.size() + 8);
  quoted += '"';
  for (const char c : kept) {
    switch (c) {
      case '\\': quoted += "\\\\"; break;
      case '"': quoted += "\\\""; break;
      case '\n': quoted += "\\n"; break;
      default: quoted += c;
    }
  }
  if (cut) quoted += "\u2026";
  quoted += '"';
  return quoted;
}

std::string header(std::uint64_t generation, const pb::UiWindow* window, bool live, std::string_view scope,
                   std::optional<std::uint64_t> diff_from) {
  std::string text;
  if (window != nullptr) {
    text = fmt::format("# snapshot {} window={} title={} size={}x{} live={}", generation, window->surface(),
                       quote(window->title()), whole_up(window->width()), whole_up(window->height()),
                       live ? "yes" : "no");
  } else {
    text =
        fmt::format("# snapshot {} window=none title=\"\" size=0x0 live={}", generation, live ? "yes" : "no");
  }
  if (!scope.empty()) text += fmt::format(" scope={}", scope);
  if (diff_from) text += fmt::format(" diff={}", *diff_from);
  return text;
}

std::string render(const Line& line, std::optional<std::size_t> handle, bool indent, bool ids, bool frames) {
  std::string text;
  if (indent) text.append(std::size_t{line.depth} * 2, ' ');
  if (handle) text += fmt::format("@e{} ", *handle);
  text += '[';
  text += role_name(line.target.role);
  text += ']';
  if (!line.target.label.empty()) {
    text += ' ';
    text += quote(line.target.label);
  }
  if (!line.value.empty() && line.value_kind != 0) {
    text += " = ";
    // Kind 1 is quoted as text; the other kinds that reach here are printed bare, as in = 0.5.
    text += line.value_kind == 1 ? quote(line.value) : line.value;
  }
  for (std::size_t bit = 0; bit < state_words.size(); ++bit) {
    if ((line.states & (1U << bit)) != 0) {
      text += ' ';
      text += state_words[bit];
    }
  }
  if (line.mirrors != 0) text += fmt::format(" mirrors={}", line.mirrors);
  if (ids && !line.target.id.empty()) text += fmt::format(" id={}", line.target.id);
  if (frames && line.frame) text += fmt::format(" frame={}", rect_text(*line.frame));
  if (line.more != 0) text += fmt::format(" ({} more)", line.more);
  return text;
}

// Appends to lines without clearing it, so several roots can be walked into one list. The root's
// ids and steps are copied as the starting stacks.
void walk(const Root& root, const WalkSettings& settings, std::vector<Line>& lines) {
  Walker walker{root, settings, lines, root.ancestor_ids, root.steps};
  walker.visit(root.node, root.parent_label, root.document ? &*root.document : nullptr, 0, true);
}

// Collects in document order at every level below, parents before their children, and skips empty
// labels.
void collect_labels(const google::protobuf::RepeatedPtrField<pb::UiNode>& nodes,
                    std::vector<std::string>& labels) {
  for (const pb::UiNode& node : nodes) {
    if (!node.label().empty()) labels.push_back(node.label());
    collect_labels(node.children(), labels);
  }
}

std::string diff_text(const std::vector<Line>& earlier, const std::vector<Line>& now, bool ids, bool frames) {
  const auto earlier_counts = id_counts(earlier);
  const auto now_counts = id_counts(now);
  std::unordered_set<std::string_view> unique;
  for (const auto& [id, count] : earlier_counts) {
    if (count != 1) continue;
    // An id is a key only if it occurs once in both lists. If it is repeated in either one, its
    // lines are matched by place.
    if (const auto found = now_counts.find(id); found != now_counts.end() && found->second == 1)
      unique.insert(id);
  }
  const auto before = identities(earlier, unique);
  const auto after = identities(now, unique);
  std::unordered_map<std::string_view, std::size_t> index;
  // The views point into before, and those in present into after, so neither vector may change
  // from here on.
  for (std::size_t i = 0; i < before.size(); ++i) index.emplace(before[i].text, i);

  std::vector<std::pair<std::size_t, std::size_t>> changed;
  std::vector<std::size_t> added;
  std::unordered_set<std::string_view> present;
  for (std::size_t i = 0; i < now.size(); ++i) {
    present.insert(after[i].text);
    const auto found = index.find(after[i].text);
    if (found == index.end()) {
      added.push_back(i);
      continue;
    }
    const Line& a = earlier[found->second];
    const Line& b = now[i];
    // A label is compared only for lines matched by id, because for the others it is part of the
    // key. Frames count only when they are printed.
    const bool differs = a.value != b.value || a.value_kind != b.value_kind || a.states != b.states ||
                         (after[i].by_id && a.target.label != b.target.label) ||
                         (frames && !same_frame(a.frame, b.frame));
    if (differs) changed.emplace_back(i, found->second);
  }
  std::vector<std::size_t> removed;
  for (std::size_t i = 0; i < earlier.size(); ++i) {
    if (!present.contains(before[i].text)) removed.push_back(i);
  }
  if (changed.empty() && added.empty() && removed.empty()) return "\nno change";
  // Positions become handles counted from one; lines past max_handles get none. Earlier lines are
  // rendered without a handle, since the handles belong to the newer list.
  const auto handle_of = [](std::size_t i) -> std::optional<std::size_t> {
    return i < max_handles ? std::optional<std::size_t>(i + 1) : std::nullopt;
  };
  std::string text =
      fmt::format("\n{} changed, {} added, {} removed", changed.size(), added.size(), removed.size());
  for (const auto& [i, was] : changed) {
    text += "\n~ " + render(now[i], handle_of(i), false, ids, frames);
    text += "\n    was " + render(earlier[was], std::nullopt, false, ids, frames);
  }
  for (const std::size_t i : added) text += "\n+ " + render(now[i], handle_of(i), false, ids, frames);
  for (const std::size_t i : removed) text += "\n- " + render(earlier[i], std::nullopt, false, ids, frames);
  return text;
}

}  // namespace qlm_net::ui_snapshot
