// The gesture in progress on the stage, from a press to its release. Private to the stage's own
// files; main thread only.
#pragma once

#include <QPointF>
#include <optional>
#include <variant>
#include <vector>

#include "models/show/stage/stage_model.h"

namespace qlm {

struct ShowStageModel::Gesture {
  struct Move {
    std::optional<std::uint32_t> pick;  // The box pressed without Shift.
  };
  struct Resize {
    ShowStageHandle handle;
  };
  struct Marquee {};

  std::variant<Move, Resize, Marquee> kind;
  int slide = 0;
  std::uint64_t slideId = 0;
  QPointF start;
  std::vector<ShowStageBox> boxes;  // The selection when it began; none for a marquee.
  ShowStageRect unionRect;
  ShowStageRect now;
  bool moved = false;
};

// Raises the stage's in-flight flag for one edit, so that the reload inside it keeps nothing: the
// operation selects what its edit made, or keeps, itself.
class ShowStageModel::Placing {
 public:
  explicit Placing(ShowStageModel& stage) : stage_(stage) { stage_.placing_ = true; }
  ~Placing() { stage_.placing_ = false; }
  Placing(const Placing&) = delete;
  Placing& operator=(const Placing&) = delete;

 private:
  ShowStageModel& stage_;
};

}  // namespace qlm
