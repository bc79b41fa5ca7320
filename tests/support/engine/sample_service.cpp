/*
 * Fills a test core's library with hymns, notices, a reading, a picture and a video, then builds a
 * playlist over them. The documents go in through the core's own requests, and the ids that come
 * back are collected in SampleService. The playlist refers to documents by those ids, so it is
 * added last. A refused request or an empty import throws, so nothing half filled is returned.
 */
#include "tests/support/engine/sample_service.h"

#include <stdexcept>

#include "core/qlm-base/text/text.h"
#include "tests/support/media_fixtures.h"

namespace qlm_test {
namespace {

// 1 June 2025, the Sunday on which a ManualScheduler starts.
constexpr std::uint32_t service_day = 20'240;

// Filled by position in add_hymns, so the order of the fields matters: title, author and key are
// all strings and would swap unnoticed.
struct Hymn {
  std::string title;
  std::string author;
  std::string key;
  std::vector<std::string> tags;
  std::vector<std::string> verses;
  // Sung after each verse.
  std::string chorus;
};

// Appends the chorus as one section and has it sung after each verse. The song must hold only
// verses and already have its first arrangement, which mutable_arrangements(0) does not create.
void add_chorus(pb::Song& song, std::string_view words) {
  // Counted before the chorus joins the sections, so that the loop below leaves it out.
  const int verses = song.sections_size();
  pb::LyricSection& chorus = *song.add_sections();
  // The size already counts the chorus: after two verses it gets id 3, which no verse may hold.
  chorus.set_id(song.sections_size());
  chorus.mutable_label()->mutable_chorus();
  for (const std::string_view line : qlm_base::split_lines(words)) chorus.add_lines(std::string(line));

  pb::Arrangement& order = *song.mutable_arrangements(0);
  // The arrangement so far sings the verses alone. Verses with ids 1 and 2 and a chorus with id 3
  // become 1, 3, 2, 3.
  order.clear_section_ids();
  for (int verse = 0; verse < verses; ++verse) {
    order.add_section_ids(song.sections(verse).id());
    order.add_section_ids(chorus.id());
  }
}

std::uint64_t add_hymn(const TestCore& core, const Hymn& hymn) {
  pb::Song song = sample_song(hymn.title, hymn.verses);
  song.add_authors(hymn.author);
  song.set_copyright("Public domain");
  song.set_key(hymn.key);
  song.mutable_tags()->Add(hymn.tags.begin(), hymn.tags.end());
  // Runs before add_chorus, or the chorus would be given a verse label as well. Each verse takes
  // its section id as its number.
  for (pb::LyricSection& verse : *song.mutable_sections()) {
    verse.mutable_label()->mutable_verse()->set_number(verse.id());
  }
  if (!hymn.chorus.empty()) add_chorus(song, hymn.chorus);
  return add_song(core, song);
}

void add_hymns(const TestCore& core, SampleService& service) {
  service.holy_holy_holy = add_hymn(
      core, {"Holy, Holy, Holy",
             "Reginald Heber",
             "D",
             {"Hymn", "Praise"},
             {"Holy, holy, holy! Lord God Almighty!\nEarly in the morning our song shall rise to Thee\n"
              "Holy, holy, holy! merciful and mighty!\nGod in three Persons, blessed Trinity!",
              "Holy, holy, holy! all the saints adore Thee\n"
              "Casting down their golden crowns around the glassy sea\n"
              "Cherubim and seraphim falling down before Thee\nWho wert, and art, and evermore shalt be"}});
  service.amazing_grace =
      add_hymn(core, {"Amazing Grace",
                      "John Newton",
                      "G",
                      {"Hymn", "Grace"},
                      {"Amazing grace, how sweet the sound\nThat saved a wretch like me\n"
                       "I once was lost, but now am found\nWas blind, but now I see",
                       "'Twas grace that taught my heart to fear\nAnd grace my fears relieved\n"
                       "How precious did that grace appear\nThe hour I first believed",
                       "Through many dangers, toils and snares\nI have already come\n"
                       "'Tis grace hath brought me safe thus far\nAnd grace will lead me home"}});
  // The one hymn here with a chorus: its two verses make three sections, and four entries in the
  // order.
  service.it_is_well = add_hymn(
      core, {"It Is Well with My Soul",
             "Horatio Spafford",
             "C",
             {"Hymn", "Comfort"},
             {"When peace like a river attendeth my way\nWhen sorrows like sea billows roll\n"
              "Whatever my lot, Thou hast taught me to say\nIt is well, it is well with my soul",
              "Though Satan should buffet, though trials should come\nLet this blest assurance control\n"
              "That Christ has regarded my helpless estate\nAnd hath shed His own blood for my soul"},
             "It is well with my soul\nIt is well, it is well with my soul"});
  service.be_thou_my_vision =
      add_hymn(core, {"Be Thou My Vision",
                      "Eleanor Hull",
                      "Eb",
                      {"Hymn"},
                      {"Be Thou my vision, O Lord of my heart\nNaught be all else to me, save that Thou art\n"
                       "Thou my best thought, by day or by night\nWaking or sleeping, Thy presence my light",
                       "Be Thou my wisdom, and Thou my true word\nI ever with Thee and Thou with me, Lord\n"
                       "Thou my great Father, I Thy true son\nThou in me dwelling, and I with Thee one"}});
}

// Reads the ids in service, so the documents it lists must be stored first; an id still at 0 would
// go into the request unnoticed.
std::uint64_t add_sunday(const TestCore& core, const SampleService& service) {
  pb::UpsertPlaylistRequest request;
  pb::Playlist& sunday = *request.mutable_playlist();
  sunday.set_name("Sunday Morning");
  // The date is a count of days from 1 January 1970.
  sunday.set_service_date(service_day);
  *sunday.add_items() = group_item(
      "Gathering",
      {show_item(service.notices), song_item(service.holy_holy_holy), song_item(service.amazing_grace)});
  *sunday.add_items() = group_item(
      "The Word", {passage_item(service.reading), media_item(service.picture), placeholder_item("Sermon")});
  *sunday.add_items() = group_item("Response", {media_item(service.video), song_item(service.it_is_well)});
  return core.call(request).playlist();
}

}  // namespace

SampleService add_sample_service(const TestCore& core) {
  SampleService service;
  add_hymns(core, service);
  service.notices = add_show(core, "Notices",
                             {"Welcome to St Anne's", "Coffee is served in the hall after the service",
                              "Choir practice\nThursday at 7 pm"});
  service.reading = core.call<pb::CreatePassageRequest>("text: 'Psalm 23'").passage();
  // The files are made in the test's own folder, beside the library and not in it, and imported
  // from there.
  service.picture = add_media(core, make_picture(core.folder() / "sunrise.png", "0xE8A05C", 640, 360));
  // Three colours make a film of three seconds; the recipe's defaults leave it silent and 160 by
  // 90.
  service.video = add_media(
      core, make_video(core.folder() / "stream.mp4", {.colours = {"0x1F4E6B", "0x2B6A8A", "0x3C88A8"}}));
  service.playlist = add_sunday(core, service);
  return service;
}

std::uint64_t add_media(const TestCore& core, const std::filesystem::path& file) {
  pb::ImportMediaRequest request;
  request.add_source_paths(file.string());
  const pb::ImportMediaResponse answer = core.call(request);
  // An import that lists nothing is still an answer and not a refusal, so call() lets it through
  // and imported(0) would read past the end.
  if (answer.imported().empty()) throw std::runtime_error("could not import " + file.string());
  return answer.imported(0).media();
}

pb::PlaylistItem media_item(std::uint64_t media) {
  return message<pb::PlaylistItem>("media { media: {} layer: LAYER_KIND_SLIDE }", media);
}

}  // namespace qlm_test
