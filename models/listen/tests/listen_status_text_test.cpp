/*
 * Checks the texts made from a ListenStatus and what the dock bar shows at a given width. The
 * statuses are written in protobuf text form and parsed anew for each check, so no row depends on
 * another. Unnamed enum numbers and a NaN progress are set directly on messages after the table.
 */
#include "models/listen/listen_status_text.h"

// The models' headers must stand on their own.
#include <gtest/gtest.h>

#include <cmath>

#include "models/listen/heard_strip_model.h"
#include "models/listen/listen_model.h"
#include "tests/support/engine/message_text.h"

namespace qlm {
namespace {

pb::ListenStatus status(const std::string& text) { return qlm_test::message<pb::ListenStatus>(text); }

TEST(ListenStatusText, PercentDownloadLineAndLabel) {
  struct Case {
    std::string status;
    int percent;
    std::optional<QString> download;
    QString label;
  };
  // The percent is rounded and held within 0 to 100: 0.426 gives 43, 1.7 gives 100 and -0.5 gives
  // 0. At 0 the label leaves the number out, while the download line still shows it. An empty
  // download means that the state has no such line.
  const Case cases[] = {
      {"state: STATE_DOWNLOADING progress: 0.426", 43, "Downloading speech files · 43%",
       "Downloading the speech files, 43%."},
      {"state: STATE_PREPARING", 0, "Getting Listen ready · 0%", "Getting Listen ready."},
      {"state: STATE_DOWNLOADING progress: 1.7", 100, "Downloading speech files · 100%",
       "Downloading the speech files, 100%."},
      {"state: STATE_DOWNLOADING progress: -0.5", 0, "Downloading speech files · 0%",
       "Downloading the speech files."},
      {"state: STATE_READY", 0, "Speech files ready",
       "Ready. The microphone is open, and no sound has arrived yet."},
      {"state: STATE_LISTENING", 0, "Speech files ready", "Listening."},
      {"state: STATE_OFF", 0, std::nullopt, "Listen is off."},
      {"state: STATE_UNSPECIFIED", 0, std::nullopt, "Listen's status is not known."},
      {"state: STATE_UNAVAILABLE reason: REASON_INPUT_LOST", 0, std::nullopt,
       "The microphone was disconnected. Quillmere keeps trying."},
      {"state: STATE_UNAVAILABLE reason: REASON_BELOW_HARDWARE_FLOOR", 0, std::nullopt,
       "This computer is too slow for Listen."},
      {"state: STATE_UNAVAILABLE", 0, std::nullopt, "Listen is unavailable."},
  };
  for (const auto& [text, percent, download, label] : cases) {
    EXPECT_EQ(ListenStatusText::percent(status(text)), percent) << text;
    EXPECT_EQ(ListenStatusText::download(status(text)), download) << text;
    EXPECT_EQ(ListenStatusText::label(status(text)), label) << text;
  }
  pb::ListenStatus unknown;
  // No state is named 42, hence the cast. The label is the same as for STATE_UNSPECIFIED.
  unknown.set_state(static_cast<pb::ListenStatus::State>(42));
  EXPECT_EQ(ListenStatusText::label(unknown), "Listen's status is not known.");
  pb::ListenStatus notANumber;
  notANumber.set_state(pb::ListenStatus::STATE_DOWNLOADING);
  // NaN fails every comparison, so a plain clamp would let it through to the conversion to int.
  notANumber.set_progress(std::nanf(""));
  EXPECT_EQ(ListenStatusText::percent(notANumber), 0);
  EXPECT_EQ(ListenStatusText::reason(static_cast<pb::ListenStatus::Reason>(99)), "Listen is unavailable.");
  // The doubled backslash leaves the escape for the protobuf parser, which makes it a line break;
  // trimming must remove that as well as the spaces.
  EXPECT_EQ(ListenStatusText::detail(status("detail: '  Fetching \\n'")), "Fetching");
}

TEST(ListenDockBar, WordAndMicrophoneByWidth) {
  // Columns are the width, the number heard, then whether the word and the microphone show. Widths
  // of 0, -3 and NaN still show the word, and there the microphone depends on the number heard:
  // shown at 0, hidden at 1.
  const std::tuple<double, int, bool, bool> cases[] = {
      {300, 0, false, true}, {170, 0, false, false}, {500, 2, true, false},
      {0, 0, true, true},    {-3, 1, true, false},   {std::nan(""), 0, true, true},
  };
  for (const auto& [width, heard, word, microphone] : cases) {
    const ListenDockBar bar(width, heard);
    EXPECT_EQ(bar.pillShowsWord, word) << width;
    EXPECT_EQ(bar.showsMicrophone, microphone) << width;
  }
  EXPECT_EQ(ListenDockBar::microphoneName(""), "Microphone");
  EXPECT_EQ(ListenDockBar::microphoneName("Desk mixer"), "Desk mixer");
}

}  // namespace
}  // namespace qlm
