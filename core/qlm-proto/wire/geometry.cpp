/*
 * Copies canvas aspects, rectangles, colours and transforms field by field. Only the canvas aspect
 * is checked on reading; the others pass on whatever the wire holds.
 */
#include "core/qlm-proto/wire/fields.h"

namespace qlm_proto {

using namespace qlm_domain;

CanvasAspect from_wire(const pb::CanvasAspect& wire) {
  // Both sides must fit 16 bits, with 1 as the lower bound: 16 by 9 passes, 0 or 70000 does not.
  return {narrowed<std::uint16_t>(wire.w(), "w", 1), narrowed<std::uint16_t>(wire.h(), "h", 1)};
}

pb::CanvasAspect to_wire(const CanvasAspect& value) {
  pb::CanvasAspect wire;
  wire.set_w(value.w);
  wire.set_h(value.h);
  return wire;
}

// The braces fill the struct by position, so this order must match the order of its declaration.
Rect from_wire(const pb::Rect& wire) { return {wire.x(), wire.y(), wire.w(), wire.h()}; }

pb::Rect to_wire(const Rect& value) {
  pb::Rect wire;
  wire.set_x(value.x);
  wire.set_y(value.y);
  wire.set_w(value.w);
  wire.set_h(value.h);
  return wire;
}

Rgba from_wire(const pb::Rgba& wire) { return {wire.r(), wire.g(), wire.b(), wire.a()}; }

pb::Rgba to_wire(const Rgba& value) {
  pb::Rgba wire;
  wire.set_r(value.r);
  wire.set_g(value.g);
  wire.set_b(value.b);
  wire.set_a(value.a);
  return wire;
}

Transform from_wire(const pb::Transform& wire) {
  return {wire.a(), wire.b(), wire.c(), wire.d(), wire.tx(), wire.ty()};
}

pb::Transform to_wire(const Transform& value) {
  pb::Transform wire;
  wire.set_a(value.a);
  wire.set_b(value.b);
  wire.set_c(value.c);
  wire.set_d(value.d);
  wire.set_tx(value.tx);
  wire.set_ty(value.ty);
  return wire;
}

}  // namespace qlm_proto
