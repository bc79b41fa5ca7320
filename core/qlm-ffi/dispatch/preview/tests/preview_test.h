// A real engine whose preview backend, in place of drawing, notes what each frame holds and fetches
// every resource that the frame names.
#pragma once

#include <gmock/gmock.h>

#include <algorithm>
#include <set>

#include "core/qlm-base/image/encode.h"
#include "core/qlm-store/library/library.h"
#include "tests/support/engine/sample_library.h"

namespace qlm_test {

// One call of the backend. The quads are copied, so tests can read them after the call; `fetched`
// has only the resources that the engine really handed over.
struct DrawnFrame {
  std::vector<QlmQuad> quads;
  std::set<std::uint64_t> fetched;
  bool transparent = false;

  [[nodiscard]] std::ptrdiff_t count(QlmShaderId shader) const {
    return std::ranges::count(quads, shader, &QlmQuad::shader);
  }
};

class PreviewTest : public testing::Test {
 protected:
  // The registration belongs to this engine handle and passes `this` as the user pointer, which
  // `draw` casts back. A test that reopens the engine is left without a backend.
  void SetUp() override { ASSERT_EQ(qlm_preview_register(core.handle(), draw, this), QLM_OK); }

  // `fields` are those of a RenderPreviewRequest, without its size.
  static pb::RenderPreviewRequest request(const std::string& fields, const auto&... values) {
    return message<pb::RenderPreviewRequest>("width: 16 height: 9 " + fields, values...);
  }

  pb::RenderPreviewResponse preview(const std::string& fields, const auto&... values) {
    return core.call(request(fields, values...));
  }

  [[nodiscard]] qlm_store::Library library() const {
    return qlm_store::Library::open(core.root(), core.install_base());
  }

  [[nodiscard]] std::size_t cached() const {
    std::error_code absent;
    // With the error code, a missing folder gives an empty iterator and so a count of 0, where the
    // other constructor would throw.
    const std::filesystem::recursive_directory_iterator files(library().cache_dir() / "previews", absent);
    return static_cast<std::size_t>(
        std::ranges::count_if(files, [](const auto& file) { return file.is_regular_file(); }));
  }

  // A catalogue row for "media/<id>", which is not written.
  void list_media(std::uint64_t id, std::string_view kind) const {
    // The id is used twice, so 5 also yields the path "media/5". Until a test writes that file,
    // the row names media that cannot be loaded.
    library().connect().execute(
        "INSERT INTO media (id, head_hash, size, path_hint, mime, kind, status, added_at) "
        "VALUES (?1, zeroblob(32), 1, 'media/' || ?1, '', ?2, 'ok', 0)",
        id, kind);
  }

  static std::string small_png() { return qlm_base::encode_png(qlm_base::Image::blank({2, 2})); }

  void add_element(std::uint64_t show, std::string_view element) const {
    // Reads the stored show, appends to its first slide and writes the whole show back, so the
    // other slides stay as they were.
    auto stored = core.call<pb::GetShowRequest>("show: {}", show);
    *stored.mutable_show()->mutable_slides(0)->add_elements() = message<pb::Element>(element);
    pb::UpsertShowRequest upsert;
    *upsert.mutable_show() = stored.show();
    core.call(upsert);
  }

  TestCore core;
  std::vector<DrawnFrame> drawn;
  // The RGBA bytes that `draw` gives every pixel. Set this or `answer` before the request that
  // should see it.
  std::array<std::uint8_t, 4> paint{10, 20, 30, 255};
  QlmStatus answer = QLM_OK;

 private:
  static QlmStatus draw(void* user, const QlmFrame* frame, std::uint32_t width, std::uint32_t height,
                        std::uint8_t* rgba) {
    auto& test = *static_cast<PreviewTest*>(user);
    DrawnFrame& noted =
        test.drawn.emplace_back(DrawnFrame{.quads = {frame->quads, frame->quads + frame->quad_count},
                                           .transparent = frame->clear_color[3] == 0});
    // Fetching has to happen inside the callback, because glyph pages are lent only while the
    // picture is drawn.
    for (const QlmResourceReq& wanted : std::span(frame->resources, frame->resource_count)) {
      QlmResourceData data{};
      // A resource that cannot be had is skipped, not failed, so a test sees it as absent from
      // `fetched`.
      if (qlm_resource_get(test.core.handle(), wanted.resource, &data) != QLM_OK) continue;
      noted.fetched.insert(wanted.resource);
      // Each successful get is paired with a release, so the recorder keeps no hold on a resource.
      qlm_resource_release(test.core.handle(), wanted.resource);
    }
    // The copy returns the position after the four bytes written, which moves `rgba` to the next
    // pixel.
    for (std::uint32_t pixel = 0; pixel < width * height; ++pixel)
      rgba = std::ranges::copy(test.paint, rgba).out;
    return test.answer;
  }
};

}  // namespace qlm_test
