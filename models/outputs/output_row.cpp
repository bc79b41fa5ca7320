/*
 * Turns an output's kind and a screen's name into the words that the operator reads; a kind
 * without a case of its own shows its number.
 */
#include "models/outputs/output_row.h"

#include "platform/strings.h"
#include "platform/wording.h"

namespace qlm {

QString kindLabel(pb::OutputKind kind) {
  switch (kind) {
    case pb::OUTPUT_KIND_AUDIENCE: return "Audience";
    case pb::OUTPUT_KIND_STAGE: return "Stage";
    case pb::OUTPUT_KIND_ANNOUNCEMENT: return "Lobby";
    case pb::OUTPUT_KIND_STREAM: return "Stream";
    case pb::OUTPUT_KIND_PREVIEW: return "Preview";
    case pb::OUTPUT_KIND_UNSPECIFIED: return "Unset";
    default: return qformat("Unknown ({})", static_cast<int>(kind));
  }
}

QString screenWord(const QString& screenName) {
  // Only the beginning is compared, with case, so "built-in" in small letters is left as it is.
  return screenName.startsWith("Built-in") ? worded("This Mac's screen") : screenName;
}

}  // namespace qlm
