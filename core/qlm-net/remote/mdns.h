// The door's announcement on the local network by multicast DNS service discovery, through the
// desktop's Avahi daemon: "_quillmere._tcp" under Avahi's own host name, IPv4 only, with the
// computer's name and id in TXT, so that a paired phone finds the door's address and port again.
// Made and dropped on the owner's thread; Avahi's callbacks run on a thread of its own.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qlm_net::remote::mdns {

inline constexpr std::string_view service_type = "_quillmere._tcp";

struct ServiceInfo {
  std::string instance;
  std::uint16_t port = 0;
  std::vector<std::pair<std::string, std::string>> txt;
};

// "v" = "1", "name" = the name as given cut to 250 bytes, "id".
[[nodiscard]] std::vector<std::pair<std::string, std::string>> txt_record(std::string_view name, std::string_view id);
// The instance is the trimmed name cut to 63 bytes, or "Quillmere".
[[nodiscard]] ServiceInfo service_info(std::string_view name, std::string_view id, std::uint16_t port);

class Advertiser {
 public:
  struct Impl;
  using Log = std::function<void(std::string_view)>;

  // Registers the service with the daemon; the sentence why not, when it cannot.
  [[nodiscard]] static std::expected<std::unique_ptr<Advertiser>, std::string> start(std::string_view name,
                                                                                    std::string_view id,
                                                                                    std::uint16_t port, Log log);
  // Withdraws the service.
  ~Advertiser();
  Advertiser(const Advertiser&) = delete;
  Advertiser& operator=(const Advertiser&) = delete;

  // The instance name as registered now: another one after a collision.
  [[nodiscard]] std::string instance() const;

 private:
  explicit Advertiser(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace qlm_net::remote::mdns
