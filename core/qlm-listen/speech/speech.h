// The on-computer recognisers: a Silero voice-activity detector and a NeMo transducer, both run
// through sherpa-onnx in a helper process of their own, so that a model file the runtime cannot
// take ends the helper and not the program.
#pragma once

#include <filesystem>
#include <memory>

#include "core/qlm-listen/transcribe/factory.h"

namespace qlm_listen::speech {

inline constexpr std::string_view vad_model = "silero-vad";
inline constexpr std::string_view vad_file = "silero_vad.onnx";
inline constexpr std::string_view asr_model = "parakeet-tdt-0.6b-v3-int8";

// The on-computer factory over the models in <install base>/listen. Opens nothing: the helper
// starts and loads the models when a transcriber first needs them.
[[nodiscard]] std::shared_ptr<transcribe::Factory> consumer_factory(std::filesystem::path install_base);

}  // namespace qlm_listen::speech
