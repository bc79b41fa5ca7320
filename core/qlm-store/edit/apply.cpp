/*
 * Carries out edit operations on a document and answers, for each, the operation that undoes it.
 * apply_op visits the operation, apply_to finds the kind of document it needs, and a carry_out
 * overload usually makes the change, handing the old value over to the inverse. Operations that
 * suit several kinds of document, or need checks first, have their own apply_to. apply_remapping
 * runs a list of operations, slipping in after each one the followers that remap_after worked out,
 * and keeps forward and inverse lists in step.
 */
#include "core/qlm-store/edit/apply.h"

#include "core/qlm-base/overloaded.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-store/edit/lists.h"
#include "core/qlm-store/edit/song_ops.h"
#include "core/qlm-store/edit/walk/checks.h"

namespace qlm_store::edit {
namespace {

template <typename Kind>
Kind& require_kind(Document& document, std::string_view op) {
  if (auto* held = std::get_if<Kind>(&document)) return *held;
  // An empty Kind is wrapped in a Document only so that kind_name can name the kind that was
  // wanted.
  throw EditError::wrong_document(op, fmt::format("a {}", kind_name(Document(Kind{}))), kind_name(document));
}

Slide& slide_at(Show& show, std::uint32_t index) { return entry_at(show.slides, index, "slide_index"); }

// Shows.

EditOp carry_out(Show& show, const InsertElement& op) {
  auto& elements = slide_at(show, op.slide_index).elements;
  // An index past the end is clamped, and the inverse holds the clamped one: inserting at 9 among
  // 3 elements lands at 3, so undo removes 3.
  const auto position = static_cast<std::uint32_t>(std::min<std::size_t>(op.element_index, elements.size()));
  insert_entry(elements, position, "element_index", op.element);
  return RemoveElement{op.slide_index, position};
}

EditOp carry_out(Show& show, const RemoveElement& op) {
  auto& elements = slide_at(show, op.slide_index).elements;
  return InsertElement{op.slide_index, op.element_index,
                       take_entry(elements, op.element_index, "element_index")};
}

EditOp carry_out(Show& show, const MoveElement& op) {
  move_entry(slide_at(show, op.slide_index).elements, op.from_index, op.to_index);
  // Swapping the two indexes undoes the move: taking A, B, C from 0 to 2 gives B, C, A, and moving
  // 2 to 0 restores it.
  return MoveElement{op.slide_index, op.to_index, op.from_index};
}

EditOp carry_out(Show& show, const InsertSlide& op) {
  insert_entry(show.slides, op.slide_index, "slide_index", op.slide);
  return RemoveSlide{op.slide_index};
}

EditOp carry_out(Show& show, const RemoveSlide& op) {
  return InsertSlide{op.slide_index, take_entry(show.slides, op.slide_index, "slide_index")};
}

EditOp carry_out(Show& show, const MoveSlide& op) {
  move_entry(show.slides, op.from_index, op.to_index);
  return MoveSlide{op.to_index, op.from_index};
}

void check_style_range(const std::string& words, const StyleText& op) {
  const auto refusal = [&](std::string_view expected) {
    return EditError::expected("start", expected, fmt::format("{}+{}", op.start, op.len));
  };
  const std::size_t length = qlm_base::utf16_length(words);
  // The sum is made in std::size_t, so that a large start and len do not wrap at 32 bits where
  // that type is wider. A range may end exactly at length.
  if (op.len == 0 || std::size_t{op.start} + op.len > length) {
    throw refusal(fmt::format("a non-empty range of characters within 0 to {}", length));
  }
  // Offsets count UTF-16 units, and a character outside the basic plane takes two, so a range
  // inside the length can still cut one in half.
  if (!inline_runs::is_boundary(words, op.start) || !inline_runs::is_boundary(words, op.start + op.len)) {
    throw refusal("ends between two characters");
  }
}

EditOp carry_out(Show& show, const StyleText& op) {
  Element& element = entry_at(slide_at(show, op.slide_index).elements, op.element_index, "element_index");
  auto* text = std::get_if<TextElement>(&element);
  if (!text) throw EditError::expected("element_index", "a text element", "another element");
  const std::string* words = text->static_text();
  if (!words) throw EditError::expected("element_index", "static text", "a dynamic token");
  check_style_range(*words, op);
  const auto* recolour = std::get_if<inline_runs::SetColor>(&op.change);
  if (recolour && recolour->color && !recolour->color->is_finite()) {
    throw EditError::expected("change", "finite components", describe(*recolour->color));
  }

  // The new runs are built aside, so the element still holds its old ones if this throws.
  auto runs = inline_runs::restyle(inline_runs::runs_in(*words, text->inline_runs), op.start,
                                   op.start + op.len, op.change);
  // The inverse puts back the whole old list of runs. Another StyleText could not, since the range
  // may have held several styles.
  return set_on_element(op.slide_index, op.element_index, "text.inline_runs",
                        std::exchange(text->inline_runs, std::move(runs)));
}

// Playlists and passages.

EditOp carry_out(Playlist& playlist, const SetPlaylistItems& op) {
  if (const auto header = first_header(op.items)) {
    throw EditError::expected(*header, "a section (a group); headers are no longer created (D-411)",
                              "a header");
  }
  return SetPlaylistItems{std::exchange(playlist.items, op.items)};
}

// Runs a normaliser and turns its PassageError into an EditError, so callers of apply_op meet one
// kind of refusal for bad verses.
template <typename Normalise>
auto checked_verses(Normalise normalise) {
  try {
    return normalise();
  } catch (const PassageError& error) {
    throw EditError::expected(
        "passage", "a book from 1 to 80 and chapters and verses from 1, each range in order", error.what());
  }
}

EditOp carry_out(LibraryPassage& held, const SetPassageRange& op) {
  // Everything is checked and normalised into `given` before the passage is touched. The swaps
  // then leave the old book, ranges and joins in `given`, which becomes the inverse.
  SetPassageRange given = checked_verses([&] {
    passage::check_book(op.book);
    return SetPassageRange{op.book, passage::normalise_ranges(op.ranges), passage::normalise_joins(op.joins)};
  });
  std::swap(held.book, given.book);
  std::swap(held.ranges, given.ranges);
  std::swap(held.joins, given.joins);
  return given;
}

EditOp carry_out(LibraryPassage& held, const SetPassageJoins& op) {
  return SetPassageJoins{
      std::exchange(held.joins, checked_verses([&] { return passage::normalise_joins(op.joins); }))};
}

// An operation belongs to the kind of document that can carry it out.
template <typename Op>
EditOp apply_to(Document& document, Op& op) {
  // The kind is chosen at compile time by which carry_out overload accepts the operation, tried in
  // this order. An operation with no match in the first three must have an overload for
  // LibraryPassage, or this does not compile. The non-template apply_to overloads below win over
  // this one for their own operations.
  if constexpr (requires(Show& show) { carry_out(show, op); }) {
    return carry_out(require_kind<Show>(document, Op::name), op);
  } else if constexpr (requires(Song& song) { carry_out(song, op); }) {
    return carry_out(require_kind<Song>(document, Op::name), op);
  } else if constexpr (requires(Playlist& playlist) { carry_out(playlist, op); }) {
    return carry_out(require_kind<Playlist>(document, Op::name), op);
  } else {
    return carry_out(require_kind<LibraryPassage>(document, Op::name), op);
  }
}

EditOp apply_to(Document& document, SetBlockLines& op) {
  // Indexed by the kind's underlying value, as `seen` is, so the order here must follow the
  // enum's.
  constexpr std::array names{"Background", "LowerThird", "Qr", "Countdown", "AudioCue", "Transition"};
  std::array<bool, all_block_kinds.size()> seen{};
  for (const BlockLine& block : op.block_lines) {
    const auto kind = std::to_underlying(block.kind);
    // Marks the kind and reads the earlier mark in one step, so the second block of a kind is
    // refused before the slide is looked up.
    if (std::exchange(seen[kind], true)) {
      throw EditError::expected("block_lines", "each kind of block at most once",
                                fmt::format("{} twice", names[kind]));
    }
  }
  Slide& slide = slide_at(require_kind<Show>(document, op.name), op.slide_index);
  return SetBlockLines{op.slide_index, std::exchange(slide.block_lines, op.block_lines)};
}

EditOp apply_to(Document& document, SetTheme& op) {
  if (op.slide_index) {
    Slide& slide = slide_at(require_kind<Show>(document, op.name), *op.slide_index);
    return SetTheme{op.slide_index, std::exchange(slide.theme, op.theme)};
  }
  const ThemeId previous = qlm_base::match(
      document, [&](Song& song) { return std::exchange(song.theme, op.theme); },
      [&](Show& show) { return std::exchange(show.theme, op.theme); },
      [&](Playlist& playlist) {
        // A playlist holds an optional theme: a null one is stored as no value, and no value is
        // answered as ThemeId{}, so the inverse has the same form for all three kinds.
        return std::exchange(playlist.theme, op.theme ? std::optional(op.theme) : std::nullopt)
            .value_or(ThemeId{});
      },
      [&](auto&) -> ThemeId {
        throw EditError::wrong_document(op.name, "a song, a show or a playlist", kind_name(document));
      });
  return SetTheme{.theme = previous};
}

// Writing into a role that the theme only inherits first gives the theme that role, in its default
// look. Undo takes the whole role away again.
std::optional<EditOp> materialise_role(Theme& theme, const SetProperty& op) {
  const auto role = text_role_from_name(op.path.field_at(1));
  // Only a path that goes inside a missing role, three segments or more, is handled here. Setting
  // a whole role, as the inverse below does, has two and takes the ordinary route.
  if (op.path.segments.size() < 3 || op.path.field_at(0) != "roles" || !role || theme.roles.contains(*role)) {
    return std::nullopt;
  }
  RoleStyle style = Theme::default_role_style(theme.kind, *role);
  // The first two segments are stepped over by hand, since the theme has no such role to walk
  // into. The write then lands on a local style, so a refused value does not leave a new role
  // behind.
  Walk walk(op.path, op.value);
  walk.only_field("roles");
  walk.only_field(name_of(*role));
  write(walk, style);
  theme.roles.emplace(*role, std::move(style));
  return set_on_document(fmt::format("roles.{}", name_of(*role)), std::optional<RoleStyle>());
}

Value write_property(Document& document, const SetProperty& op) {
  Walk walk(op.path, op.value);
  // The target picks where the path starts: the document, a slide or an element. An element index
  // is read only when a slide index is given.
  if (!op.target.slide_index) return write(walk, document);
  Slide& slide = slide_at(require_kind<Show>(document, op.name), *op.target.slide_index);
  if (!op.target.element_index) return write(walk, slide);
  return write(walk, entry_at(slide.elements, *op.target.element_index, "element_index"));
}

EditOp apply_to(Document& document, SetProperty& op) {
  if (auto* theme = std::get_if<Theme>(&document); theme && !op.target.slide_index) {
    if (auto inverse = materialise_role(*theme, op)) return std::move(*inverse);
  }
  Value previous = write_property(document, op);
  // The write may have reached the sections, so labels are derived again after it. Undo comes
  // through here too, so they are also derived after the old value returns.
  if (auto* song = std::get_if<Song>(&document)) derive_labels(song->sections);
  return SetProperty{op.target, op.path, std::move(previous)};
}

void collect_media(const std::vector<PlaylistItem>& items, const std::string& prefix,
                   std::vector<MediaItemAt>& found) {
  for (std::size_t index = 0; index < items.size(); ++index) {
    // For item 2 of a group at index 1, the recursion passes the prefix "items[1].group." and the
    // path becomes "items[1].group.items[2]". The text is built only for media items and groups.
    const auto path = [&] { return fmt::format("{}items[{}]", prefix, index); };
    if (items[index].as<MediaItemRef>()) found.push_back({path(), &items[index]});
    if (const auto* group = items[index].as<GroupItem>())
      collect_media(group->items, path() + ".group.", found);
  }
}

}  // namespace

EditOp apply_op(Document& document, EditOp& op) {
  return std::visit([&](auto& held) { return apply_to(document, held); }, op);
}

AppliedBatch apply_remapping(Document& document, EditOps ops) {
  AppliedBatch batch;
  const auto apply = [&](EditOp& op) {
    batch.inverse.push_back(apply_op(document, op));
    // Moved only after it was applied, because applying may write assigned section ids into it. If
    // apply_op throws, neither list grows.
    batch.forward.push_back(std::move(op));
  };
  for (std::size_t index = 0; index < ops.size(); ++index) {
    try {
      // Must come before the operation is applied: it compares the old words, still in the
      // document, with the new ones.
      EditOps followers = remap_after(document, ops[index]);
      apply(ops[index]);
      std::ranges::for_each(followers, apply);
    } catch (EditError& error) {
      // The index counts the caller's operations, not followers, so a refused follower is reported
      // under the operation that brought it. The bare throw passes on this same object, with the
      // index set.
      error.operation = index;
      throw;
    }
  }
  return batch;
}

std::vector<MediaItemAt> media_items(const Document& document) {
  std::vector<MediaItemAt> found;
  if (const auto* playlist = std::get_if<Playlist>(&document)) collect_media(playlist->items, "", found);
  return found;
}

}  // namespace qlm_store::edit
