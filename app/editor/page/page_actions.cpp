/*
 * Builds the controls that act on a page's document and the banner that reports a failed save. The
 * controls are built anew when the page's subject changes; in between, they ask the document and
 * the model for their state through functions. Menu picks go back to `EditorPageModel::perform`,
 * while the add button and the banner's retry call the document directly.
 */
#include "app/editor/page/page_actions.h"

#include "app/editor/page/editor_page_model.h"
#include "app/kit/kit.h"
#include "models/assistant/ui_elements.h"

namespace qlm {

using namespace ui;

namespace {

// Songs and shows have identifiers of their own; any other kind gets the passage's.
QString trashIdOf(EditorPageKind kind) {
  if (kind == EditorPageKind::song) return QlmUiElement::librarySongTrash;
  return kind == EditorPageKind::show ? "library-trash-show" : "library-trash-passage";
}

View bannerView(EditorPageDocument& document) {
  constexpr qreal size = 12;
  return row({.spacing = 8, .padding = {12, 8}}, icon("caution", size).ink(tokens::accentRedText),
             text([&] { return document.saveBanner->message(); }, size, tokens::textPrimary)
                 .wrap()
                 .id("editor-save-banner-message"),
             button(SaveFailureBanner::retryTitle, [&] { document.retrySave(); })
                 .look(looks::link)
                 .rigid()
                 .id("editor-save-banner-retry"))
      .fill(tokens::surfaceCard)
      .border(tokens::accentRedGlow)
      .radius(tokens::radiusCard)
      .id("editor-save-banner");
}

}  // namespace

View editorPageActions(EditorPageModel& page) {
  return switchOn(page.subject, [&page](const EditorPageModel::Subject& subject) -> View {
    if (!subject) return {};
    EditorPageDocument& document = subject->document();
    // The callbacks below hold mere references into the subject, so the row is given the shared
    // pointer to keep.
    return row({.spacing = 8},
               editorPageAddButton([&] { return document.pageAddState(); },
                                   [&] { document.addToPlaylist(); }),
               editorPageMenuButton([&] { return page.menu(); }, trashIdOf(document.pageKind()),
                                    [&](EditorPageMenuAction action) { page.perform(action); }))
        .keep(subject);
  });
}

View editorPageAddButton(Value<EditorPageAddState> state, Action add) {
  // The two marks lie over each other and trade places by opacity: once `isIn()` is true, "check"
  // goes to 1 and "add" to 0. Neither is removed, so the icon's place keeps its size.
  const auto mark = [state](const QString& name, bool whenIn) {
    return icon(name, 11).opacity(animated([=] { return state().isIn() == whenIn ? 1.0 : 0.0; }));
  };
  const auto title = [state] { return state().title; };
  // A refusal does two things: it disables the button, and its text becomes the help that tells
  // the operator why.
  return pressable(row({.spacing = 5}, overlay(mark("add", false), mark("check", true)).rigid(),
                       text(title).font(tokens::textRowTitle, Weight::medium)),
                   std::move(add))
      .look(looks::standard)
      .height(22)
      .padding({8, 0})
      .visible([state] { return state().kind != EditorPageAddState::Kind::none; })
      .enabled([state] { return !state().refusal; })
      .help([state] { return state().refusal.value_or(""); })
      .label(title)
      .id(QlmUiElement::editorPageAdd);
}

View editorPageMenuButton(std::function<std::vector<EditorPageMenuItem>()> items, const QString& trashId,
                          std::function<void(EditorPageMenuAction)> perform) {
  // The items are asked for inside this function, so the menu shows what can be done when the rows
  // are made, not when the button was built.
  const auto rows = [=] {
    MenuItems menu;
    for (const EditorPageMenuItem& item : items()) {
      // The action is copied into the callback because the vector from `items()` is gone by the
      // time a row is picked.
      menu.push_back({.title = item.title,
                      .run = [perform, action = item.action] { perform(action); },
                      .id = item.action == EditorPageMenuAction::moveToTrash ? trashId : "",
                      .isEnabled = item.isEnabled,
                      .ruleAbove = item.startsGroup,
                      .shortcut = item.chord});
    }
    return menu;
  };
  return iconButton("more", "More")
      .id("editor-page-menu")
      .menu(rows, DropdownAlignment::trailing)
      .visible([items] { return !items().empty(); });
}

View saveFailureBanner(EditorPageDocument& document) {
  // A further failure while the banner shows must not make it rise again.
  const auto appearance = [&] {
    // Zero stands for no banner, so `appearances` must be nonzero while one shows. With a count of
    // 2 the value is 2 until `isShowing` turns false, then 0, which swaps in the empty view.
    return document.saveBanner->isShowing ? document.saveBanner->appearances : 0;
  };
  return switchOn(appearance, [&](int shown) { return shown != 0 ? bannerView(document) : View(); })
      .transition(MotionTransition::rise);
}

}  // namespace qlm
