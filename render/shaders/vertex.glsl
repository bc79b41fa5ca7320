#ifdef VERTEX_STAGE

// One instance is one QlmQuad.
layout(location = 0) in vec4 a_axes;
layout(location = 1) in vec2 a_origin;
layout(location = 2) in vec4 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in float a_opacity;
layout(location = 5) in vec4 a_params_low;
layout(location = 6) in vec4 a_params_high;

uniform vec3 u_target;  // width and height in pixels; then 1 if row 0 is the top, else -1
uniform int u_quarter_turns;

const float ZOOM_REACH = 0.04;

// The size of the centred area that a transition plays in. A picture that spans the output moves
// within its own edges, as a video does, so that it stays out of any letterbox; anything smaller
// travels across the whole output, in step with the words.
vec2 stage_size() {
  vec2 size = a_axes.xw;
  bool is_centred = all(lessThan(abs(a_origin + size * 0.5 - 0.5), vec2(0.001)));
  bool is_upright = a_axes.y == 0.0 && a_axes.z == 0.0 && min(size.x, size.y) > 0.0;
  return is_centred && is_upright && max(size.x, size.y) > 0.999 ? size : vec2(1.0);
}

// Where a point of the upright picture lies in a video that is stored turned.
vec2 as_stored(vec2 uv) {
  for (int turn = 0; turn < u_quarter_turns; ++turn) uv = vec2(uv.y, 1.0 - uv.x);
  return uv;
}

void vs_quad() {
  v_color = a_color * a_opacity;
  v_params_low = a_params_low;
  v_params_high = a_params_high;
  v_size = vec2(length(a_axes.xz * u_target.xy), length(a_axes.yw * u_target.xy));

  vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);
  v_local = corner;
  v_uv = a_uv.xy + corner * a_uv.zw;
#if defined(SHADER_nv12_to_rgba)
  v_uv = as_stored(v_uv);
#elif defined(SHADER_audio_bars)
  corner = LEVEL_BARS_AREA.xy + corner * LEVEL_BARS_AREA.zw;
#endif

  vec2 position = a_origin + a_axes.xz * corner.x + a_axes.yw * corner.y;
#if defined(SHADER_push)
  position += travel() * stage_size() * (is_incoming() ? -displacement() : displacement());
#elif defined(SHADER_zoom)
  position = 0.5 + (position - 0.5) * (1.0 + ZOOM_REACH * displacement());
#endif

  v_output = position;
  v_stage = 0.5 + (position - 0.5) / stage_size();
  gl_Position = vec4((position * 2.0 - 1.0) * vec2(1.0, u_target.z), 0.0, 1.0);
}

#endif
