/*
 * Checks the stage's gestures against its reads: what an edit places must be what the box list,
 * the hit test and the panels then report. Most tests work on the fixture's one-slide show, and
 * omit slide_index to mean slide 0. Rects use fractions of the canvas, with y growing downward. An
 * answer from one call, such as a snapped rect or an inserted element, is often turned back into
 * text and pasted into the next request, as a shell would pass it on.
 */
#include "core/qlm-ffi/dispatch/editing/tests/editing_test.h"

namespace qlm_test {
namespace {

std::string text_of(const pb::Rect& rect) { return rect.ShortDebugString(); }

// Compares each side within a small tolerance, since a rect that has been printed, parsed and
// recomputed may differ in its last digits.
auto IsRect(const pb::Rect& rect) {
  using testing::FloatNear;
  using testing::Property;
  constexpr float slack = 1e-5F;
  return AllOf(
      Property(&pb::Rect::x, FloatNear(rect.x(), slack)), Property(&pb::Rect::y, FloatNear(rect.y(), slack)),
      Property(&pb::Rect::w, FloatNear(rect.w(), slack)), Property(&pb::Rect::h, FloatNear(rect.h(), slack)));
}

// A show whose single slide holds two boxes before a test inserts anything, so the first inserted
// element is box 2.
class Stage : public EditingTest {
 protected:
  // Asks the core anew on each call, so it can be called before and after an edit to compare the
  // two.
  pb::SlideBoxesResponse boxes() const {
    return core.call<pb::SlideBoxesRequest>("document { {} } with_panels: true", document);
  }

  // Inserts an element, and answers it as a gesture names it.
  std::string insert(pb::StageElementKind kind, const std::string& more = "") const {
    // The unary plus turns the enum into its number, which fmt can print and the protobuf text
    // parser accepts for an enum field.
    const auto inserted =
        edit(document, fmt::format("ops {{ insert_new_element {{ kind: {} {} }} }}", +kind, more));
    return fmt::format("{{ element_index: {} kind: {} }}", inserted.elements(0), +kind);
  }

  // Must stay above `document`, whose initialiser uses it: members are initialised in the order
  // they are declared.
  const std::uint64_t id = add_show(core, "Notices", {"Welcome\nto church"});
  const std::string document = named("show", id);
};

// Takes one shape through snap, resize and nudge, and after every placement requires the box list
// and the hit test to give the same rect.
TEST_F(Stage, BoxesHitsAndSnappingAgreeThroughADragAResizeAndANudge) {
  const std::string shape = insert(pb::STAGE_ELEMENT_KIND_SHAPE);
  ASSERT_EQ(boxes().boxes_size(), 3);
  const auto bounds = [&] { return boxes().boxes(2).bounds(); };
  // Moves the shape from where it is now to `to`, and answers the step the core named, so that
  // callers can tell a move from a resize.
  const auto place = [&](const pb::Rect& to) {
    const auto step =
        edit(document, fmt::format("ops {{ place_boxes {{ elements {} from {{ {} }} to {{ {} }} }} }}", shape,
                                   text_of(bounds()), text_of(to)))
            .step();
    EXPECT_THAT(bounds(), IsRect(to));
    // The point lies 0.001 inside the top right corner, so it is hit only if the right edge ended
    // up where the rect says.
    const auto hit = core.call<pb::HitTestRequest>("document { {} } point { x: {} y: {} }", document,
                                                   to.x() + to.w() - 0.001F, to.y() + 0.001F)
                         .hit();
    EXPECT_EQ(hit.kind(), pb::STAGE_ELEMENT_KIND_SHAPE);
    EXPECT_THAT(hit.bounds(), IsRect(to));
    return step;
  };

  // The left edge starts 0.003 from that of the words and snaps to it, with a vertical guide line.
  // The top, at -0.2, is much too far out to snap; it comes back to 0 because a box that began on
  // the canvas is kept on it.
  const float words_left = boxes().boxes(0).bounds().x();
  const auto dragged = core.call<pb::SnapRectRequest>(
      "document { {} } snap: true moving: 2 rect { x: {} y: -0.2 w: 0.3 h: 0.3 } from { {} }", document,
      words_left + 0.003F, text_of(bounds()));
  EXPECT_FLOAT_EQ(dragged.snapped().x(), words_left);
  EXPECT_EQ(dragged.snapped().y(), 0);
  EXPECT_TRUE(dragged.lines(0).vertical());
  EXPECT_EQ(place(dragged.snapped()), pb::ApplyEditResponse::STEP_MOVE);

  // Pulling the east edge a whole canvas width to the left would turn the box inside out; the
  // width stops at 0.05.
  const auto resized =
      core.call<pb::ResizeRectRequest>("original { {} } handle: HANDLE_EAST dx: -1", text_of(bounds()))
          .resized();
  EXPECT_NEAR(resized.w(), 0.05F, 1e-6);
  EXPECT_EQ(place(resized), pb::ApplyEditResponse::STEP_RESIZE);

  // The snap left y at 0 and the resize kept it there, so two nudges down make the panel read 2.
  place(core.call<pb::NudgeRectRequest>("rect { {} } down: 2", text_of(bounds())).nudged());
  EXPECT_EQ(boxes().panels(2).box_y(), 2);
}

// Pins the limits of the three rect helpers, including boxes of no width.
TEST_F(Stage, SnappingResizingAndNudgingKeepTheirReach) {
  // An empty slide has no boxes to snap to, which leaves the canvas's own lines as targets.
  edit(document, "ops { insert_slide { slide_index: 1 slide { } } }");
  const auto snap = [&](const std::string& more) {
    return core.call<pb::SnapRectRequest>("document { {} } slide_index: 1 {}", document, more);
  };
  // A horizontal line at 0 has only default values, so its text is empty: {""} below means one
  // such line, while {} means no line.
  const auto lines_of = [](const pb::SnapRectResponse& answer) {
    std::vector<std::string> lines;
    for (const auto& line : answer.lines()) lines.push_back(line.ShortDebugString());
    return lines;
  };
  // Request, snapped rect, guide lines. By default y snaps from 0.008, but not with a threshold of
  // 0.005. Across, 0.005 snaps and 0.006 does not; times 16/9 these are about 0.0089 and 0.0107,
  // so the default reach down lies between them. In the last case the drag began at -0.2, off the
  // canvas, and may go no further out than that.
  const std::tuple<std::string, pb::Rect, std::vector<std::string>> snaps[] = {
      {"rect { x: 0.3 y: 0.3 w: 0.2 h: 0.2 } threshold: -1",
       message<pb::Rect>("x: 0.3 y: 0.3 w: 0.2 h: 0.2"),
       {}},
      {"snap: true rect { x: 0.2 y: 0.008 w: 0.2 h: 0.2 }",
       message<pb::Rect>("x: 0.2 y: 0 w: 0.2 h: 0.2"),
       {""}},
      {"snap: true threshold: 0.005 rect { x: 0.2 y: 0.008 w: 0.2 h: 0.2 }",
       message<pb::Rect>("x: 0.2 y: 0.008 w: 0.2 h: 0.2"),
       {}},
      // Across, the reach is the same distance on a 16:9 canvas.
      {"snap: true rect { x: 0.006 y: 0.33 w: 0.2 h: 0.2 }",
       message<pb::Rect>("x: 0.006 y: 0.33 w: 0.2 h: 0.2"),
       {}},
      {"snap: true rect { x: 0.005 y: 0.33 w: 0.2 h: 0.2 }",
       message<pb::Rect>("x: 0 y: 0.33 w: 0.2 h: 0.2"),
       {"vertical: true"}},
      {"snap: true rect { x: -0.3 y: 0.33 w: 0 h: 0.2 } from { x: -0.2 y: 0.33 w: 0 h: 0.2 }",
       message<pb::Rect>("x: -0.2 y: 0.33 w: 0 h: 0.2"),
       {}},
  };
  for (const auto& [request, rect, lines] : snaps) {
    // Names the request in a failure, since all the cases share the same checks.
    SCOPED_TRACE(request);
    const auto answer = snap(request);
    EXPECT_THAT(answer.snapped(), IsRect(rect));
    EXPECT_EQ(lines_of(answer), lines);
  }

  const auto resized = [&](const std::string& request) {
    return core.call<pb::ResizeRectRequest>(request).resized();
  };
  EXPECT_NEAR(resized("original { x: 0.1 w: 0.3 h: 0.2 } handle: HANDLE_EAST dx: -1").w(), 0.05F, 1e-6);
  // A box already narrower than the 0.05 minimum keeps its 0.02 and is not widened to it.
  EXPECT_THAT(resized("original { x: 0.1 w: 0.02 h: 0.2 } handle: HANDLE_EAST dx: -1"),
              IsRect(message<pb::Rect>("x: 0.1 w: 0.02 h: 0.2")));
  // The north handle ignores dx, so a line of no width stays one. The top moves from 0.5 to 0.4
  // and the height grows from 0.2 to 0.3, which keeps the bottom at 0.7.
  EXPECT_THAT(resized("original { x: 0.1 y: 0.5 w: 0 h: 0.2 } handle: HANDLE_NORTH dx: 0.3 dy: -0.1"),
              IsRect(message<pb::Rect>("x: 0.1 y: 0.4 w: 0 h: 0.3")));

  const auto nudged = [&](const std::string& request) {
    return core.call<pb::NudgeRectRequest>(request).nudged();
  };
  // A cell is a sixteenth of the width and a ninth of the height: one across is 0.0625, two down
  // add 2/9. A nudge to the left from 0 stays at 0.
  EXPECT_FLOAT_EQ(nudged("rect { w: 0.2 h: 0.2 } across: 1 by_cell: true").x(), 0.0625F);
  EXPECT_FLOAT_EQ(nudged("rect { w: 0.2 h: 0.2 } across: -1 by_cell: true").x(), 0);
  EXPECT_NEAR(nudged("rect { y: 0.1 w: 0 h: 0.2 } down: 2 by_cell: true").y(), 0.1F + 2.0F / 9, 1e-6);
}

// A picture turned into the background leaves the box list, yet its bounds are kept for when it
// becomes an element again.
TEST_F(Stage, ABackgroundGoesBackToTheBoxItHad) {
  const std::string picture =
      insert(pb::STAGE_ELEMENT_KIND_PICTURE,
             fmt::format("media: {} placement: PLACEMENT_ELEMENT", add_media_row("image")));
  // Read before the change, as the picture is no longer listed while it is the background.
  const pb::Rect box = boxes().boxes(2).bounds();
  edit(document, "ops { use_as_background { element " + picture + " } }");
  EXPECT_EQ(boxes().boxes_size(), 2);
  EXPECT_TRUE(boxes().panels(0).background());

  edit(document, "ops { use_as_element { } }");
  // The picture is now box 0, where it was box 2 before.
  EXPECT_THAT(boxes().boxes(0).bounds(), IsRect(box));
}

// All three operations go in one batch: the second needs the slide made by the first, and the
// third types into the box made by the second.
TEST_F(Stage, AGestureSeesTheOperationsBeforeIt) {
  // In a raw string the \n reaches the protobuf parser as two characters, and the parser makes it
  // a line break.
  const auto answer = edit(document, R"(ops { insert_slide { slide_index: 1 slide { } } }
                                        ops { insert_typed_box { slide_index: 1 words: "Coffee" } }
                                        ops { type_in_box { slide_index: 1 element { kind: 1 } words: "Coffee\n\nafter" } })");
  EXPECT_THAT(answer.elements(), ElementsAre(0));
  EXPECT_NE(show(id).slides(1).id(), 0);
  const auto text = core.call<pb::RenderShowTextRequest>("show: {}", id);
  // A blank line separates slides in this text, so the one typed inside the box is dropped and
  // "Coffee" and "after" stay on one slide.
  EXPECT_EQ(text.text(), "Welcome\nto church\n\nCoffee\nafter");
  EXPECT_EQ(text.slides(1).resolved_layout(), pb::LAYOUT_KIND_CENTRED);
}

// Style runs are counted in UTF-16 units and must move along with their words when text is typed
// ahead of them.
TEST_F(Stage, TypingIsOneStepAndAStyleKeepsToItsWords) {
  // "Welcome", the line break and "to " take 11 units, so the run covers exactly "church".
  edit(document, "ops { style_text { start: 11 len: 6 bold: true } }");
  const auto bold_run = [&] { return show(id).slides(0).elements(0).text().inline_runs(0); };
  ASSERT_EQ(bold_run().start(), 11);

  // An emoji is two UTF-16 units, and so is a letter with its combining mark.
  for (const std::string typed : {"\U0001F600", "\U0001F600e", "\U0001F600e\u0301"}) {
    edit(document, fmt::format("coalesce_key: 'typing' ops {{ type_in_box {{ element {{ kind: 1 }} words: "
                               "'{}Welcome\\nto church' }} }}",
                               typed));
  }
  EXPECT_EQ(show(id).slides(0).elements(0).text().content().static_text(),
            "\U0001F600e\u0301Welcome\nto church");
  // Four units now stand in front, two for the emoji and two for the letter with its mark, so the
  // start moves from 11 to 15.
  EXPECT_EQ(bold_run().start(), 15);
  EXPECT_EQ(bold_run().len(), 6);
  // One step for the bold and one for all three typing edits, which share a coalesce key. A single
  // undo therefore takes back the typing and leaves the bold.
  EXPECT_EQ(undo_state(document).undo_depth(), 2);

  undo(document);
  EXPECT_EQ(show(id).slides(0).elements(0).text().content().static_text(), "Welcome\nto church");
  EXPECT_EQ(bold_run().start(), 11);
}

// Separating gives each line its own box, and tidying puts them together again.
TEST_F(Stage, SeparatingAndTidyingComeFirstInTheirBatch) {
  EXPECT_TRUE(edit(document, "ops { tidy_boxes { } }").unchanged());
  // Element 1 is the second line's box, which exists as such only once the first operation has
  // separated the text.
  edit(document,
       "ops { separate_boxes { } } ops { set_property { element_index: 1 path: 'text.content.static' value { "
       "string_value: 'home' } } }");
  EXPECT_EQ(boxes().boxes(1).title(), "home");
  edit(document, "ops { tidy_boxes { } }");
  EXPECT_EQ(show(id).slides(0).elements(0).text().content().static_text(), "Welcome\nhome");

  // A refusal names the operation where the request put it, however the separation was rewritten.
  const std::pair<std::string, std::string> refused[] = {
      {"ops { set_property { path: 'a[' } }", "ops[1]: this build cannot read this op"},
      {"ops { set_property { element_index: 7 path: 'text.content.static' value { string_value: 'x' } } }",
       "ops[1]: element_index"},
      {"ops { remove_boxes { elements { element_index: 7 kind: 1 } } }", "ops[1]: no element 7"},
  };
  for (const auto& [op, sentence] : refused) {
    // The separation takes ops[0], so the operation under test must be named ops[1].
    EXPECT_THAT(refused_edit(document, "ops { separate_boxes { } } " + op).message, StartsWith(sentence));
  }
}

// An undo is right only while the box is the newest edit; after that it would take back something
// else, so the box has to be removed by an edit of its own.
TEST_F(Stage, LeavingAnEmptyBoxUndoesItOnlyWhileItIsTheLastEdit) {
  const auto added = edit(document, "ops { insert_new_element { kind: STAGE_ELEMENT_KIND_TEXT } }");
  // Sends the revision of the insertion each time, so the two answers differ only by the edit made
  // in between.
  const auto read = [&] {
    return core.call<pb::TypingReadRequest>("document { {} } element_index: {} added_at: {}", document,
                                            added.elements(0), added.revision());
  };
  EXPECT_EQ(read().leave(), pb::TypingReadResponse::LEAVE_UNDO);
  EXPECT_EQ(read().back_to(), 1);
  insert(pb::STAGE_ELEMENT_KIND_QR);
  EXPECT_EQ(read().leave(), pb::TypingReadResponse::LEAVE_REMOVE);
  // Once the slide has a QR element, that kind is listed as one that cannot be inserted.
  EXPECT_THAT(boxes().insert_refused(), ElementsAre(pb::STAGE_ELEMENT_KIND_QR));
}

TEST_F(Stage, TextLinesLieInTheirBoxAndTheirSizeIsNoRestyle) {
  const auto lines = core.call<pb::GetTextLinesRequest>("document { {} }", document).lines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_LT(lines[0].baseline(), lines[1].baseline());
  EXPECT_GE(lines[0].rect().x(), boxes().boxes(0).bounds().x());

  // Sets the size to the one the layout already fitted, which must count as no change. The format
  // is held in a variable, so fmt needs fmt::runtime to accept it.
  const auto restyle =
      "ops {{ restyle_boxes {{ elements {{ kind: 1 }} look {{ size: {} }} fields: LOOK_FIELD_SIZE }} }}";
  EXPECT_TRUE(edit(document, fmt::format(fmt::runtime(restyle), lines[0].fitted_size())).unchanged());
  EXPECT_THAT(core.refusal<pb::GetTextLinesRequest>("document { {} } element_index: 1", document),
              IsRefusal(not_found, "not found: GetTextLines: element 1 of slide 0 draws no text"));
}

// Here the whole message must match, not a part of it. Each operation is alone in its batch and so
// is ops[0].
TEST_F(Stage, AGestureIsRefusedInItsOwnWordsAndNamesItsPlace) {
  const std::pair<std::string, std::string> refused[] = {
      {"remove_boxes { }", "ops[0]: a stage edit of boxes names at least one"},
      {"set_box_edge { }", "ops[0]: set_box_edge.edge names no edge"},
      {"arrange_box { element { element_index: 2 kind: 9 } toward: TOWARD_FRONT }",
       "ops[0]: arrange_box.element: element 2 names no kind; a stage edit names the kind the shell saw"},
      {"replace_media { element { kind: 1 } }", "ops[0]: replace_media.media is 0, which names no file"},
      {"remove_boxes { slide_index: 1 elements { kind: 1 } }", "ops[0]: slide 1 is past the end of 1 slides"},
  };
  for (const auto& [op, sentence] : refused) {
    EXPECT_THAT(refused_edit(document, "ops { " + op + " }"), IsRefusal(invalid_arg, sentence));
  }
}

// Covers the defaults and the ends of the strip: with no picks the cursor is on the first slide,
// and an arrow stops at either end, so 1 plus 5 gives 2 in a deck of three.
TEST_F(Stage, StripAndTypingReadsSayWhereTheyStand) {
  const std::uint64_t three = add_show(core, "Three", {"One", "Two", "Three"});
  const std::string deck = named("show", three);
  const auto strip = [&](const std::string& more) {
    return core.call<pb::StripReadRequest>("document { {} } {}", deck, more);
  };
  const auto first = strip("");
  EXPECT_EQ(first.picks().cursor(), 0);
  EXPECT_EQ(first.counter(), "1 / 3");
  EXPECT_EQ(first.drag_pill(), "Slide 1");
  EXPECT_EQ(strip("picks { cursor: 1 anchor: 1 } arrow { step: 5 }").picks().cursor(), 2);
  EXPECT_EQ(strip("arrow { step: -1 }").picks().cursor(), 0);
  EXPECT_EQ(strip("all: true").counter(), "3 selected");

  const auto typing = [&](const std::string& more) {
    return core.call<pb::TypingReadRequest>("document { {} } {}", deck, more);
  };
  // The key is built from the slide's id, not its position, followed by the run number.
  EXPECT_EQ(typing("slide_index: 2 run: 3").coalesce_key(),
            fmt::format("show:{}:type:{}:3", three, show(three).slides(2).id()));
  // An element that does not exist gets an answer that opens nothing and keeps things as they are,
  // while a slide that does not exist is refused.
  const auto past = typing("element_index: 9");
  EXPECT_EQ(std::tuple(past.opens(), past.enter(), past.leave()),
            std::tuple(false, pb::TypingReadResponse::ENTER_LINE, pb::TypingReadResponse::LEAVE_KEEP));
  EXPECT_THAT(core.refusal<pb::TypingReadRequest>("document { {} } slide_index: 3", deck),
              IsRefusal(invalid_arg, HasSubstr("slide 3 is past the end of 3 slides")));
}

// A song's boxes can be read, but the panels and the strip are for shows.
TEST_F(Stage, ReadsRefuseWhatTheyCannotAnswer) {
  const std::string a_song = named("song", add_song(core, "Grace"));
  EXPECT_FALSE(core.call<pb::SlideBoxesRequest>("document { {} }", a_song).boxes().empty());
  EXPECT_THAT(core.refusal<pb::SlideBoxesRequest>("document { {} } with_panels: true", a_song),
              IsRefusal(invalid_arg, HasSubstr("a show's")));
  EXPECT_THAT(core.refusal<pb::StripReadRequest>("document { {} }", a_song),
              IsRefusal(invalid_arg, "StripRead reads a show"));
  EXPECT_THAT(core.refusal<pb::HitTestRequest>("document { {} } slide_index: 1 point { }", document),
              IsRefusal(not_found, HasSubstr("which has 1 slides")));
  // No document is named either, yet the refusal is about the point.
  EXPECT_THAT(core.refusal<pb::HitTestRequest>("point { x: nan }"),
              IsRefusal(invalid_arg, "HitTest carries no finite point"));
  EXPECT_THAT(core.refusal<pb::ResizeRectRequest>("original { } handle: 9"),
              IsRefusal(invalid_arg, "ResizeRect names no handle"));
}

}  // namespace
}  // namespace qlm_test
