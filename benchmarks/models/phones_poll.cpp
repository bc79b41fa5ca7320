// What the phones settings cost the console: a 2 s poll with a full room and nothing new, and
// opening the Phones pane with a code to show.
#include <fmt/format.h>

#include <QPainter>
#include <stdexcept>

#include "app/phones/phones_pane.h"
#include "benchmarks/budget.h"
#include "models/phones/phones_settings_model.h"
#include "tests/support/models/scripted_core.h"
#include "tests/support/ui/driver.h"

namespace {

// Answers as the engine does across the C interface: each answer is written out and read back.
class FullRoom final : public qlm::CoreClient {
 public:
  FullRoom() {
    auto& status = *status_.mutable_get_remote_status()->mutable_status();
    status.set_enabled(true);
    status.set_on(true);
    status.set_port(47862);
    for (int phone = 0; phone < 10; ++phone) {
      auto& connected = *status.add_connected();
      connected.set_id(fmt::format("{:016x}", phone));
      connected.set_name(fmt::format("Phone {}", phone));
      connected.set_driving(phone == 0);
      connected.set_asking(phone == 3);
      connected.set_layer(pb::REMOTE_LAYER_SAME_NETWORK);
    }
    for (const auto layer : {pb::REMOTE_LAYER_SAME_NETWORK, pb::REMOTE_LAYER_INTERNET, pb::REMOTE_LAYER_BLUETOOTH}) {
      auto& way = *status.add_ways();
      way.set_layer(layer);
      way.set_state(pb::REMOTE_LAYER_STATE_READY);
    }
    for (int phone = 0; phone < 20; ++phone) {
      auto& paired = *paired_.mutable_list_paired_phones()->add_phones();
      paired.set_id(fmt::format("{:016x}", phone));
      paired.set_name(fmt::format("Phone {}", phone));
      paired.set_paired_unix_ms(1'766'000'000'000 + std::uint64_t(phone));
    }
    auto& offer = *offer_.mutable_make_pairing_offer();
    offer.set_qr("quillmere://pair?h=127.0.0.1:47862&k=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA&c=K7PQ2M9XAB&n=Hall");
    offer.set_code("K7PQ2M9XAB");
    offer.set_expires_unix_ms(std::uint64_t(QDateTime::currentMSecsSinceEpoch()) + 300'000);
  }

  pb::Response call(const pb::Request& request) override {
    pb::Response answer = request.has_get_remote_status()    ? status_
                          : request.has_list_paired_phones() ? paired_
                                                             : offer_;
    answer.set_seq(request.seq());
    answer.set_status(pb::Response::QLM_OK);
    pb::Response read;
    read.ParseFromString(answer.SerializeAsString());
    return read;
  }
  qlm::Connection subscribeToEvents(const QObject*, EventHandler) override { return {}; }
  [[nodiscard]] QlmCore* rawHandle() const override { return nullptr; }

 private:
  pb::Response status_;
  pb::Response paired_;
  pb::Response offer_;
};

}  // namespace

QLM_BENCHMARK(phones_poll) {
  FullRoom core;
  qlm::ManualScheduler clock;
  qlm::PhonesSettingsModel model(core, clock);
  model.beginWatching();
  int wakes = 0;
  model.remote.onChange(&model, [&] { ++wakes; });
  model.paired.onChange(&model, [&] { ++wakes; });
  const auto timings = qlm_bench::time_runs(200, [&] { clock.advance(qlm::PhonesSettingsModel::pollInterval); });
  if (model.phoneRows().size() != 20) throw std::runtime_error("the room is not full");
  qlm_bench::report("models/phones poll tick, 10 connected and 20 paired", timings.median_ms(), "ms", 1);
  qlm_bench::report("models/phones poll ticks that woke observers, of 200 unchanged", wakes, "ticks", 0);
}

QLM_BENCHMARK(phones_pane_to_qr) {
  FullRoom core;
  qlm::PhonesSettingsModel model(core);
  model.refresh();
  qlm_test::UiDriver ui;
  std::optional<QImage> drawn;
  // The drawer opens over the console, which is on screen by then: it is put into a window that is
  // already shown, as the console's overlays are, and not into a new window of its own.
  QWidget* console = ui.show(new QWidget, {900, 860});
  const auto open = [&] {
    QWidget* drawer = qlm::settingsDrawerView({qlm::phonesPane(model)}, {}, [] {});
    drawer->setParent(console);
    drawer->setGeometry(console->rect());
    drawer->show();
    return drawer;
  };
  // Once before, as the running program has drawn the kit's fonts and icons by then.
  delete open();
  model.endPairing();
  const double ms = qlm_bench::counted("phones pane to its code", [&] {
    return qlm_bench::time_once_ms([&] {
      model.beginPairing();
      open();
      drawn = ui.widget("phones-qr")->grab().toImage();
    });
  });
  if (!drawn || drawn->isNull()) throw std::runtime_error("no code was drawn");
  qlm_bench::report("models/phones pane opened to its QR code drawn", ms, "ms", 50);
}
