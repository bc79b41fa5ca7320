/*
 * Keeps two answers of the core side by side, the status of the downloadable packs and the shelf
 * of usable translations, and joins them by code into rows, sheets and credits. A new status
 * passes through apply, which re-reads the shelf when the installed packs differ, marks what is
 * new and then carries out a default that was waiting for its download. The published lists are
 * rebuilt when the values behind them change, but not for a moving download fraction, which
 * progressOf answers. What is on air is followed as well, since that translation may not be
 * removed.
 */
#include "models/scripture/packs/translation_packs_model.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <QSet>
#include <algorithm>

#include "models/client/lost_events.h"
#include "models/scripture/packs/translation_packs_text.h"
#include "platform/strings.h"

namespace qlm {
namespace {

using Pack = pb::TranslationPack;

// What is on the shelf, by code and the version installed from the list.
QSet<QString> shelfKeys(const pb::TranslationPacksStatus& status) {
  // An update on offer leaves the key as it is, since the installed version stays the same. The
  // zero character keeps code "AB" with version "1" apart from code "A" with version "B1".
  QSet<QString> keys;
  for (const Pack& pack : status.packs()) {
    if (pack.state() == Pack::STATE_INSTALLED || pack.state() == Pack::STATE_UPDATE_AVAILABLE)
      keys.insert(qs(pack.code()) + QChar(0) + qs(pack.installed_version()));
  }
  return keys;
}

double hundredths(float progress) { return TranslationPacksText::percent(progress) / 100.0; }

// The status as bytes, with the fraction of every download left out: two statuses that give the
// same bytes differ in nothing else. Written in one fixed order, and far cheaper than comparing
// the two field by field through reflection, which a progress event would otherwise pay for every
// pack of a long list.
std::string withoutFractions(const pb::TranslationPacksStatus& status) {
  pb::TranslationPacksStatus bare = status;
  for (Pack& pack : *bare.mutable_packs()) pack.clear_progress();
  std::string bytes;
  {
    // These streams need their own block: the coded stream hands back its unused buffer only when
    // it is destroyed, and until then the string may carry spare bytes at its end.
    google::protobuf::io::StringOutputStream stream(&bytes);
    google::protobuf::io::CodedOutputStream coded(&stream);
    coded.SetSerializationDeterministic(true);
    bare.SerializeToCodedStream(&coded);
  }
  return bytes;
}

// A row as the window lists it: without the fraction of a download and the state line that says it.
std::vector<TranslationRow> listed(std::vector<TranslationRow> rows) {
  for (TranslationRow& row : rows) {
    // Only a running download has a fraction, so a failed one keeps its state line. Zero, unlike
    // none, still marks the row as downloading.
    if (!row.progress) continue;
    row.progress = 0.0;
    row.stateText.reset();
  }
  return rows;
}

}  // namespace

TranslationPacksModel::TranslationPacksModel(CoreClient& core) : core_(core) {
  // Only a status can differ by nothing but a fraction, so it alone is filtered; a change in the
  // other four values relists at once.
  status.onChange(this, [this] { relistUnlessOnlyFractionsChanged(); });
  shelf.onChange(this, [this] { relist(); });
  onScreen.onChange(this, [this] { relist(); });
  confirmingRemove.onChange(this, [this] { relist(); });
  fresh.onChange(this, [this] { relist(); });
}

void TranslationPacksModel::relist() {
  listedFrom_ = withoutFractions(status());
  listedInstalled = listed(installedRows());
  listedAvailable = listed(availableRows());
}

void TranslationPacksModel::relistUnlessOnlyFractionsChanged() {
  if (withoutFractions(status()) != listedFrom_) relist();
}

// Gives the response, or none when the call fails, in which case the error's notice is published
// unless the request is quiet. Quiet requests are those made in the background, such as the one
// after lost events.
std::optional<pb::Response> TranslationPacksModel::send(pb::Request request, bool quiet) {
  auto response = core_.callFoldingRefusal(std::move(request));
  if (response) return std::move(*response);
  if (!quiet) notice = response.error().notice();
  return std::nullopt;
}

void TranslationPacksModel::start() {
  if (isStarted()) return;
  // Subscribed before the first listing, so that a change made between the two still comes as an
  // event.
  events_ = core_.subscribeToEvents(this, [this](const pb::Event& event) { handle(event); });
  // The first status is no news: as it is not announced, packs that were already installed are not
  // marked fresh, and the shelf is read separately below.
  if (const auto answer = send(pb::envelope(pb::ListTranslationPacksRequest())))
    if (answer->has_list_translation_packs() && answer->list_translation_packs().has_status())
      apply(answer->list_translation_packs().status(), false);
  listShelf();
}

void TranslationPacksModel::stop() { events_.disconnect(); }

void TranslationPacksModel::handle(const pb::Event& event) {
  // Read as if the lost events had come: a pack that landed meanwhile reaches the shelf.
  if (saysEventsWereLost(event)) {
    if (const auto answer = send(pb::envelope(pb::ListTranslationPacksRequest()), true))
      if (answer->has_list_translation_packs() && answer->list_translation_packs().has_status())
        apply(answer->list_translation_packs().status(), true);
    return;
  }
  if (event.has_translation_packs_changed()) apply(event.translation_packs_changed().status(), true);
}

// A failed call answers false and leaves the last shelf in place instead of emptying it.
bool TranslationPacksModel::listShelf() {
  const auto answer = send(pb::envelope(pb::ListTranslationsRequest()));
  if (!answer || !answer->has_list_translations()) return false;
  const auto& listed = answer->list_translations().translations();
  shelf = std::vector<TranslationInfo>(listed.begin(), listed.end());
  return true;
}

void TranslationPacksModel::apply(const pb::TranslationPacksStatus& next, bool announce) {
  // Has to be read before the status is replaced, or the comparison below would find no
  // difference.
  const QSet<QString> before = shelfKeys(status());
  status = next;

  // A default chosen for a pack waits for it to land. It is given up once the pack is merely
  // available or has failed, but not while its page is open, where the choice is made before the
  // download starts.
  if (const auto pending = pendingDefault(); pending && !page().isPack(*pending)) {
    if (const Pack* pack = packOf(*pending);
        pack && (pack->state() == Pack::STATE_AVAILABLE || pack->state() == Pack::STATE_FAILED))
      pendingDefault = std::nullopt;
  }
  // An offered update or a moving download leaves the keys equal and ends here. A new version
  // changes them, so the shelf is read again although no code was added.
  if (!announce || shelfKeys(next) == before) return;

  const auto codes = [this] {
    QSet<QString> codes;
    for (const TranslationInfo& entry : shelf()) codes.insert(qs(entry.code()));
    return codes;
  };
  // The codes before and after the new listing tell an arrival from an update: with A before and A
  // and B after, only B is marked fresh.
  const QSet<QString> had = codes();
  listShelf();
  QSet<QString> landed = fresh();
  for (const QString& code : codes()) {
    if (!had.contains(code)) landed.insert(code);
  }
  fresh = landed;
  if (onShelfChanged) onShelfChanged();

  // Comes last, when the shelf holds the new translation and onShelfChanged has run. The choice is
  // cleared before the callback, so that it is carried out only once.
  if (const auto pending = pendingDefault(); pending && shelved(*pending)) {
    pendingDefault = std::nullopt;
    if (onSetDefault) onSetDefault(*pending);
  }
}

void TranslationPacksModel::open() {
  page = TranslationsPage::list();
  isOpen = true;
  listShelf();
  checkForUpdates();
}

void TranslationPacksModel::checkForUpdates() {
  notice = std::nullopt;
  if (const auto answer = send(pb::envelope(pb::CheckTranslationPacksRequest())))
    if (answer->has_check_translation_packs() && answer->check_translation_packs().has_status())
      apply(answer->check_translation_packs().status(), true);
}

// Closing forgets a default that is still waiting, so a download that lands later does not take
// over. The download itself is not cancelled here.
void TranslationPacksModel::close() {
  isOpen = false;
  page = TranslationsPage::list();
  pendingDefault = std::nullopt;
  confirmingRemove = std::nullopt;
  fresh = {};
}

void TranslationPacksModel::showPack(const QString& code) {
  // A code known to neither list would give no sheet, so the page stays as it is.
  if (!shelved(code) && !packOf(code)) return;
  confirmingRemove = std::nullopt;
  page = TranslationsPage::pack(code);
}

void TranslationPacksModel::showCredits() { page = TranslationsPage::credits(); }

void TranslationPacksModel::back() {
  // Looks at the page before it is reset below. A choice made on this sheet outlives it only while
  // the pack is downloading; for a pack that was not started it lapses.
  if (const auto pending = pendingDefault(); pending && page().isPack(*pending)) {
    const Pack* pack = packOf(*pending);
    if (!pack || pack->state() != Pack::STATE_DOWNLOADING) pendingDefault = std::nullopt;
  }
  page = TranslationsPage::list();
}

void TranslationPacksModel::install(const QString& code) {
  notice = std::nullopt;
  pb::InstallTranslationPackRequest request;
  request.set_code(utf8(code));
  const auto answer = send(pb::envelope(std::move(request)));
  if (!answer) {
    // Without its download the choice would linger, and take effect if the pack landed later for
    // another reason.
    dropPendingDefault(code);
    return;
  }
  if (answer->has_install_translation_pack() && answer->install_translation_pack().has_status())
    apply(answer->install_translation_pack().status(), true);
}

void TranslationPacksModel::cancel(const QString& code) {
  notice = std::nullopt;
  // Dropped before the request goes out, so the default stays as it is even if the pack lands
  // before the cancellation.
  dropPendingDefault(code);
  pb::CancelTranslationPackRequest request;
  request.set_code(utf8(code));
  if (const auto answer = send(pb::envelope(std::move(request))))
    if (answer->has_cancel_translation_pack() && answer->cancel_translation_pack().has_status())
      apply(answer->cancel_translation_pack().status(), true);
}

void TranslationPacksModel::remove(const QString& code) {
  // Checked here as well as in askRemove, because the translation may have gone on screen after
  // the question was put.
  if (isOnScreen(code)) return;
  notice = std::nullopt;
  pb::RemoveTranslationPackRequest request;
  request.set_code(utf8(code));
  const auto answer = send(pb::envelope(std::move(request)));
  if (!answer) return;
  // Applied without announcing, since the steps below read the shelf and report the change once in
  // any case, even if the answer carries no status.
  if (answer->has_remove_translation_pack() && answer->remove_translation_pack().has_status())
    apply(answer->remove_translation_pack().status(), false);
  listShelf();
  if (onShelfChanged) onShelfChanged();
}

// Goes by the rows, so the question is put only for a translation whose action is removal and
// which is not on screen. For any other code nothing changes.
void TranslationPacksModel::askRemove(const QString& code) {
  for (const TranslationRow& row : installedRows()) {
    if (row.code == code && row.action == TranslationPackAction::remove && !row.isOnScreen) {
      confirmingRemove = code;
      return;
    }
  }
}

void TranslationPacksModel::keepTranslation() { confirmingRemove = std::nullopt; }

void TranslationPacksModel::confirmRemove() {
  const auto code = confirmingRemove();
  if (!code) return;
  confirmingRemove = std::nullopt;
  remove(*code);
}

void TranslationPacksModel::performSheetAction() {
  const auto shown = packSheet();
  if (!shown || shown->action == TranslationPackAction::none) return;
  // remove would refuse this one; returning here keeps the sheet open instead of going back to the
  // list.
  if (shown->isOnScreen && shown->action == TranslationPackAction::remove) return;
  const QString code = shown->code;
  switch (shown->action) {
    case TranslationPackAction::remove: remove(code); break;
    case TranslationPackAction::cancel: cancel(code); break;
    case TranslationPackAction::install:
    case TranslationPackAction::update: install(code); break;
    case TranslationPackAction::none: break;
  }
  // Left until the action has run: while the page is still on the pack, apply keeps a waiting
  // default even if the answer still calls the pack available.
  page = TranslationsPage::list();
}

void TranslationPacksModel::setDefault(bool makeDefault, const QString& code) {
  if (shelved(code)) {
    // Switching off does nothing here: a default on the shelf is replaced by choosing another, not
    // cleared.
    if (makeDefault && code != currentDefault() && onSetDefault) onSetDefault(code);
    return;
  }
  if (makeDefault) {
    // Only a pack that can be installed now may become the waiting default; one that is already
    // downloading has no action on its sheet and is passed over.
    const auto shown = sheet(code);
    if (shown && shown->action == TranslationPackAction::install) pendingDefault = code;
  } else {
    dropPendingDefault(code);
  }
}

void TranslationPacksModel::setCurrentDefault(const QString& code) {
  if (code == currentDefault()) return;
  currentDefault = code;
  // A scripture on air that names no translation counts as the default one, so a new default can
  // change what is on screen.
  readOnScreen();
}

void TranslationPacksModel::followDefault(const Published<QString>& code) {
  defaultFollower_.disconnect();
  defaultFollower_ = code.observe(this, [this](const QString& value) { setCurrentDefault(value); });
}

void TranslationPacksModel::setOnAir(const std::optional<pb::OnAir>& onAir) {
  // The remembered translations stay while the passage on air is among them, which spares a
  // request. Any other source, or an unknown passage, clears them, and the next passage is looked
  // up in a new listing.
  const bool keeps = onAir && onAir->source_case() == pb::OnAir::kPassage &&
                     passageTranslations_.contains(onAir->passage());
  if (!keeps) passageTranslations_.clear();
  onAir_ = onAir;
  readOnScreen();
}

void TranslationPacksModel::readOnScreen() { onScreen = translationOf(onAir_); }

std::optional<QString> TranslationPacksModel::translationOf(const std::optional<pb::OnAir>& onAir) {
  if (!onAir) return std::nullopt;
  switch (onAir->source_case()) {
    case pb::OnAir::kScripture: {
      if (const QString code = qs(onAir->scripture().translation()).trimmed(); !code.isEmpty()) return code;
      if (!currentDefault().isEmpty()) return currentDefault();
      return std::nullopt;
    }
    case pb::OnAir::kPassage: return passageTranslation(onAir->passage());
    default: return std::nullopt;
  }
}

std::optional<QString> TranslationPacksModel::passageTranslation(std::uint64_t passage) {
  if (const auto found = passageTranslations_.find(passage); found != passageTranslations_.end())
    return found->second;
  const auto answer = send(pb::envelope(pb::ListPassagesRequest()), true);
  if (!answer || !answer->has_list_passages()) return std::nullopt;
  // Remembers all that the listing names, not just the one wanted. A passage without a translation
  // is not stored, so it is asked for again next time.
  for (const auto& listed : answer->list_passages().passages()) {
    if (!listed.translation().empty()) passageTranslations_[listed.passage()] = qs(listed.translation());
  }
  const auto found = passageTranslations_.find(passage);
  return found == passageTranslations_.end() ? std::nullopt : std::optional(found->second);
}

bool TranslationPacksModel::isOnScreen(const QString& code) const {
  const auto& shown = onScreen();
  // Compared without regard to case, unlike packOf and shelved, which match codes exactly.
  return shown && shown->compare(code, Qt::CaseInsensitive) == 0;
}

void TranslationPacksModel::copyCredits(const std::function<void(const QString&)>& write) {
  write(creditsText());
  creditsCopied = true;
}

void TranslationPacksModel::settle(const QString& code) {
  // Returns early so that an unmarked code does not touch fresh, whose changes rebuild both lists.
  if (!fresh->contains(code)) return;
  fresh.update([&](QSet<QString>& codes) { codes.remove(code); });
}

void TranslationPacksModel::dropPendingDefault(const QString& code) {
  if (pendingDefault() == code) pendingDefault = std::nullopt;
}

// The pointer leads into the current status and must not be kept past the next apply. The same
// holds for shelved and the next listShelf.
const pb::TranslationPack* TranslationPacksModel::packOf(const QString& code) const {
  const std::string wanted = utf8(code);
  for (const Pack& pack : status->packs()) {
    if (pack.code() == wanted) return &pack;
  }
  return nullptr;
}

const TranslationInfo* TranslationPacksModel::shelved(const QString& code) const {
  const std::string wanted = utf8(code);
  for (const TranslationInfo& entry : shelf()) {
    if (entry.code() == wanted) return &entry;
  }
  return nullptr;
}

std::vector<TranslationRow> TranslationPacksModel::installedRows() const {
  std::vector<TranslationRow> rows;
  for (const TranslationInfo& entry : shelf()) {
    const QString code = qs(entry.code());
    const Pack* pack = packOf(code);
    // Only a running or failed download adds a state line to a shelf row, as when an update is
    // fetched for a translation already in use.
    const Pack* progress =
        pack && (pack->state() == Pack::STATE_DOWNLOADING || pack->state() == Pack::STATE_FAILED) ? pack : nullptr;
    const auto& terms = entry.terms();
    TranslationRow row{
        .code = code,
        .codeLabel = TranslationPacksText::codeLabel(code),
        .name = qs(entry.name()),
        .canonNote = TranslationPacksText::canonNote(qs(terms.canon())),
        .showsCredit = terms.credit_required(),
        .size = TranslationPacksText::size(entry.size_bytes()),
        .isIncluded = entry.origin() == TranslationInfo::ORIGIN_BUNDLED,
        .action = TranslationPackActions::onShelf(entry.origin(), pack ? std::optional(pack->state()) : std::nullopt),
    };
    if (progress) {
      row.stateText = TranslationPacksText::state(progress->state(), progress->progress());
      row.detail = TranslationPacksText::detail(*progress);
      if (progress->state() == Pack::STATE_DOWNLOADING) row.progress = hundredths(progress->progress());
    }
    row.isOnScreen = isOnScreen(code);
    // The question leaves the row while its translation is on screen, though confirmingRemove
    // still holds the code.
    row.isConfirmingRemove = confirmingRemove() == code && !row.isOnScreen;
    row.isFresh = fresh->contains(code);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<TranslationRow> TranslationPacksModel::availableRows() const {
  QSet<QString> shelved;
  for (const TranslationInfo& entry : shelf()) shelved.insert(qs(entry.code()));
  std::vector<TranslationRow> rows;
  for (const Pack& pack : status->packs()) {
    const QString code = qs(pack.code());
    // The state is tested as well as the shelf because apply replaces the status first: for a
    // moment a new pack is installed there but not yet on the shelf, and would be listed as
    // available.
    if (shelved.contains(code) || pack.state() == Pack::STATE_INSTALLED || pack.state() == Pack::STATE_UPDATE_AVAILABLE)
      continue;
    TranslationRow row{
        .code = code,
        .codeLabel = TranslationPacksText::codeLabel(code),
        .name = qs(pack.name()),
        .canonNote = TranslationPacksText::canonNote(qs(pack.terms().canon())),
        .showsCredit = pack.terms().credit_required(),
        .size = TranslationPacksText::size(pack.size_bytes()),
        .action = TranslationPackActions::of(pack.state()),
    };
    if (pack.state() != Pack::STATE_AVAILABLE) row.stateText = TranslationPacksText::state(pack);
    row.detail = TranslationPacksText::detail(pack);
    if (pack.state() == Pack::STATE_DOWNLOADING) row.progress = hundredths(pack.progress());
    rows.push_back(std::move(row));
  }
  return rows;
}

// Gives the moving figure that the published lists hold at zero, and none for a pack in any other
// state, a failed one included.
std::optional<double> TranslationPacksModel::progressOf(const QString& code) const {
  const Pack* pack = packOf(code);
  if (!pack || pack->state() != Pack::STATE_DOWNLOADING) return std::nullopt;
  return hundredths(pack->progress());
}

std::optional<TranslationPackSheet> TranslationPacksModel::sheet(const QString& code) const {
  const Pack* pack = packOf(code);
  const TranslationInfo* entry = shelved(code);
  if (!pack && !entry) return std::nullopt;

  // The shelf entry goes before the pack, so the sheet describes the copy in use. The check above
  // ensures that one of the two is there.
  const pb::TranslationTerms& terms = entry ? entry->terms() : pack->terms();
  const QString size = TranslationPacksText::size(entry ? entry->size_bytes() : pack->size_bytes());
  TranslationPackSheet shown{
      .code = code,
      .title = qs(entry ? entry->name() : pack->name()),
      .subtitle = TranslationPacksText::sheetSubtitle(code, size, qs(terms.publisher())),
      .asks = TranslationAsk::of(terms),
      .sourceNote = TranslationPacksText::sourceNote(qs(terms.homepage())),
      .termsLink = TranslationPacksText::link(qs(terms.licence_url())),
      .isOnShelf = entry != nullptr,
  };
  if (entry) {
    shown.badge = TranslationBadges::onShelf(entry->origin(), terms);
    const auto state = pack ? std::optional(pack->state()) : std::nullopt;
    shown.action = state == Pack::STATE_DOWNLOADING ? TranslationPackAction::none
                                                     : TranslationPackActions::onShelf(entry->origin(), state);
    shown.isDefault = currentDefault() == code;
    shown.canSetDefault = !shown.isDefault;
    shown.isOnScreen = isOnScreen(code);
  } else {
    shown.badge = TranslationBadges::inList(terms);
    shown.action = pack->state() == Pack::STATE_DOWNLOADING ? TranslationPackAction::none
                                                             : TranslationPackActions::of(pack->state());
    // Here the switch shows the waiting choice, which setDefault stores and apply carries out; for
    // a shelf entry it shows the current default.
    shown.isDefault = pendingDefault() == code;
    shown.canSetDefault = shown.action == TranslationPackAction::install;
  }
  shown.actionTitle = shown.action == TranslationPackAction::install ? TranslationPacksText::addTitleFor(size)
                                                                     : TranslationPackActions::title(shown.action);
  if (!currentDefault().isEmpty()) shown.defaultNote = TranslationPacksText::currentlyNote(currentDefault());
  return shown;
}

std::optional<TranslationPackSheet> TranslationPacksModel::packSheet() const {
  const TranslationsPage& shown = page();
  if (shown.kind != TranslationsPage::Kind::pack) return std::nullopt;
  return sheet(shown.code);
}

// Covers the whole shelf in its order, also the entries whose credit is not required; mustAppear
// tells them apart.
std::vector<TranslationCredit> TranslationPacksModel::credits() const {
  std::vector<TranslationCredit> credits;
  for (const TranslationInfo& entry : shelf()) {
    const QString code = qs(entry.code());
    credits.push_back({.code = code,
                       .codeLabel = TranslationPacksText::codeLabel(code),
                       .name = qs(entry.name()),
                       .text = TranslationPacksText::credit(qs(entry.attribution())),
                       .mustAppear = entry.terms().credit_required(),
                       .link = TranslationPacksText::link(qs(entry.terms().homepage()))});
  }
  return credits;
}

QString TranslationPacksModel::creditsText() const { return TranslationPacksText::creditsText(credits()); }

QString TranslationPacksModel::catalogueText() const { return TranslationPacksText::catalogue(status->catalogue()); }

std::optional<QString> TranslationPacksModel::catalogueDetail() const {
  return TranslationPacksText::catalogueDetail(status());
}

bool TranslationPacksModel::canCheck() const {
  return status->catalogue() != pb::TranslationPacksStatus::CATALOGUE_CHECKING;
}

QString TranslationPacksModel::sectionSummary() const {
  // Sums the shelf entries only: two of 4,000,000 and 5,000,000 bytes give a count of 2 and
  // 9,000,000 bytes, whatever else could be downloaded.
  std::uint64_t bytes = 0;
  for (const TranslationInfo& entry : shelf()) bytes += entry.size_bytes();
  return TranslationPacksText::sectionSummary(static_cast<std::int64_t>(shelf->size()), bytes);
}

std::optional<QString> TranslationPacksModel::checkedNote() const {
  if (status->catalogue() == pb::TranslationPacksStatus::CATALOGUE_CURRENT) return TranslationPacksText::checkedToday;
  return std::nullopt;
}

}  // namespace qlm
