// The door thread's loop, for the network layer's .cpp files that run Asio on it: the server, the
// doors and their tests. Boost's own headers are included by those .cpp files alone; this header
// only names the loop's type, so that including it costs nothing.
#pragma once

#include "core/qlm-net/server/runtime.h"

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace boost::asio {
class io_context;
}  // namespace boost::asio

namespace qlm_net::server {

// The runtime's loop; everything on it runs on the door thread. Run coroutines and timers on it
// only while the runtime runs: stopping it drops everything still waiting there.
[[nodiscard]] boost::asio::io_context& io_context_of(const Runtime& runtime);
[[nodiscard]] boost::asio::io_context& io_context_of(const std::shared_ptr<Runtime::Impl>& runtime);

// `Runtime::spawn` through the runtime's shared part, for work that may outlive the `Runtime`.
// Post to a runtime's loop from other threads only so: a post that met the loop's shutdown
// would race with it.
void spawn_on(const std::shared_ptr<Runtime::Impl>& runtime, std::function<void()> task);

// Runs `work` on one of the runtime's blocking workers, then `done(failure, result)` on the door
// thread, with the exception the work threw (and a default-made result), or none. Once the
// runtime has stopped, `done` is dropped unrun, where the runtime drops its tasks: a `done` that
// holds a waiting coroutine may be let go so.
template <typename Work, typename Done>
void on_worker(const Runtime& runtime, Work work, Done done) {
  using Result = std::invoke_result_t<Work&>;
  static_assert(!std::is_void_v<Result> && std::is_default_constructible_v<Result>,
                "the work answers a value, which a failure completes with default-made");
  struct Job {
    Work work;
    Done done;
  };
  auto job = std::make_shared<Job>(Job{std::move(work), std::move(done)});
  runtime.run_blocking([job, loop = runtime.impl()] {
    std::exception_ptr failure;
    auto result = std::make_shared<Result>();
    try {
      *result = job->work();
    } catch (...) {
      failure = std::current_exception();
    }
    // From here the task alone holds `done`, so that it ends where the runtime lets the task go.
    auto task = std::make_shared<Done>(std::move(job->done));
    spawn_on(loop, [task = std::move(task), failure, result]() mutable {
      (*task)(failure, std::move(*result));
    });
  });
}

}  // namespace qlm_net::server
