// What the store's tests share: a real library and documents written as text.
#pragma once

#include <gmock/gmock.h>
#include <google/protobuf/text_format.h>

#include <string>
#include <vector>

#include "core/qlm-store/index/docs.h"
#include "tests/support/stored_documents.h"

namespace qlm_store {

using qlm_test::stored_song;

template <typename Document>
Stored<Document> document_of(const std::string& payload_text) {
  PayloadOf<Document> payload;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(payload_text, &payload)) << payload_text;
  return stamped<Document>(std::move(payload));
}

// Matches a callable that throws a StoreError whose sentence holds `text`.
inline auto fails_with(const std::string& text) {
  return testing::ThrowsMessage<StoreError>(testing::HasSubstr(text));
}

class StoreTest : public testing::Test, public qlm_test::TempLibrary {
 protected:
  // The first column of each row, which must be text.
  std::vector<std::string> texts(std::string_view sql) { return db.query(sql).values<std::string>(); }

  template <typename Kind>
  std::vector<std::string> names() {
    std::vector<std::string> listed;
    for (const auto& entry : Kind::list(db)) listed.push_back(entry.name);
    return listed;
  }
};

}  // namespace qlm_store
