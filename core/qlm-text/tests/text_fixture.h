// A font database, an engine, an atlas and one text box to vary.
#pragma once

#include <gmock/gmock.h>

#include <filesystem>

#include "core/qlm-text/fonts/font_db.h"
#include "core/qlm-text/text_layout.h"

namespace qlm_text {

inline const std::filesystem::path noto_fonts = "/usr/share/fonts/truetype/noto";

class TextFixture : public testing::Test {
 protected:
  // Gathers the members as they stand at the call, so a test changes `style`, `runs` or `frame`
  // first and draws afterwards.
  TextInput box(std::string_view text) const {
    return {.text = text, .style = style, .runs = runs, .frame = frame};
  }

  // Builds a new adapter on each call over the same engine and atlas, so a later draw starts from
  // the atlas the earlier one left.
  LaidOutText draw(std::string_view text, const qlm_domain::AutoFit& autofit = {}) {
    return AtlasLayout(engine, atlas).lay_out(box(text), autofit);
  }

  std::shared_ptr<FontDb> fonts = std::make_shared<FontDb>();
  // Stays below `fonts`: members are initialised in declaration order, and the engine is built
  // from that pointer.
  LayoutEngine engine{fonts};
  AtlasCache atlas;
  qlm_domain::TextStyle style{.size = 0.05F};
  std::vector<qlm_domain::InlineRun> runs;
  qlm_domain::Rect frame{0.1F, 0.1F, 0.8F, 0.8F};
};

}  // namespace qlm_text
