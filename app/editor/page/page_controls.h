// Small controls that the editor pages share for showing and choosing a property. Main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "app/kit/controls/button.h"

namespace qlm {

struct PageChoice {
  QString id;
  QString title;
  bool isCurrent = false;

  bool operator==(const PageChoice&) const = default;
};

// A command below the choices.
struct PageChoiceAction {
  QString title;
  QString identifier;
  ui::Action run;
};

using PageChoices = std::vector<PageChoice>;
using PagePick = std::function<void(const QString& id)>;

struct PageSelectOptions {
  ui::Value<QString> value;
  // Asked each time the list opens.
  std::function<PageChoices()> choices;
  // This and the trailing action run after the list has closed.
  PagePick pick;
  QString identifier;
  std::optional<PageChoiceAction> trailing;
  ui::Value<bool> dimmed = false;
  ui::Value<QString> detail;
};

// A value that opens the list of its choices.
ui::Button pageSelectValue(PageSelectOptions options);
ui::View pageChoiceList(const PageChoices& choices, const PagePick& pick,
                        const std::optional<PageChoiceAction>& trailing = {});

// A text whose new value pushes the old one out.
ui::View pagePushText(ui::Value<QString> text, ui::Value<QColor> ink, qreal size);
ui::View pageBlockLabel(ui::Value<QString> text);
// Give it a caption that has been through `worded`.
ui::View pageKeycap(const QString& key);

struct PageHintPart {
  QStringList keys;
  QString text;
};
// The line of keys that closes a page.
ui::View pageEndHint(const std::vector<PageHintPart>& parts);

}  // namespace qlm
