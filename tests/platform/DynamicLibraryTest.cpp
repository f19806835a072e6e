#include "platform/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <utility>

namespace platform {
namespace {

using CosFunction = double (*)(double);

TEST(DynamicLibraryTest, LoadsALibraryAndCallsAFunction) {
  DynamicLibrary lib;
  EXPECT_FALSE(lib.IsLoaded());
  ASSERT_TRUE(lib.Load("libm.so.6")) << lib.LastError();
  EXPECT_TRUE(lib.IsLoaded());
  auto cosine = lib.Function<CosFunction>("cos");
  ASSERT_NE(cosine, nullptr) << lib.LastError();
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_TRUE(lib.Free());
  EXPECT_FALSE(lib.IsLoaded());
  EXPECT_TRUE(lib.Free());  // nothing loaded is not an error
}

TEST(DynamicLibraryTest, AMissingLibraryOrSymbolGivesAClearError) {
  DynamicLibrary lib;
  EXPECT_FALSE(lib.Load("/nonexistent/libVantorelMissing.so"));
  EXPECT_FALSE(lib.IsLoaded());
  EXPECT_NE(lib.LastError().find("libVantorelMissing.so"), std::string::npos) << lib.LastError();

  EXPECT_EQ(lib.Symbol("cos"), nullptr);
  EXPECT_NE(lib.LastError().find("no library is loaded"), std::string::npos) << lib.LastError();

  ASSERT_TRUE(lib.Load("libm.so.6")) << lib.LastError();
  EXPECT_TRUE(lib.LastError().empty());
  EXPECT_EQ(lib.Symbol("vantorel_no_such_symbol"), nullptr);
  EXPECT_NE(lib.LastError().find("vantorel_no_such_symbol"), std::string::npos) << lib.LastError();
  EXPECT_TRUE(lib.IsLoaded());  // a missing symbol does not unload the library
}

TEST(DynamicLibraryTest, MovesOwnershipOfTheHandle) {
  DynamicLibrary first;
  ASSERT_TRUE(first.Load("libm.so.6"));
  DynamicLibrary second(std::move(first));
  EXPECT_FALSE(first.IsLoaded());  // NOLINT(bugprone-use-after-move): the moved-from state is defined
  EXPECT_TRUE(second.IsLoaded());
  DynamicLibrary third;
  third = std::move(second);
  EXPECT_TRUE(third.IsLoaded());
  EXPECT_NE(third.Function<CosFunction>("cos"), nullptr);
}

}  // namespace
}  // namespace platform
