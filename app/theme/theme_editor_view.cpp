/*
 * Builds the theme editor page and routes its keys. The host lays out the themes list, the canvas
 * column and a settings panel; the column and panel follow the model, switching when a theme opens
 * or closes or a role is selected. Widgets read their values through functions and write back by
 * calling the model, so the page keeps little state of its own. The exception is `barTier`, which
 * the host derives from its width and the bar reads to choose its form. Keys for nudging work
 * while the host itself has the keyboard, so the canvas hands it back on a press.
 */
#include "app/theme/theme_editor_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include "app/kit/kit.h"
#include "app/kit/view/keyboard.h"
#include "app/theme/theme_canvas_view.h"
#include "app/theme/theme_panel_view.h"
#include "app/theme/themes_list_view.h"
#include "models/theme/theme_editor_model.h"
#include "platform/main_queue.h"

namespace qlm {
namespace {

using namespace ui;

// The two texts are read inside `words` each time it is evaluated, so the banner follows the
// model. `leading` and `trailing` may be null when a banner has nothing on that side.
View banner(Value<QString> lead, Value<QString> rest, qreal size, QColor fill, QColor edge, QWidget* leading,
            QWidget* trailing) {
  const auto words = [lead, rest] {
    return TextRuns{{.text = lead(), .ink = tokens::pageText1, .weight = Weight::bold},
                    {.text = " " + rest(), .ink = tokens::pageText2}};
  };
  return row({.spacing = 8, .padding = {12, 8}}, leading, richText(words).font(size).wrap().expandX(), trailing)
      .radius(8)
      .fill(fill)
      .border(edge)
      .margin({18, 12, 18, 0});
}

View nameField(ThemeEditorModel& model) {
  auto field = textField([&model] { return model.name(); })
      .placeholder(ThemeEditorModel::namePlaceholder)
      .help("The theme's name. Return renames it.")
      .font(tokens::textName, Weight::semibold)
      .bare()
      .readOnly([&model] { return model.isReadOnly(); })
      .onCommit([&model](const QString& typed) {
        // The id goes with the name, so the rename is addressed to a particular theme. With
        // nothing open, the typed text is not sent.
        if (const auto id = model.openID()) model.commitName(typed, *id);
      })
      .expandX()
      .id("theme-editor-name");
  // Rename in the themes list puts the keyboard here.
  QPointer<QWidget> widget(field.get());
  return field.effect([&model, widget] {
    if (!model.list.renamePending() || !widget) return;
    // The focus moves in a later turn, and the request is consumed there, so the effect does not
    // alter the value it has just read. The field is checked once more because it may have gone in
    // between.
    postToMain(widget, [&model, widget] {
      model.list.consumeRename();
      if (widget) focusWhenShown(widget);
    });
  });
}

// Gives the same choice in three forms by the room there is: a menu, bare segments, or segments
// with a caption. All three carry one id, so the control is found in the same way at any width.
View sampleControl(ThemeEditorModel& model, BarTier tier) {
  const auto offered = model.samples();
  // A single sample leaves nothing to choose, so an empty view takes the control's place. A stage
  // theme comes out this way.
  if (offered.size() < 2) return {};
  if (tier == BarTier::menu) {
    return menuPicker([&model] { return ThemeSamples::label(model.sampleKind()); },
                      [&model] {
                        MenuItems items;
                        for (const ThemeSampleKind kind : model.samples()) {
                          items.push_back({.title = ThemeSamples::label(kind),
                                           .run = [&model, kind] { model.selectSample(kind); },
                                           .isChecked = kind == model.sampleKind()});
                        }
                        return items;
                      })
        .rigid()
        .id("theme-editor-sample");
  }
  std::vector<Choice<ThemeSampleKind>> choices;
  for (const ThemeSampleKind kind : offered) choices.push_back({kind, ThemeSamples::label(kind)});
  auto segments = segmented<ThemeSampleKind>(choices, [&model] { return model.sampleKind(); },
                                             [&model](ThemeSampleKind kind) { model.selectSample(kind); })
                      .rigid()
                      .id("theme-editor-sample");
  if (tier == BarTier::compact) return segments;
  return row({.spacing = 8},
             text(ThemeEditorModel::sampleCaption, tokens::textBody, tokens::pageText2).rigid().id("theme-editor-caption"),
             segments);
}

View bar(ThemeEditorModel& model, const Published<BarTier>& tier, const std::function<void()>& close) {
  // Only the sample control is rebuilt when the tier or the samples change. The name field stays
  // outside, so resizing the window does not replace it while someone is typing.
  auto samples = rebuild([&model, &tier] { return sampleControl(model, tier()); });
  return column({.align = Align::fill},
                row({.spacing = 12, .padding = {18, 10}},
                    column({.spacing = 2, .align = Align::fill}, nameField(model),
                           text([&model] { return model.kindText(); }, tokens::textBody, tokens::pageText3).id("theme-editor-kind"))
                        .minWidth(80)
                        .expandX(),
                    samples,
                    row({.spacing = 6}, text(ThemeEditorModel::guidesCaption, tokens::textBody, tokens::pageText2),
                        toggle([&model] { return model.guidesVisible(); }, [&model](bool on) { model.setGuidesVisible(on); })
                            .id("theme-editor-guides")),
                    overlayCloseButton("Close theme editor (Esc)", "theme-editor-close", close)),
                divider(tokens::borderSubtle))
      .id("theme-editor-bar");
}

// The two banners exclude each other: the second is shown only for a theme that can be changed.
View banners(ThemeEditorModel& model) {
  return column(
      {.align = Align::fill},
      when([&model] { return model.isReadOnly(); },
           [&model] {
             return banner([&model] { return ThemeEditorModel::builtInBanner(model.name()).lead; },
                           [&model] { return ThemeEditorModel::builtInBanner(model.name()).rest; }, tokens::textBody,
                           tokens::surfaceCard, tokens::borderSubtle, nullptr,
                           button(ThemesListModel::duplicateTitle, [&model] { model.duplicate(); }).id("theme-editor-duplicate"))
                 .id("theme-editor-built-in");
           })
          .transition(),
      when([&model] { return !model.isReadOnly() && model.nextTakeWords().has_value(); },
           [&model] {
             // The words can become empty before the banner has finished going away, so the
             // default stands in rather than reading an empty optional.
             return banner([&model] { return model.nextTakeWords().value_or(BannerWords()).lead; },
                           [&model] { return model.nextTakeWords().value_or(BannerWords()).rest; }, tokens::textBody,
                           tokens::stateLiveFill, tokens::stateLiveEdge, dot(tokens::accentRed, 7), nullptr)
                 .id("theme-editor-next-take");
           })
          .transition());
}

View strip(ThemeEditorModel& model) {
  // Tiles have a 16:9 shape in whole pixels: a width of 160 would give a height of 90. Themes of
  // another shape are fitted inside by `Fit::contain`.
  const int height = ThemeEditorModel::stripThumbWidth * 9 / 16;
  auto thumbnails = rebuild([&model, height] {
    std::vector<View> tiles;
    for (const ThemeStripSlide& slide : model.stripSlides()) {
      // Copied because the callbacks below outlive the loop and its `slide` reference.
      const int index = slide.index;
      tiles.push_back(pressable(picture(slide.picture, Fit::contain).size(ThemeEditorModel::stripThumbWidth, height),
                                [&model, index] { model.selectSlide(index); })
                          .look(looks::plain)
                          .radius(4)
                          .border([&model, index] { return model.selectedSlide() == index ? tokens::accentBlue : tokens::borderSubtle; })
                          .selected([&model, index] { return model.selectedSlide() == index; })
                          .id(qformat("theme-editor-strip-{}", index)));
    }
    return View(row({.spacing = 8}, tiles));
  });
  return column({.spacing = 6, .padding = {18, 8, 18, 12}, .align = Align::fill},
                row({.spacing = 8}, text([&model] { return model.stripTitle(); }, tokens::textBody, tokens::pageText2).id("theme-editor-strip-title"),
                    spacer(), text([&model] { return model.stripNote(); }, tokens::textBody, tokens::pageText3).id("theme-editor-strip-note")),
                scrollRow(thumbnails).height(height + 18))
      .id("theme-editor-strip");
}

View canvasColumn(ThemeEditorModel& model, ThemeEditorHost* host, const std::function<void()>& close) {
  // The canvas keeps this callback, so it holds the host weakly and does nothing once the host is
  // gone.
  const auto takeFocus = [weak = QPointer(host)] {
    if (weak) weak->setFocus(Qt::OtherFocusReason);
  };
  return column({.align = Align::fill},
                when([&model] { return model.isOpen(); },
                     [&model, close, takeFocus, host] {
                       // The bar keeps a reference to the host's `barTier`, not a copy, so the
                       // host has to live as long as the bar. The canvas gets the space that the
                       // bar, banners and strip leave over.
                       return column({.align = Align::fill}, bar(model, host->barTier, close), banners(model),
                                     box(themeCanvasView(model, takeFocus)).expand(), strip(model))
                           .expand();
                     },
                     [close] {
                       return column({.align = Align::fill},
                                     row({.padding = {18, 10}}, spacer(),
                                         overlayCloseButton("Close theme editor (Esc)", "theme-editor-close", close)),
                                     centered(text(ThemeEditorModel::nothingOpen, tokens::textBody, tokens::pageText2)
                                                  .id("theme-editor-nothing"))
                                         .expand())
                           .expand();
                     })
                    .expand())
      .expand()
      .fill(tokens::surfacePaneCanvas)
      .id("theme-editor-canvas-column");
}

bool isPlainArrow(int key) { return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down; }

}  // namespace

// The page is built once, and the parts that depend on the model switch themselves afterwards.
// `saved` and `thumbnails` are only passed on to the theme panel.
ThemeEditorHost::ThemeEditorHost(ThemeEditorModel& model, SavedTransitionsModel* saved, MediaThumbnailLoader* thumbnails) : model_(model) {
  setObjectName("theme-editor-host");
  // The host must be able to hold the keyboard itself, since `nudgeKey` requires the focus to be
  // on it and not on a child.
  setFocusPolicy(Qt::StrongFocus);
  const auto close = [this] {
    // `onClose` is looked up at the moment of closing, so the owner may set it after construction
    // or leave it empty.
    if (onClose) onClose();
  };
  list_ = themesListView(model.list, [&model] { return model.liveThemes(); });
  QWidget* page = row({.align = Align::fill}, list_, canvasColumn(model, this, close),
                      when([&model] { return model.isOpen(); },
                           [&model, saved, thumbnails] {
                             // The switch depends on whether some role is selected, not on which
                             // one: going from one role to another keeps the same role panel.
                             return switchOn([&model] { return model.selectedRole().has_value(); },
                                             [&model, saved, thumbnails](bool role) {
                                               return role ? themeRolePanelView(model)
                                                           : themePanelView(model, saved, thumbnails);
                                             })
                                 .transition();
                           }))
                      .expand()
                      .id("theme-editor")
                      .showsDocument([&model] {
                        return model.theme() ? ShownDocument{pb::DocumentRef::kTheme, model.theme()->id()}
                                             : ShownDocument{};
                      });
  // The list starts hidden, and the first `resizeEvent` decides whether the width has room for it.
  list_->hide();
  page->setParent(this);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(page);
}

void ThemeEditorHost::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool listShown = width() >= themesListShownFrom;
  list_->setVisible(listShown);
  // What is left for the canvas column after the list, if shown, and the panel. A column of 700
  // gets the full bar, 600 the compact one and 500 the menu. The panel's width is taken off even
  // when no theme is open, so opening one does not change the tier.
  const int column = width() - (listShown ? themesListWidth : 0) - themePanelWidth;
  barTier = column >= 640 ? BarTier::full : column >= 540 ? BarTier::compact : BarTier::menu;
}

// Each call undoes one layer: typing in a field, then the selected role, then the page itself
// through `onCancel`.
void ThemeEditorHost::escape() {
  QWidget* focused = QApplication::focusWidget();
  // Checks that the focus is on a text field inside this page; a field elsewhere in the
  // application is left alone.
  if (focused && focused != this && isAncestorOf(focused) && textHasKeyboard()) {
    // The field drops what was typed, and the keyboard comes back here.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key is sent straight to the field, which puts back its old text. This comes before the
    // focus moves, so the typed text is already dropped when the field loses the keyboard.
    QApplication::sendEvent(focused, &press);
    setFocus(Qt::OtherFocusReason);
    return;
  }
  // A true result means that a role was let go, and this Escape is used up.
  if (model_.deselect()) return;
  if (onCancel) onCancel();
}

bool ThemeEditorHost::nudgeKey(int key, Qt::KeyboardModifiers modifiers) {
  // With the keyboard in a child such as the name field, the arrows belong to that child and must
  // not move the frame.
  if (!hasFocus() || !isPlainArrow(key)) return false;
  if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const int dx = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
  // y grows downwards, so Up is -1. Shift is passed on for the longer step and does not count as a
  // modifier that rules the nudge out.
  const int dy = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
  model_.nudge(dx, dy, modifiers.testFlag(Qt::ShiftModifier));
  return true;
}

void ThemeEditorHost::keyPressEvent(QKeyEvent* event) {
  // Keeps just these four flags, so that others, such as the keypad's, cannot spoil the exact
  // comparisons below. Being exact, they tell undo from redo by Shift alone.
  const auto modifiers = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  // The theme's history, never the playlist's, while the editor is up.
  if (event->key() == Qt::Key_Z && modifiers == Qt::ControlModifier) {
    model_.undo();
    return;
  }
  if (event->key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
    model_.redo();
    return;
  }
  // Keys not used here go to the base class, which leaves them unaccepted so that they can travel
  // on to the parent.
  if (nudgeKey(event->key(), event->modifiers())) return;
  QWidget::keyPressEvent(event);
}

void ThemeEditorHost::keyReleaseEvent(QKeyEvent* event) {
  // X11 sends a release before each repeated press: only a real release ends the run.
  if (!event->isAutoRepeat()) model_.endNudgeRun();
  QWidget::keyReleaseEvent(event);
}

}  // namespace qlm
