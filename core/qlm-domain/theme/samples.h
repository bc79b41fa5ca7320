// The fixed content that theme and transition previews draw. Pure: any thread.
#pragma once

#include <string>
#include <vector>

#include "core/qlm-domain/scripture/scripture.h"
#include "core/qlm-domain/slide/slide.h"
#include "core/qlm-domain/song/song.h"

namespace qlm_domain::theme_sample {

// The sample song with one verse for each list of lines.
Song song_of(std::vector<std::vector<std::string>> sections);

Song song();
Song transition_song();
Passage passage();
Slide lower_third();

}  // namespace qlm_domain::theme_sample
