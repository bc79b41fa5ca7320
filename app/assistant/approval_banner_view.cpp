/*
 * Builds the stack in which the operator answers requests: a phone's ask on top, then the waiting
 * assistant request, then a standing allowance. The three parts are switched by separate reads of
 * the models, so more than one can show together. Words and visibility are passed as closures that
 * read the model again, and a press goes straight back to the model. Those closures hold the
 * models by reference, so both must live as long as the view.
 */
#include "app/assistant/approval_banner_view.h"

#include "app/kit/controls/picker_look.h"
#include "app/kit/kit.h"
#include "models/assistant/assistant_approval_model.h"
#include "models/assistant/ui_elements.h"
#include "models/phones/phones_settings_model.h"

namespace qlm {
namespace {

using namespace ui;

constexpr QColor bannerGround = rgb(0x2A2A2A);

// Answering must not move the operator's keyboard from where it is working.
Button answerButton(const QString& title, const char* identifier, bool primary, Action action) {
  Button pressed = button(title, std::move(action)).look(pickerLook(primary)).disabledOpacity(0.35).rigid().id(identifier);
  // With NoFocus the button still takes clicks, but neither a click nor Tab gives it the keyboard
  // focus.
  pressed->setFocusPolicy(Qt::NoFocus);
  return pressed;
}

// Takes and returns the builder's own type, so a row or a column keeps its further calls, such as
// maxWidth on the banner, after the ground is applied.
template <class Stack>
Stack onGround(Stack view, qreal radius) {
  return std::move(view).radius(radius).fill(bannerGround).border(white(0.1));
}

View bannerRow(AssistantApprovalModel& approvals) {
  // These closures run after bannerRow has returned, so they are handed on by value; the visible
  // test holds its own copy of more, not a reference to this local.
  const auto more = [&approvals] { return approvals.moreWaitingText(); };
  // A missing error reads as blank words here, while hasError decides whether the notice row
  // shows.
  const auto error = [&approvals] { return approvals.bannerError().value_or(QString()); };
  const auto hasError = [&approvals] { return approvals.bannerError().has_value(); };
  return onGround(
             column({.spacing = 8, .padding = {16, 12}},
                    text(AssistantApprovalModel::prompt, 11, DrawerStyle::secondary),
                    text([&approvals] { return approvals.summary(); }, 12, DrawerStyle::primary, Weight::semibold)
                        .wrap()
                        .id(QlmUiElement::assistantApproval("summary")),
                    text(more, 11, DrawerStyle::secondary)
                        .visible([more] { return !more().isEmpty(); })
                        .id(QlmUiElement::assistantApproval("more-waiting")),
                    row({.spacing = 8},
                        answerButton(AssistantApprovalModel::allowLabel, QlmUiElement::assistantAllow, true,
                                     [&approvals] { approvals.allow(); }),
                        answerButton(AssistantApprovalModel::denyLabel, QlmUiElement::assistantDeny, false,
                                     [&approvals] { approvals.deny(); }),
                        answerButton(AssistantApprovalModel::allowForPlaylistLabel,
                                     QlmUiElement::assistantAllowForService, false,
                                     [&approvals] { approvals.allowForPlaylist(); })),
                    row({.spacing = 6, .align = Align::start}, icon("caution").ink(DrawerStyle::attention),
                        text(error, tokens::textRowTitle, DrawerStyle::primary).wrap().expandX())
                        .visible(hasError)
                        .id(QlmUiElement::assistantApproval("notice"))),
             9)
      .maxWidth(520)
      .id(QlmUiElement::assistantApproval("banner"))
      .entrance(MotionToken::fade);
}

View allowanceRow(AssistantApprovalModel& approvals) {
  return onGround(row({.spacing = 8, .padding = {12, 4, 4, 4}},
                      text(AssistantApprovalModel::allowedText, 11, DrawerStyle::primary),
                      answerButton(AssistantApprovalModel::endAllowanceLabel, QlmUiElement::assistantEndAllowance,
                                   false, [&approvals] { approvals.endAllowance(); })),
                  6)
      .id(QlmUiElement::assistantApproval("allowance"))
      .entrance(MotionToken::fade);
}

View askRow(PhonesSettingsModel& phones) {
  return switchOn([&phones] { return phones.driveAsk(); },
                  [&phones](const std::optional<DriveAsk>& ask) -> View {
                    // With no ask the builder returns a null view, so there is no row to answer.
                    if (!ask) return nullptr;
                    // Copied, since ask is only lent to the builder while the buttons act later.
                    // An answer therefore names the ask this row was built for, even if the model
                    // has moved on to another.
                    const QString id = ask->id;
                    return onGround(row({.spacing = 8, .padding = {12, 4, 4, 4}},
                                        text(ask->text(), 11, DrawerStyle::primary).id("phones-ask-text"),
                                        answerButton(PhonesSettingsModel::letDriveTitle,
                                                     QlmUiElement::phonesAskLetDrive, true,
                                                     [&phones, id] { phones.letDrive(id); }),
                                        answerButton(PhonesSettingsModel::notNowTitle, QlmUiElement::phonesAskNotNow,
                                                     false, [&phones, id] { phones.notNow(id); })),
                                    6)
                        .id("phones-ask")
                        .entrance(MotionToken::fade);
                  });
}

}  // namespace

View assistantApprovalBannerView(AssistantApprovalModel& approvals, PhonesSettingsModel* phones) {
  // An empty View takes the place of the ask row when phones is null, so askRow can take a
  // reference and needs no null check.
  return column({.spacing = 8, .align = Align::center}, phones ? askRow(*phones) : View(),
                when([&approvals] { return approvals.isVisible(); }, [&approvals] { return bannerRow(approvals); }),
                when([&approvals] { return approvals.isAllowedForPlaylist(); },
                     [&approvals] { return allowanceRow(approvals); }))
      .id(QlmUiElement::assistantApproval("stack"));
}

}  // namespace qlm
