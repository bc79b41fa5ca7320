/*
 * Stacks a fixed header, a rule and a body into the frame of an editor page. One gutter value runs
 * through it all: it starts at the side padding, `followingGutter` ties it to the page, and the
 * header and body columns both read it, which keeps their edges in line.
 */
#include "app/editor/page/compact_page.h"

#include "app/editor/page/page_actions.h"
#include "app/editor/page/reading_column.h"
#include "app/kit/controls/graphics.h"
#include "models/editor/page/editor_page_document.h"

namespace qlm {

using namespace ui;

namespace {

namespace Header = EditorPageHeaderMetrics;

constexpr int bodyPadding = 12;
constexpr int bannerInset = 18;

View header(const Value<EditorPageKind>& kind, const CompactPageParts& parts) {
  // As tall as the title's line, so that the icon stays level with the title and not with the
  // lines below.
  const auto kindIcon = row(icon([kind] { return iconName(kind()); }, 12).ink(tokens::textTertiary))
                            .size(Header::iconColumn, Header::titleLine)
                            .role(QAccessible::Graphic)
                            .label([kind] { return label(kind()); })
                            .id("editor-page-kind");
  const auto title = row(parts.title).height(Header::titleLine).ink(tokens::textPrimary).role(QAccessible::Heading);
  return row({.padding = {0, Header::topPadding, 0, Header::bottomPadding}, .align = Align::start}, kindIcon,
             column({.spacing = Header::lineGap, .align = Align::fill}, title, parts.lines).expandX())
      .hugY()
      .id("editor-page-header");
}

}  // namespace

View compactEditorPage(Value<EditorPageKind> kind, const CompactPageParts& parts) {
  const State<int> gutter(EditorPageMetrics::sidePadding);
  // `bodyWithGutter` wins when both are given. It receives the live gutter, not a number, so that
  // its drawing in the margins can follow a resize.
  const View body = parts.bodyWithGutter ? readingColumn(parts.bodyWithGutter(gutter.published()), gutter, gutter)
                                         : readingColumn(parts.body, gutter);
  const View page = column({.align = Align::fill}, readingColumn(header(kind, parts), gutter),
                           divider(tokens::borderIdle).decorative(), body.margin({0, bodyPadding}).expandY());
  return followingGutter(page, gutter).expand().id("editor-page");
}

View compactDocumentPage(EditorPageDocument& document, const CompactPageParts& parts) {
  // The banner lies over the page and takes no room from it, so the body stays put when a save
  // fails.
  return overlay(compactEditorPage(document.pageKind(), parts),
                 saveFailureBanner(document)
                     .at(Qt::AlignHCenter | Qt::AlignBottom)
                     .margin({bannerInset, 0, bannerInset, bannerInset}));
}

}  // namespace qlm
