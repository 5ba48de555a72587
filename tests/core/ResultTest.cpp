// The error type: a value or a reason, never both, and moves keep either.
#include <gtest/gtest.h>

#include <memory>

#include "core/Result.h"

namespace {

// Shows both implicit routes into a Result: a plain value on success, a named failure for odd
// numbers.
Result<int> half(int n) {
    if (n % 2) return Result<int>::failure(QStringLiteral("%1 is odd").arg(n));
    return n / 2;
}

// Without a value to carry, empty braces mean success and an Error converts to failure.
Result<void> check(bool good) {
    if (!good) return Error{QStringLiteral("bad")};
    return {};
}

}  // namespace

TEST(ResultTest, CarriesTheValueOrTheReason) {
    const Result<int> even = half(8);
    ASSERT_TRUE(even.ok());
    EXPECT_EQ(*even, 4);
    EXPECT_TRUE(even.error().isEmpty());

    const Result<int> odd = half(7);
    EXPECT_FALSE(odd);
    EXPECT_EQ(odd.error(), QStringLiteral("7 is odd"));

    EXPECT_TRUE(check(true).ok());
    EXPECT_EQ(check(false).error(), QStringLiteral("bad"));
}

TEST(ResultTest, MovesOutValuesThatCannotBeCopied) {
    Result<std::unique_ptr<int>> r = std::make_unique<int>(3);
    ASSERT_TRUE(r.ok());
    // value() is called on an rvalue so the pointer moves out; copying a unique_ptr would not
    // compile.
    std::unique_ptr<int> taken = std::move(r).value();
    EXPECT_EQ(*taken, 3);
}
