/*
 * Turns trees of windows into numbered text snapshots and lets later calls reach the numbered
 * elements again. `roots` resolves a scope text to subtrees, `walk` flattens them into lines, and
 * `finish` stores one target per line and moves the generation on. `resolve` answers for the
 * latest generation alone, while `refind` and `refind_window` follow each stored place through a
 * newer tree to refresh its tokens. `Step::to` writes the steps of a place and `follow` reads
 * them, so both must compare siblings alike. `snapshot` also keeps its lines by scope text for a
 * later diff; a wait does not.
 */
#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "core/qlm-base/text/text.h"
#include "core/qlm-net/ui/snapshot.h"

namespace qlm_net::ui_snapshot {

namespace {

using Windows = google::protobuf::RepeatedPtrField<pb::UiWindow>;
using Nodes = google::protobuf::RepeatedPtrField<pb::UiNode>;

// Shared by `roots` and `resolve`, so a lost element reads the same whether its handle was used as
// a scope or as a target.
std::string gone_words(std::string_view handle, std::uint64_t generation) {
  return fmt::format("{} from snapshot {} is no longer on screen. Take a new snapshot.", handle, generation);
}

// Result of `find_id`. `node` is borrowed from the tree; the rest are copies. The path ends with
// the element's own step, whereas the ids and the document come from the elements above it and
// leave its own out.
struct Found {
  std::vector<std::string> ancestor_ids;
  std::string parent_label;
  const pb::UiNode* node = nullptr;
  std::optional<pb::DocumentRef> document;
  std::vector<Step> path;
};

// The first element with the id, depth first, with what lies above it.
bool find_id(const Nodes& nodes, std::vector<std::string>& ancestor_ids, std::vector<Step>& path,
             std::string_view parent_label, const pb::DocumentRef* document, std::string_view wanted,
             Found& found) {
  for (int i = 0; i < nodes.size(); ++i) {
    const pb::UiNode& node = nodes[i];
    // The step goes on before the comparison so that a hit copies a path that includes the element
    // itself.
    path.push_back(Step::to(nodes, i));
    if (node.id() == wanted) {
      found = {ancestor_ids, std::string(parent_label), &node,
               document ? std::optional<pb::DocumentRef>(*document) : std::nullopt, path};
      return true;
    }
    // Elements without an id add a step but no ancestor id, so the list of ids can be shorter than
    // the path. The push and the pop hang on the same flag to stay balanced.
    const bool has_id = !node.id().empty();
    if (has_id) ancestor_ids.push_back(node.id());
    // The nearest document wins: a node that has one replaces the inherited one for its children,
    // any other node hands on what it got.
    const bool hit = find_id(node.children(), ancestor_ids, path, node.label(),
                             node.has_document() ? &node.document() : document, wanted, found);
    if (has_id) ancestor_ids.pop_back();
    // A hit leaves the path unwound, which does no harm because `found` already holds its own
    // copy. After a miss the step has to come off, or the next sibling's path would start with it.
    if (hit) return true;
    path.pop_back();
  }
  return false;
}

// Compares by address to know where to stop, so `window` must be an element of `windows` itself;
// given a copy, the loop would run to the end and count the original too. If three windows share
// surface and title, the last one gets 2.
std::uint32_t window_index_of(const Windows& windows, const pb::UiWindow& window) {
  std::uint32_t index = 0;
  for (const pb::UiWindow& other : windows) {
    if (&other == &window) break;
    if (other.surface() == window.surface() && other.title() == window.title()) ++index;
  }
  return index;
}

// The window a place names: the one after skipping `window_index` windows of its surface and title.
const pb::UiWindow* window_of(const Windows& windows, std::string_view surface, std::string_view title,
                              std::uint32_t window_index) {
  std::uint32_t skipped = 0;
  for (const pb::UiWindow& window : windows) {
    if (window.surface() != surface || window.title() != title) continue;
    // With `window_index` 1 the first match compares 0 and is passed over, the second compares 1
    // and is returned.
    if (skipped++ == window_index) return &window;
  }
  return nullptr;
}

// Follows the steps down from the window; the node reached, or null.
const pb::UiNode* follow(const pb::UiWindow& window, const std::vector<Step>& steps, Root* context) {
  const Nodes* children = &window.children();
  // Stays null when there are no steps. A caller must therefore look at the steps to tell "the
  // window itself" from "not found".
  const pb::UiNode* reached = nullptr;
  std::string_view parent_label = window.title();
  for (std::size_t s = 0; s < steps.size(); ++s) {
    const Step& step = steps[s];
    std::uint32_t skipped = 0;
    const pb::UiNode* next = nullptr;
    for (const pb::UiNode& child : *children) {
      // Role, id and label must all be as they were, in the same normalised form that `Step::to`
      // recorded. An element whose label changed is not found, and neither is anything below it.
      if (normalised(child.role()) != step.role || child.id() != step.id || child.label() != step.label)
        continue;
      if (skipped++ == step.nth) {
        next = &child;
        break;
      }
    }
    if (next == nullptr) return nullptr;
    // The last step is the element itself, so its id and document stay out of the context, just as
    // in `find_id`. Going down, each document overwrites the one above, which leaves the nearest.
    if (context != nullptr && s + 1 < steps.size()) {
      if (!next->id().empty()) context->ancestor_ids.push_back(next->id());
      if (next->has_document()) context->document = next->document();
    }
    // After the loop this is the label of the last step but one, or the window's title when there
    // is a single step.
    if (s + 1 < steps.size()) parent_label = next->label();
    reached = next;
    children = &next->children();
  }
  if (context != nullptr) context->parent_label = std::string(parent_label);
  return reached;
}

// Id and text must both fit when both are given; an empty one is no condition. `lowered` has to be
// in lower case already, since only the line's label and value are lowered here.
bool matches(const Line& line, std::string_view id, std::string_view lowered) {
  if (!id.empty() && line.target.id != id) return false;
  if (lowered.empty()) return true;
  return qlm_base::to_lower(line.target.label).find(lowered) != std::string::npos ||
         qlm_base::to_lower(line.value).find(lowered) != std::string::npos;
}

}  // namespace

// Counts just the siblings that share role, id and label, so unrelated elements added before this
// one do not change its step. The third of three buttons labelled "Add" without ids gets `nth` 2,
// and `follow` passes two before it takes one.
Step Step::to(const Nodes& siblings, int index) {
  const pb::UiNode& child = siblings.at(index);
  const std::uint32_t role = normalised(child.role());
  std::uint32_t nth = 0;
  for (int i = 0; i < index; ++i) {
    const pb::UiNode& before = siblings[i];
    if (normalised(before.role()) == role && before.id() == child.id() && before.label() == child.label())
      ++nth;
  }
  return {.role = role, .id = child.id(), .label = child.label(), .nth = nth};
}

// Builds a stand-alone node, with the window's children copied in, so that a window can be walked
// like an element. The steps stay empty, which is how `find_place` and `refind` know a window; the
// token and the role are what `locate` knows it by.
Root Root::of_window(const Windows& windows, const pb::UiWindow& window) {
  Root root;
  root.node.set_token(window.token());
  root.node.set_role(pb::UI_ROLE_WINDOW);
  root.node.set_label(window.title());
  auto& frame = *root.node.mutable_frame();
  frame.set_width(window.width());
  frame.set_height(window.height());
  *root.node.mutable_children() = window.children();
  root.window = &window;
  root.window_index = window_index_of(windows, window);
  return root;
}

// A request that leaves `compact` unset gets it turned on; the other fields take the message's own
// defaults. The trimmed scope is also the key under which lines are kept for a diff.
SnapshotOptions SnapshotOptions::from(const pb::UiSnapshotRequest& request) {
  return {.scope = std::string(qlm_base::trim(request.scope())),
          .interactive = request.interactive(),
          .compact = !request.has_compact() || request.compact(),
          .depth = request.depth(),
          .ids = request.ids(),
          .frames = request.frames(),
          .diff = request.diff()};
}

// The length test asks for at least one digit. A number too large for 64 bits makes `from_chars`
// report an error and yields nothing. "@e007" gives 7, and "@e0" gives 0, which `resolve` then
// turns down.
std::optional<std::uint64_t> parse_handle(std::string_view text) {
  if (text.size() < 3 || !text.starts_with("@e")) return std::nullopt;
  const std::string_view digits = text.substr(2);
  if (!std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::expected<Scope, std::string> Scope::parse(std::string_view text) {
  const std::string_view trimmed = qlm_base::trim(text);
  if (trimmed.empty()) return Scope{};
  if (trimmed == "all") return Scope{.kind = Kind::all};
  // The length tests here and for "#" demand a name after the prefix, so a bare "window:" or "#"
  // falls through to the error.
  if (trimmed.size() > 7 && trimmed.starts_with("window:")) {
    return Scope{.kind = Kind::window, .name = std::string(trimmed.substr(7))};
  }
  if (trimmed.size() > 1 && trimmed.starts_with('#'))
    return Scope{.kind = Kind::id, .name = std::string(trimmed.substr(1))};
  if (const auto handle = parse_handle(trimmed)) return Scope{.kind = Kind::handle, .handle = *handle};
  return std::unexpected(
      fmt::format("\"{}\" is not a scope. A scope is all, window:<surface>, #<id> or @e<n>.", trimmed));
}

// An id or a handle may lie in any window, so these kinds ask for all windows, as "all" does.
pb::UiTreeQuery Scope::tree_query() const {
  pb::UiTreeQuery query;
  switch (kind) {
    case Kind::key: query.set_windows(pb::UI_WINDOWS_KEY); break;
    case Kind::window:
      query.set_windows(pb::UI_WINDOWS_SURFACE);
      query.set_surface(name);
      break;
    default: query.set_windows(pb::UI_WINDOWS_ALL); break;
  }
  return query;
}

// An empty step list means the window itself and has to be dealt with before `follow`, which would
// return null for it. The root holds a copy of the node but borrows the window, so the tree must
// outlive it.
std::optional<Root> find_place(const Place& place, const Windows& windows, std::string_view surface) {
  const pb::UiWindow* window = window_of(windows, surface, place.title, place.window_index);
  if (window == nullptr) return std::nullopt;
  if (place.steps.empty()) return Root::of_window(windows, *window);
  Root root;
  const pb::UiNode* node = follow(*window, place.steps, &root);
  if (node == nullptr) return std::nullopt;
  root.node = *node;
  root.steps = place.steps;
  root.window = window;
  root.window_index = window_index_of(windows, *window);
  return root;
}

std::vector<PreviewPane> collect_previews(const pb::UiNode& node) {
  std::vector<PreviewPane> panes;
  // The lambda takes itself as its first parameter in order to recurse. It goes on below a preview
  // as well, so nested panes are collected too.
  const auto visit = [&](this const auto& self, const pb::UiNode& at) -> void {
    if (normalised(at.role()) == role_preview) {
      panes.push_back({.frame = at.has_frame() ? std::optional(at.frame()) : std::nullopt,
                       .label = at.label(),
                       .token = at.token(),
                       .mirrors = at.mirrors()});
    }
    for (const pb::UiNode& child : at.children()) self(child);
  };
  visit(node);
  return panes;
}

// On success there is at least one root, because an empty tree and a scope that finds nothing are
// both refused; callers rely on this when they take `front()`. The roots borrow their windows from
// `tree`.
std::expected<std::vector<Root>, std::string> SnapshotEngine::roots(const pb::UiTree& tree,
                                                                    std::string_view scope_text) const {
  const auto scope = Scope::parse(scope_text);
  if (!scope) return std::unexpected(scope.error());
  const Windows& windows = tree.windows();
  if (windows.empty()) return std::unexpected(std::string("Quillmere has no open window."));
  std::vector<Root> roots;
  switch (scope->kind) {
    case Scope::Kind::key: {
      // When no window is marked as key, the first one stands in.
      const auto key = std::ranges::find_if(windows, [](const pb::UiWindow& w) { return w.key(); });
      roots.push_back(Root::of_window(windows, key != windows.end() ? *key : windows[0]));
      break;
    }
    case Scope::Kind::all:
      for (const pb::UiWindow& window : windows) roots.push_back(Root::of_window(windows, window));
      break;
    case Scope::Kind::window: {
      const auto found =
          std::ranges::find_if(windows, [&](const pb::UiWindow& w) { return w.surface() == scope->name; });
      if (found == windows.end()) {
        return std::unexpected(
            fmt::format("No open window is a {} window (scope window:{}).", scope->name, scope->name));
      }
      roots.push_back(Root::of_window(windows, *found));
      break;
    }
    case Scope::Kind::id: {
      // Windows are searched in tree order and the first hit ends the search, so an id present in
      // two windows gives the element of the earlier one.
      for (const pb::UiWindow& window : windows) {
        std::vector<std::string> ancestor_ids;
        std::vector<Step> path;
        Found found;
        if (!find_id(window.children(), ancestor_ids, path, window.title(), nullptr, scope->name, found))
          continue;
        Root root;
        root.node = *found.node;
        root.document = std::move(found.document);
        root.ancestor_ids = std::move(found.ancestor_ids);
        root.parent_label = std::move(found.parent_label);
        root.steps = std::move(found.path);
        root.window = &window;
        root.window_index = window_index_of(windows, window);
        roots.push_back(std::move(root));
        break;
      }
      if (roots.empty()) {
        return std::unexpected(fmt::format("No element has the id {} in any open window (scope #{}).",
                                           scope->name, scope->name));
      }
      break;
    }
    case Scope::Kind::handle: {
      const std::string handle = fmt::format("@e{}", scope->handle);
      // A scope carries no snapshot number, so the handle is read against the current generation.
      // The place is then looked up in this tree, which may be newer than the one the handle came
      // from.
      const auto target = resolve(handle, generation_);
      if (!target) return std::unexpected(target.error());
      auto root = find_place(target->place, windows, target->surface);
      if (!root) return std::unexpected(gone_words(handle, generation_));
      roots.push_back(std::move(*root));
      break;
    }
  }
  return roots;
}

// The pointer leads into `earlier_` and is good only until the next `keep_earlier`.
const SnapshotEngine::Earlier* SnapshotEngine::earlier_of(std::string_view scope) const {
  const auto found =
      std::ranges::find(earlier_, scope, [](const auto& entry) -> std::string_view { return entry.first; });
  return found == earlier_.end() ? nullptr : &found->second;
}

// Erasing the old entry before appending moves a rewritten scope to the back, which keeps the list
// in order of writing. One entry is added per call, so dropping a single one is enough to hold the
// limit.
void SnapshotEngine::keep_earlier(const std::string& scope, Earlier earlier) {
  std::erase_if(earlier_, [&](const auto& entry) { return entry.first == scope; });
  earlier_.emplace_back(scope, std::move(earlier));
  if (earlier_.size() > max_earlier_scopes) earlier_.erase(earlier_.begin());
}

// Replaces all handles, so those of the previous snapshot stop working here. Handle n is entry n -
// 1 in `handles_` and in the spots; lines past `max_handles` get neither. The targets are copied,
// which leaves `lines` whole for the caller.
Snapshot SnapshotEngine::finish(std::string text, const std::vector<Line>& lines, std::uint64_t generation) {
  Snapshot answer{.text = std::move(text), .spots = {}, .generation = generation};
  const std::size_t count = std::min(lines.size(), max_handles);
  handles_.clear();
  handles_.reserve(count);
  answer.spots.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const Line& line = lines[i];
    handles_.emplace_back(line.target);
    answer.spots.push_back({.handle = static_cast<std::uint32_t>(i + 1),
                            .frame = line.frame,
                            .window_token = line.target.window_token,
                            .node_token = line.target.node_token,
                            .role = line.target.role,
                            .offscreen = (line.states & State::offscreen) != 0});
  }
  generation_ = generation;
  return answer;
}

std::expected<Snapshot, std::string> SnapshotEngine::snapshot(const pb::UiTree& tree,
                                                              const SnapshotOptions& options, bool live,
                                                              const Classifier& classifier) {
  // A refused scope returns before anything is changed, so the latest handles and the kept
  // snapshots remain usable.
  auto roots = this->roots(tree, options.scope);
  if (!roots) return std::unexpected(roots.error());
  const Earlier* earlier = options.diff ? earlier_of(options.scope) : nullptr;
  // A diff walks with the options of the earlier snapshot and ignores the requested ones;
  // otherwise lines hidden by another depth or filter would show up as changes. They are stored
  // again below, so a chain of diffs keeps the options of its first snapshot.
  const WalkOptions walk_options = earlier != nullptr ? earlier->walk_options
                                                      : WalkOptions{.depth = options.depth,
                                                                    .interactive = options.interactive,
                                                                    .compact = options.compact};

  std::vector<Line> lines;
  const WalkSettings settings{.interactive = walk_options.interactive,
                              .compact = walk_options.compact,
                              .live = live,
                              .classifier = &classifier};
  for (const Root& root : *roots) walk(root, settings, lines);

  // The walk has no depth limit, so deeper lines are cut here and counted on the last kept line
  // before them. With a limit of 1 and depths 0, 1, 2, 2, 1, three lines remain and the second has
  // `more` at 2.
  if (walk_options.depth != 0) {
    std::vector<Line> kept;
    kept.reserve(lines.size());
    for (Line& line : lines) {
      if (line.depth > walk_options.depth) {
        if (!kept.empty()) ++kept.back().more;
        continue;
      }
      kept.push_back(std::move(line));
    }
    lines = std::move(kept);
  }

  // The header needs the number now, but `generation_` takes it only in `finish`.
  const std::uint64_t generation = generation_ + 1;
  const pb::UiWindow* window = roots->front().window;
  std::string text = header(generation, window, live, options.scope,
                            earlier != nullptr ? std::optional(earlier->generation) : std::nullopt);
  if (earlier != nullptr) {
    text += diff_text(earlier->lines, lines, options.ids, options.frames);
  } else {
    if (options.diff) text += "\nno earlier snapshot of this scope";
    const std::size_t shown = std::min(lines.size(), max_handles);
    for (std::size_t i = 0; i < shown; ++i) {
      text += '\n';
      text += render(lines[i], i + 1, true, options.ids, options.frames);
    }
    // With 2005 lines, 2000 are printed and the last line speaks of 5 more.
    if (lines.size() > max_handles) {
      text +=
          fmt::format("\n\u2026 {} more nodes; narrow the scope or the depth", lines.size() - max_handles);
    }
  }
  Snapshot answer = finish(std::move(text), lines, generation);
  // Comes last for two reasons: it moves `lines`, which `finish` still reads, and it erases the
  // entry that `earlier` points to.
  keep_earlier(options.scope,
               Earlier{.lines = std::move(lines), .walk_options = walk_options, .generation = generation});
  return answer;
}

std::expected<std::variant<Pending, Snapshot>, std::string> SnapshotEngine::wait(
    const pb::UiTree& tree, const pb::UiWaitRequest& request, bool live, const Classifier& classifier) {
  const std::string scope(qlm_base::trim(request.scope()));
  // This condition is looked at first and sets aside any id or text in the request. Once met, it
  // yields a snapshot of a header alone, which also clears the handles.
  if (request.highlight_dismissed()) {
    const bool showing =
        std::ranges::any_of(tree.windows(), [](const pb::UiWindow& w) { return w.highlight_showing(); });
    if (showing) return Pending{};
    const pb::UiWindow* first = tree.windows().empty() ? nullptr : &tree.windows(0);
    const std::uint64_t generation = generation_ + 1;
    return finish(header(generation, first, live, scope, std::nullopt), {}, generation);
  }
  // Without this check `matches` would accept every line, as an empty id and an empty text are no
  // conditions.
  if (request.id().empty() && request.text().empty()) {
    return std::unexpected(std::string("A wait needs an id, a text or highlight_dismissed."));
  }
  auto roots = this->roots(tree, scope);
  if (!roots) return std::unexpected(roots.error());
  std::vector<Line> lines;
  // Filtering and compacting are both off, so that the condition is tested against the fullest
  // list of lines.
  const WalkSettings settings{
      .interactive = false, .compact = false, .live = live, .classifier = &classifier};
  for (const Root& root : *roots) walk(root, settings, lines);

  const std::string lowered = qlm_base::to_lower(request.text());
  std::vector<Line> matching;
  for (Line& line : lines) {
    if (matches(line, request.id(), lowered)) matching.push_back(std::move(line));
  }
  // When waiting for something to go, success means no match, so the finished snapshot has no
  // lines and no handles.
  const bool done = request.gone() ? matching.empty() : !matching.empty();
  // An unmet pass changes nothing in the engine, so repeated passes neither use up snapshot
  // numbers nor disturb handles.
  if (!done) return Pending{};
  const std::uint64_t generation = generation_ + 1;
  std::string text = header(generation, roots->front().window, live, scope, std::nullopt);
  const std::size_t shown = std::min(matching.size(), max_handles);
  for (std::size_t i = 0; i < shown; ++i) {
    text += '\n';
    text += render(matching[i], i + 1, false, false, false);
  }
  return finish(std::move(text), matching, generation);
}

std::expected<Located, std::string> SnapshotEngine::locate(const pb::UiTree& tree,
                                                           std::string_view scope) const {
  auto roots = this->roots(tree, scope);
  if (!roots) return std::unexpected(roots.error());
  // Counts roots, not words: "all" passes while just one window is open.
  if (roots->size() > 1) {
    return std::unexpected(
        std::string("A screenshot is of one window or one element, so its scope cannot be all."));
  }
  const Root& root = roots->front();
  Located located;
  // A window's root has a frame too, so it must be told apart here; for a whole window `crop`
  // stays empty.
  const bool whole_window =
      root.node.token() == root.window->token() && normalised(root.node.role()) == role_window;
  if (!whole_window && root.node.has_frame()) located.crop = root.node.frame();
  located.previews = collect_previews(root.node);
  located.surface = root.window->surface();
  located.window_token = root.window->token();
  located.width = root.window->width();
  located.height = root.window->height();
  located.id = root.node.id();
  located.ancestor_ids = root.ancestor_ids;
  return located;
}

std::expected<HandleTarget, std::string> SnapshotEngine::resolve(std::string_view handle,
                                                                 std::uint64_t snapshot) const {
  const std::string_view trimmed = qlm_base::trim(handle);
  const auto number = parse_handle(trimmed);
  if (!number) {
    return std::unexpected(fmt::format(
        "\"{}\" is not a handle. A handle is @e and a number, as a snapshot prints it.", trimmed));
  }
  const std::uint64_t latest = generation_;
  // Has to precede the comparisons below, which would otherwise name 0 as the latest snapshot.
  if (latest == 0)
    return std::unexpected(fmt::format("There is no snapshot {} yet. Take a new snapshot.", snapshot));
  if (snapshot < latest) {
    return std::unexpected(fmt::format("{} is from snapshot {} and the latest is {}. Take a new snapshot.",
                                       trimmed, snapshot, latest));
  }
  if (snapshot > latest) {
    return std::unexpected(
        fmt::format("There is no snapshot {}; the latest is {}. Take a new snapshot.", snapshot, latest));
  }
  // Handles start at 1, so 0 is refused before the subtraction below could wrap around.
  if (*number == 0 || *number > handles_.size()) {
    return std::unexpected(
        fmt::format("There is no {} in snapshot {}. Take a new snapshot.", trimmed, latest));
  }
  const auto& entry = handles_[*number - 1];
  if (!entry) return std::unexpected(gone_words(trimmed, latest));
  return *entry;
}

// Only the tokens are renewed; label, states and place stay as the snapshot saw them, and the
// generation does not move. A lost entry is emptied rather than erased, so the other handles keep
// their numbers, and it is not looked for again.
void SnapshotEngine::refind(const pb::UiTree& tree) {
  for (auto& entry : handles_) {
    if (!entry) continue;
    const pb::UiWindow* window =
        window_of(tree.windows(), entry->surface, entry->place.title, entry->place.window_index);
    const pb::UiNode* node = window == nullptr ? nullptr : follow(*window, entry->place.steps, nullptr);
    // A null node is a loss only when there were steps to follow; with none, the handle names the
    // window and takes the window's token.
    if (window == nullptr || (node == nullptr && !entry->place.steps.empty())) {
      entry.reset();
      continue;
    }
    entry->window_token = window->token();
    entry->node_token = node != nullptr ? node->token() : window->token();
  }
}

void SnapshotEngine::refind_window(std::uint64_t window_token, const pb::UiTree& tree) {
  for (auto& entry : handles_) {
    if (!entry) continue;
    if (entry->window_token != window_token) {
      entry.reset();
      continue;
    }
    // The tree holds this window alone, so none of its namesakes comes before it and the index is
    // 0 whatever the place recorded.
    const pb::UiWindow* window = window_of(tree.windows(), entry->surface, entry->place.title, 0);
    const pb::UiNode* node = window == nullptr ? nullptr : follow(*window, entry->place.steps, nullptr);
    if (window == nullptr || (node == nullptr && !entry->place.steps.empty())) {
      entry.reset();
      continue;
    }
    entry->window_token = window->token();
    entry->node_token = node != nullptr ? node->token() : window->token();
  }
}

}  // namespace qlm_net::ui_snapshot
