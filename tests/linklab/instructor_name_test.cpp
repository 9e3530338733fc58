// The instructor name setting: its default, disabling it, the conversion to CP866, and the
// names no line typed at the name prompt can give.
#include <gtest/gtest.h>

#include "console/cp866.h"
#include "linklab/admission_test.h"

namespace {

using linklab::instructor_name_setting;

// Repeats a whole string, which the std::string fill constructor cannot do for a letter of two
// bytes in UTF-8.
std::string repeat(const std::string& text, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += text;
  return s;
}

TEST(LinklabInstructorName, DefaultEmptyAndConverted) {
  // A null pointer stands for an unset variable and gives the default, while an empty value gives
  // no name at all.
  EXPECT_EQ(instructor_name_setting(nullptr).name, "tofe");
  EXPECT_EQ(instructor_name_setting("").name, std::nullopt);
  EXPECT_EQ(instructor_name_setting("Учитель").name, con::to_cp866("Учитель"));
  // Seven letters take one byte each after conversion, against fourteen bytes in UTF-8.
  EXPECT_EQ(instructor_name_setting("Учитель").name->size(), 7u);
  for (const char* quiet : {static_cast<const char*>(nullptr), "", "Учитель", "O\"Brien", "tofe "})
    EXPECT_EQ(instructor_name_setting(quiet).notice, "") << (quiet ? quiet : "unset");
}

TEST(LinklabInstructorName, NamesThatCannotBeTypedTurnThePathOffWithANotice) {
  // The literals are split after the hex escapes because "fe" would otherwise be read as more hex
  // digits. In the last case 255 characters fit a line, but the comma calls for two quotes, which
  // makes 257.
  const std::pair<std::string, std::string> untypable[] = {
      {"to\xFF"
       "fe",
       "is not valid UTF-8"},
      {"to\xE2\x82\xAC"
       "fe",
       "outside code page 866"},
      {"to\tfe", "control character"},
      {std::string(256, 'a'), "longer than the 255 characters"},
      {repeat("Ж", 256), "longer than the 255 characters"},
      {"\"tofe", "begins with a double quote"},
      {"a,\"b", "a double quote as well as a comma"},
      {" \"b", "a double quote as well as a comma or a leading blank"},
      {"," + std::string(254, 'a'), "255 characters leave no room"},
  };
  for (const auto& [value, why] : untypable) {
    const auto setting = instructor_name_setting(value.c_str());
    // A name that cannot be typed is dropped entirely, and the notice must give both the reason
    // and the consequence.
    EXPECT_EQ(setting.name, std::nullopt) << value;
    EXPECT_EQ(setting.notice.rfind("linklab: LINKLAB_INSTRUCTOR_NAME ", 0), 0u) << setting.notice;
    EXPECT_NE(setting.notice.find(why), std::string::npos) << setting.notice;
    EXPECT_NE(setting.notice.find("the instructor path is off"), std::string::npos) << value;
  }
  // The longest name a line takes still works; characters count, not bytes.
  EXPECT_EQ(instructor_name_setting(std::string(255, 'a').c_str()).name, std::string(255, 'a'));
  // The input is 510 bytes long but only 255 characters; the letter is 0x86 in CP866.
  EXPECT_EQ(instructor_name_setting(repeat("Ж", 255).c_str()).name, std::string(255, '\x86'));
}

TEST(LinklabInstructorName, NamesThatNeedQuotesKeepThePathAndSaySo) {
  for (const char* value : {"Иванов, И.И.", " Петрова"}) {
    const auto setting = instructor_name_setting(value);
    // The stored name keeps its comma or leading blank and has no quotes, as those belong only to
    // the typing.
    EXPECT_EQ(setting.name, con::to_cp866(value)) << value;
    EXPECT_NE(setting.notice.find("type the name in double quotes"), std::string::npos) << value;
  }
}

}  // namespace
