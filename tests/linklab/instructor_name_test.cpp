// The instructor name setting: its default, disabling it, and the conversion to CP866.
#include <gtest/gtest.h>

#include "console/cp866.h"
#include "linklab/admission_test.h"

namespace {

using linklab::instructor_name_setting;

TEST(LinklabInstructorName, DefaultEmptyConvertedAndUntypable) {
  EXPECT_EQ(instructor_name_setting(nullptr), "tofe");
  EXPECT_EQ(instructor_name_setting(""), std::nullopt);
  EXPECT_EQ(instructor_name_setting("Учитель"), con::to_cp866("Учитель"));
  EXPECT_EQ(instructor_name_setting("Учитель")->size(), 7u);
  // A character CP866 lacks could never be typed: no instructor path rather than a "?".
  EXPECT_EQ(instructor_name_setting("to\xE2\x82\xAC"
                                    "fe"),
            std::nullopt);
  EXPECT_EQ(instructor_name_setting("to\xFF"
                                    "fe"),
            std::nullopt);
}

}  // namespace
