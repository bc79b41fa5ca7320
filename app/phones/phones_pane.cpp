/*
 * Lays out the pane as a list of blocks over one PhonesSettingsModel: the switch with pairing, a
 * notice, the phones and the ways in. Text, colour and visibility are mostly lambdas that read the
 * model again, while buttons only call it and let the change come back through those reads. Phone
 * and way rows are the exception: they are built from a row value and copy its fields. The
 * drawer's open and close calls start and stop the model's watching.
 */
#include "app/phones/phones_pane.h"

#include <QPainter>

#include "app/kit/kit.h"
#include "app/settings/settings_rows.h"
#include "models/phones/phones_settings_model.h"
#include "platform/wording.h"

namespace qlm {
namespace {

using namespace ui;
using Model = PhonesSettingsModel;

// The side of the square that holds the code. drawQR() fits whole modules into it, so the code
// itself is usually somewhat smaller.
constexpr int qrSide = 196;
// Each way's icon, and the room kept for it on a phone's row, so that the names line up.
constexpr int wayIconSlot = 16;

// Whole pixels to the module, so that every edge falls on a pixel and the code scans at any scale.
void drawQR(QPainter& painter, const QRect& rect, const Model& model) {
  const auto code = model.pairingQRCode();
  // There are three cases. Without a code nothing is drawn; a code of size 0 has no rectangles to
  // offer, so the model's image stands in; any other code is drawn from its rectangles.
  const auto image = code && code->size() == 0 ? model.pairingQRImage() : std::nullopt;
  const int quiet = QRImage::standardQuietZone;
  // The image's width is used as it is, one pixel to a module, so it must already include its
  // quiet zone. The size of a code does not include it, so the zone is added on both sides.
  const int modules = image ? image->width() : code ? int(code->size()) + 2 * quiet : 0;
  if (modules == 0) return;
  // Integer division rounds the module down to whole pixels. In a square of 196 with 33 modules,
  // the unit is 5, the side 165, and the plate starts 15 pixels in. The lower bound of 1 keeps the
  // code from vanishing when there are more modules than pixels.
  const int unit = std::max(1, std::min(rect.width(), rect.height()) / modules);
  const int side = unit * modules;
  const QRect plate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side);
  // With smoothing on, scaling the image up would blend neighbouring modules into greys at their
  // edges.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Covers the whole rectangle, including the strip left over around the plate by the rounding.
  painter.fillRect(rect, Qt::white);
  if (image) {
    painter.drawImage(plate, *image);
    return;
  }
  painter.fillRect(plate, Qt::white);
  for (const pb::QrRect& dark : code->dark()) {
    // The rectangles are counted in modules from the code's own corner, so the quiet zone is added
    // to the position but not to the size. At a unit of 5, a rectangle 7 modules wide becomes 35
    // pixels.
    painter.fillRect(QRect(plate.x() + int(dark.x() + quiet) * unit, plate.y() + int(dark.y() + quiet) * unit,
                           int(dark.w()) * unit, int(dark.h()) * unit),
                     Qt::black);
  }
}

View pairingPlate(Model& model) {
  // Shows the code for as long as the model has one, and the expired text otherwise. The box
  // around it below has a fixed size and a white fill, so the swap does not move the text beside
  // it.
  const auto qr =
      when([&model] { return model.pairingQR().has_value(); },
           [&model] {
             return canvas([&model](QPainter& painter, const QRect& rect) { drawQR(painter, rect, model); })
                 .id("phones-qr")
                 .label(Model::scanTitle);
           },
           [] {
             return centered(text(Model::expiredTitle, tokens::textPanel, DrawerStyle::tertiary))
                 .id("phones-qr-expired");
           });
  return row({.spacing = 18, .padding = 14},
             box(qr).width(qrSide).height(qrSide).radius(tokens::radiusControl).fill(Qt::white),
             column({.spacing = 8},
                    text(Model::scanTitle, tokens::textRowTitle, DrawerStyle::primary, Weight::semibold),
                    text(Model::scanNote, tokens::textBody, DrawerStyle::secondary).wrap(),
                    text([&model] { return model.codeText(); }, 22, DrawerStyle::primary, Weight::semibold)
                        .mono()
                        .tracking(1.5)
                        .id("phones-code"),
                    row({.spacing = 8},
                        text([&model] { return model.countdownText(); }, tokens::textRowTitle,
                             [&model] {
                               // The same test empties the expiry text to the right, so an expired
                               // code leaves only the countdown's own wording, in the attention
                               // colour.
                               return model.isCodeExpired() ? DrawerStyle::attention : DrawerStyle::secondary;
                             })
                            .tabular()
                            .id("phones-countdown"),
                        text([&model] { return model.isCodeExpired() ? QString() : model.expiryText(); },
                             tokens::textBody, DrawerStyle::tertiary)),
                    gap(6),
                    row({.spacing = 8},
                        button(Model::newCodeLabel, [&model] { model.makeCode(); }).id("phones-new-code"),
                        button(Model::doneTitle, [&model] { model.endPairing(); })
                            .look(looks::primary)
                            .id("phones-done")))
                 .expandX())
      .id("phones-pairing");
}

// The switch shows what the model reports and hands a click to setRemoteEnabled(); it keeps no
// state of its own. The status line beneath says how that went, and takes the attention colour
// when the model asks for it.
View switchRow(Model& model) {
  const auto line = row(
      {.spacing = 12, .padding = {14, 10}},
      column({.spacing = 3}, text(Model::remoteSwitchLabel, tokens::textRowTitle, DrawerStyle::primary),
             text([&model] { return model.remoteStatusText(); }, tokens::textBody,
                  [&model] {
                    return model.isRemoteAttention() ? DrawerStyle::attention : DrawerStyle::tertiary;
                  })
                 .wrap()
                 .id("phones-status"))
          .expandX(),
      toggle([&model] { return model.isRemoteEnabled(); }, [&model](bool on) { model.setRemoteEnabled(on); })
          .id("phones-remote-switch")
          .label(Model::letPhonesRunTitle));
  return settingsHighlight("phones-remote", line);
}

// Gives way to the pairing plate, which phonesBlocks() shows under the opposite condition in the
// same card. The button goes by isRemoteOn(), not by the isRemoteEnabled() that the switch shows,
// so switching on is not by itself what allows pairing.
View pairRow(Model& model) {
  return row({.spacing = 12, .padding = {14, 10}},
             text(worded(Model::letPhonesRunNote), tokens::textBody, DrawerStyle::secondary).wrap().expandX(),
             button(Model::pairPhoneTitle, [&model] { model.beginPairing(); })
                 .id("phones-pair")
                 .enabled([&model] { return model.isRemoteOn(); }))
      .visible([&model] { return !model.isPairing(); });
}

View rowButtons(Model& model, const PhoneRow& phone) {
  // The callbacks run long after this call, so they capture this copy of the id and not the
  // reference to the phone.
  const QString id = phone.id;
  const QString prefix = "phones-row-" + id;
  switch (phone.state) {
    case PhoneRow::State::asking:
      return row({.spacing = 6},
                 button(Model::notNowTitle, [&model, id] { model.notNow(id); }).id(prefix + "-not-now"),
                 button(Model::letDriveTitle, [&model, id] { model.letDrive(id); })
                     .look(looks::primary)
                     .id(prefix + "-let-drive"));
    case PhoneRow::State::driving:
      // Takes no id, unlike the other actions: the model is simply told to take driving back.
      return button(Model::takeBackTitle, [&model] { model.takeBackDriving(); }).id(prefix + "-take-back");
    case PhoneRow::State::watching:
      return button(Model::makeDriverTitle, [&model, id] { model.makeDriver(id); })
          .id(prefix + "-make-driver");
    // A phone that is away can neither drive nor be answered, so its row gets no buttons.
    case PhoneRow::State::away: return nullptr;
  }
  return nullptr;
}

// A phone on Bluetooth that offers its own hotspot, for a faster link.
View hotspotRow(Model& model, const QString& id, const QString& prefix) {
  HotspotJoinModel& hotspot = model.hotspot;
  // Asks the model anew on each read. The prompt can go at any moment, for example once the join
  // has succeeded, so each use below checks it before reading a field.
  const auto prompt = [&hotspot, id] { return hotspot.prompt(id); };
  const auto line = row(
      {.spacing = 10, .padding = {14, 4}}, icon("layer-phone-hotspot", 14),
      column({.spacing = 2},
             text([prompt] { return prompt() ? prompt()->name : QString(); }, tokens::textBody,
                  DrawerStyle::primary)
                 .id(prefix + "-hotspot-name"),
             text([prompt] { return prompt() ? prompt()->note : QString(); }, tokens::textBody,
                  DrawerStyle::tertiary)
                 .id(prefix + "-hotspot-note"))
          .expandX(),
      button(HotspotJoinModel::notNowTitle, [&hotspot] { hotspot.notNow(); }).id(prefix + "-hotspot-not-now"),
      button(HotspotJoinModel::joinTitle, [&hotspot] { hotspot.join(); })
          .look(looks::primary)
          .id(prefix + "-join-hotspot")
          .enabled([prompt] { return prompt() && !prompt()->isJoining; }));
  // The row is built for every phone and merely hidden when there is no prompt for its id, so an
  // offer can come and go without the phone's row being built again.
  return line.visible([prompt] { return prompt().has_value(); }).id(prefix + "-hotspot");
}

// The name, line, way and state are read from the phone once, here. The hotspot row and the forget
// question instead look up the model by id, and so change while the row stands.
View phoneRowView(Model& model, const PhoneRow& phone) {
  const QString id = phone.id;
  const QString prefix = "phones-row-" + id;
  const bool isDriving = phone.state == PhoneRow::State::driving;
  // Only a paired phone can be forgotten, and that is the menu's single item, so other phones get
  // no menu at all.
  const auto more = phone.isPaired
                        ? settingsMoreMenu(Model::moreLabel, prefix + "-more",
                                           [&model, id, prefix] {
                                             return MenuItems{{.title = Model::forgetMenuTitle,
                                                               .run = [&model, id] { model.askForget(id); },
                                                               .id = prefix + "-forget",
                                                               .isDestructive = true}};
                                           })
                        : View(nullptr);
  const auto line =
      // A phone that is not connected has no way to show; its slot keeps the names in one column.
      row({.spacing = 10, .padding = {14, 9}},
          (phone.way ? box(icon(phone.way->icon, 14)) : box()).width(wayIconSlot),
          column({.spacing = 2},
                 text(phone.name, tokens::textRowTitle, DrawerStyle::primary,
                      isDriving ? Weight::semibold : Weight::regular),
                 text(phone.line(), tokens::textBody,
                      phone.state == PhoneRow::State::asking ? DrawerStyle::attention : DrawerStyle::tertiary)
                     .id(prefix + "-line"))
              .expandX(),
          rowButtons(model, phone), more);
  // Choosing Forget in the menu only raises this question; confirmForget() carries it out. An
  // empty confirmingForget() equals no id, so at most the row that was asked about shows the
  // question.
  const auto confirming = when([&model, id] { return model.confirmingForget() == id; },
                               [&model, prefix] {
                                 return settingsConfirmRow({.line = Model::forgetConfirmLine,
                                                            .confirmTitle = Model::forgetLabel,
                                                            .cancelTitle = Model::cancelTitle,
                                                            .identifier = prefix + "-forget",
                                                            .confirm = [&model] { model.confirmForget(); },
                                                            .cancel = [&model] { model.cancelForget(); }});
                               });
  return column({.align = Align::fill}, line, hotspotRow(model, id, prefix), confirming).id(prefix);
}

View phonesCard(Model& model) {
  // The id tells the rows apart from one list to the next. Since phoneRowView() copies most
  // fields, a changed phone shows its new state only through a row built from the new value.
  const auto rows = forEach(
      column({.align = Align::fill}), [&model] { return model.phoneRows(); }, &PhoneRow::id,
      [&model](const PhoneRow& phone) { return phoneRowView(model, phone); });
  const auto empty = text(Model::noPhones, tokens::textBody, DrawerStyle::tertiary)
                         .padding({14, 12})
                         .id("phones-none")
                         .visible([&model] { return model.phoneRows().empty(); });
  return column({.spacing = 6, .align = Align::fill},
                text(Model::pairedHeading, tokens::textRowTitle, DrawerStyle::secondary, Weight::semibold),
                settingsCard({rows, empty}));
}

View wayRowView(const WayRow& way) {
  return row({.spacing = 10, .padding = {14, 7}}, box(icon(way.icon, 14)).width(wayIconSlot),
             text(way.name).expandX(),
             text(way.stateText, tokens::textBody, way.isOpen ? tokens::accentGreen : DrawerStyle::tertiary))
      .id(QString("phones-way-%1").arg(way.id));
}

View waysCard(Model& model) {
  const auto heading =
      row({.spacing = 8, .padding = {14, 10}},
          text(RemoteLayerText::waysInTitle, tokens::textRowTitle, DrawerStyle::primary, Weight::semibold),
          spacer(),
          text([&model] { return model.waysCountText().value_or(QString()); }, tokens::textBody,
               DrawerStyle::tertiary)
              .id("phones-ways-count"));
  const auto rows = forEach(
      column({.align = Align::fill}), [&model] { return model.wayRows(); }, &WayRow::id,
      [](const WayRow& way) { return wayRowView(way); });
  // Once Bluetooth is listed among the ways, its sentence sits under that row instead of naming it again.
  const auto listsBluetooth = [&model] {
    return std::ranges::any_of(model.wayRows(),
                               [](const WayRow& way) { return way.id == pb::REMOTE_LAYER_BLUETOOTH; });
  };
  const auto bluetooth =
      row({.spacing = 10, .padding = {14, 0, 14, 10}},
          box(icon("layer-bluetooth", 14).opacity([listsBluetooth] {
            // Faded out, not removed, and the slot keeps its width either way, so the sentence
            // stays in line with the names above. It follows the whole list, so it sits right
            // beneath the Bluetooth row when that way comes last.
            return listsBluetooth() ? 0.0 : 1.0;
          })).width(wayIconSlot),
          column({.spacing = 2},
                 text(Model::bluetoothHeading, tokens::textRowTitle, DrawerStyle::primary)
                     .id("phones-bluetooth-heading")
                     .visible(std::not_fn(listsBluetooth)),
                 text([&model] { return model.bluetoothText().value_or(QString()); }, tokens::textBody,
                      [&model] {
                        return model.isBluetoothAttention() ? DrawerStyle::attention : DrawerStyle::tertiary;
                      })
                     .wrap()
                     .id("phones-bluetooth"))
              .expandX())
          .visible([&model] { return model.bluetoothText().has_value(); });
  // With no ways the whole card is hidden, and the Bluetooth sentence with it, even if the model
  // has one.
  return settingsCard({settingsHighlight("phones-ways", heading), settingsDivider(), rows, bluetooth})
      .visible([&model] { return !model.wayRows().empty(); });
}

std::vector<QWidget*> phonesBlocks(Model& model) {
  // The text is read separately from the visibility, so it needs a value for the time when there
  // is no notice.
  const auto notice = settingsNotice([&model] { return model.notice().value_or(QString()); }, "phones-notice")
                          .visible([&model] { return model.notice().has_value(); });
  // Exists only while pairing is under way, and sits in the first card so that it opens right
  // below the switch.
  const auto plate = when([&model] { return model.isPairing(); }, [&model] { return pairingPlate(model); });
  return {settingsPaneHeading(Model::phonesHeading, Model::remoteNote),
          settingsCard({switchRow(model), settingsDivider(), pairRow(model), plate}), notice,
          phonesCard(model), waysCard(model)};
}

}  // namespace

SettingsPaneContent phonesPane(PhonesSettingsModel& model) {
  return {
      .pane = SettingsPane::phones,
      .blocks = [&model] { return phonesBlocks(model); },
      .badge =
          [&model] { return SettingsBadges{.pairingAsks = model.askCount()}.badge(SettingsPane::phones); },
      .onOpened = [&model] { model.beginWatching(); },
      .onClosed =
          [&model] {
            // Ends what onOpened began. Dropping the forget question as well means that an
            // unanswered one is not still waiting when the pane is opened again.
            model.stopWatching();
            model.cancelForget();
          }};
}

}  // namespace qlm
