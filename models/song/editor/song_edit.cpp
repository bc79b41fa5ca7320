/*
 * Builds the ops that set one property of a song: a path, and a value whose kind follows from the
 * overload called. A shared helper writes the path and lets the caller fill in the value.
 */
#include "models/song/editor/song_edit.h"

#include "platform/strings.h"

namespace qlm {
namespace {

pb::EditOp propertyOp(const QString& path, auto fill) {
  pb::EditOp op;
  op.mutable_set_property()->set_path(utf8(path));
  fill(*op.mutable_set_property()->mutable_value());
  return op;
}

}  // namespace

pb::EditOp setPropertyOp(const QString& path, const QString& value) {
  return propertyOp(path, [&](pb::Value& sent) { sent.set_string_value(utf8(value)); });
}

pb::EditOp setPropertyOp(const QString& path, std::uint32_t value) {
  return propertyOp(path, [&](pb::Value& sent) { sent.set_uint_value(value); });
}

pb::EditOp setPropertyOp(const QString& path, const QStringList& value) {
  return propertyOp(path, [&](pb::Value& sent) {
    // Asked for even when the list is empty, so that the value is still sent as a list.
    auto& list = *sent.mutable_string_list();
    for (const auto& entry : value) list.add_values(utf8(entry));
  });
}

}  // namespace qlm
