/*
 * Offers the layouts that suit a slide, applies the picked one and draws a picture for each. The
 * slide's blocks give the layout in force and its candidates; layoutChoices turns them into tiles,
 * and the row title, setLayout and drawLayoutPreviews start from that same list. A change goes out
 * as an edit of the slide's "layout" property. Pictures take a longer path: requests are built
 * from the editor first, then drawn on the work queue or in place, and published to the editor's
 * layoutPreviews.
 */
#include "models/show/editor/show_layouts.h"

#include "models/show/editor/show_editor_model.h"
#include "platform/strings.h"

namespace qlm {
namespace {

using Pictures = std::map<QString, QByteArray>;

// The request is complete before drawing starts, so render reads no editor state while it runs on
// the queue.
struct Tile {
  QString id;
  pb::Request request;
};

// Draws the tiles one by one, and stops as soon as a newer pass is asked for.
Pictures render(CoreClient& core, const std::vector<Tile>& tiles, const Generation::Ticket& ticket) {
  Pictures pictures;
  for (const Tile& tile : tiles) {
    // An overtaken pass returns the pictures it has so far.
    if (!ticket.isCurrent()) break;
    try {
      const pb::Response response = core.call(tile.request);
      if (response.status() == pb::Response::QLM_OK && response.has_render_preview()) {
        const std::string& png = response.render_preview().png();
        // The bytes are copied because the response ends with this turn of the loop.
        pictures.emplace(tile.id, QByteArray(png.data(), qsizetype(png.size())));
      }
    } catch (const CoreError&) {
      // A tile that can't be drawn shows no picture.
    }
  }
  return pictures;
}

}  // namespace

std::optional<ShowLayoutButton> ShowLayouts::layoutButton(int slide) const {
  const auto* blocks = editor_.slideBlocksAt(slide);
  // A resolved layout of Auto means there is none to name, so the slide gets no button;
  // layoutChoices gives no tiles by the same test.
  if (!blocks || blocks->resolved_layout() == pb::LAYOUT_KIND_AUTO) return std::nullopt;
  const QString name = layoutName(blocks->resolved_layout());
  if (blocks->layout_chosen()) return ShowLayoutButton{name, true};
  return ShowLayoutButton{"Auto · " + name, false};
}

std::vector<ShowLayoutChoice> ShowLayouts::layoutChoices(int slide) const {
  const auto* blocks = editor_.slideBlocksAt(slide);
  if (!blocks || blocks->resolved_layout() == pb::LAYOUT_KIND_AUTO) return {};
  const auto resolved = blocks->resolved_layout();
  // Without a layout of its own for Auto, the Auto tile names the layout in force.
  const auto automatic = blocks->auto_layout() != pb::LAYOUT_KIND_AUTO ? blocks->auto_layout() : resolved;
  const bool chosen = blocks->layout_chosen();
  std::vector<ShowLayoutChoice> tiles{
      {autoLayoutId, pb::LAYOUT_KIND_AUTO, "Auto · " + layoutName(automatic), !chosen}};
  // If Auto would pick text left and the candidates are text left and text right, the tiles are
  // Auto and text right. Once the operator chooses text left, it gets a tile too, and that one is
  // current instead of Auto.
  for (const int candidate : blocks->layout_candidates()) {
    const auto kind = pb::LayoutKind(candidate);
    // The operator's own choice of what Auto would pick keeps a tile of its own.
    if (kind == automatic && !(chosen && kind == resolved)) continue;
    tiles.push_back({layoutWireName(kind), kind, layoutName(kind), chosen && kind == resolved});
  }
  return tiles;
}

QString ShowLayouts::layoutRowTitle(int slide) const {
  const auto tiles = layoutChoices(slide);
  if (tiles.empty()) return editor_.blocks.isPlacedSlide(slide) ? placedLayoutTitle : "Auto";
  const auto current = std::ranges::find_if(tiles, &ShowLayoutChoice::isCurrent);
  // No tile is current when the chosen layout is not among the candidates; the title is then that
  // of the Auto tile, which is first.
  return current != tiles.end() ? current->title : tiles.front().title;
}

bool ShowLayouts::setLayout(int slide, const QString& id) {
  // The tiles are worked out again here, so an id the slide no longer offers is refused. A tile
  // that is found also proves that the slide has blocks, which the Auto test below relies on.
  const auto tiles = layoutChoices(slide);
  const auto tile = std::ranges::find(tiles, id, &ShowLayoutChoice::id);
  if (tile == tiles.end()) return false;
  const bool isAuto = tile->id == autoLayoutId;
  if (!isAuto && tile->isCurrent) return false;
  // Auto is still sent while a stored choice that no longer fits is there, and clears it.
  if (isAuto && editor_.slideBlocksAt(slide)->layout() == pb::LAYOUT_KIND_AUTO) return false;
  pb::Value value;
  value.set_string_value(utf8(tile->id));
  return editor_.sendEdits({ShowBlocks::slideProperty(slide, "layout", std::move(value))}, editLabel);
}

void ShowLayouts::drawLayoutPreviews(int slide) {
  const auto choices = layoutChoices(slide);
  // The ticket is taken before the test for no choices, so that moving to a slide without tiles
  // also stops the pass before it.
  const Generation::Ticket ticket = passes_.next();
  if (editor_.layoutPreviews->slide != slide || !editor_.layoutPreviews->pngs.empty())
    editor_.layoutPreviews = ShowLayoutPreviews{slide, {}};
  if (choices.empty()) return;

  CoreClient& core = editor_.core();
  std::vector<Tile> tiles;
  for (const ShowLayoutChoice& choice : choices) {
    pb::RenderPreviewRequest request;
    *request.mutable_document() = editor_.showRef();
    request.set_slide_index(std::uint32_t(slide));
    request.set_width(previewWidth);
    request.set_height(previewHeight);
    request.set_layout(choice.kind);
    tiles.push_back({choice.id, core.numbered(pb::envelope(std::move(request)))});
  }
  // The editor may be gone by the time the pictures are drawn; they are then dropped.
  const auto publish = [editor = QPointer(&editor_), slide](Pictures pictures) {
    if (editor) editor->layoutPreviews = ShowLayoutPreviews{slide, std::move(pictures)};
  };
  if (WorkQueue* queue = editor_.workQueue()) {
    queue->run(
        &editor_, ticket, [&core, tiles = std::move(tiles), ticket] { return render(core, tiles, ticket); },
        publish);
  } else {
    // Without a queue the pictures are drawn before this returns, and the caller waits for them.
    publish(render(core, tiles, ticket));
  }
}

}  // namespace qlm
