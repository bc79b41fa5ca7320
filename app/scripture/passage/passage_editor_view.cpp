/*
 * Shows a passage's slides as a list of rows, with their numbers and a focus bar painted in the
 * gutter beside it. Clicks, keys and menu choices go to the model, and the rows, marks and count
 * read its slides and focus back. The gutter canvas takes the rows' places from the list's own
 * layout, so canvas and list must stand side by side at equal height. The closures hold the model
 * by reference, so it must outlive the view.
 */
#include "app/scripture/passage/passage_editor_view.h"

#include "app/editor/page/page_controls.h"
#include "app/kit/kit.h"
#include "app/kit/view/claimed_keys.h"
#include "app/scripture/passage/passage_slide_words.h"
#include "models/scripture/passage/passage_editor_model.h"

namespace qlm {

using namespace ui;

namespace {

const QString emptyLine = "No verses. Type them in the title, like Psalm 46:1-3.";

constexpr int rowPadding = 12;
constexpr int bottomRoom = 80;
// The number and the focus bar, measured from the top left corner of a row's words.
constexpr QRect numberFrame{-34, 3, 18, 14};
constexpr Font numberFont{tokens::textBandTitle, Weight::regular, Design::tabular};
constexpr int barOffset = -8;
constexpr int barWidth = 2;
constexpr int barInset = 14;
constexpr int shortestBar = 10;

QString slideId(int index) { return qformat("passage-editor-slide-{}", index); }

// A join is put to the model as a slide joining the one above it, so joining slide 1 with the next
// asks about slide 2. The actions copy the index and the verse, as the slide may have changed by
// the time they run.
MenuItems slideMenu(PassageEditorModel& model, const PassageBodySlide& slide) {
  MenuItems items;
  const auto offerJoin = [&](const QString& title, int joined) {
    if (model.joinsAbove(joined))
      items.push_back({title, [&model, joined] { model.joinToSlideAbove(joined); }});
  };
  offerJoin("Join with the next slide", slide.index + 1);
  offerJoin("Join with the slide above", slide.index);
  for (const PassageBodyVerse& verse : slide.verses) {
    if (verse.splits)
      items.push_back(
          {qformat("Start a new slide at verse {}", verse.verse), [&model, verse] { model.split(verse); }});
  }
  return items;
}

// The index is read once, which holds because the list keys its rows by it. The words are made
// anew when the verses change, while the row itself stays.
View slideRow(PassageEditorModel& model, const Published<PassageBodySlide>& slide) {
  const int index = slide->index;
  const View words = switchOn([&slide] { return slide->verses; },
                              [](const auto& verses) { return make<PassageSlideWords>(verses); })
                         .transition();
  return column({.align = Align::fill}, index > 0 ? divider(tokens::borderIdle) : nullptr,
                box(words).padding({0, rowPadding}))
      .onClick([&model, index](const Click&) { model.selectSlide(index); })
      .contextMenu([&model, &slide] { return slideMenu(model, slide()); })
      .role(QAccessible::ListItem)
      .label(qformat("Slide {}", index + 1))
      .selected([&model, index] { return model.focusedSlide() == index; })
      .id(slideId(index));
}

// The slides' numbers, and the bar that glides to the focused one.
View gutterMarks(const PassageEditorModel& model, const ViewOf<Stack>& list) {
  // Without a focused slide the bar rests at the first row. While it glides the value is
  // fractional: 1.25 is a quarter of the way from row 1 to row 2.
  const auto focus = animated([&model] { return static_cast<double>(model.focusedSlide->value_or(0)); },
                              MotionToken::move, MotionEffect::move);
  return canvas([&model, list, focus](QPainter& painter, const QRect& gutter) {
    const StackLayout& rows = list->stack();
    if (model.slides->empty() || rows.count() == 0) return;
    // A row's geometry is relative to the list, whose left edge lies one gutter width from the
    // canvas's own. The index is clamped because the gliding value can still point past a list
    // that a join has shortened.
    const auto frameOf = [&](double index) {
      const QRect row =
          rows.itemAt(std::clamp(static_cast<int>(index), 0, rows.count() - 1))->widget()->geometry();
      return row.translated(gutter.width(), 0);
    };
    for (int index = 0; index < rows.count(); ++index) {
      QRect number = numberFrame.translated(frameOf(index).topLeft() + QPoint(0, rowPadding));
      // In a gutter 60 wide the frame spans 26 to 44. Moving its left edge to 0 keeps the right
      // one, so longer numbers grow to the left.
      number.setLeft(0);
      drawText(painter, number, QString::number(index + 1),
               {numberFont, model.focusedSlide() == index ? tokens::accentBlue : tokens::textChordFaint,
                Qt::AlignRight});
    }
    // At 1.25, rows 60 and 100 high blend to 70, which leaves 42 once 14 is taken off both ends.
    // On a whole value both frames are the same row.
    const QRectF from = frameOf(std::floor(focus()));
    const QRectF to = frameOf(std::ceil(focus()));
    const double along = focus() - std::floor(focus());
    const double height = std::lerp(from.height(), to.height(), along) - 2 * barInset;
    drawSurface(painter,
                QRectF(from.x() + barOffset, std::lerp(from.y(), to.y(), along) + barInset, barWidth,
                       std::max<double>(height, shortestBar)),
                {.fill = tokens::accentBlue, .radius = 1});
  });
}

ViewOf<Stack> slideList(PassageEditorModel& model) {
  const auto list =
      forEach(column({.align = Align::fill}), model.slides, &PassageBodySlide::index,
              [&model](const Published<PassageBodySlide>& slide) { return slideRow(model, slide); });
  claimKey(list, Qt::Key_Up, [&model] { model.step(-1); });
  claimKey(list, Qt::Key_Down, [&model] { model.step(1); });
  claimKey(list, Qt::ShiftModifier | Qt::Key_Return, [&model] { model.joinWithNext(); });
  return list.focusable().role(QAccessible::List).expandX().id("passage-editor-slides");
}

}  // namespace

View passageEditorView(PassageEditorModel& model, const Published<int>& gutter) {
  // The same gutter width on both sides keeps the content in the middle. Filling the height makes
  // the marks' canvas as tall as the list beside it, so their vertical positions match.
  const auto inColumn = [&gutter](QWidget* left, const View& content) {
    return row({.align = Align::fill}, box(left).width(gutter), content, box().width(gutter));
  };
  const auto hasSlides = [&model] { return !model.slides->empty(); };
  const View count = pageBlockLabel([&model] {
                       return counted(std::ssize(model.slides()), "SLIDE", "SLIDES");
                     }).id("passage-editor-count");
  const View hint =
      pageEndHint({{{"↑", "↓"}, "move between slides"}, {{worded("⇧↵")}, "join with the next slide"}})
          .id("passage-editor-hint");
  const View empty =
      text(emptyLine, tokens::textName, tokens::textPlaceholder).wrap().id("passage-editor-empty");
  // Made before the columns, because the marks need the very list whose rows they follow.
  const auto list = slideList(model);

  const View slides =
      column({.align = Align::fill}, inColumn(nullptr, count.expandX()),
             inColumn(gutterMarks(model, list).decorative(), list), inColumn(nullptr, hint.expandX()))
          .visible(hasSlides);
  return scrollView(column({.padding = {0, 0, 0, bottomRoom}, .align = Align::fill}, slides,
                           inColumn(nullptr, empty.expandX()).visible([hasSlides] { return !hasSlides(); }),
                           spacer()))
      .reveals([&model] { return model.focusedSlide() ? slideId(*model.focusedSlide()) : QString(); }, true)
      .id("passage-editor");
}

}  // namespace qlm
