#include <gtest/gtest.h>

#include "tests/board/BoardFixture.h"

namespace boardtest {
namespace {

TEST(Placeholder, Builds) {
    SUCCEED();
}

}  // namespace
}  // namespace boardtest
