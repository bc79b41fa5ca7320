// Pairing a phone in the real program: the switch in the settings, the QR code read back from the
// screen as a phone's camera would, and the phone that it lets in shown in the pane.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/strings.h"
#include "tests/support/app/remote_driver.h"
#include "tests/support/phone/test_phone.h"
#include "tests/support/temp_dir.h"

namespace qlm_test {
namespace {

TEST(Phones, AQrCodeReadFromTheScreenPairsAPhoneThatThePaneThenShows) {
  TestCore home;
  home.close();
  RunningProgram program(home);
  RemoteDriver ui(program);
  ui.press("ctrl+comma");
  ASSERT_TRUE(ui.waitFor("settings-drawer"));
  // The drawer opens on its first pane.
  if (!ui.find("phones-remote-switch")) ui.click("settings-pane-phones");
  ui.click("phones-remote-switch");
  ASSERT_TRUE(ui.waitForTextContaining("phones-status", "On")) << qlm::utf8(ui.element("phones-status").text);
  ui.click("phones-pair");
  ASSERT_TRUE(ui.waitFor("phones-qr"));

  const QRect qr = ui.element("phones-qr").rect;
  const QImage shot = ui.screenshot("phones-pairing-running");
  const TempDir folder;
  const QString file = QString::fromStdString((folder.path() / "qr.png").string());
  ASSERT_TRUE(shot.copy(qr).scaled(qr.size() * 3, Qt::KeepAspectRatio, Qt::FastTransformation).save(file));
  const QString read = runTool("zbarimg", {"--raw", "-q", file}).trimmed();
  const auto link = parse_pairing_link(qlm::utf8(read));
  ASSERT_TRUE(link) << qlm::utf8(read);
  EXPECT_EQ(ui.element("phones-code").text.remove(' '), QString::fromStdString(link->code));

  TestPhone phone("Ruth's phone");
  // On loopback, whatever address the link names.
  const std::string host = "127.0.0.1" + link->host.substr(link->host.rfind(':'));
  const auto welcome = phone.hello(host, link->key, link->code);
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
