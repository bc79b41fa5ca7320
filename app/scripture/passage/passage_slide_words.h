// The verses of one slide as running text, each after its raised number. Main thread only.
#pragma once

#include <QTextLayout>

#include "app/kit/view/element.h"

namespace qlm {

struct PassageBodyVerse;

class PassageSlideWords final : public ui::Element {
 public:
  explicit PassageSlideWords(const std::vector<PassageBodyVerse>& verses);

  [[nodiscard]] QString spokenText() const override { return layout_.text(); }
  [[nodiscard]] QSize sizeHint() const override { return {0, 0}; }
  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  [[nodiscard]] int heightForWidth(int width) const override;

 protected:
  void paintContent(QPainter& painter) override;

 private:
  mutable QTextLayout layout_;
  // What the lines were last broken for, and their height then.
  mutable int wrapWidth_ = -1;
  mutable int wrappedHeight_ = 0;
};

}  // namespace qlm
