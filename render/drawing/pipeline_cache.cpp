/*
 * Builds each OpenGL program on first use and sets the state that goes with it. Programs are kept
 * in a table by shader and variant; the blend mode is not part of the index, since it is context
 * state that is set again on each use. Loading tries the bundled shaders first and proves a
 * library by building one program from it.
 */
#include "render/drawing/pipeline_cache.h"

#include <cstdlib>

#include "platform/log.h"
#include "render/render_error.h"

namespace qlm {
namespace {

// All of these take the source to be premultiplied.
void applyBlend(BlendMode mode) {
  switch (mode) {
    // With premultiplied colour, a half-transparent white of 0.5 over 1 gives 0.5 + 1 * 0.5 = 1.
    case BlendMode::normal: return glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    case BlendMode::add: return glBlendFunc(GL_ONE, GL_ONE);
    case BlendMode::multiply:
      // Source times surface, plus the surface where the source is transparent. Colour 0.5 at
      // alpha 0.5 arrives as 0.25; over 0.8 it gives 0.25 * 0.8 + 0.8 * 0.5 = 0.6, halfway between
      // 0.8 and the full product 0.4. Alpha is combined as in normal.
      return glBlendFuncSeparate(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    case BlendMode::screen:
      // 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, so the result never passes 1 for inputs up to
      // 1.
      return glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_COLOR, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
}

void enable(GLenum capability, bool isOn) { isOn ? glEnable(capability) : glDisable(capability); }

// Answers the compiler's complaints.
std::string attach(GLuint program, GLenum stage, const std::string& source) {
  const GlObject<GlKind::shader> shader(glCreateShader(stage));
  const char* text = source.c_str();
  glShaderSource(shader.name(), 1, &text, nullptr);
  // The compile status is not tested here: a shader that failed makes the link fail, and its log
  // goes into that error.
  glCompileShader(shader.name());
  glAttachShader(program, shader.name());
  std::array<char, 1024> log{};
  glGetShaderInfoLog(shader.name(), log.size(), nullptr, log.data());
  return log.data();
}

PipelineCache proven(ShaderLibrary library) {
  PipelineCache pipelines(std::move(library));
  // Makes the driver accept or refuse the sources now, while load can still turn to the other
  // library, and not in the first frame.
  pipelines.use({QLM_SHADER_GLYPH});
  return pipelines;
}

}  // namespace

PipelineCache PipelineCache::load() {
  try {
    return proven(ShaderLibrary::bundled());
  } catch (const RenderMetalError& error) {
    const char* folder = std::getenv(ShaderLibrary::sourceDirectoryVariable);
    // With no folder to turn to, the bundled library's error goes on to the caller.
    if (folder == nullptr) throw;
    logWarning("shaders: {}; using {}={}. This is a development path.", error.what(),
               ShaderLibrary::sourceDirectoryVariable, folder);
    return proven(ShaderLibrary::compiling(folder));
  }
}

const Pipeline& PipelineCache::use(const Key& key) {
  // This check also keeps the id within the table indexed below.
  if (key.shader >= shaderManifest.size()) {
    if (unknownShaders_.isFirst(key.shader)) {
      logError("frame asked for shader id {}, which is not in this build's manifest", key.shader);
    }
    throw RenderMetalError::unknownShader(key.shader);
  }
  std::optional<Pipeline>& pipeline = pipelines_[key.shader][static_cast<std::size_t>(key.variant)];
  // If build throws, the slot stays empty and the next use of the key tries again.
  if (!pipeline) pipeline = build(key);

  glUseProgram(pipeline->program.name());
  const bool blends = key.variant != ShaderVariant::opaque;
  enable(GL_BLEND, blends);
  // The opaque variant replaces what is there, so it needs no blending, and its output is stored
  // without the linear-to-sRGB conversion that the other variants get on an sRGB surface.
  enable(GL_FRAMEBUFFER_SRGB, blends);
  applyBlend(key.blend);
  return *pipeline;
}

Pipeline PipelineCache::build(const Key& key) const {
  const ShaderEntry& shader = shaderManifest[key.shader];
  Pipeline pipeline;
  const GLuint program = pipeline.program.name();
  const std::string complaints =
      attach(program, GL_VERTEX_SHADER, library_.vertexSource(shader)) +
      attach(program, GL_FRAGMENT_SHADER, library_.fragmentSource(shader, key.variant));
  glLinkProgram(program);
  GLint isLinked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &isLinked);
  if (isLinked == GL_FALSE) {
    std::array<char, 1024> log{};
    glGetProgramInfoLog(program, log.size(), nullptr, log.data());
    throw RenderMetalError::pipelineFailed(shader.name, key.blend, complaints + log.data());
  }

  // Uniforms are written to the current program. The texture units stay with the program, so
  // setting them once here is enough.
  glUseProgram(program);
  glUniform1i(glGetUniformLocation(program, "u_texture"), texture_unit::content);
  glUniform1i(glGetUniformLocation(program, "u_chroma"), texture_unit::chroma);
  glUniform1i(glGetUniformLocation(program, "u_mask"), texture_unit::mask);
  // A uniform that the program does not use has location -1, and OpenGL ignores writes to that.
  pipeline.target = glGetUniformLocation(program, "u_target");
  pipeline.quarterTurns = glGetUniformLocation(program, "u_quarter_turns");
  pipeline.chromaWeights = glGetUniformLocation(program, "u_chroma_weights");
  return pipeline;
}

}  // namespace qlm
