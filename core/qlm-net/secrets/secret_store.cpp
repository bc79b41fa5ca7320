/*
 * Keeps secrets in the desktop's Secret Service through libsecret, whose blocking calls all run on
 * one worker thread. The public methods queue a job and return a future at once; jobs run one at a
 * time in the order posted. Each job connects, makes sure the default collection exists and is
 * unlocked, and only then stores, searches or deletes. Destroying the store cancels the call in
 * progress and answers the jobs still waiting with `stopped`.
 */
#include "core/qlm-net/secrets/secret_store.h"

#include <fmt/format.h>
#include <libsecret/secret.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace qlm_net::secrets {
namespace {

// How much of a message from the Secret Service a sentence repeats.
constexpr std::size_t service_text_limit = 300;

const SecretFailure no_keyring{SecretFailureKind::no_keyring,
                               "the desktop's keyring has no default collection to keep secrets in"};
const SecretFailure locked{SecretFailureKind::locked,
                           "the desktop's keyring is locked; unlock it and try again"};
const SecretFailure stopped{SecretFailureKind::stopped, "the secret store was closed before it could answer"};

// Makes a foreign message fit one line of a sentence: control characters become spaces, and the
// copy ends after 300 bytes. `text` must not be null.
std::string bounded(const char* text) {
  std::string shown;
  for (const char* at = text; *at != '\0' && shown.size() < service_text_limit; ++at) {
    // Where char is signed, the bytes of non-ASCII characters are negative and would count as
    // below 0x20 without this cast.
    const auto byte = static_cast<unsigned char>(*at);
    shown += byte < 0x20 ? ' ' : *at;
  }
  return shown;
}

// Owns the GError a GLib call may set through out(). It must still be alive while error->message
// is read.
struct ErrorHolder {
  GError* error = nullptr;
  ~ErrorHolder() { g_clear_error(&error); }
  GError** out() { return &error; }
};

// Owns one reference to a GObject. The null test is needed because g_object_unref does not accept
// null.
template <typename T>
struct ObjectHolder {
  T* object = nullptr;
  ~ObjectHolder() {
    if (object != nullptr) g_object_unref(object);
  }
};

// The attributes as libsecret takes them; the strings stay owned by `attributes`.
struct AttributeTable {
  // Made without destroy functions, so freeing the table leaves the strings alone. The attributes
  // must outlive it and stay unchanged meanwhile.
  GHashTable* table = g_hash_table_new(g_str_hash, g_str_equal);
  explicit AttributeTable(const Attributes& attributes) {
    for (const auto& [key, value] : attributes) {
      g_hash_table_insert(table, const_cast<char*>(key.c_str()), const_cast<char*>(value.c_str()));
    }
  }
  ~AttributeTable() { g_hash_table_unref(table); }
};

// Owns the list and a reference to each item. Moving empties the source, so the items are released
// once; a null list is simply an empty one.
struct ItemList {
  GList* items = nullptr;
  ItemList() = default;
  ItemList(ItemList&& other) noexcept : items(std::exchange(other.items, nullptr)) {}
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;
  ~ItemList() { g_list_free_full(items, g_object_unref); }
};

// Replaces any "application" the caller gave. Write, read and remove all pass through here, so
// they look under the same attributes and do not match items filed by other applications.
Attributes ours(Attributes attributes) {
  attributes["application"] = "quillmere";
  return attributes;
}

}  // namespace

// `mutex` guards `jobs` and `stopping` and is not held while a job runs. The cancellable is the
// one GLib object both threads use: the destructor cancels it while the worker may be waiting in a
// call.
struct SecretStore::Worker {
  std::mutex mutex;
  std::condition_variable woken;
  // Called with false, a job does no work and only answers that the store has stopped.
  std::deque<std::function<void(bool run)>> jobs;
  bool stopping = false;
  GCancellable* cancellable = g_cancellable_new();
  // The worker's alone, as is the main context that their signals go to.
  GMainContext* context = g_main_context_new();
  GDBusConnection* connection = nullptr;
  SecretService* service = nullptr;
  // Has to stay the last member. Members are initialized in the order declared, and loop() uses
  // the others as soon as the thread starts.
  std::thread thread{[this] { loop(); }};

  ~Worker() {
    {
      // Set under the lock, so the worker cannot miss it between testing its condition and going
      // to sleep, and post() accepts nothing afterwards.
      std::lock_guard lock(mutex);
      stopping = true;
    }
    // Interrupts a keyring call in progress; otherwise join() could wait as long as the service
    // takes to answer.
    g_cancellable_cancel(cancellable);
    woken.notify_all();
    // The worker uses the cancellable and the context until it ends, so they are released only
    // after this.
    thread.join();
    g_object_unref(cancellable);
    g_main_context_unref(context);
  }

  void loop() {
    // Proxies created on this thread deliver their signals to the thread's default context, so it
    // is set before the first job can connect.
    g_main_context_push_thread_default(context);
    for (;;) {
      std::function<void(bool)> job;
      {
        std::unique_lock lock(mutex);
        woken.wait(lock, [&] { return stopping || !jobs.empty(); });
        // Ends only on an empty queue. When stopping, the jobs left are still taken out one by one
        // and called with false, so every future gets an answer.
        if (jobs.empty()) break;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      job(!stopping_now());
      // Hand the signals that arrived meanwhile to the proxies, so that none pile up.
      while (g_main_context_iteration(context, FALSE)) {
      }
    }
    // Released on the thread that made them, while its context is still the default; the
    // iterations that follow run whatever this left queued.
    g_clear_object(&service);
    g_clear_object(&connection);
    while (g_main_context_iteration(context, FALSE)) {
    }
    g_main_context_pop_thread_default(context);
  }

  bool stopping_now() {
    std::lock_guard lock(mutex);
    return stopping;
  }

  // Queues `work` and returns the future of its result. The promise is held by a shared pointer
  // because std::function needs a copyable callable and a promise can only be moved.
  template <typename Value>
  SecretResult<Value> post(std::function<std::expected<Value, SecretFailure>()> work) {
    auto promise = std::make_shared<std::promise<std::expected<Value, SecretFailure>>>();
    auto future = promise->get_future();
    // Held from the test to the push. If `stopping` could be set in between, a job might join the
    // queue after the worker had left its loop, and its future would get no answer.
    std::lock_guard lock(mutex);
    if (stopping) {
      promise->set_value(std::unexpected(stopped));
      return future;
    }
    jobs.push_back([promise, work = std::move(work)](bool run) {
      if (!run) {
        promise->set_value(std::unexpected(stopped));
        return;
      }
      // An exception leaving the thread's function would end the process, so it is handed to
      // whoever waits on the future.
      try {
        promise->set_value(work());
      } catch (...) {
        promise->set_exception(std::current_exception());
      }
    });
    woken.notify_one();
    return future;
  }

  // A cancelled call means the store is closing, so it is reported as `stopped` and not as a fault
  // of the keyring. `error` must be set, as its message is read.
  std::unexpected<SecretFailure> failure_from(const GError* error, const char* doing) {
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return std::unexpected(stopped);
    return std::unexpected(SecretFailure{SecretFailureKind::failed,
                                         fmt::format("the keyring could not {}: {}", doing, bounded(error->message))});
  }

  // Connects once; a service that went away is looked for again at the next call. The session bus
  // connection is GLib's shared one, which by default ends the whole process when the bus closes: a
  // presentation must outlive its desktop session's bus, so that is switched off first.
  std::expected<SecretService*, SecretFailure> connect() {
    // A proxy outlives the service it stands for; having no name owner shows that the service has
    // left the bus. The name is a fresh copy, hence g_free, which accepts null.
    if (service != nullptr) {
      gchar* owner = g_dbus_proxy_get_name_owner(G_DBUS_PROXY(service));
      if (owner == nullptr) g_clear_object(&service);
      g_free(owner);
    }
    if (service != nullptr) return service;

    ErrorHolder error;
    if (connection == nullptr) {
      connection = g_bus_get_sync(G_BUS_TYPE_SESSION, cancellable, error.out());
      if (connection == nullptr) return absent(error.error, "there is no session bus");
      g_dbus_connection_set_exit_on_close(connection, FALSE);
    }
    // A closed connection is kept and not replaced, so each later call that reaches this point
    // ends here as well.
    if (g_dbus_connection_is_closed(connection)) return absent(nullptr, "the session bus has closed");
    service = secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, cancellable,
                                       error.out());
    if (service == nullptr) return absent(error.error, "no answer");
    return service;
  }

  // `error` may be null, as for a closed bus; then `otherwise` is the reason shown.
  std::unexpected<SecretFailure> absent(const GError* error, const char* otherwise) {
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return std::unexpected(stopped);
    return std::unexpected(SecretFailure{
        SecretFailureKind::no_service,
        fmt::format("there is no Secret Service on this desktop to keep secrets in ({})",
                    bounded(error != nullptr ? error->message : otherwise))});
  }

  // The default collection, unlocked, without ever asking the user: no collection and a locked one
  // are refusals here, since making or unlocking one would open a prompt.
  std::expected<std::string, SecretFailure> unlocked_default(SecretService* connected) {
    ErrorHolder error;
    ObjectHolder<SecretCollection> collection;
    collection.object = secret_collection_for_alias_sync(connected, SECRET_COLLECTION_DEFAULT,
                                                         SECRET_COLLECTION_NONE, cancellable, error.out());
    // Tested before the null check: null without an error means that there is no default
    // collection, which is a different refusal.
    if (error.error != nullptr) return failure_from(error.error, "be opened");
    if (collection.object == nullptr) return std::unexpected(no_keyring);
    if (secret_collection_get_locked(collection.object)) return std::unexpected(locked);
    // Copied into a string because the path belongs to the proxy, which is released on return.
    return std::string(g_dbus_proxy_get_object_path(G_DBUS_PROXY(collection.object)));
  }

  std::expected<ItemList, SecretFailure> search(SecretService* connected, const Attributes& attributes,
                                                SecretSearchFlags flags) {
    const AttributeTable table(attributes);
    ErrorHolder error;
    ItemList found;
    found.items = secret_service_search_sync(connected, nullptr, table.table, flags, cancellable, error.out());
    if (error.error != nullptr) return failure_from(error.error, "be searched");
    // One locked match fails the whole search, so a caller is told about the lock instead of
    // finding a secret without its value.
    for (GList* entry = found.items; entry != nullptr; entry = entry->next) {
      if (secret_item_get_locked(SECRET_ITEM(entry->data))) return std::unexpected(locked);
    }
    return found;
  }
};

SecretStore::SecretStore() : worker_(std::make_unique<Worker>()) {}

// Defined where Worker is a complete type, as unique_ptr needs to delete it. Blocks until the
// worker thread has ended.
SecretStore::~SecretStore() = default;

SecretResult<void> SecretStore::write(Attributes attributes, std::string label, std::string secret) {
  Worker* worker = worker_.get();
  // The raw pointer stays valid inside the job, since ~Worker joins the thread before any member
  // goes away.
  return worker->post<void>([worker, attributes = ours(std::move(attributes)), label = std::move(label),
                             secret = std::move(secret)]() -> std::expected<void, SecretFailure> {
    const auto connected = worker->connect();
    if (!connected) return std::unexpected(connected.error());
    const auto collection = worker->unlocked_default(*connected);
    if (!collection) return std::unexpected(collection.error());

    const AttributeTable table(attributes);
    // The size is passed along, so a secret may contain zero bytes. libsecret takes its own copy.
    SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "application/octet-stream");
    ErrorHolder error;
    const bool stored = secret_service_store_sync(*connected, nullptr, table.table, collection->c_str(), label.c_str(),
                                                  value, worker->cancellable, error.out());
    // Released before the result is tested, so both ways out free it.
    secret_value_unref(value);
    if (!stored) return worker->failure_from(error.error, "store the secret");
    return {};
  });
}

SecretResult<std::optional<std::string>> SecretStore::read(Attributes attributes) {
  Worker* worker = worker_.get();
  return worker->post<std::optional<std::string>>(
      [worker, attributes = ours(std::move(attributes))]() -> std::expected<std::optional<std::string>, SecretFailure> {
        const auto connected = worker->connect();
        if (!connected) return std::unexpected(connected.error());
        const auto collection = worker->unlocked_default(*connected);
        if (!collection) return std::unexpected(collection.error());
        // Without SECRET_SEARCH_ALL at most one item comes back. Its secret is loaded in the same
        // call, for secret_item_get_secret below only returns what is already loaded.
        auto found = worker->search(*connected, attributes, SECRET_SEARCH_LOAD_SECRETS);
        if (!found) return std::unexpected(found.error());
        // No match is a normal answer, an empty optional inside a successful result.
        if (found->items == nullptr) return std::optional<std::string>();
        SecretValue* value = secret_item_get_secret(SECRET_ITEM(found->items->data));
        if (value == nullptr) return std::unexpected(locked);
        gsize length = 0;
        const gchar* bytes = secret_value_get(value, &length);
        std::string secret(bytes, length);
        secret_value_unref(value);
        return secret;
      });
}

SecretResult<bool> SecretStore::remove(Attributes attributes) {
  Worker* worker = worker_.get();
  return worker->post<bool>([worker, attributes = ours(std::move(attributes))]() -> std::expected<bool, SecretFailure> {
    const auto connected = worker->connect();
    if (!connected) return std::unexpected(connected.error());
    const auto collection = worker->unlocked_default(*connected);
    if (!collection) return std::unexpected(collection.error());
    // Asks for all matches, so duplicates under the same attributes go too.
    auto found = worker->search(*connected, attributes, SECRET_SEARCH_ALL);
    if (!found) return std::unexpected(found.error());
    for (GList* entry = found->items; entry != nullptr; entry = entry->next) {
      ErrorHolder error;
      // The first failure ends the loop; items deleted before it stay deleted.
      if (!secret_item_delete_sync(SECRET_ITEM(entry->data), worker->cancellable, error.out())) {
        return worker->failure_from(error.error, "remove the secret");
      }
    }
    // False when nothing matched. The list still holds its entries after the deletions, so it can
    // be tested here.
    return found->items != nullptr;
  });
}

}  // namespace qlm_net::secrets
