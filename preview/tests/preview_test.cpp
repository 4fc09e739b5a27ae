#include "preview/preview.h"

#include <gtest/gtest.h>

namespace {

TEST(Draw, Builds) { EXPECT_THROW(preview::Draw("0x3c", {}), preview::PreviewError); }

}  // namespace
