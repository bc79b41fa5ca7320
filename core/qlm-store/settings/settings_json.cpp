// The stored form of the settings. Its keys and spellings are a file format: never rename one.
#include "core/qlm-base/json/json_record.h"
#include "core/qlm-store/settings/settings.h"

namespace qlm_base {

using namespace qlm_domain;
using namespace qlm_store;

namespace {

// One row of a spelling table: the value in memory, then its text in the file.
template <typename Enum>
using Spelling = std::pair<Enum, std::string_view>;

// A type that is stored as its one member.
template <typename T, auto Member>
struct MemberForm {
  // The member's own type picks the reader, so changing that type in the domain also changes what
  // is accepted here. T must be default-constructible, as the member is assigned afterwards.
  static T read(const Json& json) {
    T value;
    value.*Member = read_json<std::remove_cvref_t<decltype(value.*Member)>>(json);
    return value;
  }
  static Json write(const T& value) { return write_json(value.*Member); }
};

// A type that is stored as an array of its two members.
template <typename T, typename Number>
struct PairForm {
  // The first number goes to the member declared first. Swapping the two declarations in the
  // domain struct would silently swap the numbers of every stored pair.
  static T read(const Json& json) {
    const auto [first, second] = read_json<std::array<Number, 2>>(json);
    return {first, second};
  }
  static Json write(const T& value) {
    // The binding compiles only while T has exactly two members, so a third cannot be left out of
    // the file unnoticed.
    const auto& [first, second] = value;
    return write_json(std::array{first, second});
  }
};

}  // namespace

// A specialisation has to stand in a namespace that encloses its template, which is why forms for
// domain types are written inside qlm_base. Softness is stored as its bare thousandths, with no
// object around them.
template <>
struct JsonForm<Softness> : MemberForm<Softness, &Softness::thousandths> {};
// The mask is stored as its raw bits, so the position of each bit is part of the file format too.
template <>
struct JsonForm<LayerKindMask> : MemberForm<LayerKindMask, &LayerKindMask::bits> {};
// A size is a pair of unsigned numbers, so 1920 and 1080 are stored as [1920,1080].
template <>
struct JsonForm<Dimensions> : PairForm<Dimensions, std::uint32_t> {};
// Signed, unlike a size: on a desktop of several screens, one placed left of or above the main
// screen has negative coordinates.
template <>
struct JsonForm<ScreenPosition> : PairForm<ScreenPosition, std::int32_t> {};

// Kinds are stored by spelling, not by number, so the enumerators can be reordered without
// touching stored settings. A new enumerator needs its own row here.
template <>
struct JsonEnum<TransitionKind> {
  using enum TransitionKind;
  // The enumerator may be renamed as long as the text beside it stays as it is.
  static constexpr Spelling<TransitionKind> names[]{{None, "None"}, {Dissolve, "Dissolve"}, {Wipe, "Wipe"}, {Push, "Push"}, {Stinger, "Stinger"}, {ThroughBlack, "ThroughBlack"}, {SlideOver, "SlideOver"}, {Zoom, "Zoom"}, {SoftFocus, "SoftFocus"}};
};

template <>
struct JsonEnum<TransitionDirection> {
  using enum TransitionDirection;
  static constexpr Spelling<TransitionDirection> names[]{{Left, "Left"}, {Right, "Right"}, {Up, "Up"}, {Down, "Down"}};
};

// An output's kind is read through this table as a part of the output's record, so the spellings
// matter to every saved output.
template <>
struct JsonEnum<OutputKind> {
  using enum OutputKind;
  static constexpr Spelling<OutputKind> names[]{{Audience, "Audience"}, {Stage, "Stage"}, {Announcement, "Announcement"}, {Stream, "Stream"}, {Preview, "Preview"}};
};

template <>
struct JsonEnum<CanvasFit> {
  using enum CanvasFit;
  static constexpr Spelling<CanvasFit> names[]{{Contain, "Contain"}, {Cover, "Cover"}, {Stretch, "Stretch"}};
};

// What a countdown does at zero; a saved timer carries one of these spellings, and Hold is the
// value a SavedTimer starts with.
template <>
struct JsonEnum<CountdownAtZero> {
  using enum CountdownAtZero;
  static constexpr Spelling<CountdownAtZero> names[]{{Hold, "Hold"}, {CountOver, "CountOver"}, {Hide, "Hide"}};
};

template <>
struct JsonEnum<CountdownFormat> {
  using enum CountdownFormat;
  static constexpr Spelling<CountdownFormat> names[]{{MinutesSeconds, "MinutesSeconds"}, {HoursMinutesSeconds, "HoursMinutesSeconds"}, {Minutes, "Minutes"}};
};

// Used for both groups of transition settings below, so a change to these keys reaches six places
// in the stored record.
template <>
struct JsonRecord<Transition> {
  static constexpr std::string_view name = "Transition";
  // Each entry ties a key to a member pointer, and the tuple's type is deduced because entries for
  // different members can differ in type.
  static constexpr std::tuple fields{required("kind", &Transition::kind), required("duration_ns", &Transition::duration_ns), defaulted("direction", &Transition::direction), defaulted("softness", &Transition::softness),};
};

// Describes a physical screen by several traits together; position and size go through the pair
// forms above and are stored as arrays.
template <>
struct JsonRecord<ScreenIdentity> {
  static constexpr std::string_view name = "ScreenIdentity";
  static constexpr std::tuple fields{nullable("edid_hash", &ScreenIdentity::edid_hash), required("name", &ScreenIdentity::name), required("position", &ScreenIdentity::position), required("size", &ScreenIdentity::size),};
};

template <>
struct JsonRecord<OutputRouting> {
  static constexpr std::string_view name = "OutputRouting";
  static constexpr std::tuple fields{required("layers", &OutputRouting::layers), nullable("stage_theme", &OutputRouting::stage_theme)};
};

// The screen is nullable, so an output can be stored without one. Its slot must agree with
// slots_ever_used in the settings record, where the bit for that slot stays set.
template <>
struct JsonRecord<Output> {
  static constexpr std::string_view name = "Output";
  static constexpr std::tuple fields{required("id", &Output::id), required("slot", &Output::slot), required("name", &Output::name), required("kind", &Output::kind), nullable("screen", &Output::screen), required("resolution", &Output::resolution), required("canvas_fit", &Output::canvas_fit), required("audio", &Output::audio), required("routing", &Output::routing), nullable("key_of", &Output::key_of),};
};

// A reading's range lies within a single chapter: one chapter number with a first and a last
// verse.
template <>
struct JsonRecord<ScriptureRef> {
  static constexpr std::string_view name = "ScriptureRef";
  static constexpr std::tuple fields{required("translation", &ScriptureRef::translation), required("book", &ScriptureRef::book), required("chapter", &ScriptureRef::chapter), required("from_verse", &ScriptureRef::from_verse), required("to_verse", &ScriptureRef::to_verse),};
};

// All three are nullable, because none has a meaning of its own: the built-in transition then
// applies.
template <>
struct JsonRecord<ClearTransitionSettings> {
  static constexpr std::string_view name = "ClearTransitionSettings";
  static constexpr std::tuple fields{nullable("clear_words", &ClearTransitionSettings::clear_words), nullable("to_black", &ClearTransitionSettings::to_black), nullable("logo", &ClearTransitionSettings::logo),};
};

template <>
struct JsonRecord<OutputTransitionSettings> {
  static constexpr std::string_view name = "OutputTransitionSettings";
  static constexpr std::tuple fields{nullable("words", &OutputTransitionSettings::words), nullable("background", &OutputTransitionSettings::background), nullable("next_item", &OutputTransitionSettings::next_item),};
};

// These members are plain ids rather than optionals; nullable fits them because an id of zero
// already means none.
template <>
struct JsonRecord<ItemTypeThemes> {
  static constexpr std::string_view name = "ItemTypeThemes";
  static constexpr std::tuple fields{nullable("song", &ItemTypeThemes::song), nullable("scripture", &ItemTypeThemes::scripture), nullable("show", &ItemTypeThemes::show), nullable("media", &ItemTypeThemes::media),};
};

// The permissions are stored as one mask: 1 grants the permission numbered 1, and 5 (bits 0 and 2)
// grants those numbered 1 and 3. Renumbering permissions would change what stored settings grant.
template <>
struct JsonRecord<AssistantSettings> {
  static constexpr std::string_view name = "AssistantSettings";
  static constexpr std::tuple fields{defaulted("enabled", &AssistantSettings::enabled), defaulted("permissions", &AssistantSettings::permissions), defaulted("port", &AssistantSettings::port),};
};

template <>
struct JsonRecord<RemoteSettings> {
  static constexpr std::string_view name = "RemoteSettings";
  static constexpr std::tuple fields{defaulted("enabled", &RemoteSettings::enabled), defaulted("port", &RemoteSettings::port)};
};

// Only the address is stored for a link. A field for its secret must not be added, since this text
// goes into the settings table.
template <>
struct JsonRecord<SyncSettings> {
  static constexpr std::string_view name = "SyncSettings";
  static constexpr std::tuple fields{defaulted("publish_live", &SyncSettings::publish_live),
                                     sparse("server", &SyncSettings::server)};
};

template <>
struct JsonRecord<UpdateSettings> {
  static constexpr std::string_view name = "UpdateSettings";
  static constexpr std::tuple fields{defaulted("early_access", &UpdateSettings::early_access)};
};

// Times ending in unix_ns are wall-clock nanoseconds, now around 1.7e18. That is beyond 2^53, so
// passing them through a double would lose their last digits.
template <>
struct JsonRecord<SavedTimer> {
  static constexpr std::string_view name = "SavedTimer";
  // The first four keys are the timer's core state and are required; the rest are defaulted,
  // including the deadline, which a timer that counts up does not have.
  static constexpr std::tuple fields{required("id", &SavedTimer::id), required("running", &SavedTimer::running), required("elapsed_ns", &SavedTimer::elapsed_ns), required("started_unix_ns", &SavedTimer::started_unix_ns), defaulted("deadline_unix_ns", &SavedTimer::deadline_unix_ns), defaulted("stopped_unix_ns", &SavedTimer::stopped_unix_ns), defaulted("name", &SavedTimer::name), defaulted("length_ns", &SavedTimer::length_ns), defaulted("at_zero", &SavedTimer::at_zero), defaulted("format", &SavedTimer::format),};
};

// The reference is nullable, so a reading can be kept by its label alone. The label is also what
// RecentReading::note matches on.
template <>
struct JsonRecord<RecentReading> {
  static constexpr std::string_view name = "RecentReading";
  static constexpr std::tuple fields{required("label", &RecentReading::label), nullable("reference", &RecentReading::reference), required("went_live_unix_ms", &RecentReading::went_live_unix_ms),};
};

// The root of the stored record. None of its keys is marked required, and a new one should not be
// either, or a row written before it existed could no longer be read.
template <>
struct JsonRecord<Settings> {
  static constexpr std::string_view name = "Settings";
  // slots_ever_used is stored beside the outputs because it cannot be worked out from them: with
  // slots 0 and 2 given out it is 5, and it stays 5 after the output in slot 2 is deleted.
  static constexpr std::tuple fields{defaulted("outputs", &Settings::outputs), defaulted("slots_ever_used", &Settings::slots_ever_used), nullable("logo", &Settings::logo), sparse("logo_media", &Settings::logo_media), defaulted("first_run_completed", &Settings::first_run_completed), defaulted("clear_transitions", &Settings::clear_transitions), defaulted("output_transitions", &Settings::output_transitions), defaulted("item_type_themes", &Settings::item_type_themes), defaulted("assistant", &Settings::assistant), defaulted("timers", &Settings::timers), defaulted("recent_scripture", &Settings::recent_scripture), defaulted("remote", &Settings::remote), defaulted("sync", &Settings::sync), defaulted("updates", &Settings::updates),};
};

}  // namespace qlm_base

namespace qlm_store {

// Stands after all the specialisations, since each must be declared before the first use that
// would instantiate it.
std::string encode_settings(const Settings& settings) { return qlm_base::to_json_text(qlm_base::write_json(settings)); }

// Bad text comes back as a message and not as an exception, which lets SettingsStore::read go on
// with the defaults.
std::expected<Settings, std::string> decode_settings(std::string_view text) {
  return qlm_base::parse_json_as<Settings>(text);
}

}  // namespace qlm_store
