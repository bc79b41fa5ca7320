// The console's preview column: the queue over the preview. Main thread only.
#pragma once

class QWidget;

namespace qlm {

// The lower pane gets a third of the height, or more if it needs that at the column's width.
QWidget* paneColumn(QWidget* upper, QWidget* lower);

}  // namespace qlm
