// Reads a QR code off a picture of the screen, as a phone's camera would. Main thread only.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include "tests/support/app/running_program.h"
#include "tests/support/temp_dir.h"

namespace qlm_test {

// What the code in `area` of the picture says, or in all of it without an area; empty when nothing
// reads. A code cut from a window is enlarged first, as a camera held close would see it.
inline QString readQrCode(const QImage& picture, const QRect& area = {}) {
  const QImage code = area.isNull() ? picture
                                    : picture.copy(area).scaled(area.size() * 3, Qt::KeepAspectRatio,
                                                                Qt::FastTransformation);
  const TempDir folder;
  const QString file = QString::fromStdString((folder.path() / "code.png").string());
  if (!code.save(file)) return {};
  return runTool("zbarimg", {"--raw", "-q", file}).trimmed();
}

}  // namespace qlm_test
