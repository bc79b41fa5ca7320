/*
 * Turns a resolved playlist from its protobuf form into the immutable nodes of the service list.
 * Each item is filled in as a local value, its slides first and then the fields that depend on its
 * stored source, and only then moved into a shared const object. Items and slides are stamped with
 * their indexes, which other code compares with the position on air.
 */
#include "models/live/outline/nodes.h"

#include "platform/strings.h"

namespace qlm {
namespace {

ServiceListSlideNode slideNode(const pb::ResolvedSlide& slide, int itemIndex, int slideIndex) {
  ServiceListSlideNode node{.slideId = slide.slide(),
                            .firstLine = qs(slide.first_line()),
                            .secondLine = qs(slide.second_line()),
                            .verses = qs(slide.verses()),
                            .itemIndex = itemIndex,
                            .slideIndex = slideIndex};
  if (slide.has_label()) node.labelText = qs(slide.label().text());
  // Reading an unset label gives protobuf's default message, which has no colour, so this needs no
  // check of its own.
  if (slide.label().has_color()) node.chipColor = RowColor::from(slide.label().color());
  return node;
}

// Needs `source` to be in the node already. The stored kinds exclude one another, so at most one
// document id is set and the optional fields of the other kinds stay empty.
void readSource(ServiceListItemNode& node) {
  const pb::PlaylistItem& source = node.source;
  switch (source.kind_case()) {
    case pb::PlaylistItem::kSong:
      node.songId = source.song().song();
      // Left empty when the playlist pins no arrangement, so that a pinned arrangement 0 can be
      // told from none.
      if (source.song().arrangement_set()) node.pinnedArrangement = source.song().arrangement();
      break;
    case pb::PlaylistItem::kScripture:
      if (source.scripture().has_reference()) node.reference = source.scripture().reference();
      break;
    case pb::PlaylistItem::kMedia:
      node.mediaId = source.media().media();
      node.mediaLayer = source.media().layer();
      node.mediaRef = source.media();
      break;
    case pb::PlaylistItem::kShow: node.showId = source.show().show(); break;
    case pb::PlaylistItem::kPassage: node.passageId = source.passage().passage(); break;
    case pb::PlaylistItem::kPlaceholder: node.hint = qs(source.placeholder().hint()); break;
    case pb::PlaylistItem::kHeader:
    case pb::PlaylistItem::kGroup:
    case pb::PlaylistItem::KIND_NOT_SET: break;
  }
}

ServiceItem itemNode(const pb::ResolvedItem& item, int itemIndex) {
  ServiceListItemNode node{.kind = item.kind(),
                           .title = qs(item.title()),
                           .source = item.source(),
                           .themeIds = {item.theme_ids().begin(), item.theme_ids().end()},
                           .itemIndex = itemIndex};
  for (const std::string& name : item.group_path()) node.groupPath << qs(name);
  node.slides.reserve(item.slides_size());
  for (int index = 0; index < item.slides_size(); ++index) {
    node.slides.push_back(slideNode(item.slides(index), itemIndex, index));
  }
  if (item.has_advance_item_index()) node.advanceItemIndex = item.advance_item_index();
  readSource(node);
  return std::make_shared<const ServiceListItemNode>(std::move(node));
}

}  // namespace

QString ServiceListItemNode::displayTitle(const QString& title, pb::ItemKind kind) {
  // A title of spaces alone counts as blank. Only songs and shows get a substitute; a blank header
  // or placeholder keeps its title as it is.
  if (!title.trimmed().isEmpty()) return title;
  if (kind == pb::ITEM_KIND_SONG) return untitledSong;
  return kind == pb::ITEM_KIND_SHOW ? untitled : title;
}

std::optional<PlaylistMember> ServiceListItemNode::member() const {
  using enum PlaylistMember::Kind;
  // The order of these tests does not matter, since readSource() sets no more than one of the ids.
  // Scripture, headers and placeholders fall through to none.
  if (songId) return PlaylistMember{song, *songId};
  if (showId) return PlaylistMember{show, *showId};
  if (mediaId) return PlaylistMember{media, *mediaId};
  if (passageId) return PlaylistMember{passage, *passageId};
  return std::nullopt;
}

ServiceItems itemNodes(const pb::ResolvedPlaylist& resolved) {
  ServiceItems items;
  items.reserve(resolved.items_size());
  // An item's index is its place in this vector, so `itemIndex` can serve as a row number for
  // itemAt().
  for (int index = 0; index < resolved.items_size(); ++index)
    items.push_back(itemNode(resolved.items(index), index));
  return items;
}

ServiceItem itemAt(const ServiceItems& items, int row) {
  return row >= 0 && row < std::ssize(items) ? items[row] : nullptr;
}

}  // namespace qlm
