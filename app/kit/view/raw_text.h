// A text editor's words as the models read them.
#pragma once

#include <QString>

namespace qlm {

// Qt's own plain text would also turn non-breaking spaces into ordinary ones, so an editor reads the
// raw text and turns only its paragraph and line separators into line feeds.
inline QString withLineFeeds(QString raw) {
  return raw.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
}

}  // namespace qlm
