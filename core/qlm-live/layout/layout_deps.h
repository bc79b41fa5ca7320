// Lays out what is on air, so that frames only have to draw it. Owned by the live thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/qlm-domain/theme/resolved_theme.h"
#include "core/qlm-live/cue/runners.h"
#include "core/qlm-live/host.h"
#include "core/qlm-live/stage/tokens.h"
#include "core/qlm-text/fonts/font_db.h"

namespace qlm_live {

struct StageTheme {
  std::shared_ptr<const ResolvedTheme> resolved;
  std::optional<MediaKind> background_media_kind;
};

class LayoutDeps final : private qlm_text::TextLayout {
 public:
  LayoutDeps(std::shared_ptr<const qlm_text::FontDb> fonts, std::shared_ptr<AtlasPages> pages);

  void set_wall_clock(TimeOfDay time) { wall_clock_ = time; }
  void set_stage_theme(ThemeId id, StageTheme theme) { stage_themes_.insert_or_assign(id, std::move(theme)); }

  // Brings every slide and stage display up to `now`. Only boxes whose words changed are laid out
  // again. True when anything looks different.
  bool rebuild(LiveState& state, const Runners& runners, std::span<const Output> outputs, std::uint64_t now);

  [[nodiscard]] std::vector<FontSubstituted> take_substitutions() { return engine_.take_substitutions(); }

 private:
  // A layer's last slide with every element, so that revealing one lays nothing out.
  struct WholeSlide {
    std::shared_ptr<const TextScene> text;
    std::shared_ptr<const SlideGraphics> graphics;
  };

  qlm_text::LaidOutText lay_out(const qlm_text::TextInput& input, const AutoFit& autofit) override;

  void forget_layouts_in_old_fonts();
  bool rebuild_layer(LiveState& state, LayerKind layer, const Runners& runners,
                     const stage::TokenContext& tokens);
  bool rebuild_stages(LiveState& state, std::span<const Output> outputs, const stage::TokenContext& tokens);

  std::shared_ptr<const qlm_text::FontDb> fonts_;
  std::shared_ptr<const qlm_text::FaceSet> faces_in_use_;
  qlm_text::LayoutEngine engine_;
  qlm_text::AtlasCache atlas_;
  std::shared_ptr<AtlasPages> pages_;

  std::optional<TimeOfDay> wall_clock_;
  std::map<ThemeId, StageTheme> stage_themes_;
  std::map<LayerKind, WholeSlide> slides_;
  StageScenes stages_;
};

}  // namespace qlm_live
