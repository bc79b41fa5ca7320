// The fixture of the editing commands' tests.
#pragma once

#include "core/qlm-ffi/core.h"
#include "core/qlm-store/index/db.h"
#include "tests/support/engine/library_test.h"

namespace qlm_test {

class EditingTest : public LibraryTest {
 protected:
  // `document` is a DocumentRef's text, and `ops` the rest of the request's.
  pb::ApplyEditResponse edit(const std::string& document, const std::string& ops) const {
    return core.call(edit_request(document, ops));
  }
  Refusal refused_edit(const std::string& document, const std::string& ops) const {
    return core.refusal(edit_request(document, ops));
  }
  static pb::ApplyEditRequest edit_request(const std::string& document, const std::string& ops) {
    return message<pb::ApplyEditRequest>("document { {} } {}", document, ops);
  }

  // A catalogue row, without a file. `kind` is "image" or "video".
  std::uint64_t add_media_row(std::string_view kind) const {
    constexpr std::uint64_t id = 77;
    core.handle()->dispatcher.db()->execute(
        "INSERT INTO media (id, head_hash, size, path_hint, mime, kind, status, added_at) "
        "VALUES (?1, zeroblob(32), 1, 'clip', '', ?2, 'ok', 0)",
        id, kind);
    return id;
  }

  static std::string named(std::string_view kind, std::uint64_t id) {
    return fmt::format("{}: {}", kind, id);
  }

  pb::UndoResponse undo(const std::string& document) const {
    return core.call<pb::UndoRequest>("document { {} }", document);
  }
  pb::GetUndoStateResponse undo_state(const std::string& document) const {
    return core.call<pb::GetUndoStateRequest>("document { {} }", document);
  }
};

}  // namespace qlm_test
