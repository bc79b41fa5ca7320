// Linking the real program to a test church server as an operator would: the church sync pane
// opened in the settings, the server's address and link code typed in, and Connect pressed.
// Main thread only.
#pragma once

#include <QString>

#include "tests/support/app/remote_driver.h"
#include "tests/support/net/church_server.h"

namespace qlm_test {

// Presses Connect with `church`'s address and code typed into the pane, opening the settings first
// if they are closed. What the pane then says is the caller's to wait for.
inline void connectToChurch(RemoteDriver& ui, const net::ChurchServer& church) {
  if (!ui.find("settings-drawer")) ui.press("ctrl+comma");
  if (!ui.waitFor("settings-drawer")) throw std::runtime_error("the settings never opened");
  ui.click("settings-pane-churchSync");
  ui.fill("sync-server", QString::fromStdString(church.address()));
  ui.fill("sync-link-code", QString::fromStdString(church.link_code()));
  ui.click("sync-connect");
}

// Whether the pane, linked to `church`, comes to say that it is connected.
[[nodiscard]] inline bool linkChurch(RemoteDriver& ui, const net::ChurchServer& church) {
  connectToChurch(ui, church);
  return ui.waitForTextContaining("sync-connected", "Connected to 127.0.0.1");
}

}  // namespace qlm_test
