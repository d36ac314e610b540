#pragma once
// Processor time and the dataset reads that the benchmarks share.
#include <algorithm>
#include <ctime>
#include <vector>

#include "platform/dataset.h"

namespace didur::bench {

inline double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The least processor time of `runs` runs.
template <class Run>
double Best(int runs, Run&& run) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    const double start = ProcessSeconds();
    run();
    best = std::min(best, ProcessSeconds() - start);
  }
  return best;
}

// Steps the dataset from its first row, reading every field, to the end or
// `limit` rows; the rows seen.
inline int ReadRows(TDataSet& dataset, int limit = -1) {
  std::vector<unsigned char> buffer(512);
  int rows = 0;
  for (dataset.First(); !dataset.Eof() && rows != limit; dataset.Next()) {
    for (int i = 0; i < dataset.FieldCount(); ++i) dataset.Fields(i).GetData(buffer.data());
    ++rows;
  }
  return rows;
}

}  // namespace didur::bench
