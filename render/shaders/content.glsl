#ifdef FRAGMENT_STAGE

uniform sampler2D u_texture;  // white for a quad without a resource; luma for a video
uniform sampler2D u_chroma;
uniform sampler2D u_mask;
uniform vec4 u_chroma_weights;  // Cr in red, Cb in green, Cr in green, Cb in blue

float mask_coverage() {
#ifdef MASKED
  return texture(u_mask, v_output).r;
#else
  return 1.0;
#endif
}

vec4 textured_quad_ps() { return texture(u_texture, v_uv) * v_color; }

vec4 solid_ps() { return v_color; }

// A radius of 0 leaves the edges exactly as the rasteriser made them.
float rounded_box_coverage(float radius_in_heights) {
  float radius = min(radius_in_heights * v_size.y, 0.5 * min(v_size.x, v_size.y));
  vec2 beyond = abs(v_local - 0.5) * v_size - (0.5 * v_size - radius);
  float outside = length(max(beyond, 0.0)) - radius;
  return radius > 0.0 && min(beyond.x, beyond.y) > 0.0 ? clamp(0.5 - outside, 0.0, 1.0) : 1.0;
}

// Without a resource this is a filled box: a highlight, an underline or a text's background.
vec4 glyph_ps() { return v_color * texture(u_texture, v_uv).r * rounded_box_coverage(v_params_high.z); }

vec3 linear_from_srgb(vec3 encoded) {
  vec3 curve = pow((encoded + 0.055) / 1.055, vec3(2.4));
  return mix(curve, encoded / 12.92, lessThanEqual(encoded, vec3(0.04045)));
}

vec4 nv12_to_rgba_ps() {
  float luma = (texture(u_texture, v_uv).r * 255.0 - 16.0) / 219.0;
  vec2 chroma = (texture(u_chroma, v_uv).rg * 255.0 - 128.0) / 224.0;
  vec4 terms = u_chroma_weights * chroma.yxyx;
  vec3 encoded = clamp(luma + vec3(terms.x, terms.y + terms.z, terms.w), 0.0, 1.0);
#ifdef OPAQUE
  return vec4(encoded, 1.0);
#else
  return vec4(linear_from_srgb(encoded), 1.0) * v_color;
#endif
}

// Makes the picture transparent where it is darker than params[0], over a ramp of params[1].
vec4 luma_key_ps() {
  vec4 picture = texture(u_texture, v_uv);
  float luma = dot(picture.rgb, vec3(0.2126, 0.7152, 0.0722));
  return picture * v_color * smoothstep(v_params_low.x, v_params_low.x + max(v_params_low.y, 1e-4), luma);
}

// The picture's alpha as opaque grey: the key signal for a video mixer.
vec4 alpha_extract_ps() { return vec4(vec3(texture(u_texture, v_uv).a), 1.0) * v_color; }

// Round-ended bars that grow from the middle line. params[0] is set where the operator or the stage
// is looking, who also see a row of dots during silence; params[1] is the number of bars.
vec4 audio_bars_ps() {
  const float BAR_SHARE = 0.6;
  float bars = max(v_params_low.y, 1.0);
  float level = texture(u_texture, vec2((floor(v_local.x * bars) + 0.5) / bars, 0.5)).r;

  vec2 cell = v_size * LEVEL_BARS_AREA.zw / vec2(bars, 1.0);
  float radius = 0.5 * BAR_SHARE * cell.x;
  vec2 offset = abs(vec2(fract(v_local.x * bars), v_local.y) - 0.5) * cell;
  float reach = level * max(0.5 * cell.y - radius, 0.0);
  float outside = length(vec2(offset.x, max(offset.y - reach, 0.0))) - radius;
  float presence = v_params_low.x > 0.5 ? 1.0 : smoothstep(0.0, 0.05, level);
  return v_color * clamp(0.5 - outside, 0.0, 1.0) * presence;
}

#endif
