// One linear least-squares step of the iterative fits.  Each parameter has a basis row (its value
// at every point) that is non-zero only on a stretch of points; the normal matrix and the solution
// operator are built over those stretches only, so the work follows the peak windows rather than
// the whole region.  The solution is the unweighted (B B^T)^-1 B y.
//
// The buffers are allocated once, when the instance is built, and never again.  The three large
// ones come zeroed from the system, so their pages are only touched by the fits that use them
// (clearing 2 MB at start-up cost every launch of the program a noticeable delay).  Every count and
// index handed in is checked against the capacity: a refused call returns false and writes
// nothing, so no caller can write past a buffer.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

class LeastSquaresWorkspace {
 public:
  // 64 peaks with a position and a height each, four background terms, the step, the common
  // width and the common tail.
  static constexpr int kMaxParameters = 135;
  static constexpr int kMaxPoints = 1024;
  // A pivot whose size is not above this makes the normal matrix singular.
  static constexpr double kSingularPivot = 1e-12;

  LeastSquaresWorkspace();

  bool SetPointCount(int n);
  bool SetParameterCount(int n);
  int PointCount() const { return points_; }
  int ParameterCount() const { return parameters_; }
  // The stretch of a parameter is [first, end); both are held to 0 .. the point count when used.
  bool SetParameterFirstPoint(int parameter, int point);
  bool SetParameterLastPoint(int parameter, int point);

  bool SetBasisValue(int point, int parameter, double x);
  bool AddToBasisValue(int point, int parameter, double x);
  double GetBasisValue(int point, int parameter) const;  // 0 outside the counts
  bool SetDataValue(int point, double x);
  bool SubtractFromDataValue(int point, double x);

  void BuildNormalMatrix();
  // True when the matrix is singular (a pivot of kSingularPivot or less, or a value that is not
  // finite); the normal matrix is then left as it was.  Otherwise it holds the inverse.
  bool InvertNormalMatrix();
  void BuildSolutionOperator();
  // Fills the solution; false when a value of it is not finite.
  bool ApplySolutionOperator();
  double GetParameter(int parameter) const;  // 0 outside the parameter count
  // The normal matrix (or its inverse after a successful inversion).
  double GetNormalValue(int row, int column) const;

 private:
  bool ValidParameter(int p) const { return p >= 0 && p < parameters_; }
  bool ValidPoint(int i) const { return i >= 0 && i < points_; }
  int StretchFirst(int p) const;
  int StretchEnd(int p) const;

  struct FreeBuffer {
    void operator()(double* p) const { std::free(p); }
  };
  using ZeroedBuffer = std::unique_ptr<double[], FreeBuffer>;
  static ZeroedBuffer Zeroed(std::size_t count);

  ZeroedBuffer basis_;   // parameter r at point c: c + r * points
  ZeroedBuffer normal_;  // kMaxParameters x kMaxParameters
  ZeroedBuffer work_;    // the inversion's augmented rows, then the solution operator
  std::vector<double> solution_;
  std::vector<double> data_;
  std::vector<uint8_t> rowUsed_;
  std::vector<uint8_t> columnUsed_;
  std::vector<int> first_;
  std::vector<int> end_;
  int parameters_ = 0;
  int points_ = 0;
};

// The multi-gaussian fitter's workspace.
extern LeastSquaresWorkspace g_FitWorkspace;
