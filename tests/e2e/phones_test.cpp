// Pairing a phone in the real program: the switch in the settings, the QR code read back from the
// screen as a phone's camera would, and the phone that it lets in shown in the pane.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/strings.h"
#include "tests/support/app/phone_pairing.h"

namespace qlm_test {
namespace {

TEST(Phones, AQrCodeReadFromTheScreenPairsAPhoneThatThePaneThenShows) {
  TestCore home;
  home.close();
  RunningProgram program(home);
  RemoteDriver ui(program);
  const auto link = pairingLinkOnScreen(ui, "phones-pairing-running");
  ASSERT_TRUE(link);

  TestPhone phone("Ruth's phone");
  const auto welcome = phone.hello(onLoopback(*link), link->key, link->code);
  ASSERT_TRUE(welcome);
  ASSERT_TRUE(phone.call(pb::envelope(pb::ListSongsRequest{})));
  EXPECT_TRUE(ui.waitForTextContaining("phones-status", "1 phone connected"));
  EXPECT_TRUE(ui.waitFor("phones-row-" + QString::fromStdString(phone.id())))
      << phone.id() << " among " << qlm::utf8(ui.identifiers().filter("phones-row").join(' '));
  // The first phone in drives, and the strip names it.
  EXPECT_TRUE(ui.waitForText("status-phone", "Ruth's phone · Same network"));
  ui.screenshot("phones-paired-running");

  program.signal(SIGTERM);
  EXPECT_EQ(program.waitForExit(), 0) << qlm::utf8(program.log());
}

}  // namespace
}  // namespace qlm_test
