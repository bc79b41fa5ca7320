// What an assistant's act on one element of the windows may do and how it is told: whether the
// action fits the element, whether it is free, needs a permission, asks the operator or is the
// operator's alone, and the sentences for the assistant, the operator's banner and the log. Pure
// functions of their arguments and of the element registry; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/qlm-net/ui/snapshot.h"
#include "core/qlm-net/ui/ui_elements.h"

namespace qlm_net::ui_act {

using ui_snapshot::HandleTarget;

// What classification decides.
struct Free {};
struct Needs {
  ui_elements::Permission permission = ui_elements::Permission::none;
};
struct Asks {
  std::string summary;
};
struct OperatorOnly {};
using ActClass = std::variant<Free, Needs, Asks, OperatorOnly>;

enum class DocumentKind { none, song, show, playlist, theme, passage, transition };
[[nodiscard]] DocumentKind kind_of(const std::optional<pb::DocumentRef>& document);
[[nodiscard]] DocumentKind kind_of(const pb::DocumentRef& document);

// Nothing when the action fits the element, else why not.
[[nodiscard]] std::optional<std::string> check_fits(std::string_view handle, const HandleTarget& target,
                                                    const pb::UiAction& action);
// `@e5 [button] "Blank"`.
[[nodiscard]] std::string describe(std::string_view handle, const HandleTarget& target);
// The element for the operator: its quoted label, or "a button", "an image".
[[nodiscard]] std::string what(std::string_view label, std::uint32_t role);
// The surface or panel the element lies in.
[[nodiscard]] const ui_elements::Surface* surface_of(std::string_view window_surface,
                                                     const std::vector<std::string>& ancestor_ids,
                                                     std::string_view id);

struct ActSubject {
  std::string_view window_surface;
  const std::vector<std::string>& ancestor_ids;
  std::string_view id;
  std::string_view label;
  std::uint32_t role = 0;
  DocumentKind document = DocumentKind::none;
};
[[nodiscard]] ActClass classify(const ActSubject& subject, const pb::UiAction& action, bool live);

[[nodiscard]] std::string default_summary(std::string_view label, std::uint32_t role,
                                          const pb::UiAction& action, const ui_elements::Surface* place);
[[nodiscard]] std::string needs_refusal(int permission);
[[nodiscard]] std::optional<std::string> document_refusal(DocumentKind document,
                                                          std::string_view description);
[[nodiscard]] std::string operator_only_refusal(std::string_view description);
[[nodiscard]] std::string done_text(std::string_view handle, const HandleTarget& target,
                                    const pb::UiAction& action);
[[nodiscard]] std::string highlighted_text(std::string_view handle, const HandleTarget& target,
                                           std::uint32_t seconds);
[[nodiscard]] std::string log_line(const HandleTarget& target, const pb::UiAction& action);

// The snapshot's marks: which elements an act would ask the operator for, and which are the operator's.
class RegistryMarks final : public ui_snapshot::Classifier {
 public:
  [[nodiscard]] ui_snapshot::Mark mark(const ui_snapshot::MarkContext& context,
                                       const pb::UiNode& node) const override;
};

}  // namespace qlm_net::ui_act
