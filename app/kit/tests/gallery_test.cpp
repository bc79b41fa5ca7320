// Every control on one page. Run with $QLM_SCREENSHOTS set to a folder to look at them.
#include <gtest/gtest.h>

#include <QMenuBar>

#include "app/kit/inspector/colour_picker.h"
#include "app/kit/inspector/inspector.h"
#include "app/kit/kit.h"
#include "models/show/colour_text.h"
#include "tests/support/ui/driver.h"

namespace qlm::ui {
namespace {

// Takes any number of views after the title and stacks them in one card beneath it, so a new
// control joins a section as one more argument.
View section(const QString& title, const StackContent auto&... content) {
  return drawerCard(
             text(title.toUpper(), tokens::textTag, tokens::textTertiary, Weight::semibold).tracking(0.6),
             content...)
      .expandX();
}

View buttons() {
  // Shows one look as it is, with an icon, selected and disabled. The first button's id is the
  // name in lower case, for example "standard", so names must differ from one another and from
  // other ids on the page.
  const auto inEveryState = [](const QString& name, const ButtonLook& look) {
    return row({.spacing = 8}, button(name).look(look).id(name.toLower()),
               button("Icon").look(look).icon("add"), button("On").look(look).selected(true),
               button("Disabled").look(look).enabled(false));
  };
  // Between them the items show a check mark, a second line, a tag, a disabled item, a rule with a
  // submenu, and a destructive item. The gallery test hovers "more" to get the submenu into its
  // picture.
  const auto choices = [] {
    return MenuItems{{.title = "Audience", .line = "What the room sees", .isChecked = true},
                     {.title = "Stage", .id = "stage", .line = "For the band and speaker", .tag = "New"},
                     {.title = "Stream", .isEnabled = false, .tag = "In use"},
                     {.title = "More",
                      .id = "more",
                      .ruleAbove = true,
                      .submenu = {{.title = "Duplicate", .shortcut = "Ctrl+D"}}},
                     {.title = "Remove screen", .isDestructive = true}};
  };
  return section(
      "Buttons", inEveryState("Standard", looks::standard), inEveryState("Primary", looks::primary),
      inEveryState("Prominent", looks::prominent), inEveryState("Destructive", looks::destructive),
      inEveryState("Subtle", looks::subtle), inEveryState("Chip", looks::chip),
      inEveryState("Link", looks::link),
      row({.spacing = 8}, menuPicker("Audience", choices).id("picker").width(140), iconButton("more", "More"),
          overlayCloseButton("Close", "close", {}), keycap("Ctrl+K"), keycap("B"),
          badge("LIVE", {.fill = tokens::accentRed}), dot(tokens::accentGreen), songCautionDot(), spinner()));
}

View choices() {
  // Accepts any arguments, so it serves toggles, sliders and segments alike. Since it stores
  // nothing, the controls keep the fixed values given here.
  const auto ignore = [](auto...) {};
  return section(
      "Choices",
      row({.spacing = 12}, toggle(true, ignore), toggle(false, ignore), toggle(true, ignore).enabled(false),
          checkbox("Loop", true, ignore), checkbox("Mute", false, ignore), radioButton("Fit", true, ignore)),
      slider(0.35, ignore), progressBar(0.6),
      segmented(std::vector<Segment>{{"Songs"}, {"Scripture"}, {"Media"}, {"Shows"}}, 0, ignore,
                {.size = SegmentedSize::large}),
      segmented(std::vector<Segment>{{"KJV"}, {"WEB"}, {.label = "ASV", .note = "Not installed"}}, 1, ignore,
                {.trailing = "+3"}),
      row({.spacing = 8}, iconSegments(IconSegments::aligns(), pb::ALIGN_CENTRE, ignore),
          iconSegments(IconSegments::valigns(), pb::VALIGN_TOP, ignore),
          iconToggles(
              IconSegments::toggles(), "style", [](const IconToggle& toggle) { return toggle.italicCaption; },
              ignore),
          customSwatch(22, true), colourWheel(22), swatch(tokens::accentAmber, 22)));
}

// Two samples are too long on purpose: the paragraph is held to two lines by wrap(2), and the runs
// end in a tail that has to be cut.
View typeAndIcons() {
  return section("Type and icons",
                 row({.spacing = 8, .align = Align::baseline}, text("Amazing Grace").font(20, Weight::bold),
                     text("semibold").font(15, Weight::semibold), text("medium").font(13, Weight::medium),
                     text("11:18").tabular(), text("mono").mono(), text("serif").serif().italic()),
                 text("Through many dangers, toils and snares I have already come; ’tis grace hath brought "
                      "me safe thus far, and grace "
                      "will lead me home. The Lord has promised good to me.",
                      12, tokens::textTertiary)
                     .wrap(2),
                 richText(TextRuns{{"Counts down to "},
                                   {"10:30 AM today", white(), Weight::bold},
                                   {" and then a tail that is far too long to fit this line"}}),
                 flow({.spacing = 9}, each(iconNames(), [](const QString& name) { return icon(name, 14); })));
}

View lists() {
  // The titles double as the items' keys in describe, so each must be different.
  const std::vector<QString> songs{
      "Amazing Grace",    "Be Thou My Vision", "Come, Thou Fount of Every Blessing",
      "Holy, Holy, Holy", "It Is Well",        "Rock of Ages"};
  const auto describe = [](const QString& title) {
    // Selects "Be Thou My Vision", the one title that begins so, to show a selected row and tile
    // without a click.
    return ItemInfo{.key = title, .label = title, .isSelected = title.startsWith("Be")};
  };
  // Each take cuts a strip off what is left of the line, so the order of the calls decides the
  // layout. The button's strip is taken just while the row is hovered; otherwise that room stays
  // with what follows.
  const auto paintRow = [](ItemPainter& row, const QString& title) {
    row.ground(row.rect);
    Slices line{row.rect - Insets(8, 5)};
    row.icon(line.takeLeft(18, 8), "song", tokens::libraryText3);
    if (row.isHovered)
      row.button(aligned(line.takeRight(24, 6), {24, 24}), {.label = "Add", .press = [] {}, .icon = "add"});
    row.badge(line, "G");
    row.name(line.takeTop(18), title, {.font = {13, Weight::medium}});
    row.text(line.rest, "Public domain · 4 verses", {{11}, tokens::libraryText3});
  };
  const auto paintTile = [](ItemPainter& tile, const QString& title) {
    Slices parts{tile.rect};
    // The title takes the 20 that the grid below sets as rowHeight, which leaves the picture the
    // 16:9 part of the cell.
    tile.text(parts.takeBottom(20), title, {.font = {11}});
    // Drawn before the selection's border, which would otherwise lie hidden under the picture.
    drawAudioPlaceholder(tile.painter, parts.rest, "3:42", 6);
    if (tile.isSelected)
      tile.surface(parts.rest, {.border = tokens::accentBlue, .radius = 6, .borderWidth = 2});
  };
  // Six rows of 44 with five gaps of 2 need 274, more than the 200 given, so the list shows itself
  // scrolled. The grid instead grows to fit its tiles.
  return section("Lists", searchBox("grace", {}).id("search"),
                 rowList<QString>({.rowHeight = 44, .spacing = 2}, songs, describe, paintRow).height(200),
                 tileGrid<QString>({.rowHeight = 20, .spacing = 8, .minCellWidth = 110, .aspect = 16 / 9.0},
                                   songs, describe, paintTile)
                     .fitsContent());
}

// Stands in for a document behind the inspector: it accepts each change and keeps none. Its
// members are handed *this while it is being built, so a copy or a moved Design would hold models
// that still point at the old one.
struct Design : DesignSink {
  bool add(const QString&, const DesignValue&) override { return true; }
  bool clear(const QString&) override { return true; }

  InspectorSectionViewModel shadow{"Shadow", DesignGroups::shadow(), *this};
  InspectorSectionViewModel outline{"Outline", DesignGroups::outline(), *this};
  OverrideViewModel inherited{"blur", *this};
  OverrideViewModel overridden{"colour", *this};
  NumberFieldModel blur{{.label = "Blur", .unit = "px"}, 15, false, {}};
  ColourRowViewModel colour{"Shadow", true, "shadow", [](auto&&...) { return true; }};
};

// Sets the models before building the views: the shadow section is on, and one of the two rows is
// overridden while the other stays inherited, so that both states can be compared.
View fields(Design& design) {
  design.shadow.show(true);
  design.overridden.show(DesignValueSource::set);
  design.colour.show(*rgbaFromHex("#2563EBCC"), false);
  return section("Fields",
                 row({.spacing = 8}, textField("Sunday morning"), textField("").placeholder("Song title"),
                     textField("Disabled").enabled(false)),
                 textArea("A note for the stage that is long enough to wrap onto a second line, so that the "
                          "field has to grow."),
                 column({.align = Align::fill},
                        inspectorSection(design.shadow, "shadow",
                                         [&] {
                                           // May run again after fields() has returned. What it
                                           // captures is the caller's Design, not a local, so that
                                           // object has to outlive the views.
                                           return column({.spacing = 6},
                                                         designRow(design.inherited, "blur-row",
                                                                   numberField(design.blur, "blur")),
                                                         designRow(design.overridden, "colour-row",
                                                                   colourRow(design.colour, "colour")));
                                         }),
                        inspectorSection(design.outline, "outline", {}))
                     .fill(tokens::surfacePaneEditor));
}

// The checks for overflow and for a layout at rest come first, before clicks and hovers change the
// page. The pictures follow, each step leaving the popup of the step before.
TEST(Gallery, EveryControlFitsThePage) {
  // Declared before the driver and so destroyed after it: the views in the window refer to its
  // models to the end.
  Design design;
  int layouts = 0;
  qlm_test::UiDriver ui;
  const auto pile = [](auto... sections) { return column({.spacing = 14}, sections...); };
  auto* window = ui.show(row({.spacing = 14, .padding = 14, .align = Align::start},
                             pile(buttons(), choices()), pile(typeAndIcons(), fields(design)), pile(lists())),
                         // Tall enough for the icon table to grow by a few lines.
                         {1340, 720});
  for (const auto* widget : window->findChildren<QWidget*>()) {
    // Looks at visible kit elements alone; Qt's own helpers and hidden widgets pass, as do those
    // of no size. A widget's geometry is in its parent's coordinates, which is why it is held
    // against the parent's rect().
    const bool isPlaced = widget->isVisible() && dynamic_cast<const Element*>(widget);
    EXPECT_TRUE(!isPlaced || widget->parentWidget()->rect().contains(widget->geometry()) ||
                widget->size().isEmpty())
        << utf8(widget->objectName()) << " of " << typeid(*widget).name() << " overflows";
  }
  // Counts from here on, after the window was shown. A pair of views that keep changing each
  // other's size would go on posting layout requests, and the count would not stay at 0.
  onEvent(window, [&](const QEvent& event) {
    layouts += event.type() == QEvent::LayoutRequest ? 1 : 0;
    return false;
  });
  ui.settle();
  EXPECT_EQ(layouts, 0) << "the layout never comes to rest";
  // The same words stand in the type samples, the rows and the tiles, so the label alone would not
  // name one of them. Hovering a row also brings out its "Add" button for the picture.
  ui.click("search").hover(qlm_test::labelled("Amazing Grace", 1)).screenshot("gallery");
  ui.click("picker").hover("more").screenshot("gallery-menu");
  // The menu has to be left before the swatch is clicked, so that the click opens the colour
  // picker.
  ui.press(Qt::Key_Escape).press(Qt::Key_Escape).click("colour-swatch").screenshot("gallery-colour");
  ui.press(Qt::Key_Escape);
  // No answers are passed, since the dialog is here for its looks. Tab moves the focus, so the
  // picture shows a button that has it.
  confirm(window, {.title = "Move “Amazing Grace” to Trash?",
                   .message = "It is in two playlists. You can restore it from the Trash for thirty days.",
                   .confirmTitle = "Move to Trash",
                   .isDestructive = true});
  ui.press(Qt::Key_Tab).screenshot("gallery-dialog");
}

// These widgets are drawn by Qt and not by the kit, so their colours have to come from the
// application's style and palette.
TEST(Gallery, QtsOwnMenusTooltipsAndDialogsAreDark) {
  qlm_test::UiDriver ui;
  auto* bar = new QMenuBar;
  auto* menu = bar->addMenu("&File");
  bar->addMenu("&Edit");
  menu->addAction("New Playlist", QKeySequence("Ctrl+Alt+N"));
  menu->addSeparator();
  menu->addAction("Unavailable")->setEnabled(false);
  menu->addMenu("Open Recent");
  auto* window = ui.show(
      column({.align = Align::fill}, bar, button("Help").id("help").help("Close (Esc)").margin({220, 20})),
      {700, 200});
  // Scaling smoothly to a single pixel averages the whole picture, so light letters on a dark
  // ground hardly count. Lightness runs from 0 to 255; a mostly white menu would come out far
  // above 90.
  const auto isDark = [](const QImage& picture) {
    return picture.scaled(1, 1, {}, Qt::SmoothTransformation).pixelColor(0, 0).lightness() < 90;
  };

  // Sent by hand, because Qt itself asks for a tooltip only after the pointer has rested a while.
  // The label it then shows carries Qt's own object name, "qtooltip_label".
  QHelpEvent ask(QEvent::ToolTip, {}, ui.widget("help")->mapToGlobal(QPoint()));
  QCoreApplication::sendEvent(ui.widget("help"), &ask);
  EXPECT_TRUE(isDark(ui.widget("qtooltip_label")->grab().toImage()));
  ui.click(qlm_test::labelled("File"));
  EXPECT_TRUE(isDark(ui.screenshot("gallery-main-menu")));
  // An open menu is a popup that takes the mouse and the keys, so it goes before the file chooser
  // comes.
  menu->close();
  chooseFile(window, {.title = "Open"}, {});
  ui.activate(ui.widget("file-chooser"));
  EXPECT_TRUE(isDark(ui.screenshot("gallery-file-chooser")));
}

}  // namespace
}  // namespace qlm::ui
