/*
 * Runs the benchmarks without Qt, passing the command line straight through.
 */
#include "benchmarks/budget.h"

int main(int argc, char** argv) { return qlm_bench::run_benchmarks(argc, argv); }
