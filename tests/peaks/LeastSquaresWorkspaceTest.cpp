/*
 * Loads small least-squares problems with known answers into a workspace and checks the
 * parameters, the normal matrix and the refusals that come back. A solution takes four stages in a
 * fixed order: build the normal matrix, invert it, build the solution operator, apply it to the
 * data. Inversion returns true when the matrix is singular, whereas the last stage returns true on
 * success, so the two results read in opposite senses. A workspace can be loaded again, and some
 * tests rely on what the earlier problem left in it.
 */
#include "peaks/LeastSquaresWorkspace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Each row of `basis` is one parameter over every point; every stretch is the whole row unless
// `stretches` gives [first, end) per parameter.
void Load(LeastSquaresWorkspace& ws, const std::vector<std::vector<double>>& basis, const std::vector<double>& data,
          const std::vector<std::pair<int, int>>& stretches = {}) {
  const int params = static_cast<int>(basis.size());
  const int points = static_cast<int>(data.size());
  // The counts come first because the setters below refuse any index outside them. A failed ASSERT
  // leaves only this helper, not the test that called it.
  ASSERT_TRUE(ws.SetPointCount(points));
  ASSERT_TRUE(ws.SetParameterCount(params));
  for (int p = 0; p < params; ++p) {
    ws.SetParameterFirstPoint(p, stretches.empty() ? 0 : stretches[p].first);
    // The last point is exclusive, so the default stretch of 0 to points covers the whole row.
    ws.SetParameterLastPoint(p, stretches.empty() ? points : stretches[p].second);
    for (int i = 0; i < points; ++i) ws.SetBasisValue(i, p, basis[p][i]);
  }
  for (int i = 0; i < points; ++i) ws.SetDataValue(i, data[i]);
}

// False means either a singular matrix or a solution that is not finite; the later stages are
// skipped when the inversion fails, as they need the inverse.
bool Solve(LeastSquaresWorkspace& ws) {
  ws.BuildNormalMatrix();
  if (ws.InvertNormalMatrix()) return false;
  ws.BuildSolutionOperator();
  return ws.ApplySolutionOperator();
}

class WorkspaceTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so nothing carries over from one test to the
  // next, only between loads within one.
  std::unique_ptr<LeastSquaresWorkspace> ws_ = std::make_unique<LeastSquaresWorkspace>();
};

TEST_F(WorkspaceTest, SolvesTheOrdinaryLeastSquaresLine) {
  // Intercept and slope of 1, 3, 2, 5 at x = 0..3 are both 1.1.
  Load(*ws_, {{1, 1, 1, 1}, {0, 1, 2, 3}}, {1, 3, 2, 5});
  // The sums are n = 4, x = 6, xx = 14, y = 11 and xy = 22: the slope is (4 * 22 - 6 * 11) / (4 *
  // 14 - 36) = 1.1 and the intercept (11 - 6 * 1.1) / 4 = 1.1.
  ASSERT_TRUE(Solve(*ws_));
  EXPECT_NEAR(ws_->GetParameter(0), 1.1, 1e-12);
  EXPECT_NEAR(ws_->GetParameter(1), 1.1, 1e-12);
}

TEST_F(WorkspaceTest, FullPivotingUndoesItsPermutation) {
  // The largest normal-matrix element is not on the first diagonal place, so the pivots are taken
  // out of order; exact quadratic data must come back exactly.
  std::vector<double> x = {0, 1, 2, 3, 4, 5}, y;
  for (double v : x) y.push_back(2.0 - 3.0 * v + 0.5 * v * v);
  // The diagonal runs from 6 for the constant to 979 for the squares, so the last parameter is
  // pivoted first. If the exchanges were not undone, the coefficients would come back under the
  // wrong indices.
  Load(*ws_, {{1, 1, 1, 1, 1, 1}, x, {0, 1, 4, 9, 16, 25}}, y);
  ASSERT_TRUE(Solve(*ws_));
  EXPECT_NEAR(ws_->GetParameter(0), 2.0, 1e-10);
  EXPECT_NEAR(ws_->GetParameter(1), -3.0, 1e-10);
  EXPECT_NEAR(ws_->GetParameter(2), 0.5, 1e-10);
}

TEST_F(WorkspaceTest, ProductsStayInsideTheStretches) {
  // Values outside a stretch are ignored; disjoint stretches meet in an exact 0.
  Load(*ws_, {{1, 1, 9, 9}, {9, 9, 1, 1}}, {2, 2, 3, 3}, {{0, 2}, {2, 4}});
  // Over whole rows the cross product would be 36 and the first diagonal element 164; inside the
  // stretches they are 0 and 1 + 1 = 2.
  ws_->BuildNormalMatrix();
  EXPECT_EQ(ws_->GetNormalValue(0, 1), 0.0);
  EXPECT_EQ(ws_->GetNormalValue(1, 0), 0.0);
  EXPECT_EQ(ws_->GetNormalValue(0, 0), 2.0);
  ASSERT_FALSE(ws_->InvertNormalMatrix());
  ws_->BuildSolutionOperator();
  ASSERT_TRUE(ws_->ApplySolutionOperator());
  EXPECT_DOUBLE_EQ(ws_->GetParameter(0), 2.0);
  EXPECT_DOUBLE_EQ(ws_->GetParameter(1), 3.0);
}

TEST_F(WorkspaceTest, PivotOfOneTrillionthIsSingular) {
  // 1e-6 squared is exactly 1e-12 in doubles; two such points give 2e-12.
  struct Case {
    int points;
    bool singular;
  } cases[] = {{1, true}, {2, false}};
  for (const Case& c : cases) {
    std::vector<double> row(c.points, 1e-6), data(c.points, 1.0);
    Load(*ws_, {{1.0, 1.0}, {0.0, 0.0}}, {0.0, 0.0});  // leave different values behind first
    Load(*ws_, {row}, data);
    ws_->BuildNormalMatrix();
    // An exact comparison, since the case is about the limit itself: a pivot equal to 1e-12 must
    // be refused and one of 2e-12 accepted, and a rounding error here would move the first case
    // off the limit.
    ASSERT_EQ(ws_->GetNormalValue(0, 0), c.points * 1e-12);
    EXPECT_EQ(ws_->InvertNormalMatrix(), c.singular) << c.points;
  }
}

TEST_F(WorkspaceTest, SingularMatrixLeavesNormalAndSolutionAlone) {
  Load(*ws_, {{1, 1, 1}}, {4, 4, 4});
  ASSERT_TRUE(Solve(*ws_));
  ASSERT_DOUBLE_EQ(ws_->GetParameter(0), 4.0);
  // The row of zeros makes the matrix singular. The normal matrix must still hold 1 + 4 + 9 = 14
  // after the failed inversion, and the parameter the 4 of the earlier problem, so a caller that
  // ignores the result reads an old solution.
  Load(*ws_, {{1, 2, 3}, {0, 0, 0}}, {1, 2, 3});
  ws_->BuildNormalMatrix();
  EXPECT_TRUE(ws_->InvertNormalMatrix());
  EXPECT_EQ(ws_->GetNormalValue(0, 0), 14.0);
  EXPECT_EQ(ws_->GetParameter(0), 4.0);
}

TEST_F(WorkspaceTest, ValuesThatAreNotNumbersAreSingular) {
  // A NaN compares false with everything, so a pivot test that only asks whether the value is too
  // small would let it through.
  Load(*ws_, {{1, NAN, 1}}, {1, 1, 1});
  ws_->BuildNormalMatrix();
  EXPECT_TRUE(ws_->InvertNormalMatrix());
  // The data do not enter the normal matrix, which is a plain 3 here, so the inversion succeeds
  // and only the last stage can report the infinity.
  Load(*ws_, {{1, 1, 1}}, {1, INFINITY, 1});
  ws_->BuildNormalMatrix();
  ASSERT_FALSE(ws_->InvertNormalMatrix());
  ws_->BuildSolutionOperator();
  EXPECT_FALSE(ws_->ApplySolutionOperator());
}

TEST_F(WorkspaceTest, RefusesCountsAndIndicesBeyondItsCapacity) {
  EXPECT_TRUE(ws_->SetParameterCount(LeastSquaresWorkspace::kMaxParameters));
  EXPECT_FALSE(ws_->SetParameterCount(LeastSquaresWorkspace::kMaxParameters + 1));
  EXPECT_FALSE(ws_->SetParameterCount(-1));
  // A refused count leaves the one set before in force.
  EXPECT_EQ(ws_->ParameterCount(), LeastSquaresWorkspace::kMaxParameters);
  EXPECT_TRUE(ws_->SetPointCount(LeastSquaresWorkspace::kMaxPoints));
  EXPECT_FALSE(ws_->SetPointCount(LeastSquaresWorkspace::kMaxPoints + 1));
  EXPECT_EQ(ws_->PointCount(), LeastSquaresWorkspace::kMaxPoints);

  ASSERT_TRUE(ws_->SetPointCount(4));
  ASSERT_TRUE(ws_->SetParameterCount(2));
  // Indices are checked against the counts in use, not the capacity: with 4 points the valid ones
  // are 0 to 3.
  EXPECT_FALSE(ws_->SetBasisValue(4, 0, 1.0));
  EXPECT_FALSE(ws_->SetBasisValue(-1, 0, 1.0));
  EXPECT_FALSE(ws_->AddToBasisValue(0, 2, 1.0));
  EXPECT_FALSE(ws_->SetDataValue(4, 1.0));
  EXPECT_FALSE(ws_->SubtractFromDataValue(-1, 1.0));
  EXPECT_FALSE(ws_->SetParameterFirstPoint(2, 0));
  EXPECT_FALSE(ws_->SetParameterLastPoint(-1, 0));
  // Reads beyond the two parameters in use give 0.
  EXPECT_EQ(ws_->GetBasisValue(0, 7), 0.0);
  EXPECT_EQ(ws_->GetParameter(135), 0.0);

  // Stretches past the point count are held to it.
  ASSERT_TRUE(ws_->SetParameterCount(1));
  // A negative start is held to 0 in the same way, so the four ones add up to 4.
  ws_->SetParameterFirstPoint(0, -50);
  ws_->SetParameterLastPoint(0, 5000);
  for (int i = 0; i < 4; ++i) ws_->SetBasisValue(i, 0, 1.0);
  ws_->BuildNormalMatrix();
  EXPECT_EQ(ws_->GetNormalValue(0, 0), 4.0);
}

}  // namespace
