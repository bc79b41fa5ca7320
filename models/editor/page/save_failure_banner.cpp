/*
 * Follows a document's save states and words the failure for the operator. States other than saved
 * and failed change nothing, so a showing banner stays up during a new attempt.
 */
#include "models/editor/page/save_failure_banner.h"

namespace qlm {

namespace {

QString sentence(const QString& text) {
  QString words = text.trimmed();
  if (words.isEmpty()) return words;
  // A character outside the basic plane takes two UTF-16 units, which must be changed together.
  const int firstLength = words.front().isHighSurrogate() ? 2 : 1;
  words.replace(0, firstLength, words.left(firstLength).toUpper());
  return words.endsWith(u'.') ? words : words + u'.';
}

}  // namespace

void SaveFailureBanner::observe(pb::SaveState state, const QString& error) {
  if (state == pb::SAVE_STATE_SAVED) {
    isShowing = false;
    reason.clear();
  } else if (state == pb::SAVE_STATE_FAILED) {
    if (!error.isEmpty()) reason = error;
    ++(isShowing ? shakes : appearances);
    isShowing = true;
  }
}

QString SaveFailureBanner::message() const {
  return reason.isEmpty() ? lead : lead + u' ' + sentence(reason);
}

}  // namespace qlm
