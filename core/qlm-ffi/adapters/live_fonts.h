// Makes the fonts of whatever is about to be laid out drawable beforehand, because layout reads no
// files. Any thread, best with no other lock held.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "core/qlm-base/guarded.h"
#include "core/qlm-domain/playlist/resolved.h"
#include "core/qlm-domain/theme/resolved_theme.h"
#include "core/qlm-text/fonts/font_db.h"

namespace qlm_ffi {

class LiveFonts {
 public:
  explicit LiveFonts(std::shared_ptr<qlm_text::FontDb> fonts) : fonts_(std::move(fonts)) {}

  void load_for(const qlm_domain::ResolvedSlide& slide);
  void load_for(std::span<const qlm_domain::ResolvedSlide> slides);
  // For what a stage display or a token may quote of an item.
  void load_for(const qlm_domain::Attributes& attributes);
  void load_for(const qlm_domain::ResolvedPlaylist& playlist);
  void load_for_stage(const qlm_domain::ResolvedTheme& theme);

  // For when more of this computer's fonts have been found: one that was missing may be among them.
  void load_again();

 private:
  void load(const qlm_domain::TextElement& box);

  std::shared_ptr<qlm_text::FontDb> fonts_;
  qlm_base::Guarded<std::vector<qlm_domain::FontRef>> asked_for_;
};

}  // namespace qlm_ffi
