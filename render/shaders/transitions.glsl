// Each side of a transition is drawn by itself, the outgoing one first. Push and zoom move their
// quads in the vertex stage.
#ifdef FRAGMENT_STAGE

// The incoming side fades in over an outgoing one that stays whole, so the sum never dims.
float fade() { return is_incoming() ? progress() : 1.0; }

float within_stage() { return float(all(lessThanEqual(abs(v_stage - 0.5), vec2(0.5)))); }

vec4 dissolve_ps() { return textured_quad_ps() * fade(); }

vec4 wipe_ps() {
  float along = 0.5 + dot(v_stage - 0.5, travel());
  float edge = (1.0 + 2.0 * softness()) * progress() - softness();
  float reach = max(softness(), 1e-5);
  float revealed = 1.0 - smoothstep(edge - reach, edge + reach, along);
  return textured_quad_ps() * (is_incoming() ? revealed : 1.0);
}

vec4 push_ps() { return textured_quad_ps() * within_stage(); }

vec4 zoom_ps() { return dissolve_ps() * within_stage(); }

vec4 soft_focus_ps() {
  const float WIDEST_BLUR = 0.012;  // of the quad's height
  const vec2 TAPS[6] = vec2[](vec2(1.0, 0.0), vec2(0.25, 0.433), vec2(-0.5, 0.866), vec2(-0.5, 0.0),
                              vec2(-0.5, -0.866), vec2(0.25, -0.433));
  float radius = WIDEST_BLUR * v_size.y * displacement();
  mat2 uv_per_pixel = mat2(dFdx(v_uv), dFdy(v_uv));
  vec4 sum = vec4(0.0);
  for (int tap = 0; tap < TAPS.length(); ++tap) {
    sum += texture(u_texture, v_uv + uv_per_pixel * TAPS[tap] * radius);
  }
  return sum / float(TAPS.length()) * v_color * fade();
}

#endif
