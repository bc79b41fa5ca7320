// The door's announcement as another computer on the network sees it: two network namespaces
// joined by a virtual cable, each with its own system bus and Avahi daemon. The core talks to the
// first daemon; the second one resolves the service.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "core/qlm-base/files.h"
#include "core/qlm-ffi/remote_door/remote_control.h"
#include "core/qlm-net/remote/mdns.h"
#include "core/qlm-net/remote/store/store.h"
#include "tests/support/engine/test_core.h"
#include "tests/support/net/private_keyring.h"
#include "tests/support/phone/test_phone.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_for.h"

namespace qlm_test {
namespace {

using namespace std::chrono_literals;

// Gives back what the command printed and not its exit status, so commands whose success matters
// end in `&& echo ok`. A pipe that cannot be opened gives an empty text, which is not "ok\n"
// either.
std::string shell(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return output;
  std::array<char, 4096> buffer{};
  while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
  ::pclose(pipe);
  return output;
}

// SOCKET is filled in for each side. The policy lets any user own any name and send to it, so the
// Avahi daemon can take its name here without an installed policy file.
constexpr std::string_view bus_config = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=SOCKET</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_type="method_return"/>
    <allow send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="signal"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
  </policy>
</busconfig>
)";

// HOST and LINK are filled in for each side. The daemon keeps to its own end of the cable and to
// IPv4, which is why the test can expect one known address.
constexpr std::string_view avahi_config = R"([server]
host-name=HOST
use-ipv4=yes
use-ipv6=no
allow-interfaces=LINK
enable-dbus=yes
ratelimit-interval-usec=0
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
publish-aaaa-on-ipv4=no
[reflector]
enable-reflector=no
[rlimits]
)";

// Runs inside one side's new namespaces. The fresh /run keeps the two daemons' files apart. The
// first loop waits up to 400 x 0.05 s = 20 s for the cable's end, which the constructor can make
// only once this process exists; the second waits for the bus socket, which the daemon needs. The
// final exec keeps the process id, so the id noted by the constructor is then Avahi's.
constexpr std::string_view side_script = R"(side=$1; T=$2; address=$3
mount -t tmpfs none /run
mkdir -p /run/avahi-daemon
for i in $(seq 400); do ip link show v$side >/dev/null 2>&1 && break; sleep 0.05; done
ip link set lo up
ip addr add $address/24 dev v$side
ip link set v$side up
dbus-daemon --config-file=$T/$side.bus.conf --nofork --nopidfile &
echo $! > $T/$side.bus.pid
for i in $(seq 400); do [ -S $T/$side.bus ] && break; sleep 0.05; done
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$T/$side.bus
exec avahi-daemon -f $T/$side.avahi.conf --no-drop-root --no-chroot --no-rlimits
)";

// The search goes on behind the inserted text, so a replacement that contains the searched word is
// not replaced again without end.
std::string replaced(std::string text, std::string_view what, std::string_view with) {
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

// The TXT strings of a resolved service as gdbus prints them: lists of bytes such as [0x76, 0x3d, 0x31].
std::vector<std::string> txt_of(std::string_view answer) {
  std::vector<std::string> entries;
  for (auto open = answer.find('['); open != std::string_view::npos; open = answer.find('[', open + 1)) {
    const auto close = answer.find_first_of("[]", open + 1);
    // If the next bracket opens another list, this one is an outer list and is passed over.
    // "[[0x76, 0x3d], [0x61]]" skips the first bracket and gives "v=" and "a".
    if (close == std::string_view::npos || answer[close] != ']') continue;
    std::string entry;
    std::string_view list = answer.substr(open + 1, close - open - 1);
    for (auto at = list.find("0x"); at != std::string_view::npos; at = list.find("0x", at + 2)) {
      entry += static_cast<char>(std::stoi(std::string(list.substr(at + 2, 2)), nullptr, 16));
    }
    if (!entry.empty()) entries.push_back(entry);
  }
  return entries;
}

// Two namespaces "a" and "b" with a daemon each; gone with the object.
class AvahiPair {
 public:
  // Starts both sides, then joins them. Each early return leaves ready_ false and the reason in
  // refused_, so that the test is skipped rather than failed.
  AvahiPair() {
    // Making namespaces and mounts needs root, and some machines refuse it even then, so it is
    // tried once on a command that does nothing.
    if (::geteuid() != 0 || shell("unshare -n -m true && echo ok") != "ok\n") return;
    const auto root = folder_.path().string();
    qlm_base::write_atomic(folder_.path() / "side.sh", std::string(side_script));
    for (const std::string side : {"a", "b"}) {
      qlm_base::write_atomic(folder_.path() / (side + ".bus.conf"),
                           replaced(std::string(bus_config), "SOCKET", root + "/" + side + ".bus"));
      qlm_base::write_atomic(folder_.path() / (side + ".avahi.conf"),
                           replaced(replaced(std::string(avahi_config), "HOST", "qlm-test-" + side), "LINK", "v" + side));
      const std::string address = side == "a" ? "10.213.0.1" : "10.213.0.2";
      // Output goes to a log file because a background process that kept the pipe open would hold
      // shell() until it ended. The id written last is used to reach the namespace and to stop the
      // daemon.
      shell(fmt::format("unshare -n -m --propagation private bash {0}/side.sh {1} {0} {2} > {0}/{1}.log 2>&1 & echo $! > {0}/{1}.pid",
                        root, side, address));
    }
    const std::string a = pid("a");
    const std::string b = pid("b");
    if (a.empty() || b.empty()) return;
    // A namespace exists once its process has left ours.
    (void)wait_for([&] { return shell(fmt::format("readlink /proc/{}/ns/net", a)) != shell("readlink /proc/self/ns/net"); }, 5s);
    (void)wait_for([&] { return shell(fmt::format("readlink /proc/{}/ns/net", b)) != shell("readlink /proc/self/ns/net"); }, 5s);
    // Each end is created straight inside its side's namespace, under the name that side's script
    // is waiting for. Made too early, both would land in this process's own network.
    const auto made = shell(fmt::format("ip link add name va netns {} type veth peer name vb netns {} && echo ok", a, b));
    if (made != "ok\n") {
      refused_ = "the virtual cable could not be made: " + made;
      return;
    }
    ready_ = wait_for([&] { return resolve_from("a", "nothing").find("org.freedesktop.Avahi") != std::string::npos; }, 20s);
    if (!ready_) refused_ = "the daemons did not start: " + qlm_base::read_file(folder_.path() / "a.log");
  }

  // Two processes a side: `.pid` is the script that became Avahi, `.bus.pid` the bus it left in
  // the background. The files are read here, before folder_ is destroyed. A side that did not
  // start has no file and nothing is killed.
  ~AvahiPair() {
    for (const std::string side : {"a", "b"}) {
      for (const std::string what : {".pid", ".bus.pid"}) {
        const std::string id = read(side + what);
        if (!id.empty()) shell("kill " + id);
      }
    }
  }

  [[nodiscard]] bool ready() const { return ready_; }
  [[nodiscard]] const std::string& refused() const { return refused_; }
  [[nodiscard]] std::string bus(std::string_view side) const {
    return fmt::format("unix:path={}/{}.bus", folder_.path().string(), side);
  }

  // Asks one side's daemon for the service of this instance name; gdbus's answer or its error.
  [[nodiscard]] std::string resolve_from(std::string_view side, std::string_view instance) const {
    return shell(fmt::format("DBUS_SYSTEM_BUS_ADDRESS={} timeout 10 gdbus call --system --dest org.freedesktop.Avahi "
                             "--object-path / --method org.freedesktop.Avahi.Server.ResolveService -- -1 0 '{}' "
                             "_quillmere._tcp local 0 0",
                             bus(side), instance));
  }

 private:
  // Empty for a missing file. The newline that `echo` adds is cut off, so the id can be put into a
  // command.
  std::string read(const std::string& file) const {
    const auto path = folder_.path() / file;
    if (!std::filesystem::exists(path)) return {};
    auto text = qlm_base::read_file(path);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
  }
  std::string pid(const std::string& side) const {
    std::string id;
    (void)wait_for([&] { return !(id = read(side + ".pid")).empty(); }, 5s);
    return id;
  }

  TempDir folder_;
  bool ready_ = false;
  // The reason for the returns before the cable is made; the later ones replace it.
  std::string refused_ = "this machine refuses network namespaces to the tests";
};

TEST(Announcement, ASecondComputerSeesTheDoorUntilTheRemoteIsTurnedOff) {
  const AvahiPair network;
  if (!network.ready()) GTEST_SKIP() << network.refused();
  ::setenv("DBUS_SYSTEM_BUS_ADDRESS", network.bus("a").c_str(), 1);
  const net::PrivateKeyring keyring;
  // Made after the bus address is in the environment, so that the core announces itself to side
  // a's daemon.
  TestCore core;
  const pb::RemoteStatus on = core.call<pb::SetRemoteEnabledRequest>("enabled: true").status();
  ASSERT_TRUE(on.on()) << on.problem();
  EXPECT_TRUE(on.advertised());
  const auto link = parse_pairing_link(core.call<pb::MakePairingOfferRequest>().qr());
  ASSERT_TRUE(link);
  // The expected id comes from the key in the pairing link, which ties the announcement to what a
  // phone reads from the QR code. The port is 0 below because just the instance name is used.
  const std::string id = qlm_net::remote::store::fingerprint(link->key);
  const std::string instance =
      qlm_net::remote::mdns::service_info(qlm_ffi::remote_door::machine_name(), id, 0).instance;

  std::string seen;
  EXPECT_TRUE(wait_for([&] { return (seen = network.resolve_from("b", instance)).find("_quillmere._tcp") != std::string::npos; },
                       20s))
      << seen;
  // The strings have to come in this order and with no others beside them.
  EXPECT_THAT(txt_of(seen), testing::ElementsAre("v=1", "name=" + qlm_ffi::remote_door::machine_name(), "id=" + id));
  EXPECT_THAT(seen, testing::HasSubstr("'10.213.0.1'"));
  // The door may have fallen back to another port, so the one it reported is expected and not the
  // default.
  EXPECT_THAT(seen, testing::HasSubstr(fmt::format("uint16 {}", on.port())));

  EXPECT_FALSE(core.call<pb::SetRemoteEnabledRequest>("enabled: false").status().on());
  // The service has to disappear for the other computer too, not just in the core's own status.
  EXPECT_TRUE(wait_for([&] { return network.resolve_from("b", instance).find("_quillmere._tcp") == std::string::npos; }, 30s));
}

TEST(Announcement, TheRecordNamesTheComputerWithinTheRecordsBounds) {
  using qlm_net::remote::mdns::service_info;
  // A blank name gives the instance a fallback, while the `name` entry keeps the blanks as they
  // are.
  const auto spaces = service_info("   ", "0011223344556677", 47862);
  EXPECT_EQ(spaces.instance, "Quillmere");
  EXPECT_EQ(spaces.txt, (std::vector<std::pair<std::string, std::string>>{
                            {"v", "1"}, {"name", "   "}, {"id", "0011223344556677"}}));
  // A DNS label holds at most 63 bytes, so 70 letters are cut for the instance. The `name` entry
  // has more room and keeps all 70.
  const auto long_name = service_info(std::string(70, 'a'), "0011223344556677", 1);
  EXPECT_EQ(long_name.instance, std::string(63, 'a'));
  EXPECT_EQ(long_name.txt[1].second.size(), 70u);
  std::string wide;
  // "é" takes two bytes, 600 in all. A cut at 63 would split a letter, so the instance ends at 62,
  // which is 31 letters. A TXT string holds 255 bytes, of which "name=" takes 5, leaving 250, or
  // 125 letters.
  for (int i = 0; i < 300; ++i) wide += "é";
  const auto cut = service_info(wide, "0011223344556677", 1);
  EXPECT_EQ(cut.instance.size(), 62u);
  EXPECT_EQ(cut.txt[1].second.size(), 250u);
  // Blanks around the name go, but a dot within it stays.
  EXPECT_EQ(service_info(" Hall.Main ", "x", 1).instance, "Hall.Main");
}

}  // namespace
}  // namespace qlm_test
