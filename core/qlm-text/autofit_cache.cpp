/*
 * Remembers in an SQLite table which scale a fitted text box ended up with, so that `fit` can skip
 * its search. `fit_key` boils the text, runs, style, kind of fitting, frame and aspect down to one
 * digest, and that digest is the row's key. The digests outlive the process along with the
 * database, so changing what is fed, or in which order, makes stored rows unreachable. Database
 * errors are swallowed here and cost only a new search.
 */
#include "core/qlm-text/autofit_cache.h"

#include <utility>

namespace qlm_text {
namespace {

using qlm_base::Blake3;
using qlm_base::Digest;
using qlm_base::sqlite::Blob;

template <typename... Numbers>
void feed(Blake3& hasher, Numbers... numbers) {
  (hasher.update_le(numbers), ...);
}

void feed_color(Blake3& hasher, const qlm_domain::Rgba& color) {
  feed(hasher, color.r, color.g, color.b, color.a);
}

// The text is reduced to a digest first, so its fixed length marks where the runs begin. Text
// without runs hashes as the text alone.
Digest content_hash(std::string_view text, std::span<const qlm_domain::InlineRun> stored_runs) {
  const auto runs = qlm_domain::inline_runs::runs_in(text, stored_runs);
  if (runs.empty()) return qlm_base::blake3(text);
  Blake3 hasher;
  hasher.update(qlm_base::blake3(text));
  for (const auto& [start, length, style] : runs) {
    feed(hasher, start, length, style.bold, style.italic, style.underline, style.strike,
         style.color.has_value(), style.highlight.has_value());
    if (style.color) feed_color(hasher, *style.color);
    if (style.highlight) feed_color(hasher, *style.highlight);
  }
  return hasher.finish();
}

void feed_effects(Blake3& hasher, const qlm_domain::TextEffects& effects) {
  // A presence flag goes in before each optional part. Without it, an outline colour and a
  // background colour could feed the same bytes and share a key.
  feed(hasher, effects.shadow.has_value());
  if (const auto& shadow = effects.shadow) {
    feed(hasher, shadow->offset_x, shadow->offset_y, shadow->blur_radius);
    feed_color(hasher, shadow->color);
  }
  feed(hasher, effects.outline.has_value());
  if (effects.outline) {
    feed(hasher, effects.outline->width);
    feed_color(hasher, effects.outline->color);
  }
  feed(hasher, effects.background_fill.has_value());
  if (effects.background_fill) feed_color(hasher, *effects.background_fill);
}

Digest style_hash(const qlm_domain::TextStyle& style) {
  const qlm_domain::FontRef& font = style.font;
  Blake3 hasher;
  // The length goes first because the family name varies in size, and its end could otherwise blur
  // into the weight that follows.
  hasher.update_le(std::uint64_t{font.family.size()}).update(font.family);
  feed(hasher, font.weight, std::to_underlying(font.style), font.file_hash.has_value());
  if (font.file_hash) hasher.update(*font.file_hash);
  feed(hasher, style.size);
  feed_color(hasher, style.color);
  feed(hasher, std::to_underlying(style.align), std::to_underlying(style.valign), style.line_height,
       style.letter_spacing);
  feed_effects(hasher, style.effects);
  feed(hasher, style.all_caps);
  return hasher.finish();
}

Digest kind_hash(const qlm_domain::AutoFit& autofit) {
  Blake3 hasher;
  // The variant's index becomes part of stored keys, so reordering the alternatives of AutoFit
  // changes which rows they find.
  feed(hasher, static_cast<std::uint8_t>(autofit.index()));
  if (const auto* shrink = std::get_if<qlm_domain::ShrinkToFit>(&autofit)) feed(hasher, shrink->min_scale);
  return hasher.finish();
}

// What `work` answers, or an empty answer when the database fails.
template <typename Work>
auto quietly(Work work) -> decltype(work()) {
  try {
    return work();
  } catch (const qlm_base::sqlite::SqliteError&) {
    // Value-initialising the result gives an empty optional for `get` and plain void for the
    // constructor and `put`. Other exceptions still pass through.
    return decltype(work())();
  }
}

}  // namespace

FitKey fit_key(const TextInput& input, const qlm_domain::AutoFit& autofit) {
  Blake3 hasher;
  hasher.update(content_hash(input.text, input.runs))
      .update(style_hash(input.style))
      .update(kind_hash(autofit));
  feed(hasher, input.frame.x, input.frame.y, input.frame.w, input.frame.h, input.aspect.w, input.aspect.h);
  return hasher.finish();
}

AutofitCache::AutofitCache(qlm_base::sqlite::Connection database) : database_(std::move(database)) {
  quietly([&] {
    // `put` relies on the UNIQUE key, as ON CONFLICT(key) needs such a constraint to match. If
    // creating the table fails, the cache is still constructed.
    database_.execute(
        "CREATE TABLE IF NOT EXISTS autofit (key BLOB NOT NULL UNIQUE, scale REAL, overflow INTEGER)");
  });
}

// An empty answer means either no row or a failed query, and `fit` searches in both cases.
std::optional<CachedFit> AutofitCache::get(const FitKey& key) {
  return quietly([&] {
    return database_
        .query("SELECT scale, overflow FROM autofit WHERE key = ?1", Blob{qlm_base::as_bytes(key)})
        .first([](const qlm_base::sqlite::Statement& row) {
          return CachedFit{row.get<float>(0), row.get<bool>(1)};
        });
  });
}

void AutofitCache::put(const FitKey& key, CachedFit fit) {
  quietly([&] {
    // A row may already exist: `fit` searches again when a stored scale is outside its accepted
    // range, and the new result then replaces the old one.
    database_.execute(
        "INSERT INTO autofit (key, scale, overflow) VALUES (?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET scale = excluded.scale, overflow = excluded.overflow",
        Blob{qlm_base::as_bytes(key)}, double{fit.scale}, fit.overflow);
  });
}

}  // namespace qlm_text
