// The panels that float over the words: the format bar of a selection and its colours. They hold no
// formatting of their own: each reads the show's editor and the shared format state, and hands every
// press to them. Main thread only.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "app/kit/view/value.h"
#include "models/show/editor/show_text_format.h"
#include "platform/published.h"

namespace qlm {

class ShowEditorModel;

// What the format bar and its colours act on, shared by the words view and both panels.
struct ShowWordsFormatState {
  Published<ShowWordsSelection> selection{ShowWordsSelection::none};
  // The kind whose colours are open.
  Published<std::optional<ShowTextColourKind>> open;
  // Whether the colours show the custom picker.
  Published<bool> picking{false};
};

QWidget* showWordsFormatBar(ShowEditorModel& model, const std::shared_ptr<ShowWordsFormatState>& state,
                            const std::function<void(std::optional<ShowTextColourKind>)>& openColours);

struct ShowWordsColourActions {
  // After a palette colour was applied.
  ui::Action picked;
  ui::Action custom;
  std::function<void(const QString& hex)> applyCustom;
};

QWidget* showWordsColourPopover(ShowEditorModel& model, const std::shared_ptr<ShowWordsFormatState>& state,
                                ShowTextColourKind kind, const ShowWordsColourActions& actions);

}  // namespace qlm
