/*
 * Runs the benchmarks under a QApplication that outlives every window they close.
 */
#include <QApplication>

#include "benchmarks/budget.h"

int main(int argc, char** argv) {
  const QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  return qlm_bench::run_benchmarks(argc, argv);
}
