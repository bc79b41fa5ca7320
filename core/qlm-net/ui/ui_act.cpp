/*
 * Decides what an assistant's act on one element may do and words the result. check_fits tests the
 * action against the element's role, state and choices; classify then weighs the element's
 * registry record, the surface it lies in, whether output is live and the document behind it.
 * surface_of supplies the place for classify and for the log, so both name the same one.
 * RegistryMarks runs classify on an imagined press to mark a snapshot. Nothing here performs an
 * act or keeps changing state.
 */
#include "core/qlm-net/ui/ui_act.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

#include "core/qlm-base/text/text.h"

namespace qlm_net::ui_act {

namespace {

using ui_elements::Permission;
using ui_snapshot::is_choice;
using ui_snapshot::is_pressable;
using ui_snapshot::quote;
using ui_snapshot::role_checkbox;
using ui_snapshot::role_combobox;
using ui_snapshot::role_name;
using ui_snapshot::role_searchbox;
using ui_snapshot::role_slider;
using ui_snapshot::role_stepper;
using ui_snapshot::role_switch;

// Relies on the roles that take text being numbered without a gap from combobox to searchbox; a
// role numbered between them becomes typeable.
bool is_typeable(std::uint32_t role) { return role >= role_combobox && role <= role_searchbox; }
bool is_settable(std::uint32_t role) {
  return role == role_checkbox || role == role_switch || role == role_slider || role == role_stepper;
}

// A finite decimal number: an optional sign, digits with an optional fraction, an optional exponent.
bool is_finite_number(std::string_view text) {
  // std::from_chars does not accept a leading plus, so one is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  const std::string_view body = text.front() == '-' ? text.substr(1) : text;
  // Requires a digit or a point after the sign, because from_chars would also read "inf" and
  // "nan". A lone "-" leaves an empty body and fails.
  if (body.empty() || !(std::isdigit(static_cast<unsigned char>(body.front())) || body.front() == '.'))
    return false;
  double value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // The whole text must be used up: "0x10" stops after the 0 and is refused, while "1e3" is read
  // to its end as 1000. A number too large for a double comes back with an error.
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// A null place is a normal result of surface_of and gets the general wording.
std::string place_words(const ui_elements::Surface* place) {
  return place != nullptr ? fmt::format("in the {}", place->name) : std::string("in Quillmere");
}

// Maps a document to the permission for changing it. Themes, transitions and no document give
// Needs with no permission, not Free; document_refusal is what words the refusal for the first
// two.
ActClass document_rule(DocumentKind document) {
  switch (document) {
    case DocumentKind::song:
    case DocumentKind::show:
    case DocumentKind::passage: return Needs{Permission::edit_content};
    case DocumentKind::playlist: return Needs{Permission::build_playlists};
    default: return Needs{Permission::none};
  }
}

}  // namespace

DocumentKind kind_of(const std::optional<pb::DocumentRef>& document) {
  return document ? kind_of(*document) : DocumentKind::none;
}

DocumentKind kind_of(const pb::DocumentRef& document) {
  // There is no default, so a compiler that warns about unhandled enum values can point here when
  // a new kind of document is added. An unset reference gives none.
  switch (document.kind_case()) {
    case pb::DocumentRef::kSong: return DocumentKind::song;
    case pb::DocumentRef::kShow: return DocumentKind::show;
    case pb::DocumentRef::kPlaylist: return DocumentKind::playlist;
    case pb::DocumentRef::kTheme: return DocumentKind::theme;
    case pb::DocumentRef::kPassage: return DocumentKind::passage;
    case pb::DocumentRef::kTransition: return DocumentKind::transition;
    case pb::DocumentRef::KIND_NOT_SET: break;
  }
  return DocumentKind::none;
}

std::string describe(std::string_view handle, const HandleTarget& target) {
  std::string text = fmt::format("{} [{}]", handle, role_name(target.role));
  if (!target.label.empty()) text += " " + quote(target.label);
  return text;
}

// Chooses the article from the role name's first letter, so an unlabelled image is "an image" and
// a slider "a slider".
std::string what(std::string_view label, std::uint32_t role) {
  if (!label.empty()) return quote(label);
  const std::string_view name = role_name(role);
  const bool vowel = !name.empty() && std::string_view("aeiou").find(name.front()) != std::string_view::npos;
  return fmt::format("{} {}", vowel ? "an" : "a", name);
}

// Returns the first objection found. The order matters to the reader: no action at all, then a
// disabled element, then a role that cannot take the action, then a bad option or value.
std::optional<std::string> check_fits(std::string_view handle, const HandleTarget& target,
                                      const pb::UiAction& action) {
  if (action.kind_case() == pb::UiAction::KIND_NOT_SET) {
    return "An act needs an action: press, focus, type, select, set or scroll.";
  }
  const std::string description = describe(handle, target);
  if (target.disabled) return description + " is disabled.";
  switch (action.kind_case()) {
    case pb::UiAction::kPress:
      if (!is_pressable(target.role)) return description + " cannot be pressed.";
      break;
    case pb::UiAction::kFocus:
      // Focus is allowed on the same roles as a press.
      if (!is_pressable(target.role)) return description + " cannot be focused.";
      break;
    case pb::UiAction::kType:
      if (!is_typeable(target.role)) return description + " cannot be typed into.";
      break;
    case pb::UiAction::kSelect: {
      if (!is_choice(target.role)) return description + " has no choices to choose from.";
      const std::string_view option = qlm_base::trim(action.select().option());
      // Without known choices there is nothing to compare with, so the option is let through.
      if (target.choices.empty()) break;
      // An exact match is tried first; only then are both sides lowered, so "chorus" is accepted
      // for "Chorus". The option is trimmed but the choices are compared as they stand.
      if (std::ranges::find(target.choices, option) != target.choices.end()) break;
      const std::string lowered = qlm_base::to_lower(option);
      const bool found = std::ranges::any_of(
          target.choices, [&](const std::string& choice) { return qlm_base::to_lower(choice) == lowered; });
      if (!found) return fmt::format("{} is not one of the choices in {}.", quote(option), description);
      break;
    }
    case pb::UiAction::kSet: {
      if (!is_settable(target.role)) return description + " cannot be set.";
      const std::string_view value = qlm_base::trim(action.set().value());
      if (target.role == role_slider || target.role == role_stepper) {
        if (!is_finite_number(value))
          return fmt::format("{} is set to a number, not {}.", description, quote(value));
      } else if (value != "on" && value != "off") {
        return fmt::format("{} is set to on or off, not {}.", description, quote(value));
      }
      break;
    }
    // Scroll ends up here, so it fits any element that is not disabled.
    default: break;
  }
  return std::nullopt;
}

// Looks for the innermost panel first: the element itself, then its ancestors from the last entry
// to the first, so the list must run from outermost to innermost. Only when no panel is found does
// the window's own surface count.
const ui_elements::Surface* surface_of(std::string_view window_surface,
                                       const std::vector<std::string>& ancestor_ids, std::string_view id) {
  if (const auto* panel = ui_elements::panel_rooted_at(id)) return panel;
  for (auto ancestor = ancestor_ids.rbegin(); ancestor != ancestor_ids.rend(); ++ancestor) {
    if (ancestor->empty()) continue;
    if (const auto* panel = ui_elements::panel_rooted_at(*ancestor)) return panel;
  }
  const auto* window = ui_elements::surface(window_surface);
  // A panel's id is not accepted as a window surface; that case gives null, as an unknown id does.
  return window != nullptr && !window->panel ? window : nullptr;
}

// Settles who has to agree to an act, with the most specific rule first. It does not test whether
// the action fits, and does not refuse themes or transitions; check_fits and document_refusal
// answer those.
ActClass classify(const ActSubject& subject, const pb::UiAction& action, bool live) {
  // Focus and scroll are free before any lookup, so they stay free even inside an operator-only
  // panel.
  if (action.kind_case() == pb::UiAction::kFocus || action.kind_case() == pb::UiAction::kScroll)
    return Free{};
  const ui_elements::Surface* place = surface_of(subject.window_surface, subject.ancestor_ids, subject.id);
  // A record with a mark ends the decision here, whatever the place or liveness:
  // "trash-empty-trash" needs its permission even on a live Console. An id with no record falls
  // through to the place.
  if (!subject.id.empty()) {
    if (const auto* record = ui_elements::element(subject.id)) {
      switch (record->mark) {
        case ui_elements::Mark::free: return Free{};
        case ui_elements::Mark::needs: return Needs{record->permission};
        case ui_elements::Mark::on_air: return Asks{std::string(record->summary)};
        case ui_elements::Mark::operator_only: return OperatorOnly{};
        case ui_elements::Mark::none: break;
      }
    }
  }
  // Put in a lambda so that the sentence is built only when the verdict is to ask.
  const auto asks = [&] { return Asks{default_summary(subject.label, subject.role, action, place)}; };
  if (place != nullptr) {
    switch (place->mark) {
      case ui_elements::Mark::free: return Free{};
      case ui_elements::Mark::needs: return document_rule(subject.document);
      case ui_elements::Mark::on_air: return asks();
      case ui_elements::Mark::operator_only: return OperatorOnly{};
      case ui_elements::Mark::none: break;
    }
    // Being live matters only on surfaces flagged on_air. The settings drawer is not, so a press
    // there follows the document rule even while live.
    if (live && place->on_air) return asks();
    return document_rule(subject.document);
  }
  // With no known place, it cannot be ruled out that the act reaches the screen, so anything live
  // asks.
  if (live) return asks();
  return document_rule(subject.document);
}

// Words the question for elements without a registered summary, for example: Change "Blank" in the
// Editor. The option is quoted untrimmed, so the operator sees it as sent. Focus and scroll would
// read as a press, but classify returns before asking about them.
std::string default_summary(std::string_view label, std::uint32_t role, const pb::UiAction& action,
                            const ui_elements::Surface* place) {
  std::string verb;
  switch (action.kind_case()) {
    case pb::UiAction::kType: verb = "Type into " + what(label, role); break;
    case pb::UiAction::kSelect: verb = "Choose " + quote(action.select().option()); break;
    case pb::UiAction::kSet: verb = "Change " + what(label, role); break;
    default: verb = "Press " + what(label, role); break;
  }
  return verb + " " + place_words(place);
}

// Takes the permission as a number and names it for the assistant. Numbers without a subject of
// their own keep "This", so 5 gives "This needs Run the playlist, which the operator has not
// turned on for the assistant."
std::string needs_refusal(int permission) {
  std::string_view subject = "This";
  std::string_view name;
  switch (permission) {
    case 1: name = "Read your library"; break;
    case 2: subject = "Changing a playlist", name = "Build playlists"; break;
    case 3: subject = "Editing songs and slides", name = "Edit songs and slides"; break;
    case 4: subject = "Deleting", name = "Delete (includes deleting permanently)"; break;
    case 5: name = "Run the playlist"; break;
    case 6: name = "Allow full-size frames"; break;
    case 7: name = "See and use the app"; break;
    default: break;
  }
  return fmt::format("{} needs {}, which the operator has not turned on for the assistant.", subject, name);
}

// Covers the documents for which document_rule has no permission to name. Other kinds return
// nothing, which means no objection from here.
std::optional<std::string> document_refusal(DocumentKind document, std::string_view description) {
  if (document == DocumentKind::theme) {
    return fmt::format("Themes cannot be edited by an assistant, so {} cannot be used.", description);
  }
  if (document == DocumentKind::transition) {
    return fmt::format("A saved transition is not edited by an assistant, so {} cannot be used.",
                       description);
  }
  return std::nullopt;
}

std::string operator_only_refusal(std::string_view description) {
  return fmt::format("Only the operator can use {}.", description);
}

// Tells the assistant what was done, in the past tense, so it belongs after the act has succeeded.
// The typed text and the option are repeated as sent, while a set value is trimmed as check_fits
// trims it.
std::string done_text(std::string_view handle, const HandleTarget& target, const pb::UiAction& action) {
  const std::string description = describe(handle, target);
  switch (action.kind_case()) {
    case pb::UiAction::kFocus: return fmt::format("Focused {}.", description);
    case pb::UiAction::kType:
      return fmt::format("Typed {} into {}{}.", quote(action.type().text()), description,
                         action.type().submit() ? " and submitted it" : "");
    case pb::UiAction::kSelect:
      return fmt::format("Chose {} in {}.", quote(action.select().option()), description);
    case pb::UiAction::kSet:
      return fmt::format("Set {} to {}.", description, qlm_base::trim(action.set().value()));
    case pb::UiAction::kScroll: return fmt::format("Scrolled {}.", description);
    default: return fmt::format("Pressed {}.", description);
  }
}

std::string highlighted_text(std::string_view handle, const HandleTarget& target, std::uint32_t seconds) {
  const std::string description = describe(handle, target);
  if (seconds == 0) return fmt::format("Highlighted {} until the operator dismisses it.", description);
  if (seconds == 1)
    return fmt::format("Highlighted {} for 1 second, or until the operator dismisses it.", description);
  return fmt::format("Highlighted {} for {} seconds, or until the operator dismisses it.", description,
                     seconds);
}

// Writes the log's account of an act. Unlike done_text it leaves out typed text, which may be
// private; chosen options and set values are still logged, as is the element's label.
std::string log_line(const HandleTarget& target, const pb::UiAction& action) {
  const std::string element = what(target.label, target.role);
  std::string verb;
  switch (action.kind_case()) {
    case pb::UiAction::kFocus: verb = "focused " + element; break;
    case pb::UiAction::kType: verb = "typed into " + element; break;
    case pb::UiAction::kSelect:
      verb = fmt::format("chose {} in {}", quote(action.select().option()), element);
      break;
    case pb::UiAction::kSet:
      verb = fmt::format("set {} to {}", element, qlm_base::trim(action.set().value()));
      break;
    case pb::UiAction::kScroll: verb = "scrolled " + element; break;
    default: verb = "pressed " + element; break;
  }
  return fmt::format("ui act: {} {}", verb,
                     place_words(surface_of(target.surface, target.ancestor_ids, target.id)));
}

// Marks a node by asking how a press on it would be classified.
ui_snapshot::Mark RegistryMarks::mark(const ui_snapshot::MarkContext& context, const pb::UiNode& node) const {
  const std::uint32_t role = ui_snapshot::normalised(node.role());
  // A registered id is enough to go on, even for a role that cannot be pressed, such as a group.
  // Other nodes that cannot be pressed are left unmarked, which keeps headings and the like clean
  // while live.
  const bool registered = !node.id().empty() && ui_elements::element(node.id()) != nullptr;
  if (!registered && !is_pressable(role)) return ui_snapshot::Mark::none;
  // Built once and then only read, so calls from several threads can share it; C++ guarantees that
  // the first call initialises it safely. A press is used because focus or scroll would make each
  // verdict Free.
  static const pb::UiAction press = [] {
    pb::UiAction action;
    action.mutable_press();
    return action;
  }();
  const ActClass verdict =
      classify({.window_surface = context.surface,
                .ancestor_ids = context.ancestor_ids,
                .id = node.id(),
                .label = node.label(),
                .role = role,
                .document = node.has_document() ? kind_of(node.document()) : DocumentKind::none},
               press, context.live);
  // Free and Needs both end as no mark, so a snapshot does not show that an element needs a
  // permission.
  if (std::holds_alternative<Asks>(verdict)) return ui_snapshot::Mark::on_air;
  if (std::holds_alternative<OperatorOnly>(verdict)) return ui_snapshot::Mark::operator_only;
  return ui_snapshot::Mark::none;
}

}  // namespace qlm_net::ui_act
