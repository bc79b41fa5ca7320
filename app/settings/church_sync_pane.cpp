/*
 * Builds the settings pane for syncing with a church: its connection, the state of pulling,
 * publishing and uploading, changed gatherings to review, coming ones, and the code for members to
 * scan. The views keep next to no state: texts, colours, visibility and enabling are mostly
 * functions that read the models, and buttons call the models back. Where the widgets themselves
 * must change, when, forEach and switchOn build them from model values. The functions hold the
 * models by reference, so the models must outlive the pane. Opening the pane refreshes the sync
 * and the changes, and closing it closes any open review.
 */
#include "app/settings/church_sync_pane.h"

#include <QPainter>

#include "app/kit/kit.h"
#include "app/settings/settings_rows.h"
#include "models/phones/church_sync_model.h"
#include "models/phones/gathering_review_model.h"
#include "models/phones/qr_image.h"
#include "models/settings/follow_along/follow_along_model.h"

namespace qlm {
namespace {

using namespace ui;
using Model = ChurchSyncModel;

// The side of the whole white plate, quiet zone included, so a code with more modules gets smaller
// modules and not a larger plate.
constexpr int qrSide = 168;

// Whole pixels to the module, with the standard quiet zone, so that the code scans at any scale.
void drawMemberQR(QPainter& painter, const QRect& rect, const pb::QrCode& code) {
  // Sizes are counted in modules first and turned into pixels once. With 33 modules and a quiet
  // zone of 4, there are 41 across; a side of 168 gives 168 / 41 = 4 pixels to the module, and a
  // plate of 164.
  const int quiet = QRImage::standardQuietZone;
  const int modules = int(code.size()) + 2 * quiet;
  // White goes down before the empty check, so a code without modules still leaves a filled plate
  // and the division below never meets an empty code.
  painter.fillRect(rect, Qt::white);
  if (code.size() == 0) return;
  // The division rounds down, which keeps modules whole. The floor of one pixel keeps them visible
  // in a tiny rectangle, though the plate is then larger than the rectangle.
  const int unit = std::max(1, std::min(rect.width(), rect.height()) / modules);
  const int side = unit * modules;
  // The pixels left over by the rounding are shared between both sides: 168 - 164 leaves 2 on
  // each.
  const QRect plate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side);
  // Smoothed edges would put grey between the modules.
  painter.setRenderHint(QPainter::Antialiasing, false);
  // The dark rectangles are measured in modules from the code's own corner, so the quiet zone is
  // added to their position but not to their size. At 4 pixels to the module and a quiet zone of
  // 4, x = 0 starts 16 pixels into the plate.
  for (const pb::QrRect& dark : code.dark()) {
    painter.fillRect(QRect(plate.x() + int(dark.x() + quiet) * unit, plate.y() + int(dark.y() + quiet) * unit,
                           int(dark.w()) * unit, int(dark.h()) * unit),
                     Qt::black);
  }
}

// The words take the spare width, which keeps the trailing control at the right edge. Note and ink
// may be constants or functions of a model, and the id goes to the note, the part that changes.
View line(const QString& title, Value<QString> note, Value<QColor> ink, const QString& noteId,
          QWidget* trailing) {
  return row({.spacing = 12, .padding = {14, 10}},
             column({.spacing = 3}, text(title, tokens::textRowTitle, DrawerStyle::primary),
                    text(std::move(note), tokens::textBody, std::move(ink)).wrap().id(noteId))
                 .expandX(),
             trailing);
}

// Each is built whenever the card turns to it: the one turned away from is deleted, so it cannot be
// kept and shown again.
View connectedRow(Model& model) {
  return row({.spacing = 12, .padding = {14, 10}},
             text([&model] { return model.connectedText(); }, tokens::textRowTitle, DrawerStyle::primary)
                 .id("sync-connected")
                 .expandX(),
             button(Model::forgetButton, [&model] { model.forget(); }).id("sync-forget"));
}

// What is typed goes to the model's drafts and not just to the fields. That is why connect() needs
// no arguments.
View connectForm(Model& model) {
  return column({.spacing = 8, .padding = {14, 10}, .align = Align::fill},
                text(Model::connectNote, tokens::textBody, DrawerStyle::secondary).wrap(),
                boundField(model.serverDraft).placeholder(Model::serverPlaceholder).id("sync-server"),
                row({.spacing = 8},
                    secureField([&model] { return model.linkCodeDraft(); },
                                [&model](const QString& code) { model.linkCodeDraft = code; })
                        .placeholder(Model::linkCodePlaceholder)
                        .id("sync-link-code")
                        .expandX(),
                    button(Model::connectButton, [&model] { model.connect(); })
                        .look(looks::primary)
                        .id("sync-connect")));
}

// The highlight wraps the switch between the two views and not either view, so "sync-link" names
// the same place whether the church is connected or not.
View connectCard(Model& model) {
  return column(
      {.spacing = 6, .align = Align::fill},
      text(Model::connectHeading, tokens::textRowTitle, DrawerStyle::secondary, Weight::semibold),
      settingsCard({settingsHighlight("sync-link", when([&model] { return model.isConnected(); },
                                                        [&model] { return connectedRow(model); },
                                                        [&model] { return connectForm(model); }))}));
}

View statusCard(Model& model) {
  // Shared by the status title and the note on pulling, so that both change colour together.
  const auto attention = [&model] {
    return model.isPullAttention() ? DrawerStyle::attention : DrawerStyle::tertiary;
  };
  // The state and its note on the left, and the button that pulls again beside them.
  const auto status =
      row({.spacing = 12, .padding = {14, 10}},
          column({.spacing = 3},
                 text([&model] { return model.syncStatusTitle(); }, tokens::textRowTitle, attention)
                     .id("sync-status"),
                 text([&model] { return model.syncStatusNote(); }, tokens::textBody, DrawerStyle::tertiary)
                     .wrap()
                     .id("sync-status-note"))
              .expandX(),
          button([&model] { return model.syncButtonTitle(); }, [&model] { model.pull(); })
              .id("sync-status-pull")
              .enabled([&model] { return model.canPull() && model.isConnected(); }));
  // The switch shows what the model says and passes a flip on to it, so the model decides whether
  // publishing is on.
  const auto publish = settingsHighlight(
      "sync-publish",
      line(
          Model::publishLabel, [&model] { return model.followNote(); }, DrawerStyle::tertiary,
          "sync-publish-note",
          toggle([&model] { return model.isPublishing(); }, [&model](bool on) { model.setPublishing(on); })
              .id("sync-publish-switch")
              .label(Model::followTitle)));
  // Does the same as the button beside the status, under the same condition. A change to one
  // belongs in the other too, or the card would offer a pull in one place and refuse it in the
  // other.
  const auto pulling = settingsHighlight(
      "sync-pull",
      line(
          Model::pullLabel, [&model] { return model.pullNote(); }, attention, "sync-pull-note",
          button(Model::pullButton, [&model] { model.pull(); }).id("sync-pull").enabled([&model] {
            return model.canPull() && model.isConnected();
          })));
  // Uploading has its own attention flag and its own condition, so trouble with a pull does not
  // colour this line, nor the other way round.
  const auto uploading = settingsHighlight(
      "sync-upload",
      line(
          Model::uploadLabel, [&model] { return model.songsNote(); },
          [&model] { return model.isUploadAttention() ? DrawerStyle::attention : DrawerStyle::tertiary; },
          "sync-upload-note",
          button(Model::uploadButton, [&model] { model.upload(); }).id("sync-upload").enabled([&model] {
            return model.canUpload() && model.isConnected();
          })));
  // Text and visibility are separate functions, so the text must give a string even when there is
  // no note. The problem below is built the same way.
  const auto landing = text([&model] { return model.landingNote().value_or(QString()); }, tokens::textBody,
                            DrawerStyle::secondary)
                           .wrap()
                           .padding({14, 8})
                           .id("sync-landing")
                           .visible([&model] { return model.landingNote().has_value(); });
  const auto problem = text([&model] { return model.landProblem().value_or(QString()); }, tokens::textBody,
                            DrawerStyle::attention)
                           .wrap()
                           .padding({14, 8})
                           .id("sync-land-problem")
                           .visible([&model] { return model.landProblem().has_value(); });
  // The landing note and the problem follow the status without a divider, so they read as part of
  // it, and when hidden they leave no two dividers together.
  return settingsCard({status, landing, problem, settingsDivider(), publish, settingsDivider(), pulling,
                       settingsDivider(), uploading});
}

// The day has a fixed width so that the names line up from row to row. The heading is inside the
// column that hides, so it does not stand alone when nothing is coming.
View comingCard(Model& model) {
  const auto rows = forEach(
      column({.align = Align::fill}), [&model] { return model.comingRows(); }, &ComingGatheringRow::id,
      [](const ComingGatheringRow& gathering) {
        return row({.spacing = 12, .padding = {14, 8}},
                   text(gathering.dayText, tokens::textBody, DrawerStyle::secondary).width(64),
                   column({.spacing = 2}, text(gathering.name, tokens::textRowTitle, DrawerStyle::primary),
                          text(gathering.detail, tokens::textBody, DrawerStyle::tertiary))
                       .expandX())
            .id("sync-coming-" + gathering.id);
      });
  return column({.spacing = 6, .align = Align::fill},
                text(Model::comingUpHeading, tokens::textRowTitle, DrawerStyle::secondary, Weight::semibold),
                settingsCard({rows}))
      .visible([&model] { return !model.comingRows().empty(); });
}

using Review = GatheringReviewModel;

View reviewRowView(Review& review, const GatheringReviewRow& row) {
  // Copied because the functions below outlive this call, and the row they were built from may
  // not.
  const QString id = row.id;
  // The row for the order goes by the fixed name "order" and the others by their id, so the
  // order's widget name stays apart even if its id equals another row's.
  const QString name = "sync-review-row-" + (row.isOrder ? QString("order") : id);
  // A row that cannot be checked becomes plain text under the same name. Both branches are wrapped
  // in View because the conditional needs a single type.
  const auto line = row.isCheckable
                        ? View(checkbox(
                                   row.text,
                                   [&review, id, order = row.isOrder] {
                                     // The row is looked up again at each reading, so the box
                                     // shows the review as it now stands. A review that has
                                     // closed, or no longer has the row, reads as unchecked.
                                     const auto& open = review.review();
                                     if (!open) return false;
                                     const auto found =
                                         std::ranges::find_if(open->rows, [&](const GatheringReviewRow& r) {
                                           // Both parts are compared, since an id alone may not
                                           // tell the order's row from another.
                                           return r.id == id && r.isOrder == order;
                                         });
                                     return found != open->rows.end() && found->isChecked;
                                   },
                                   [&review, id](bool on) { review.setChecked(on, id); })
                                   .id(name))
                        : View(text(row.text, tokens::textRowTitle, DrawerStyle::secondary).id(name));
  return column(
      {.spacing = 2, .padding = {14, 6}}, line,
      row.detail ? View(text(*row.detail, tokens::textBody, DrawerStyle::tertiary)) : View(nullptr));
}

View openReview(Review& review) {
  // Needs an open review: the optional is read without a check. reviewCard calls this just when
  // its switch was given one.
  const auto& open = *review.review();
  std::vector<QWidget*> rows;
  for (const auto& row : open.rows) rows.push_back(reviewRowView(review, row));
  // The buttons are chosen when the view is built. A gathering that is gone can be kept or have
  // its playlist removed; a changed one can be kept as it is or have the changes applied. Cancel
  // closes the review in both cases.
  const auto buttons =
      open.isGone
          ? row({.spacing = 8, .padding = {14, 10}}, spacer(),
                button(Review::cancelTitle, [&review] { review.closeReview(); }).id("sync-review-cancel"),
                button(Review::keepItTitle, [&review] { review.keepIt(); }).id("sync-review-keep-it"),
                button(Review::removePlaylistTitle, [&review] { review.removePlaylist(); })
                    .look(looks::primary)
                    .id("sync-review-remove"))
          : row({.spacing = 8, .padding = {14, 10}}, spacer(),
                button(Review::cancelTitle, [&review] { review.closeReview(); }).id("sync-review-cancel"),
                button(Review::keepMineTitle, [&review] { review.keepMine(); }).id("sync-review-keep-mine"),
                button(Review::applyTitle, [&review] { review.apply(); })
                    .look(looks::primary)
                    .id("sync-review-apply"));
  return column({.align = Align::fill},
                text(open.name, tokens::textRowTitle, DrawerStyle::primary, Weight::semibold)
                    .padding({14, 10, 14, 0}),
                text(open.isGone ? Review::goneNote : Review::reviewNote, tokens::textBody,
                     DrawerStyle::secondary)
                    .wrap()
                    .padding({14, 4}),
                column({.align = Align::fill}, rows),
                text(
                    [&review] {
                      // The error is read from the model and not from `open`, so one that arrives
                      // while the review is shown appears here. The review is tested first, as
                      // this function could be asked after it has closed.
                      return review.review() && review.review()->error ? *review.review()->error : QString();
                    },
                    tokens::textBody, DrawerStyle::attention)
                    .wrap()
                    .padding({14, 4})
                    .id("sync-review-error")
                    .visible([&review] { return review.review() && review.review()->error.has_value(); }),
                buttons)
      .id("sync-review");
}

View reviewCard(Review& review) {
  const auto rows = forEach(
      column({.align = Align::fill}), [&review] { return review.changeRows(); }, &GatheringChangesRow::id,
      [&review](const GatheringChangesRow& changed) {
        // The button's function runs long after this row was built, so it carries its own copy of
        // the id.
        const QString id = changed.id;
        return row({.spacing = 12, .padding = {14, 8}},
                   column({.spacing = 2},
                          text(changed.title, tokens::textRowTitle,
                               changed.isGone ? DrawerStyle::attention : DrawerStyle::primary),
                          changed.subtitle
                              ? View(text(*changed.subtitle, tokens::textBody, DrawerStyle::tertiary))
                              : View(nullptr))
                       .expandX(),
                   button(Review::reviewTitle, [&review, id] { review.beginReview(id); })
                       .id("sync-review-" + id)
                       .enabled([&review] { return review.canReview(); }))
            .id("sync-changes-" + id);
      });
  const auto help = text([&review] { return review.reviewHelp().value_or(QString()); }, tokens::textBody,
                         DrawerStyle::tertiary)
                        .padding({14, 6})
                        .visible([&review] { return review.reviewHelp().has_value(); });
  // The value passed in only tells whether a review is open; openReview reads its content from the
  // model.
  const auto opened = switchOn([&review] { return review.review(); },
                               [&review](const std::optional<GatheringReview>& open) {
                                 return open ? openReview(review) : View(nullptr);
                               });
  // An open review keeps the card visible even when the list of changes is empty, so its buttons
  // cannot vanish while the user is deciding.
  return settingsCard({rows, help, opened}).visible([&review] {
    return !review.changeRows().empty() || review.review();
  });
}

// The show with the code, added at the top of the open playlist, or to a coming one, or to Shows.
View followAlongButton(Model& model, FollowAlongModel& follow) {
  // A function and not a string, so the link is read at the click. One read while building could
  // be out of date by then.
  const auto link = [&model] { return model.memberURL().value_or(QString()); };
  const auto church = [] { return QString(); };
  // This button and the menu below have opposite conditions, so exactly one of them shows: the
  // button when there is a target to add to, the menu when there is none.
  const auto add = button([&follow] { return follow.buttonTitle(); },
                          [&follow, link, church] { follow.addToOpenPlaylist(link(), church()); })
                       .id("sync-follow-add")
                       .visible([&follow] { return follow.target().has_value(); });
  const auto menu =
      settingsMoreMenu(FollowAlongModel::addTitle, "sync-follow-menu", [&follow, link, church] {
        // Coming playlists come first, with ids such as "sync-follow-to-7" for playlist 7. Saving
        // to Shows is added after them without a condition, so the menu has an entry even when no
        // playlist is coming.
        MenuItems items;
        for (const auto& row : follow.comingPlaylists()) {
          // The loop's row is gone by the time an entry is run, so the entry keeps the id by
          // value.
          const std::uint64_t id = row.id;
          items.push_back({.title = row.dayText + " · " + row.name,
                           .run = [&follow, id, link, church] { follow.add(id, link(), church()); },
                           .id = QString("sync-follow-to-%1").arg(id)});
        }
        items.push_back({.title = FollowAlongModel::saveToShowsTitle,
                         .run = [&follow, link, church] { follow.saveToShows(link(), church()); },
                         .id = "sync-follow-save"});
        return items;
      }).visible([&follow] { return !follow.target().has_value(); });
  return row({.spacing = 8}, add, menu);
}

View wallCard(Model& model, FollowAlongModel& follow) {
  // The link is checked again here because painting does not depend on the card's visibility
  // functions.
  const auto qr = canvas([&model](QPainter& painter, const QRect& rect) {
                    if (model.memberLink()) drawMemberQR(painter, rect, model.memberLink()->qr_code());
                  })
                      .id("sync-member-qr")
                      .label(Model::wallLine);
  // Visibility has two levels. The card needs a member link; the plate also needs a code with
  // modules in it. A link without such a code therefore still shows the note and the member code,
  // and copying depends on the URL alone.
  return column(
             {.spacing = 6, .align = Align::fill},
             text(Model::wallHeading, tokens::textRowTitle, DrawerStyle::secondary, Weight::semibold),
             settingsCard({row(
                 {.spacing = 18, .padding = 14},
                 // Without a web host to join at there is no code to draw, and a blank plate reads as broken.
                 box(qr)
                     .width(qrSide)
                     .height(qrSide)
                     .radius(tokens::radiusControl)
                     .fill(Qt::white)
                     .visible(
                         [&model] { return model.memberLink() && model.memberLink()->qr_code().size() > 0; }),
                 column(
                     {.spacing = 8}, text(Model::wallNote, tokens::textBody, DrawerStyle::secondary).wrap(),
                     text([&model] { return model.memberCode(); }, 22, DrawerStyle::primary, Weight::semibold)
                         .mono()
                         .id("sync-member-code"),
                     row({.spacing = 8},
                         button([&model] { return model.copyLinkText(); }, [&model] { model.copyLink(); })
                             .id("sync-copy-link")
                             .enabled([&model] { return model.memberURL().has_value(); }),
                         followAlongButton(model, follow)),
                     text([&follow] { return follow.notice().value_or(QString()); }, tokens::textBody,
                          DrawerStyle::attention)
                         .wrap()
                         .id("sync-follow-notice")
                         .visible([&follow] { return follow.notice().has_value(); }))
                     .expandX())}))
      .visible([&model] { return model.memberLink().has_value(); });
}

}  // namespace

SettingsPaneContent churchSyncPane(ChurchSyncModel& model, GatheringReviewModel& review,
                                   FollowAlongModel& follow, Value<std::optional<QString>> notice) {
  // The notice is captured by value, unlike the models, because the parameter ends with this call
  // while the functions are kept.
  return {.pane = SettingsPane::churchSync,
          .blocks =
              [&model, &review, &follow, notice] {
                // The widgets are made anew on each call, in the order shown. Cards that may have
                // nothing to say are added all the same and hide themselves, so the list needs no
                // conditions.
                std::vector<QWidget*> blocks{
                    settingsPaneHeading(Model::syncHeading, [&model] { return model.connectedText(); }),
                    settingsNotice([notice] { return notice().value_or(QString()); }, "sync-notice")
                        .visible([notice] { return notice().has_value(); }),
                    connectCard(model),
                    statusCard(model),
                    reviewCard(review),
                    comingCard(model),
                    wallCard(model, follow)};
                return blocks;
              },
          .badge =
              [&model] {
                // The badge uses the same flag that colours the status title, so the mark outside
                // the pane and the colour inside agree.
                return SettingsBadges{.churchSyncIsUnreachable = model.isPullAttention()}.badge(
                    SettingsPane::churchSync);
              },
          .onOpened =
              [&model, &review] {
                // The sync state and the list of changes come from two models, so both are
                // refreshed on opening. The review is closed on leaving, so it does not stay open
                // behind a closed pane.
                model.refreshSync();
                review.refreshChanges();
              },
          .onClosed = [&review] { review.closeReview(); }};
}

}  // namespace qlm
