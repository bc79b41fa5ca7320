// The few entry points and configuration fields of sherpa-onnx's C library that the speech helper
// uses, declared here because the library ships no header. Configurations are passed inside a
// zeroed block larger than the library's own records, so every field not named below keeps the
// library's default.
#pragma once

#include <cstdint>

namespace qlm_listen::speech::sherpa {

// Room for the library's configuration records, whatever fields follow ours.
inline constexpr std::size_t config_block = 8192;

struct SileroVad {
  const char* model;
  float threshold;
  float min_silence_duration;
  float min_speech_duration;
  std::int32_t window_size;
  float max_speech_duration;
};

// The start of the voice-activity configuration; the other model's fields follow, zero.
struct VadConfig {
  SileroVad silero_vad;
  std::int32_t sample_rate;
  std::int32_t num_threads;
  const char* provider;
  std::int32_t debug;
};

struct FeatureConfig {
  std::int32_t sample_rate;
  std::int32_t feature_dim;
};

struct TransducerConfig {
  const char* encoder;
  const char* decoder;
  const char* joiner;
};

struct OneFile {
  const char* model;
};

struct WhisperConfig {
  const char* encoder;
  const char* decoder;
  const char* language;
  const char* task;
  std::int32_t tail_paddings;
  std::int32_t enable_token_timestamps;
  std::int32_t enable_segment_timestamps;
};

// The start of the offline model configuration, up to the model type; the rest stays zero.
struct OfflineModelConfig {
  TransducerConfig transducer;
  OneFile paraformer;
  OneFile nemo_ctc;
  WhisperConfig whisper;
  OneFile tdnn;
  const char* tokens;
  std::int32_t num_threads;
  std::int32_t debug;
  const char* provider;
  const char* model_type;
};

// The start of the offline recogniser configuration. Left zero after it: the language model
// (scale 1 by default), greedy search with 4 active paths, no hotwords, rules or blank penalty.
struct OfflineRecognizerConfig {
  FeatureConfig feat_config;
  OfflineModelConfig model_config;
};

struct Vad;
struct Recognizer;
struct Stream;

// The entry points, looked up by name when the library is opened.
struct Api {
  const char* (*GetVersionStr)();
  const Vad* (*CreateVoiceActivityDetector)(const void* config, float buffer_seconds);
  void (*VoiceActivityDetectorAcceptWaveform)(const Vad*, const float* samples, std::int32_t count);
  void (*VoiceActivityDetectorClear)(const Vad*);
  std::int32_t (*VoiceActivityDetectorDetected)(const Vad*);
  void (*VoiceActivityDetectorReset)(const Vad*);
  void (*DestroyVoiceActivityDetector)(const Vad*);
  const Recognizer* (*CreateOfflineRecognizer)(const void* config);
  const Stream* (*CreateOfflineStream)(const Recognizer*);
  void (*AcceptWaveformOffline)(const Stream*, std::int32_t sample_rate, const float* samples, std::int32_t count);
  void (*DecodeOfflineStream)(const Recognizer*, const Stream*);
  const char* (*GetOfflineStreamResultAsJson)(const Stream*);
  void (*DestroyOfflineStreamResultJson)(const char*);
  void (*DestroyOfflineStream)(const Stream*);
  void (*DestroyOfflineRecognizer)(const Recognizer*);
};

}  // namespace qlm_listen::speech::sherpa
