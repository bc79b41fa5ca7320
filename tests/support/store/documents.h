// Small documents for the editing tests.
#pragma once

#include "core/qlm-domain/show/text_slide.h"
#include "core/qlm-store/edit/apply.h"

namespace qlm_store::edit::samples {

using namespace std::string_literals;

inline Song song() {
  Song song{.id = SongId{1}, .title = "Grace"};
  song.sections = {{{SectionKind::Verse}, {"one"}, 5},
                   {{SectionKind::Chorus}, {"two"}, 7},
                   {{SectionKind::Verse}, {"three"}, 9}};
  // Arrangements name sections by id, and "Default" comes back to the chorus, 7, so a section can
  // stand at more than one place in the order.
  song.arrangements = {{"Default", {5, 7, 9, 7}}, {"Short", {9}}};
  song.overrides = {{1, 0, text_slide(SlideId{70}, "pinned chorus")}};
  song.normalize();
  return song;
}

// Slide 0 is words alone; slide 1 has a background, a shape, a video and a QR code placed by hand.
inline Show show() {
  Slide placed{.id = SlideId{12}, .layout = LayoutKind::Free};
  placed.elements = {ImageElement{MediaId{1}, whole_canvas},
                     ShapeElement{{0.2F, 0.2F, 0.3F, 0.3F}, 0, ShapeKind::Rectangle, black},
                     VideoElement{MediaId{2}, {0.5F, 0.5F, 0.2F, 0.2F}},
                     QrElement{"https://example.org", {0.7F, 0.1F, 0.2F, 0.3F}}};
  // The emoji takes four bytes in UTF-8 and two units in UTF-16, so offsets counted in different
  // units disagree after it.
  return {.id = ShowId{2},
          .slides = {text_slide(SlideId{11}, "Welcome\nto church"), placed, text_slide(SlideId{13}, "a😀b")}};
}

// The same clip stands at the top and inside the group, so its content alone does not tell which
// one an edit means. The song item carries the id of `song()`.
inline Playlist playlist() {
  const PlaylistItem clip{MediaItemRef{MediaId{3}}};
  return {.id = PlaylistId{3}, .items = {clip, {GroupItem{"Worship", {{SongItem{SongId{1}}}, clip}}}}};
}

inline Theme theme() { return {.id = ThemeId{4}}; }

inline LibraryPassage passage() { return {PassageId{5}, "kjv", 43, {{3, 16, 18}}, {{3, 17}}}; }

// Works on its own copy and takes the same kind back out; a refusal by the edit passes through to
// the caller.
template <typename Kind>
Kind edited(Kind value, EditOps ops) {
  Document document = std::move(value);
  apply_remapping(document, std::move(ops));
  return std::get<Kind>(document);
}

// The sentence that `attempt` is refused with.
template <typename Attempt>
std::string refusal_of(Attempt attempt) {
  // Only qlm_base::Error counts as a refusal. Another exception escapes and fails the test.
  try {
    attempt();
  } catch (const qlm_base::Error& error) {
    return error.what();
  }
  return "accepted";
}

}  // namespace qlm_store::edit::samples
