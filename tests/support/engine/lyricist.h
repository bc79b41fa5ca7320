// Made-up lyrics whose words, like a language's, are a few common ones and many rare ones. Each
// lyricist writes the same ones in the same order.
#pragma once

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace qlm_test {

class Lyricist {
 public:
  Lyricist() {
    constexpr std::string_view consonants = "bcdfghlmnprstvwy";
    constexpr std::string_view vowels = "aeiou";
    std::vector<double> weights;
    for (int rank = 1; rank <= 8'000; ++rank) {
      std::string& word = words_.emplace_back();
      for (auto syllables = 1 + random() % 4; syllables > 0; --syllables) {
        word += {consonants[random() % consonants.size()], vowels[random() % vowels.size()]};
      }
      weights.push_back(1.0 / rank);
    }
    pick_ = {weights.begin(), weights.end()};
  }

  std::string line(int words) {
    std::string text = words_[pick_(random)];
    while (--words > 0) text += ' ' + words_[pick_(random)];
    return text;
  }
  std::vector<std::string> verse() { return {line(7), line(7), line(7), line(7)}; }

  std::mt19937_64 random;

 private:
  std::vector<std::string> words_;
  std::discrete_distribution<std::size_t> pick_;
};

}  // namespace qlm_test
