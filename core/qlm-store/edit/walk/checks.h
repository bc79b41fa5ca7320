// What a property edit requires of a structured value, and how a refusal shows one. Each check
// refuses through its walk. Pure: any thread.
#pragma once

#include "core/qlm-store/edit/walk/walk.h"

namespace qlm_store::edit {

std::string describe(const Rgba& color);

void check_color(const Walk& walk, const Rgba& color);
void check_frame(const Walk& walk, const Rect& frame);
void check_shadow(const Walk& walk, const Shadow& shadow);
void check_outline(const Walk& walk, const Outline& outline);
void check_split(const Walk& walk, const SlideSplit& split);
void check_canvas(const Walk& walk, const CanvasAspect& canvas);
void check_dim(const Walk& walk, float dim);
void check_text_size(const Walk& walk, float size);
void check_background(const Walk& walk, const LayerContent& content);
void check_role_style(const Walk& walk, const RoleStyle& role);
void check_runs(const Walk& walk, const std::vector<InlineRun>& runs);
// `own_role` is the role that the box's element follows.
void check_placed_box(const Walk& walk, const PlacedBox& box, std::optional<TextRole> own_role);

}  // namespace qlm_store::edit
