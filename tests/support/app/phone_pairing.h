// Pairing a test phone with the real program as an operator would: the phone remote turned on in
// the settings, a code asked for, and its QR code read off the screen as a phone's camera would.
// Main thread only.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/strings.h"
#include "tests/support/app/qr_code.h"
#include "tests/support/app/remote_driver.h"
#include "tests/support/phone/test_phone.h"

namespace qlm_test {

// The link the Phones pane's QR code carries, its picture kept as `shot`; none if the pane never
// showed one or it did not read. The pane is left open.
inline std::optional<PairingLink> pairingLinkOnScreen(RemoteDriver& ui, const QString& shot) {
  ui.press("ctrl+comma");
  if (!ui.waitFor("settings-drawer")) return std::nullopt;
  // The drawer opens on its first pane.
  if (!ui.find("phones-remote-switch")) ui.click("settings-pane-phones");
  ui.click("phones-remote-switch");
  EXPECT_TRUE(ui.waitForTextContaining("phones-status", "On")) << qlm::utf8(ui.element("phones-status").text);
  ui.click("phones-pair");
  if (!ui.waitFor("phones-qr")) return std::nullopt;
  const QString read = readQrCode(ui.screenshot(shot), ui.element("phones-qr").rect);
  auto link = parse_pairing_link(qlm::utf8(read));
  EXPECT_TRUE(link) << qlm::utf8(read);
  if (link) EXPECT_EQ(ui.element("phones-code").text.remove(' '), QString::fromStdString(link->code));
  return link;
}

// The link's port on loopback, whatever address the link names.
inline std::string onLoopback(const PairingLink& link) {
  return "127.0.0.1" + link.host.substr(link.host.rfind(':'));
}

}  // namespace qlm_test
