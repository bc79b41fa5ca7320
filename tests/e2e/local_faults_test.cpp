// The real program on air while this computer lets it down: the keyring locks, the microphone is
// pulled out, the disk fills while a translation, a collection or an update comes in, and the
// process is killed in the middle of them. Each time the audience keeps its picture, the operator
// is told, and nothing is left half installed.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <algorithm>
#include <csignal>
#include <fstream>

#include "core/qlm-base/files.h"
#include "core/qlm-search/bible/bible_writer.h"
#include "platform/strings.h"
#include "tests/support/app/church_link.h"
#include "tests/support/app/release_feed.h"
#include "tests/support/app/remote_driver.h"
#include "tests/support/app/sound_server.h"
#include "tests/support/engine/large_library.h"
#include "tests/support/engine/library_volume.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/engine/sample_service.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/net/church_server.h"
#include "tests/support/net/pack_host.h"
#include "tests/support/net/private_keyring.h"
#include "tests/support/screenshots.h"

namespace qlm_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A program that has just taken in a large import may still be writing its index on a busy machine.
void quit(RunningProgram& program) {
  program.signal(SIGTERM);
  EXPECT_EQ(program.waitForExit(90s), 0) << qlm::utf8(program.log());
}

// Every file below `folder` whose name starts so.
std::vector<fs::path> filesNamed(const fs::path& folder, std::string_view start) {
  std::vector<fs::path> found;
  std::error_code error;
  for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    if (entry->path().filename().string().starts_with(start)) found.push_back(entry->path());
  }
  return found;
}

bool anyFileHolds(const fs::path& folder, std::string_view needle) {
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && qlm_base::read_file(entry.path()).contains(needle)) return true;
  }
  return false;
}

std::string joined(const std::vector<fs::path>& paths) {
  std::string text;
  for (const auto& path : paths) text += path.string() + " ";
  return text;
}

class LocalFaults : public testing::Test {
 protected:
  LocalFaults() {
    install_bibles(home);
    add_sample_service(home);
    home.close();
  }

  // Opens Sunday, takes its first song and answers the audience's picture once it has settled.
  QImage goLive(RunningProgram& program, RemoteDriver& ui) {
    console = program.waitForWindow();
    ui.press("ctrl+o").type("Sunday").press("Return");
    ui.click("console-playlist-item-1");
    ui.click("console-go-live");
    EXPECT_TRUE(eventually([&] { return showsWordsOnBlack(audienceScreen(console)); })) << qlm::utf8(program.log());
    return program.settledAudience(console);
  }

  // The audience still shows what it showed.
  testing::AssertionResult keepsItsPicture(RunningProgram& program, const QImage& picture) const {
    const QImage now = program.settledAudience(console);
    if (now == picture) return testing::AssertionSuccess();
    keepScreenshot(now, "local-fault-audience-changed");
    return testing::AssertionFailure() << "the audience's picture changed";
  }

  static void openSettings(RemoteDriver& ui, const QString& pane) {
    if (!ui.find("settings-drawer")) ui.press("ctrl+comma");
    ASSERT_TRUE(ui.waitFor("settings-drawer"));
    ui.click("settings-pane-" + pane);
  }

  TestCore home{TestCore::Start::closed};
  QRect console;
};

// The keyring ---------------------------------------------------------------------------------

constexpr auto remoteNotReady = "Quillmere couldn't get the phone remote ready.";

// Turns the phone remote on (or off and on again) from its pane.
void switchTheRemoteOn(RemoteDriver& ui) {
  if (!ui.find("phones-remote-switch")) ui.click("settings-pane-phones");
  ASSERT_TRUE(ui.waitFor("phones-status"));
  if (ui.element("phones-status").text != "Off") {
    ui.click("phones-remote-switch");
    ASSERT_TRUE(ui.waitForText("phones-status", "Off"));
  }
  ui.click("phones-remote-switch");
}

// Unlocks the keyring, turns the remote on again and checks that it comes on; the church sync pane
// is left open.
void unlockAndSwitchTheRemoteOn(net::PrivateKeyring& keyring, RemoteDriver& ui) {
  keyring.unlock();
  ui.click("settings-pane-phones");
  switchTheRemoteOn(ui);
  EXPECT_TRUE(ui.waitForText("phones-status", "On")) << qlm::utf8(ui.element("settings-drawer").text);
  ui.click("settings-pane-churchSync");
}

TEST_F(LocalFaults, ALockedKeyringIsNamedByThePhoneRemoteAndChurchSyncWhichWorkOnceItIsUnlocked) {
  net::PrivateKeyring keyring;
  net::ChurchServer church;
  church.set_gatherings("v1", "[]");
  // Locked before the program starts, as after a screen lock.
  keyring.lock();
  const std::string secret = church.link_code().substr(church.link_code().find(':') + 1);
  {
    RunningProgram program(home);
    RemoteDriver ui(program);
    const QImage onAir = goLive(program, ui);

    openSettings(ui, "phones");
    switchTheRemoteOn(ui);
    EXPECT_TRUE(ui.waitForText("phones-status", remoteNotReady)) << qlm::utf8(ui.element("settings-drawer").text);
    ui.screenshot("local-fault-keyring-phones");

    connectToChurch(ui, church);
    EXPECT_TRUE(eventually([&] {
      return ui.element("settings-drawer").text.contains(
          "Quillmere couldn't keep the link on this computer: the desktop's keyring is locked; unlock it and try again");
    })) << qlm::utf8(ui.element("settings-drawer").text);
    EXPECT_FALSE(ui.find("sync-connected"));
    ui.screenshot("local-fault-keyring-sync");
    EXPECT_TRUE(keepsItsPicture(program, onAir));

    // Unlocked, the same switch and the same button work.
    unlockAndSwitchTheRemoteOn(keyring, ui);
    ui.click("sync-connect");
    EXPECT_TRUE(ui.waitForTextContaining("sync-connected", "Connected to"))
        << qlm::utf8(ui.element("settings-drawer").text);
    ui.click("sync-pull");
    EXPECT_TRUE(eventually([&] { return church.count("gatherings/pull") == 1; }));
    quit(program);
  }
  EXPECT_EQ(keyring.run({"secret-tool", "lookup", "use", "church-sync"}).output, church.link_code());

  // Locked at the next start: the remote, on from before, and the kept link say so and do no harm.
  keyring.lock();
  {
    RunningProgram program(home);
    RemoteDriver ui(program);
    const QImage onAir = goLive(program, ui);
    openSettings(ui, "phones");
    EXPECT_TRUE(ui.waitForText("phones-status", remoteNotReady)) << qlm::utf8(ui.element("settings-drawer").text);
    // Church sync's one sentence for a pull that could not be sent, whatever the cause.
    ui.click("settings-pane-churchSync");
    ui.click("sync-pull");
    EXPECT_TRUE(eventually([&] {
      return ui.element("settings-drawer").text.contains("Quillmere couldn't reach the church's server.");
    })) << qlm::utf8(ui.element("settings-drawer").text);
    ui.screenshot("local-fault-keyring-at-start");
    EXPECT_EQ(church.count("gatherings/pull"), 1);
    EXPECT_TRUE(keepsItsPicture(program, onAir));

    unlockAndSwitchTheRemoteOn(keyring, ui);
    ui.click("sync-pull");
    EXPECT_TRUE(eventually([&] { return church.count("gatherings/pull") == 2; }))
        << qlm::utf8(ui.element("settings-drawer").text);
    quit(program);
    // Nothing was kept in the clear on the way, nor asked of the person at the desktop.
    EXPECT_FALSE(qlm::utf8(program.log()).contains(secret));
  }
  EXPECT_FALSE(anyFileHolds(home.folder().path(), secret));
  const std::string phoneKey = keyring.run({"secret-tool", "lookup", "kind", "remote-static-key"}).output;
  ASSERT_FALSE(phoneKey.empty());
  EXPECT_FALSE(anyFileHolds(home.folder().path(), phoneKey));
  EXPECT_FALSE(keyring.prompted());
}

// The microphone ------------------------------------------------------------------------------

// What the build makes for Listen's tests: the real voice-activity model and the test transducer,
// whose words are always "three sixteen john three sixteen".
fs::path speechFixtures() {
  return qlm::toPath(QCoreApplication::applicationDirPath()).parent_path() / "fixtures" / "listen";
}

std::string sha256Of(const fs::path& file) {
  return qlm::utf8(runTool("sha256sum", {qlm::fromPath(file)}).section(' ', 0, 0));
}

// The speech files in a folder to import from, and the model list that names them.
fs::path laySpeechFiles(const fs::path& folder, const fs::path& manifest) {
  fs::create_directories(folder / "transducer");
  fs::copy_file(speechFixtures() / "silero_vad.onnx", folder / "silero_vad.onnx");
  std::string names;
  for (const char* name : {"encoder.int8.onnx", "decoder.int8.onnx", "joiner.int8.onnx", "tokens.txt"}) {
    fs::copy_file(speechFixtures() / name, folder / "transducer" / name);
    names += std::string(" ") + name;
  }
  const fs::path tarball = folder / "transducer.tar.bz2";
  program_output({"sh", "-c", "tar -C '" + (folder / "transducer").string() + "' -cjf '" + tarball.string() + "'" + names});
  fs::remove_all(folder / "transducer");
  const fs::path vad = folder / "silero_vad.onnx";
  std::ofstream(manifest) << fmt::format(
      R"({{"schema": 1, "pinned": "2026-12-01", "files": [
  {{"model": "silero-vad", "role": "speech", "file": "silero_vad.onnx", "url": "https://127.0.0.1:1/vad", "size": {},
    "sha256": "{}", "licence": "MIT"}},
  {{"model": "parakeet-tdt-0.6b-v3-int8", "role": "speech", "file": "transducer.tar.bz2",
    "url": "https://127.0.0.1:1/transducer", "size": {}, "sha256": "{}", "licence": "Test",
    "extract": ["encoder.int8.onnx", "decoder.int8.onnx", "joiner.int8.onnx", "tokens.txt"]}}]}})",
      fs::file_size(vad), sha256Of(vad), fs::file_size(tarball), sha256Of(tarball));
  return folder;
}

TEST_F(LocalFaults, AnUnpluggedMicrophoneIsToldWhileTheWordsStayAndListenTakesItBackWhenItReturns) {
  SoundServer sound(home.folder() / "pulse.socket");
  const fs::path manifest = home.folder() / "listen-manifest.json";
  const fs::path speech = laySpeechFiles(home.folder() / "speech files", manifest);
  const fs::path spoken = home.folder() / "spoken.wav";
  program_output({"espeak-ng", "-v", "en-us", "-w", spoken.string(), "Turn with me to John chapter three verse sixteen"});

  RunningProgram program(home, {"PULSE_SERVER=" + sound.address(), "QLM_LISTEN_MANIFEST=" + qlm::fromPath(manifest)});
  RemoteDriver ui(program);
  program.waitForWindow();
  ui.click("companion-dock-pill-scripture").click("listen-set-up");
  ui.click("listen-import").chooseFile(qlm::fromPath(speech));
  ASSERT_TRUE(ui.waitFor("listen-use-mix")) << qlm::utf8(program.log());
  ui.click("listen-use-mix").click("listen-use-input");
  ui.click("listen-done");
  ASSERT_TRUE(ui.waitFor("listen-pause-pill")) << qlm::utf8(program.log());
  const QImage onAir = goLive(program, ui);
  // The rows that name John 3:16; each saying heard is a row of its own.
  const auto johnRows = [&] {
    QStringList rows;
    for (const QString& id : ui.identifiers().filter(QRegularExpression("^heard-row-\\d+$"))) {
      if (const auto row = ui.find(id); row && row->text.contains("John 3:16")) rows << id;
    }
    return rows;
  };
  const auto hears = [&](int sayings) {
    const QStringList before = johnRows();
    const auto heardAgain = [&] {
      return std::ranges::any_of(johnRows(), [&](const QString& id) { return !before.contains(id); });
    };
    // Words said in the moment the recogniser starts may be lost; they are said again. The same
    // reference is suggested again only after its half a minute's cool-down.
    for (int said = 0; said < sayings; ++said) {
      sound.play(spoken);
      if (eventually(heardAgain, 20s)) return true;
    }
    return false;
  };
  EXPECT_TRUE(hears(3)) << "before the input was pulled: " << qlm::utf8(program.log());

  sound.unplugRoom();
  EXPECT_TRUE(ui.waitForTextContaining("heard-header", "Waiting for it to come back."))
      << qlm::utf8(program.log());
  EXPECT_TRUE(ui.waitFor("status-chip-listen-lost"));
  ui.screenshot("local-fault-microphone-unplugged");
  EXPECT_TRUE(keepsItsPicture(program, onAir));

  // It looks for the input again on its own schedule, and starts the recogniser anew.
  sound.plugRoomIn();
  EXPECT_TRUE(eventually([&] { return ui.find("listen-pause-pill").has_value(); }, 90s)) << qlm::utf8(program.log());
  EXPECT_TRUE(eventually([&] { return !ui.find("status-chip-listen-lost"); }, 30s));
  // And it hears the room again: what is said now is suggested anew.
  EXPECT_TRUE(hears(5)) << "once the input was back: " << qlm::utf8(program.log());
  EXPECT_TRUE(keepsItsPicture(program, onAir));
  quit(program);
}

// Translations --------------------------------------------------------------------------------

// A small translation, coded `code`, with John 3:16 in it.
std::string translationBytes(const fs::path& folder, const std::string& code, const std::string& words) {
  const fs::path path = folder / (code + ".qlmbible");
  qlm_search::VerseTexts verses;
  verses[*qlm_domain::VerseKey::make(43, 3, 16)] = words;
  // Some length, so that it cannot slip into the last free blocks.
  for (int verse = 1; verse <= 15; ++verse) verses[*qlm_domain::VerseKey::make(43, 3, verse)] = std::string(2000, static_cast<char>('a' + verse));
  qlm_search::write_bible(path, {{"code", code}, {"name", "Test " + code}}, verses);
  std::string bytes = qlm_base::read_file(path);
  fs::remove(path);
  return bytes;
}

class TranslationFaults : public LocalFaults {
 protected:
  TranslationFaults() {
    bytes = translationBytes(home.folder().path(), "leb", "Lexham so loved the world");
    host.add_pack("leb", bytes).name = "Lexham English Bible";
    host.publish();
  }

  static void openTranslations(RemoteDriver& ui) {
    ui.click("companion-dock-pill-scripture");
    ui.click("scripture-deck-translation-more").click("scripture-translation-menu-manage");
    ASSERT_TRUE(ui.waitFor("manage-translations-available-leb"));
  }

  // Only a whole, proved translation is ever on the shelf, and no part of one lies beside it.
  [[nodiscard]] testing::AssertionResult nothingHalfInstalled() const {
    const auto staged = filesNamed(home.root() / "bibles", "leb");
    if (!staged.empty()) return testing::AssertionFailure() << "left behind: " << joined(staged);
    return testing::AssertionSuccess();
  }

  [[nodiscard]] bool installedWhole() const {
    const fs::path shelf = home.root() / "bibles" / "leb.qlmbible";
    return fs::exists(shelf) && qlm_base::read_file(shelf) == bytes;
  }

  net::PackHost host;
  std::string bytes;
};

TEST_F(TranslationFaults, ADiskThatFillsWhileATranslationComesInLeavesNoPartOfItAndARetryInstallsIt) {
  if (!canMountVolumes()) GTEST_SKIP() << "mounting a file system for the library needs root and loop devices";
  LibraryVolume volume(home, 32);
  RunningProgram program(home);
  RemoteDriver ui(program);
  const QImage onAir = goLive(program, ui);
  openTranslations(ui);

  volume.fillLeaving(4096);
  ui.click("manage-translations-action-leb");
  EXPECT_TRUE(ui.waitForText("manage-translations-state-leb", "Did not install")) << qlm::utf8(program.log());
  EXPECT_TRUE(ui.waitForTextContaining("manage-translations-available-leb", "No space left on device"))
      << qlm::utf8(ui.element("manage-translations-available-leb").text);
  ui.screenshot("local-fault-translation-disk-full");
  EXPECT_TRUE(nothingHalfInstalled());
  EXPECT_FALSE(fs::exists(home.root() / "bibles" / "leb.qlmbible"));

  volume.makeRoom();
  ui.click("manage-translations-action-leb");
  EXPECT_TRUE(ui.waitFor("manage-translations-installed-leb")) << qlm::utf8(program.log());
  EXPECT_TRUE(installedWhole());
  ui.press("Escape");
  EXPECT_TRUE(keepsItsPicture(program, onAir));
  quit(program);
}

TEST_F(TranslationFaults, AProgramKilledWhileATranslationComesInOffersItAgainAndInstallsIt) {
  // The download stops halfway, so that the kill lands in the middle of it.
  host.server.route("/packs/leb.qlmbible", net::Reply{.body = bytes, .stall_after = bytes.size() / 2});
  {
    RunningProgram program(home);
    RemoteDriver ui(program);
    goLive(program, ui);
    openTranslations(ui);
    ui.click("manage-translations-action-leb");
    ASSERT_TRUE(ui.waitFor("manage-translations-progress-leb"));
    ASSERT_TRUE(eventually([&] { return host.server.requests().size() >= 2; }));
    program.signal(SIGKILL);
    EXPECT_FALSE(program.waitForExit());
  }
  EXPECT_TRUE(nothingHalfInstalled());

  host.server.route("/packs/leb.qlmbible", net::Reply{.body = bytes});
  RunningProgram program(home);
  RemoteDriver ui(program);
  const QImage onAir = goLive(program, ui);
  openTranslations(ui);
  EXPECT_TRUE(ui.waitForText("manage-translations-action-leb", "Add"));
  ui.click("manage-translations-action-leb");
  EXPECT_TRUE(ui.waitFor("manage-translations-installed-leb")) << qlm::utf8(program.log());
  EXPECT_TRUE(installedWhole());
  ui.press("Escape");
  EXPECT_TRUE(keepsItsPicture(program, onAir));
  quit(program);
}

// Collections ---------------------------------------------------------------------------------

class CollectionFaults : public LocalFaults {
 protected:
  // A playlist of many songs and one large picture, written as a collection by a library elsewhere.
  CollectionFaults() {
    add_many_songs(elsewhere, songCount);
    const fs::path noise = elsewhere.folder() / "noise.png";
    program_output({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "nullsrc=s=1400x1400,geq=random(1)*255:random(2)*255:128",
                    "-frames:v", "1", "-y", noise.string()});
    const auto picture = elsewhere.call<pb::ImportMediaRequest>("source_paths: '{}'", noise.string()).imported(0).media();
    pb::PlaylistItem backdrop;
    backdrop.mutable_media()->set_media(picture);
    backdrop.mutable_media()->set_layer(pb::LAYER_KIND_BACKGROUND);
    std::vector<pb::PlaylistItem> items;
    for (std::uint64_t song = 1; song <= songCount; ++song) items.push_back(song_item(song));
    items.push_back(backdrop);
    playlist = add_playlist(elsewhere, "Harvest", items);
    const auto job = elsewhere.call<pb::ExportDocumentRequest>("documents { playlist: {} } destination_path: '{}'",
                                                                 playlist, file.string())
                         .job();
    EXPECT_EQ(elsewhere.events().wait_for_job(job).status(), pb::JobCompleted::STATUS_COMPLETED);
    mediaBytes = fs::file_size(noise);
  }

  // Hands the file to the running program, as a second copy started with it does.
  void handOver() const {
    RunningProgram second(home, {}, {qlm::fromPath(file)});
    EXPECT_EQ(second.waitForExit(), 0) << qlm::utf8(second.log());
  }

  [[nodiscard]] bool imported() const {
    try {
      return fs::exists(document_file(home, "playlists", playlist));
    } catch (const std::exception&) {
      return false;
    }
  }

  [[nodiscard]] std::vector<fs::path> mediaFiles() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(home.root() / "media")) found.push_back(entry.path());
    std::ranges::sort(found);
    return found;
  }

  [[nodiscard]] std::size_t songFiles() const {
    std::size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(home.root())) {
      if (entry.is_regular_file() && entry.path().parent_path().string().find("/songs") != std::string::npos) ++count;
    }
    return count;
  }

  // Imports the collection and goes on air with it.
  void importAndRun(RunningProgram& program, RemoteDriver& ui) {
    console = program.waitForWindow();
    handOver();
    ASSERT_TRUE(ui.waitFor("collection-import-confirm")) << qlm::utf8(program.log());
    ui.click("collection-import-confirm");
    ASSERT_TRUE(eventually([&] { return imported(); }, 120s)) << qlm::utf8(program.log());
    EXPECT_TRUE(ui.waitForTextContaining("toast-text", "imported")) << qlm::utf8(program.log());
    ui.press("ctrl+o").type("Harvest").press("Return");
    ui.click("console-playlist-item-0");
    ui.click("console-go-live");
    EXPECT_TRUE(eventually([&] { return showsWordsOnBlack(audienceScreen(console)); })) << qlm::utf8(program.log());
  }

  static constexpr std::uint64_t songCount = 1500;
  TestCore elsewhere{TestCore::Start::open};
  fs::path file = elsewhere.folder() / "Harvest.qlmcollection";
  std::uint64_t playlist = 0;
  std::uintmax_t mediaBytes = 0;
};

TEST_F(CollectionFaults, ADiskThatFillsDuringAnImportLeavesTheLibraryAsItWasAndARetryBringsItIn) {
  if (!canMountVolumes()) GTEST_SKIP() << "mounting a file system for the library needs root and loop devices";
  LibraryVolume volume(home, 64);
  RunningProgram program(home);
  RemoteDriver ui(program);
  program.waitForWindow();
  const auto mediaBefore = mediaFiles();
  const auto songsBefore = songFiles();

  // Room for part of the picture only.
  volume.fillLeaving(mediaBytes / 2);
  handOver();
  ASSERT_TRUE(ui.waitFor("collection-import-confirm")) << qlm::utf8(program.log());
  ui.click("collection-import-confirm");
  EXPECT_TRUE(ui.waitForTextContaining("toast-text", "couldn't be imported")) << qlm::utf8(program.log());
  ui.screenshot("local-fault-collection-disk-full");
  EXPECT_TRUE(eventually([&] { return mediaFiles() == mediaBefore; })) << joined(mediaFiles());
  EXPECT_EQ(songFiles(), songsBefore);
  EXPECT_FALSE(imported());

  volume.makeRoom();
  handOver();
  ASSERT_TRUE(ui.waitFor("collection-import-confirm")) << qlm::utf8(program.log());
  ui.click("collection-import-confirm");
  EXPECT_TRUE(eventually([&] { return imported(); }, 120s)) << qlm::utf8(program.log());
  EXPECT_EQ(songFiles(), songsBefore + songCount);
  quit(program);
}

TEST_F(CollectionFaults, AProgramKilledDuringAnImportOpensWholeAndTheImportCanBeDoneAgain) {
  const fs::path media = home.root() / "media";
  {
    RunningProgram program(home);
    RemoteDriver ui(program);
    program.waitForWindow();
    handOver();
    ASSERT_TRUE(ui.waitFor("collection-import-confirm")) << qlm::utf8(program.log());
    ui.click("collection-import-confirm");
    // The import's work folder stands from its first file to its end: the kill lands inside.
    ASSERT_TRUE(eventually([&] { return !filesNamed(media, ".collection-import-").empty(); }, 60s))
        << qlm::utf8(program.log());
    program.signal(SIGKILL);
    EXPECT_FALSE(program.waitForExit());
  }
  ASSERT_FALSE(imported()) << "the import ended before the kill";
  EXPECT_FALSE(filesNamed(media, ".collection-import-").empty());

  RunningProgram program(home);
  RemoteDriver ui(program);
  program.waitForWindow();
  EXPECT_TRUE(eventually([&] { return filesNamed(media, ".collection-import-").empty(); }))
      << "left behind: " << joined(filesNamed(media, ".collection-import-"));
  importAndRun(program, ui);
  quit(program);
}

// Updates -------------------------------------------------------------------------------------

// A plain click at the control's middle: the update sheet's buttons rebuild the sheet they lie on,
// so the driver's check that the press landed on them cannot hold.
void press(RemoteDriver& ui, const QString& id) {
  ASSERT_TRUE(ui.waitFor(id)) << qlm::utf8(id);
  const QPoint middle = ui.element(id).rect.center();
  runTool("xdotool", {"mousemove", QString::number(middle.x()), QString::number(middle.y())});
  runTool("xdotool", {"click", "1"});
}

class UpdateFaults : public LocalFaults {
 protected:
  // Waits for the offer and takes it.
  static void updateNow(RunningProgram& program, RemoteDriver& ui) {
    ASSERT_TRUE(eventually([&] { return ui.find("update-sheet-updateNow").has_value(); }, 60s))
        << qlm::utf8(program.log());
    press(ui, "update-sheet-updateNow");
  }

  // The download, whole and proved, where the updater stages it.
  [[nodiscard]] bool stagedWhole() const {
    const fs::path staged = staging / "1.0.0" / fs::path(installerPath).filename();
    return fs::exists(staged) && qlm_base::read_file(staged) == installer;
  }

  // Whatever a download left in the staging folder that is not a whole, staged installer.
  [[nodiscard]] std::vector<fs::path> unfinished() const {
    std::vector<fs::path> found;
    for (const auto& file : filesNamed(staging, "")) {
      if (fs::is_regular_file(file) && !(file.filename() == fs::path(installerPath).filename() && stagedWhole()))
        found.push_back(file);
    }
    return found;
  }

  ReleaseFeed feed{home};
  const std::string installer = feed.installer();
  static constexpr auto installerPath = ReleaseFeed::installerPath;
  // The library's install folder's parent, as the updater is given it.
  fs::path staging = home.install_base() / "updates";
};

TEST_F(UpdateFaults, ADiskThatFillsWhileAnUpdateIsStagedLeavesNoPartOfItAndTryingAgainStagesIt) {
  if (!canMountVolumes()) GTEST_SKIP() << "mounting a file system for the updates needs root and loop devices";
  // The whole install base: the updater clears whatever else lies in its own folder.
  LibraryVolume volume(home.install_base(), static_cast<int>(2 * installer.size() / (1 << 20)) + 64);
  // Room for half the download.
  volume.fillLeaving(installer.size() / 2);
  RunningProgram program(home, feed.variables(), {}, feed.program());
  RemoteDriver ui(program);
  updateNow(program, ui);
  EXPECT_TRUE(ui.waitForText("update-sheet-heading", "Couldn't get 1.0.0")) << qlm::utf8(program.log());
  // The system's own words for it, then the sheet's.
  EXPECT_TRUE(eventually([&] {
    const auto subtitle = ui.find("update-sheet-subtitle");
    return subtitle && subtitle->text.startsWith("No space left on device") && subtitle->text.endsWith(". Nothing changed.");
  })) << qlm::utf8(ui.element("update-sheet-subtitle").text);
  ui.screenshot("local-fault-update-disk-full");
  EXPECT_TRUE(unfinished().empty()) << "left behind: " << joined(unfinished());
  EXPECT_FALSE(fs::exists(staging / "1.0.0"));

  volume.makeRoom();
  press(ui, "update-sheet-tryAgain");
  EXPECT_TRUE(eventually([&] { return ui.find("update-sheet-restartAndInstall").has_value(); }, 60s))
      << qlm::utf8(program.log());
  EXPECT_TRUE(stagedWhole());
  ui.press("Escape");
  quit(program);
  // Nothing was installed on the way: the running copy is as it was.
  EXPECT_EQ(feed.versionAt(feed.app()), "1.0.0-beta.3");
}

TEST_F(UpdateFaults, AProgramKilledWhileAnUpdateIsStagedLeavesNoPartOfItAndStagesItAfresh) {
  // The download stops halfway, so that the kill lands in the middle of it.
  feed.server().route(installerPath, net::Reply{.body = installer, .stall_after = installer.size() / 2});
  {
    RunningProgram program(home, feed.variables(), {}, feed.program());
    RemoteDriver ui(program);
    updateNow(program, ui);
    ASSERT_TRUE(eventually([&] { return !filesNamed(staging, "quillmere-1.0.0").empty(); }, 60s))
        << qlm::utf8(program.log());
    ASSERT_TRUE(eventually([&] {
      const auto part = filesNamed(staging, "quillmere-1.0.0");
      return !part.empty() && fs::file_size(part.front()) > 0;
    }));
    program.signal(SIGKILL);
    EXPECT_FALSE(program.waitForExit());
  }
  ASSERT_FALSE(unfinished().empty()) << "the download had left nothing to clear";

  feed.server().route(installerPath, net::Reply{.body = installer});
  RunningProgram program(home, feed.variables(), {}, feed.program());
  RemoteDriver ui(program);
  // The part left by the kill goes as the program starts; the offer stands, in the status strip
  // now that it has been made once.
  program.waitForWindow();
  EXPECT_TRUE(eventually([&] { return unfinished().empty(); })) << "left behind: " << joined(unfinished());
  ASSERT_TRUE(eventually([&] {
    const auto chip = ui.find("status-update-chip");
    return ui.find("update-sheet-updateNow") || (chip && chip->text.contains("1.0.0 available"));
  }, 60s)) << qlm::utf8(ui.find("status-update-chip") ? ui.element("status-update-chip").text : "no chip")
           << qlm::utf8(ui.identifiers().filter("update").join(' '));
  if (!ui.find("update-sheet-updateNow")) ui.click("status-update-chip");
  press(ui, "update-sheet-updateNow");
  EXPECT_TRUE(eventually([&] { return ui.find("update-sheet-restartAndInstall").has_value(); }, 60s))
      << qlm::utf8(program.log());
  EXPECT_TRUE(stagedWhole());
  EXPECT_TRUE(unfinished().empty()) << "left behind: " << joined(unfinished());
  ui.press("Escape");
  quit(program);
  EXPECT_EQ(feed.versionAt(feed.app()), "1.0.0-beta.3");
}

}  // namespace
}  // namespace qlm_test
