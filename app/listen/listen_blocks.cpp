/*
 * Assembles the small Listen views from the kit's primitives and picks out of the model's status
 * the text for a speech file failure, computed afresh on each call.
 */
#include "app/listen/listen_blocks.h"

#include "app/kit/kit.h"
#include "models/listen/listen_model.h"

namespace qlm {

using namespace ui;

namespace {
constexpr auto liveNote = ListenModel::liveNote;
}

QString speechFilesProblem(const ListenModel& listen) {
  const pb::ListenStatus& status = listen.status();
  // Needing models counts whatever the reason, while the invalid-models reason counts only in the
  // unavailable state. Other combinations give an empty string, which the settings section uses to
  // hide its problem line.
  const bool failed = status.state() == pb::ListenStatus::STATE_NEEDS_MODELS ||
                      (status.state() == pb::ListenStatus::STATE_UNAVAILABLE &&
                       status.reason() == pb::ListenStatus::REASON_MODELS_INVALID);
  return failed ? ListenStatusText::detail(status) : QString();
}

ViewOf<Stack> listenCard(QWidget* content) {
  return column({.align = Align::fill}, content)
      .expandX()
      .radius(10)
      .fill(ListenStyle::card)
      .border(ListenStyle::edge);
}

View listenLiveNote() { return text(liveNote, 12.5, ListenStyle::tertiary).id("listen-live-note"); }

Button listenIconButton(const QString& iconName, const QString& label, const QString& identifier, Action action) {
  return pressable(icon(iconName, 14), std::move(action))
      .look(ButtonLook{.normal = {.ink = ListenStyle::tertiary}, .hovered = {.ink = ListenStyle::secondary}})
      .size(22)
      .help(label)
      .label(label)
      .id(identifier);
}

}  // namespace qlm
