#include "peaks/LeastSquaresWorkspace.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

LeastSquaresWorkspace g_FitWorkspace;

namespace {
constexpr int kP = LeastSquaresWorkspace::kMaxParameters;
constexpr int kN = LeastSquaresWorkspace::kMaxPoints;
}  // namespace

LeastSquaresWorkspace::ZeroedBuffer LeastSquaresWorkspace::Zeroed(std::size_t count) {
  auto* p = static_cast<double*>(std::calloc(count, sizeof(double)));
  if (!p) throw std::bad_alloc();
  return ZeroedBuffer(p);
}

LeastSquaresWorkspace::LeastSquaresWorkspace()
    : basis_(Zeroed(static_cast<size_t>(kP) * kN)),
      normal_(Zeroed(static_cast<size_t>(kP) * kP)),
      work_(Zeroed(static_cast<size_t>(kP) * kN)),
      solution_(kP),
      data_(kN),
      rowUsed_(kP),
      columnUsed_(kP),
      first_(kP),
      end_(kP) {}

bool LeastSquaresWorkspace::SetPointCount(int n) {
  if (n < 0 || n > kN) return false;
  points_ = n;
  return true;
}

bool LeastSquaresWorkspace::SetParameterCount(int n) {
  if (n < 0 || n > kP) return false;
  parameters_ = n;
  return true;
}

bool LeastSquaresWorkspace::SetParameterFirstPoint(int parameter, int point) {
  if (!ValidParameter(parameter)) return false;
  first_[parameter] = point;
  return true;
}

bool LeastSquaresWorkspace::SetParameterLastPoint(int parameter, int point) {
  if (!ValidParameter(parameter)) return false;
  end_[parameter] = point;
  return true;
}

int LeastSquaresWorkspace::StretchFirst(int p) const { return std::clamp(first_[p], 0, points_); }

int LeastSquaresWorkspace::StretchEnd(int p) const { return std::clamp(end_[p], StretchFirst(p), points_); }

bool LeastSquaresWorkspace::SetBasisValue(int point, int parameter, double x) {
  if (!ValidPoint(point) || !ValidParameter(parameter)) return false;
  basis_[point + static_cast<size_t>(parameter) * points_] = x;
  return true;
}

bool LeastSquaresWorkspace::AddToBasisValue(int point, int parameter, double x) {
  if (!ValidPoint(point) || !ValidParameter(parameter)) return false;
  basis_[point + static_cast<size_t>(parameter) * points_] += x;
  return true;
}

double LeastSquaresWorkspace::GetBasisValue(int point, int parameter) const {
  if (!ValidPoint(point) || !ValidParameter(parameter)) return 0.0;
  return basis_[point + static_cast<size_t>(parameter) * points_];
}

bool LeastSquaresWorkspace::SetDataValue(int point, double x) {
  if (!ValidPoint(point)) return false;
  data_[point] = x;
  return true;
}

bool LeastSquaresWorkspace::SubtractFromDataValue(int point, double x) {
  if (!ValidPoint(point)) return false;
  data_[point] -= x;
  return true;
}

void LeastSquaresWorkspace::BuildNormalMatrix() {
  const int m = parameters_;
  for (int a = 0; a < m; ++a) {
    const double* ra = &basis_[static_cast<size_t>(a) * points_];
    for (int b = a; b < m; ++b) {
      const double* rb = &basis_[static_cast<size_t>(b) * points_];
      const int from = std::max(StretchFirst(a), StretchFirst(b));
      const int to = std::min(StretchEnd(a), StretchEnd(b));
      double sum = 0.0;
      for (int i = from; i < to; ++i) sum += ra[i] * rb[i];
      normal_[a * kP + b] = sum;
      normal_[b * kP + a] = sum;
    }
  }
}

bool LeastSquaresWorkspace::InvertNormalMatrix() {
  const int m = parameters_;
  const int width = 2 * m;
  for (int r = 0; r < m; ++r) {
    double* row = &work_[static_cast<size_t>(r) * width];
    for (int c = 0; c < m; ++c) {
      row[c] = normal_[r * kP + c];
      // NaN would never win a pivot search and would only spread through the elimination.
      if (!std::isfinite(row[c])) return true;
      row[m + c] = (r == c) ? 1.0 : 0.0;
    }
    rowUsed_[r] = 0;
    columnUsed_[r] = 0;
  }
  for (int step = 0; step < m; ++step) {
    int pr = -1, pc = -1;
    double best = -1.0;
    for (int r = 0; r < m; ++r) {
      if (rowUsed_[r]) continue;
      const double* row = &work_[static_cast<size_t>(r) * width];
      for (int c = 0; c < m; ++c) {
        if (columnUsed_[c]) continue;
        if (std::fabs(row[c]) > best) {
          best = std::fabs(row[c]);
          pr = r;
          pc = c;
        }
      }
    }
    if (pr < 0 || !(best > kSingularPivot)) return true;
    rowUsed_[pr] = 1;
    columnUsed_[pc] = 1;
    double* prow = &work_[static_cast<size_t>(pr) * width];
    const double pivot = prow[pc];
    for (int c = 0; c < width; ++c) prow[c] /= pivot;
    for (int r = 0; r < m; ++r) {
      if (r == pr) continue;
      double* row = &work_[static_cast<size_t>(r) * width];
      const double f = row[pc];
      if (f == 0.0) continue;
      for (int c = 0; c < width; ++c) row[c] -= f * prow[c];
    }
  }
  // The left half is now a permutation: the row with 1.0 in column b holds row b of the inverse.
  // The normal matrix is overwritten only once the whole inverse is known to be finite.
  std::array<int, kP> source{};
  for (int b = 0; b < m; ++b) {
    int found = -1;
    for (int r = 0; r < m && found < 0; ++r)
      if (work_[static_cast<size_t>(r) * width + b] == 1.0) found = r;
    if (found < 0) return true;
    const double* src = &work_[static_cast<size_t>(found) * width + m];
    for (int c = 0; c < m; ++c)
      if (!std::isfinite(src[c])) return true;
    source[b] = found;
  }
  for (int b = 0; b < m; ++b) {
    const double* src = &work_[static_cast<size_t>(source[b]) * width + m];
    for (int c = 0; c < m; ++c) normal_[b * kP + c] = src[c];
  }
  return false;
}

void LeastSquaresWorkspace::BuildSolutionOperator() {
  const int m = parameters_;
  for (int p = 0; p < m; ++p) {
    double* op = &work_[static_cast<size_t>(p) * points_];
    std::fill(op, op + points_, 0.0);
    for (int q = 0; q < m; ++q) {
      const double f = normal_[p * kP + q];
      const double* rq = &basis_[static_cast<size_t>(q) * points_];
      const int to = StretchEnd(q);
      for (int i = StretchFirst(q); i < to; ++i) op[i] += f * rq[i];
    }
  }
}

bool LeastSquaresWorkspace::ApplySolutionOperator() {
  bool finite = true;
  for (int p = 0; p < parameters_; ++p) {
    const double* op = &work_[static_cast<size_t>(p) * points_];
    double sum = 0.0;
    for (int i = 0; i < points_; ++i) sum += op[i] * data_[i];
    solution_[p] = sum;
    if (!std::isfinite(sum)) finite = false;
  }
  return finite;
}

double LeastSquaresWorkspace::GetParameter(int parameter) const {
  return ValidParameter(parameter) ? solution_[parameter] : 0.0;
}

double LeastSquaresWorkspace::GetNormalValue(int row, int column) const {
  return ValidParameter(row) && ValidParameter(column) ? normal_[row * kP + column] : 0.0;
}
