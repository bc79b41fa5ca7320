/*
 * Builds the set-up dialog once and lets the model drive it: switchOn swaps the body whenever
 * listen.page changes, while the header, footer and notice stay in place. Words, visibility and
 * enabled states are lambdas that read the ListenModel anew each time they are asked. Clicks go
 * the other way, as calls on the model, and no handler here moves to a page by itself. The lambdas
 * hold the model by reference, so it must outlive the view. Small predicates such as the denied
 * check are captured by copy, because the functions that declare them have returned by the time
 * they run.
 */
#include "app/listen/listen_setup_view.h"

#include "app/kit/controls/picker_look.h"
#include "app/kit/kit.h"
#include "app/kit/theme/listen_style.h"
#include "app/listen/listen_blocks.h"
#include "models/listen/listen_model.h"

namespace qlm {

using namespace ui;

namespace {

using Page = ListenSetupPage;

// Narrower than the body: a dialog of listenSetupWidth, 580, less the body's padding of 26 on
// either side leaves 528, so this cap is what ends the lines.
constexpr int paragraphWidth = 470;
// A floor and not a fixed height: it keeps a short page from shrinking the dialog between steps,
// and a longer page can still grow past it.
constexpr int pageMinHeight = 270;
// Used twice, for the footer's own height and for how far the notice is lifted above the bottom
// edge, so the two move together when it changes.
constexpr int footerMinHeight = 54;

// The footer's filled (primary) or plain button. The title is a Value, so one button can change
// its caption with the model, as the one reading Continue or Download does.
Button pickerButton(Value<QString> title, bool primary, Action action) {
  return button(std::move(title), std::move(action)).look(pickerLook(primary)).disabledOpacity(0.35).rigid();
}

View heading(Value<QString> words) { return text(std::move(words), 20, ListenStyle::primary, Weight::bold).wrap(); }

View paragraph(Value<QString> words) {
  return text(std::move(words), 13, ListenStyle::tertiary).wrap().lineSpacing(3).maxWidth(paragraphWidth).margin({0, 7, 0, 0});
}

// Both parts are Values and not plain strings, so that a row already on screen can change its
// words when the cloud or the permission changes.
struct Fact {
  Value<QString> title;
  Value<QString> body;
};

// The number of rows is settled when the page is built, since rows is a plain vector; only the
// words inside a row can change afterwards.
View facts(const std::vector<Fact>& rows) {
  return column({.spacing = 12},
                each(rows,
                     [](const Fact& fact) -> QWidget* {
                       return row({.spacing = 12, .align = Align::start}, icon("check", 13).ink(ListenStyle::secondary),
                                  column({.spacing = 1}, text(fact.title, 13.5, ListenStyle::primary, Weight::semibold),
                                         text(fact.body, 12.5, ListenStyle::tertiary).wrap())
                                      .expandX());
                     }))
      .margin({0, 22, 0, 0});
}

// The size carries its own separator, so an unknown size of 0 bytes drops both and leaves no stray
// dot. With the cloud on, the size stands between the two sentences; with it off, it comes first.
QString backupNote(const ListenModel& listen) {
  const std::uint64_t bytes = listen.status->speech_files_bytes();
  const QString size = bytes > 0 ? ListenModel::size(bytes) + " · " : QString();
  if (listen.isCloudOn()) return "For when the cloud can't be reached. " + size + "Downloads in the background.";
  return size + "Keep going while it runs.";
}

// The same two facts serve both ways of hearing. With the cloud on, the first row tells of the
// cloud and the second of the files as a backup; with it off, the rows tell of running here and of
// the one download. Each lambda asks isCloudOn() itself, so the page follows a switch made while
// it is open.
View speechFilesPage(ListenModel& listen) {
  const auto cloud = [&listen] { return listen.isCloudOn(); };
  return column(heading("Hear the verse before you look for it"),
                paragraph("As the sermon goes, verses appear in the dock at the foot of the Scripture tab. Nothing "
                          "goes on screen until you take it."),
                facts({{[cloud] { return QString(cloud() ? "Heard in the cloud" : worded("Runs on this Mac")); },
                        [cloud] { return QString(cloud() ? ListenModel::cloudNote : "No internet after setup."); }},
                       {[cloud] { return QString(cloud() ? worded("A backup on this Mac") : "One download"); },
                        [&listen] { return backupNote(listen); }}}));
}

View microphonePage(ListenModel& listen) {
  const auto denied = [&listen] { return listen.permission() == MicrophonePermission::denied; };
  // Makes a lambda that chooses between two wordings by the permission at the time it is asked, so
  // the page turns over when the answer comes. It keeps the bare pointers, not copies, so pass
  // string literals only.
  const auto pick = [denied](const char* notDenied, const char* whenDenied) {
    return [denied, notDenied, whenDenied] { return worded(denied() ? whenDenied : notDenied); };
  };
  return column(heading(pick("Let Quillmere hear the microphone", "macOS said no to the microphone")),
                paragraph(pick("Quillmere needs to hear the pulpit mic to find the right channel. macOS asks once. "
                               "Quillmere only listens while Listen is on, and you can pause it from the Scripture tab.",
                               "Turn on Quillmere under Privacy & Security › Microphone, then come back. Nothing else "
                               "is needed.")),
                facts({{pick("You'll see a macOS prompt next", "Not allowed"),
                        pick("Choose Allow. If you choose Don't Allow, you can change it later in System Settings.",
                             "Listen stays off until it is allowed.")}}));
}

// A pen is drawn half on either side of its path, so the circle is inset by half the pen's width
// to stay inside the 14 pixel canvas. Selected, a pen of 4 insets by 2 and leaves a hole 6 across;
// otherwise 1.5 insets by 0.75 and leaves 11. The outer edge is the same in both.
View radioCircle(Value<bool> selected) {
  return canvas([selected](QPainter& painter, const QRect& rect) {
           const qreal width = selected() ? 4 : 1.5;
           painter.setRenderHint(QPainter::Antialiasing);
           painter.setPen(QPen(selected() ? ListenStyle::show : ListenStyle::edge, width));
           painter.setBrush(Qt::NoBrush);
           painter.drawEllipse(QRectF(rect).adjusted(width / 2, width / 2, -width / 2, -width / 2));
         })
      .size(14);
}

// Channel 0 stands for the mix of all channels, here and in the id, so a real channel must have
// another number. The emphasised look sets the single channels apart from the mix.
View channelRow(ListenModel& listen, const QString& title, std::uint32_t channel, bool emphasised) {
  // pickedChannel() is an optional, and an empty one equals no number, not even 0. Before a pick,
  // then, no row is selected, the mix included.
  const auto selected = [&listen, channel] { return listen.pickedChannel() == channel; };
  ButtonLook look{.radius = 8,
                  .normal = {emphasised ? ListenStyle::track : QColor(), ListenStyle::line, QColor()},
                  .selected = {withAlpha(ListenStyle::show, 0.16), ListenStyle::show}};
  return pressable(row({.spacing = 12, .padding = {12, 0}}, radioCircle(selected),
                       text(title, 13, emphasised ? ListenStyle::primary : ListenStyle::secondary,
                            emphasised ? Weight::semibold : Weight::regular),
                       spacer()),
                   [&listen, channel] { listen.pickChannel(channel); })
      .look(look)
      .minHeight(40)
      .expandX()
      .selected(selected)
      .role(QAccessible::RadioButton)
      .id(channel == 0 ? QString("listen-use-mix") : QString("listen-channel-%1").arg(channel));
}

View channelRows(ListenModel& listen) {
  return rebuild([&listen]() -> QWidget* {
    // Without an input the reason takes the place of the whole list, so not even the mix can be
    // picked.
    if (listen.inputs->empty()) {
      return text(ListenStatusText::reason(pb::ListenStatus::REASON_NO_INPUT), 12.5, ListenStyle::attentionText)
          .wrap()
          .margin({0, 12, 0, 0})
          .id("listen-no-input");
    }
    std::vector<QWidget*> rows;
    for (const std::uint32_t channel : listen.channelChoices()) {
      rows.push_back(channelRow(listen, ListenModel::channelTitle(channel), channel, true));
    }
    // The mix is added outside the loop and comes last, so it is on offer even when
    // channelChoices() is empty. With channels 1 and 2 the list has three rows: 1, 2 and the mix.
    rows.push_back(channelRow(listen, ListenModel::mixAllChannelsTitle, 0, false));
    return column({.spacing = 6, .align = Align::fill}, rows).margin({0, 18, 0, 0});
  });
}

View inputPage(ListenModel& listen) {
  const auto current = [&listen] {
    return listen.chosenInput().transform([](const pb::AudioInput& input) { return qs(input.name()); }).value_or(QString());
  };
  // Builds the menu from the inputs of the moment. The ids count positions, from listen-input-0
  // up, so they follow the order of the list and not the device.
  const auto options = [&listen] {
    MenuItems items;
    // Empty when no input is chosen, and then no input that has an id gets the check mark.
    const QString chosen = listen.chosenInput().transform([](const pb::AudioInput& input) { return qs(input.id()); }).value_or(QString());
    for (int index = 0; const pb::AudioInput& input : listen.inputs()) {
      // Copied out so that the menu item owns its id: input refers into the list, which may have
      // changed by the time the item is run.
      const QString id = qs(input.id());
      items.push_back({.title = qs(input.name()),
                       .run = [&listen, id] { listen.chooseInput(id); },
                       .id = QString("listen-input-%1").arg(index++),
                       .isChecked = id == chosen});
    }
    return items;
  };
  return column({.align = Align::fill}, heading("Talk into the pulpit mic"),
                menuPicker(current, options)
                    .expandX()
                    .enabled([&listen] { return !listen.inputs->empty(); })
                    .label("Input")
                    .margin({0, 12, 0, 0})
                    .id("listen-input-device"),
                channelRows(listen));
}

// Shows how Listen stands and not the words it heard: the box holds the label of the current
// status. The line above it changes as soon as isHearing() turns true, so the page can be open
// before the speech files are ready. The button that ends the set-up is in the footer.
View tryItPage(ListenModel& listen) {
  return column({.align = Align::fill}, heading("Say “John 3:16”"),
                paragraph([&listen] {
                  return QString(isHearing(listen.status()) ? "Nothing goes on screen."
                                                            : "The speech files are not ready yet. You can try as soon "
                                                              "as they are.");
                }),
                text([&listen] { return ListenStatusText::label(listen.status()); }, 13, ListenStyle::secondary)
                    .wrap()
                    .padding({16, 0})
                    .minHeight(74)
                    .expandX()
                    .radius(10)
                    .fill(ListenStyle::track)
                    .border(ListenStyle::edge)
                    .margin({0, 20, 0, 0})
                    .id("listen-try-status"));
}

View pageBody(ListenModel& listen, Page page) {
  switch (page) {
    case Page::speechFiles: return speechFilesPage(listen);
    case Page::microphone: return microphonePage(listen);
    case Page::input: return inputPage(listen);
    case Page::tryIt: return tryItPage(listen);
  }
  // Each page returns above, so a new Page needs its own case; reaching this line is undefined
  // behaviour.
  std::unreachable();
}

// Three layers in one place: the disc, the check mark and the number. The last two have opposite
// visibility, so exactly one shows. With current at 2, badges 0 and 1 are done and show the check,
// badge 2 is filled and shows "3", and badge 3 has only an edge and shows "4".
View stepBadge(int index, Value<int> current) {
  const auto done = [index, current] { return index < current(); };
  const auto isCurrent = [index, current] { return index == current(); };
  return overlay(box()
                     .size(16)
                     .radius(capsule)
                     .fill([done, isCurrent] {
                       return done() ? withAlpha(ListenStyle::listening, 0.18)
                              : isCurrent() ? ListenStyle::primary
                                            : QColor();
                     })
                     .border([done, isCurrent] { return done() || isCurrent() ? QColor() : ListenStyle::edge; }),
                 icon("check", 10).ink(ListenStyle::listening).visible(done),
                 text(QString::number(index + 1), 10, [isCurrent] { return isCurrent() ? ListenStyle::card : ListenStyle::tertiary; },
                      Weight::bold)
                     .visible([done] { return !done(); }));
}

// Compares pages by their enum values, so ListenSetupPage must be declared in the order of the
// steps and start at 0, or the badges would count and tick wrongly. The label says in words what
// the badge shows by colour, as the page's title followed by "current step".
View steps(ListenModel& listen) {
  const auto current = [&listen] { return int(listen.page()); };
  return row({.spacing = 8},
             each(listenSetupPages, [current](Page page) -> QWidget* {
               const int index = int(page);
               const auto word = [index, current] {
                 return index < current() ? "done" : index == current() ? "current step" : "to come";
               };
               return row({.spacing = 5}, stepBadge(index, current),
                          text(title(page), 11, [index, current] { return index == current() ? ListenStyle::primary : ListenStyle::tertiary; })
                              .weight([index, current] { return index == current() ? Weight::semibold : Weight::regular; }))
                   .label([page, word] { return title(page) + ", " + word(); })
                   .id(QString("listen-setup-step-%1").arg(index));
             }))
      .id("listen-setup-steps");
}

// The bar goes once progress reaches 1 or is absent, while the text can stay on; has_value() is
// tested first, so an empty progress is never read.
View downloadMini(ListenModel& listen) {
  return row({.spacing = 10},
             text([&listen] { return listen.downloadText().value_or(QString()); }, 12, ListenStyle::tertiary),
             listenProgressBar([&listen] { return listen.progress().value_or(0); })
                 .width(120)
                 .visible([&listen] { return listen.progress().has_value() && *listen.progress() < 1; }),
             button("Cancel", [&listen] { listen.cancelDownload(); })
                 .look(ButtonLook{.font = {12}, .normal = {.ink = ListenStyle::secondary}, .hovered = {.ink = ListenStyle::primary}})
                 .visible([&listen] { return listen.canCancelDownload(); })
                 .id("listen-cancel-download"))
      .visible([&listen] {
        if (!listen.downloadText()) return false;
        // On the speech files page the line shares the footer with Import and Download, which show
        // only when nothing can be cancelled; asking for the opposite here keeps them apart. On
        // later pages there is no such clash, and the text alone is enough.
        return listen.page() != Page::speechFiles || listen.canCancelDownload();
      })
      .id("listen-download-mini");
}

// Makes the buttons of all pages at once and lets visibility choose among them, so a change of
// page rebuilds nothing here. The conditions must stay exclusive: on the microphone page, denied
// decides between Open System Settings and Continue. Not now depends on the page alone and so
// stays during a download. The problem line gives way to the download text.
View footerButtons(ListenModel& listen, const ListenFolderChooser& chooseFolder) {
  // Returns a condition for one page, to be handed to visible() or called inside a wider
  // condition, as on(Page::microphone)() is.
  const auto on = [&listen](Page page) { return [&listen, page] { return listen.page() == page; }; };
  const auto speechIdle = [&listen] { return listen.page() == Page::speechFiles && !listen.canCancelDownload(); };
  const auto denied = [&listen] { return listen.permission() == MicrophonePermission::denied; };
  return row({.spacing = 12},
             button("Import from folder…",
                    [&listen, chooseFolder] {
                      // The folder may be chosen long after the click, or never; the import starts
                      // only in the completion, which holds the model by reference.
                      chooseFolder([&listen](const QString& folder) { listen.importModels(folder); });
                    })
                 .look(ButtonLook{.font = {12.5}, .normal = {.ink = ListenStyle::tertiary}, .hovered = {.ink = ListenStyle::secondary}})
                 .visible(speechIdle)
                 .id("listen-import"),
             downloadMini(listen),
             text([&listen] { return speechFilesProblem(listen); }, 12, ListenStyle::attentionText)
                 .wrap(2)
                 .expandX()
                 .visible([&listen] { return !speechFilesProblem(listen).isEmpty() && !listen.downloadText(); })
                 .id("listen-download-problem"),
             spacer(),
             pickerButton("Not now", false, [&listen] { listen.closeSetup(); }).visible(on(Page::speechFiles)).id("listen-not-now"),
             pickerButton([&listen] { return QString(listen.isCloudOn() ? "Continue" : "Download"); }, true,
                          [&listen] { listen.download(); })
                 .visible(speechIdle)
                 .id("listen-download"),
             pickerButton(worded("Open System Settings"), true, [&listen] { listen.openMicrophoneSettings(); })
                 .visible([on, denied] { return on(Page::microphone)() && denied(); })
                 .id("listen-open-settings"),
             pickerButton("Continue", true, [&listen] { listen.askForMicrophone(); })
                 .visible([on, denied] { return on(Page::microphone)() && !denied(); })
                 .id("listen-ask"),
             pickerButton([&listen] { return listen.useChannelTitle(); }, true, [&listen] { listen.usePickedChannel(); })
                 .enabled([&listen] { return listen.pickedChannel().has_value(); })
                 .visible(on(Page::input))
                 .id("listen-use-input"),
             pickerButton(ListenModel::startListeningTitle, true, [&listen] { listen.finishSetup(); })
                 .visible(on(Page::tryIt))
                 .id("listen-done"));
}

}  // namespace

View listenSetupView(ListenModel& listen, ListenFolderChooser chooseFolder) {
  const auto top = row({.spacing = 12, .padding = {18, 14}}, text(ListenModel::setUpListenTitle, 14, ListenStyle::primary, Weight::bold),
                       spacer(), steps(listen),
                       overlayCloseButton("Close", "listen-setup-close", [&listen] { listen.closeSetup(); }));
  const auto body = switchOn(listen.page, [&listen](Page page) { return pageBody(listen, page); })
                        .transition()
                        .padding({26, 26, 26, 22})
                        .minHeight(pageMinHeight)
                        .expandX();
  const auto footer = row(footerButtons(listen, chooseFolder)).padding({18, 12}).minHeight(footerMinHeight);
  // Floats over the stack, so a refusal that comes or goes does not shift the page. Its bottom
  // margin is 54 less 4, which puts it 50 above the dialog's lower edge, about where a footer of
  // the minimum height begins.
  const auto notice = text([&listen] { return listen.notice().value_or(QString()); }, 11, ListenStyle::attentionText)
                          .wrap()
                          .visible([&listen] { return listen.notice().has_value(); })
                          .floating()
                          .at(Qt::AlignLeft | Qt::AlignBottom)
                          .margin({18, 0, 18, footerMinHeight - 4})
                          .id("listen-setup-notice");
  const auto stack = column({.align = Align::fill}, top, divider(ListenStyle::line), body, divider(ListenStyle::line), footer);
  return overlay({.align = Align::fill}, stack, notice).id("listen-setup");
}

}  // namespace qlm
