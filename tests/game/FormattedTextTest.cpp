#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "FormattedText.h"
#include "platform/util/NumberFormat.h"

// The cache behind the HUD counters and stats lines: a fresh format must always be what shows.
TEST(FormattedText, FormatsOnlyOnChangeYetTheLabelAlwaysShowsTheCurrentText) {
    isles::TextLabel label;
    FormattedText<float> shown;
    int formats = 0;
    auto write = [&](float v) {
        shown.Write(label, [&] { ++formats; return isles::FormatFloat(v); }, v);
    };
    write(1.5f);
    write(1.5f);
    EXPECT_EQ(label.text, "1.5");
    EXPECT_EQ(formats, 1);
    label.text = "something else";  // another writer: the next frame puts the text back
    write(1.5f);
    EXPECT_EQ(label.text, "1.5");
    EXPECT_EQ(formats, 1);
    // Values that compare equal but may format differently are told apart.
    write(0.0f);
    write(-0.0f);
    EXPECT_EQ(formats, 3);
    EXPECT_EQ(label.text, isles::FormatFloat(-0.0f));
    write(std::nanf(""));
    write(std::nanf(""));
    EXPECT_EQ(formats, 4);
    EXPECT_EQ(label.text, "NaN");
}
