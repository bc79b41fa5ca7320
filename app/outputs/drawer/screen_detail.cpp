/*
 * Builds the detail of one output: a title made of its job and screen, each a menu, then the big
 * picture and the settings card. The parts read a published copy of the output's row, which an
 * effect refreshes from the model, while changes go to the model by the output's id. So an edit
 * travels through the model and comes back by way of the copy. The copy is shared and kept by the
 * view, because the parts hold references into it.
 */
#include "app/kit/kit.h"
#include "app/outputs/drawer/drawer_parts.h"
#include "models/assistant/ui_elements.h"

namespace qlm {
using namespace ui;
namespace {

using Output = Published<OutputRow>;

// Used twice, as the padding beside the content and in the sum for the picture's width; the two
// must agree for the height to fit.
constexpr int sideInset = 18;

// Title and ink are passed as values that can be closures, so one picker can follow its output
// without being built again.
Button titlePicker(Value<QString> title, Value<QColor> ink) {
  return pressable(row({.spacing = 4, .padding = {6, 2}}, text(std::move(title), tokens::textDetailTitle, std::move(ink), Weight::bold),
                       icon("caret-open", 11).ink(DrawerStyle::tertiary)))
      .radius(tokens::radiusControl)
      .pressFill(DrawerStyle::rowHover);
}

Text titleWord(Value<QString> word) {
  return text(std::move(word), tokens::textDetailTitle, DrawerStyle::tertiary, Weight::medium).padding({0, 2});
}

View jobPicker(OutputSettingsModel& model, const Output& output) {
  const auto job = [&] { return kindLabel(output->kind); };
  // The id is copied, so the choice reaches the output for which the picker was built, even after
  // the row has changed.
  const auto setKind = [&model, id = output->id](pb::OutputKind kind) { model.setKind(id, kind); };
  return titlePicker(job, DrawerStyle::primary)
      .id("output-kind")
      .label([job] { return "Job, " + job(); })
      .menu([&output, setKind] { return jobItems("output-kind-", output->kind, setKind); });
}

MenuItems screenItems(OutputSettingsModel& model, const OutputRow& output) {
  MenuItems items;
  // Identifiers count up from 0 in the order of the model's screens, as the size is read before
  // the item is added. The check mark goes by the word shown, since the output's row gives its
  // screen by name.
  for (const pb::ScreenIdentity& screen : model.screens()) {
    const QString title = screenWord(screenLabel(screen));
    items.push_back({.title = title,
                     .run = [&model, id = output.id, screen] { model.configure(id, {.screen = screen}); },
                     .id = qformat("output-screen-{}", items.size()),
                     .isChecked = title == screenWord(output.screenName)});
  }
  return items;
}

View screenPicker(OutputSettingsModel& model, const Output& output) {
  // Link colour asks for a choice: it needs both an empty screen name and a job whose title has a
  // joining word. An output without that word keeps the normal ink although it names no screen.
  const auto ink = [&] {
    const bool needsChoice = output->screenName.isEmpty() && ScreensPanel::titleJoin(output());
    return needsChoice ? DrawerStyle::link : DrawerStyle::primary;
  };
  return titlePicker([&] { return ScreensPanel::displayTitle(output()); }, ink)
      .id(QlmUiElement::outputScreen)
      .label([&] { return "Shows on, " + ScreensPanel::displayTitle(output()); })
      .help("Choose where this shows. For no screen, choose the Stream or Preview job")
      .menu([&] { return screenItems(model, output()); });
}

View noScreenReported(const Output& output) {
  return titleWord([&] { return ScreensPanel::displayTitle(output()); })
      .id("output-screen-none-reported")
      .help(worded("No screen has been reported yet. Quillmere learns which screens are plugged in when it first shows "
                   "something on one, so turn on “Also use this Mac’s screen”"));
}

View moreMenu(OutputSettingsModel& model, std::uint64_t output) {
  // Takes the output's id and not its row, so the action needs nothing from the view when it runs.
  const auto items = [&model, output] {
    return MenuItems{{.title = ScreensPanel::removeTitle,
                      .run = [&model, output] { model.removeOutput(output); },
                      .id = "output-remove",
                      .line = ScreensPanel::removeLine,
                      .help = "Stops showing straight away. This can’t be undone."}};
  };
  return iconButton("more", "More for this screen", {}, 28).id("output-more").menu(items, DropdownAlignment::trailing);
}

View titleLine(OutputSettingsModel& model, const Output& output) {
  const auto join = [&] { return ScreensPanel::titleJoin(output()); };
  // With no screens known there would be nothing to pick, so plain words with a help text stand in
  // for the picker. They change places by themselves once the model's list is no longer empty. The
  // joining word is hidden for titles that have none.
  const auto words =
      flow({.spacing = 4, .lineSpacing = 2}, jobPicker(model, output),
           titleWord([join] { return join().value_or(""); }).visible([join] { return join().has_value(); }),
           when([&] { return model.screens->empty(); }, [&] { return noScreenReported(output); },
                [&] { return screenPicker(model, output); }));
  return row({.spacing = 8, .align = Align::start},
             words.expandX().id("output-detail-name").label([&] { return ScreensPanel::pairName(output()); }),
             moreMenu(model, output->id));
}

View pictureNotice(const Output& output) {
  // Asked for twice, for the words and for the visibility. The empty fallback covers the case in
  // which the words are read while there is no notice.
  const auto notice = [&] { return ScreensPanel::pictureNotice(output()); };
  return text([notice] { return notice().value_or(""); }, tokens::textSection,
              [&] { return healthInk(health(output()), DrawerStyle::primary); }, Weight::semibold)
      .wrap()
      .centered()
      .id("output-picture-notice")
      .padding({12, 6})
      .margin(12)
      .radius(tokens::radiusControl)
      .fill([&] { return ScreensPanel::pictureIsDead(output()) ? transparent : DrawerStyle::pictureNotice; })
      .visible([notice] { return notice().has_value(); });
}

View screenBigPicture(OutputSettingsModel& model, const Output& output, const Published<QSize>& room) {
  // A dead picture is replaced by an empty image, so that the last frame isn't taken for a live
  // one. The notice then lies on plain black and needs no fill of its own.
  const auto shown = [&] { return ScreensPanel::pictureIsDead(output()) ? QImage() : cardContent(model, output()).picture(); };
  const auto frame = overlay(picture(shown, Fit::contain).expand().radius(tokens::radiusCard).fill(black()).border(DrawerStyle::divider),
                             pictureNotice(output));
  // Claims frames at the width in device pixels: a frame 600 wide on a display with a ratio of 2
  // asks for 1200. Hiding releases the claim, so claim and release go by the same copied id.
  const auto claim = [&frames = model.liveFrames, frame, id = output->id](bool isShown) {
    if (!isShown) return frames.releaseDetailFrame(id);
    frames.claimDetailFrame(id, frame->width() * frame->devicePixelRatioF());
  };
  // The height follows from the room less both side insets: 500 wide leaves 464, and anything
  // under 36 counts as 0 and not as negative. A resize claims again because the width has changed,
  // but passes on the real visibility, so a hidden frame releases its claim instead.
  return frame.id("output-big-picture")
      .height([&] { return ScreensPanel::pictureHeight(std::max(room->width() - 2 * sideInset, 0), room->height()); })
      .hugY()
      .onShown(claim)
      .onResize([claim, frame](QSize) { claim(frame->isVisible()); });
}

}  // namespace

View screenDetailView(OutputSettingsModel& model, std::uint64_t id, Published<bool>& layersOpen) {
  // Keeps its last value once the output is removed, until this view has gone too.
  const auto output = std::make_shared<Output>(OutputRow{.id = id});
  // Copies the row only if the model still has it. For a removed output nothing is written, and
  // the parts go on reading the values they had.
  const auto follow = [&model, output, id] {
    if (const OutputRow* row = findOutput(model.rows(), id)) *output = *row;
  };
  // Has to run before the parts are built: until then the copy holds nothing but the id, and some
  // of them read it while they are being made.
  follow();
  const auto card = [&](const Published<QSize>& room) {
    const auto scroller = scrollView(column({.padding = {sideInset, 14, sideInset, 18}, .align = Align::fill},
                                            titleLine(model, *output), gap(10), screenBigPicture(model, *output, room),
                                            gap(12), screenSettingsCard(model, *output, layersOpen)));
    // The scroller is named as the owner of this subscription, because layersOpen belongs to the
    // caller and is shared by the details of different outputs.
    layersOpen.onChange(scroller.get(), [scroller](bool isOpen) {
      // Opening makes the card taller, so the foot of the layers may land below the visible part.
      // It is revealed later and not at once, as the new layout has to exist first.
      if (isOpen) scroller->revealLater(layersFoot);
    });
    return scroller;
  };
  // The effect runs follow again when the rows it read change, which keeps the copy current. The
  // view also has to keep the copy, since the parts were given plain references to it.
  return measured(card).effect(follow).keep(output);
}

}  // namespace qlm
