/*
 * Folds three ways a request can fail into one plain value: a refusal inside a response, a call
 * that failed, and an answer of the wrong type. The first sets status, the second failure and the
 * third neither, and notice() chooses its line by whether failure is set.
 */
#include "models/client/refusal.h"

#include "platform/strings.h"

namespace qlm {
namespace {

// QLM_ERR_NOT_FOUND reads "qlmErrNotFound".
QString statusWord(pb::Response::QlmStatus status) {
  if (status == pb::Response::QLM_STATUS_UNSPECIFIED) return "unspecified";
  // Protobuf has no name for a number outside the enum, so the number itself is shown.
  if (!pb::Response::QlmStatus_IsValid(status)) return qformat("UNRECOGNIZED({})", static_cast<int>(status));
  QString word;
  for (const QString& part : qs(pb::Response::QlmStatus_Name(status)).toLower().split('_')) {
    word += word.isEmpty() ? part : part.left(1).toUpper() + part.mid(1);
  }
  return word;
}

}  // namespace

CommandRefusal CommandRefusal::inBand(const pb::Response& response) {
  // An unset error reads as protobuf's default instance, so its message is empty and the status
  // supplies the words.
  const pb::Response::Error& error = response.error();
  return {.message = error.message().empty()
                         ? qformat("The request was refused ({}).", statusWord(response.status()))
                         : qs(error.message()),
          .status = response.status(),
          .code = qs(error.code()),
          .referencedBy = {error.referenced_by().begin(), error.referenced_by().end()}};
}

// The kind alone cannot tell the two busy cases apart, so the engine's wording decides; if that
// sentence changes there, this match has to change with it. The stored message is what(), prefix
// included, while the match reads the bare sentence.
CommandRefusal CommandRefusal::transport(const CoreError& error) {
  // Only a full live queue is announced. A locked database is busy too, and announces nothing.
  const bool queueWasFull =
      error.kind() == CoreError::Kind::busy && error.message().contains("the live command queue is full");
  return {.message = qs(error.what()), .failure = error.kind(), .alsoAnnouncedAsEvent = queueWasFull};
}

CommandRefusal CommandRefusal::otherAnswer(const char* what) {
  return {.message = qformat("Core answered something other than {}.", what)};
}

QString CommandRefusal::notice() const {
  if (failure) return "Quillmere did not respond. Try again.";
  const QString words = message.trimmed();
  return words.isEmpty() ? QString("Quillmere did not finish that. Try again.") : words;
}

}  // namespace qlm
