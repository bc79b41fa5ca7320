// The sources of this folder are joined in the order of their names and compiled once for each
// stage and shader. Defined beforehand: VERTEX_STAGE or FRAGMENT_STAGE; SHADER_<name>; MASKED when
// the quads have a mask; OPAQUE when they replace what lies under them, and so may be written as
// encoded sRGB without passing through linear light.
//
// Otherwise colours are linear light with premultiplied alpha.

#ifdef VERTEX_STAGE
#define VARYING out
#else
#define VARYING in
#endif

VARYING vec2 v_uv;      // in the quad's texture
VARYING vec2 v_local;   // 0..1 across the quad
VARYING vec2 v_output;  // 0..1 across the output
VARYING vec2 v_stage;   // 0..1 across the area that a transition plays in
flat VARYING vec4 v_color;  // with the opacity folded in
flat VARYING vec4 v_params_low;
flat VARYING vec4 v_params_high;
flat VARYING vec2 v_size;  // of the quad, in pixels

const vec4 LEVEL_BARS_AREA = vec4(0.1, 0.35, 0.8, 0.3);  // origin and size within their quad

// The parameters of one side of a transition.
float progress() { return v_params_low.x; }
float softness() { return v_params_low.z; }
bool is_incoming() { return v_params_high.w > 0.5; }

vec2 travel() {
  float code = v_params_low.y;
  if (code > 2.5) return vec2(0.0, -1.0);
  if (code > 1.5) return vec2(0.0, 1.0);
  return vec2(code > 0.5 ? -1.0 : 1.0, 0.0);
}

// How far this side is from resting on screen, 0 to 1.
float displacement() { return is_incoming() ? 1.0 - progress() : progress(); }
