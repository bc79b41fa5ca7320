// The keyboard of the whole application: sees each key press before any view does, offers it to the key
// router, and shows the list of shortcuts. The application owns it. Main thread only.
#pragma once

#include <QObject>
#include <QWidget>
#include <memory>

#include "models/commands/key_router.h"

class QKeyEvent;

namespace qlm {

class KeyboardSurface final : public QObject {
 public:
  explicit KeyboardSurface(CoreClient& core);
  ~KeyboardSurface() override;

  KeyRouter router;

  void start();
  void stop();

  void toggleHelpPanel();
  [[nodiscard]] bool isHelpPanelOpen() const { return helpPanel_ && helpPanel_->isVisible(); }

 private:
  bool eventFilter(QObject* receiver, QEvent* event) override;
  bool route(const QKeyEvent& event);

  std::unique_ptr<QWidget> helpPanel_;
};

}  // namespace qlm
