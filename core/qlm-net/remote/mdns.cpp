/*
 * Announces one service on the local network through the Avahi daemon. Starting builds the
 * service's fields, an Avahi event loop and a client; once the client reports that it is running,
 * publish fills an entry group and commits it. The group's callback then records the name that was
 * registered, or picks another after a collision. From the loop's start on, the service's fields
 * and the group belong to Avahi's thread, and the registered name alone is shared, under the
 * mutex.
 */
#include "core/qlm-net/remote/mdns.h"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/thread-watch.h>
#include <fmt/format.h>

#include <mutex>

#include "core/qlm-base/text/utf8.h"

namespace qlm_net::remote::mdns {

// One TXT string holds at most 255 bytes and "name=" takes five of them, which leaves 250 for the
// value.
std::vector<std::pair<std::string, std::string>> txt_record(std::string_view name, std::string_view id) {
  return {{"v", "1"}, {"name", std::string(qlm_base::truncate_utf8(name, 250))}, {"id", std::string(id)}};
}

// The instance name is a single DNS label, hence 63 bytes, while the TXT record carries the name
// untrimmed.
ServiceInfo service_info(std::string_view name, std::string_view id, std::uint16_t port) {
  constexpr std::string_view space = " \t\r\n\f\v";
  std::string_view trimmed = name;
  const auto begin = trimmed.find_first_not_of(space);
  trimmed = begin == std::string_view::npos ? std::string_view() : trimmed.substr(begin);
  // For an empty view the search finds nothing, and adding 1 to npos wraps to 0, so the result
  // stays empty.
  trimmed = trimmed.substr(0, trimmed.find_last_not_of(space) + 1);
  std::string instance(qlm_base::truncate_utf8(trimmed, 63));
  if (instance.empty()) instance = "Quillmere";
  return {.instance = std::move(instance), .port = port, .txt = txt_record(name, id)};
}

// Avahi's callbacks hold this object's address, so it lives on the heap and never moves.
struct Advertiser::Impl {
  ServiceInfo info;
  Log log;
  AvahiThreadedPoll* poll = nullptr;
  AvahiClient* client = nullptr;
  AvahiEntryGroup* group = nullptr;
  mutable std::mutex mutex;
  std::string registered;  // guarded by `mutex`

  ~Impl() {
    // Stopping the loop first means that no callback runs during the teardown. The group goes
    // before its client and the client before the loop it runs on; what an early failure left null
    // is skipped.
    if (poll != nullptr) avahi_threaded_poll_stop(poll);
    // Freeing the group withdraws the service: the daemon sends its goodbyes.
    if (group != nullptr) avahi_entry_group_free(group);
    if (client != nullptr) avahi_client_free(client);
    if (poll != nullptr) avahi_threaded_poll_free(poll);
  }

  // On Avahi's thread, or in `start` before it runs.
  void publish(AvahiClient* with) {
    if (group == nullptr) group = avahi_entry_group_new(with, &Impl::on_group, this);
    if (group == nullptr) {
      log(fmt::format("not advertised: mDNS did not register: {}", avahi_strerror(avahi_client_errno(with))));
      return;
    }
    // A group that has entries is already published, and adding the service again would clash with
    // itself.
    if (!avahi_entry_group_is_empty(group)) return;
    AvahiStringList* txt = nullptr;
    // Avahi adds each pair at the head of the list, so walking backwards keeps the record's own
    // order.
    for (auto at = info.txt.rbegin(); at != info.txt.rend(); ++at) {
      txt = avahi_string_list_add_pair(txt, at->first.c_str(), at->second.c_str());
    }
    const int added = avahi_entry_group_add_service_strlst(group, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET, AvahiPublishFlags{},
                                                           info.instance.c_str(), std::string(service_type).c_str(),
                                                           nullptr, nullptr, info.port, txt);
    avahi_string_list_free(txt);
    // A clash known at once shows up here; one found later on the network comes through on_group.
    // Both lead to a new name.
    if (added == AVAHI_ERR_COLLISION) return rename();
    if (added < 0 || avahi_entry_group_commit(group) < 0) {
      log(fmt::format("not advertised: mDNS did not register: {}", avahi_strerror(avahi_client_errno(with))));
    }
  }

  // Avahi derives the next name, such as "Hall #2" from "Hall". The group must be reset before
  // publishing again, or publish would find it filled and return.
  void rename() {
    char* other = avahi_alternative_service_name(info.instance.c_str());
    log(fmt::format("the name \"{}\" is taken on this network; announced as \"{}\"", info.instance, other));
    info.instance = other;
    avahi_free(other);
    avahi_entry_group_reset(group);
    publish(avahi_entry_group_get_client(group));
  }

  static void on_group(AvahiEntryGroup* group, AvahiEntryGroupState state, void* user) {
    auto& self = *static_cast<Impl*>(user);
    // Avahi can call this before avahi_entry_group_new has returned, so the group is stored here
    // for rename to use.
    self.group = group;
    if (state == AVAHI_ENTRY_GROUP_ESTABLISHED) {
      // The owner's thread may be reading the name through instance at this moment.
      const std::scoped_lock lock(self.mutex);
      self.registered = self.info.instance;
    } else if (state == AVAHI_ENTRY_GROUP_COLLISION) {
      self.rename();
    } else if (state == AVAHI_ENTRY_GROUP_FAILURE) {
      self.log(fmt::format("not advertised: mDNS did not register: {}",
                           avahi_strerror(avahi_client_errno(avahi_entry_group_get_client(group)))));
    }
  }

  // The first call can come from inside avahi_client_new, before the client member is set, so the
  // client passed in is the one to use.
  static void on_client(AvahiClient* client, AvahiClientState state, void* user) {
    auto& self = *static_cast<Impl*>(user);
    switch (state) {
      case AVAHI_CLIENT_S_RUNNING: self.publish(client); break;
      // The daemon's host name changed or collided: publish again once it runs.
      case AVAHI_CLIENT_S_COLLISION:
      case AVAHI_CLIENT_S_REGISTERING:
        // Emptying the group lets the next running state publish afresh.
        if (self.group != nullptr) avahi_entry_group_reset(self.group);
        break;
      case AVAHI_CLIENT_FAILURE:
        self.log(fmt::format("mDNS stopped: {}", avahi_strerror(avahi_client_errno(client))));
        break;
      case AVAHI_CLIENT_CONNECTING: break;
    }
  }
};

// Success means that the client and its thread are up, not that the name is registered. What fails
// later is told only through the log.
std::expected<std::unique_ptr<Advertiser>, std::string> Advertiser::start(std::string_view name, std::string_view id,
                                                                          std::uint16_t port, Log log) {
  auto impl = std::make_unique<Impl>();
  impl->info = service_info(name, id, port);
  impl->log = std::move(log);
  impl->poll = avahi_threaded_poll_new();
  if (impl->poll == nullptr) return std::unexpected("mDNS did not start: no event loop");
  int error = 0;
  // Called back at once on this thread, and on Avahi's thread from its start on.
  impl->client = avahi_client_new(avahi_threaded_poll_get(impl->poll), AvahiClientFlags{}, &Impl::on_client,
                                  impl.get(), &error);
  if (impl->client == nullptr) return std::unexpected(fmt::format("mDNS did not start: {}", avahi_strerror(error)));
  if (avahi_threaded_poll_start(impl->poll) < 0) return std::unexpected("mDNS did not start: no thread");
  return std::unique_ptr<Advertiser>(new Advertiser(std::move(impl)));
}

Advertiser::Advertiser(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Advertiser::~Advertiser() = default;

// Empty until the daemon first confirms the service; after that it keeps the last confirmed name,
// even while the group is being published again.
std::string Advertiser::instance() const {
  const std::scoped_lock lock(impl_->mutex);
  return impl_->registered;
}

}  // namespace qlm_net::remote::mdns
