/*
 * Runs the menu until the exit item or Esc is chosen. main_menu resets the screen and calls
 * choose, which redraws the items and handles keys until it quits or has finished an
 * investigation. The position is passed to choose by reference, so the highlight survives both a
 * finished investigation and one that failed.
 */
#include "main_menu.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/errors.h"
#include "link_models.h"

namespace linklab {
namespace {

struct MenuItem {
  std::string_view text;
  std::optional<LinkKind> link;  // none: the exit item
};

// The bound of the drawing loop and the wrap limit of the position, so it must equal the size of
// menu_items.
constexpr int item_count = 5;
constexpr std::array<MenuItem, 5> menu_items = {{
    {"       Исследование инерционного звена        ", LinkKind::inertial},
    {"Исследование реального дифференцирующего звена", LinkKind::real_differentiating},
    {"      Исследование интегрирующего звена       ", LinkKind::integrating},
    {"      Исследование колебательного звена       ", LinkKind::oscillating},
    {"            Выход из программы                ", std::nullopt},
}};

constexpr char key_space = ' ', key_enter = '\r', key_esc = '\x1b';

void draw_menu(con::Console& console, int menu_position) {
  for (int i = 1; i <= item_count; ++i) {
    console.set_color(i == menu_position ? 1 : 7);
    // The items take rows 7, 9, 11, 13 and 15, which leaves rows 17 and 18 free for the key hint.
    console.locate(2 * i + 5, 15);
    console.print_text(menu_items[i - 1].text);
    console.print_newline();
  }
}

enum class Choice { restart, quit };

// Draws the items, reads a key and acts on it, until the menu must start afresh (after an
// investigation) or the program ends.
Choice choose(con::Console& console, int& menu_position) {
  for (;;) {
    draw_menu(console, menu_position);
    const std::string key = console.read_keys(1);
    switch (key[0]) {
      case key_space:
        // Position 5 wraps to 1, and the initial 0 moves to 1.
        if (++menu_position > item_count) menu_position = 1;
        break;
      case key_esc:
        console.clear_screen();
        return Choice::quit;
      case key_enter: {
        // Without this test, position 0 would index menu_items at -1.
        if (menu_position == 0) return Choice::restart;  // nothing highlighted yet
        const MenuItem& item = menu_items[menu_position - 1];
        if (!item.link) {
          console.clear_screen();
          return Choice::quit;
        }
        investigate_link(console, *item.link);
        return Choice::restart;
      }
      default:
        show_key_hint(console);
    }
  }
}

}  // namespace

void main_menu(con::Console& console, int menu_position) {
  for (;;) {
    // Repeated on each pass, because an investigation that throws can leave the screen in a plot's
    // graphics mode.
    console.set_screen_mode(0);
    console.clear_screen();
    try {
      if (choose(console, menu_position) == Choice::quit) return;
    } catch (const con::RuntimeError&) {
      // The failed investigation is abandoned; a failure on the error screen is not caught.
      error_screen(console);
    }
  }
}

void show_key_hint(con::Console& console) {
  const std::string_view first = "Пробел - выбор темы", second = "Enter  - построение графика";
  console.locate(17, 27);
  console.set_color(4);
  console.print_text(first);
  console.print_newline();
  console.locate(18, 23);
  console.print_text(second);
  console.print_newline();
  console.delay(1);
  console.locate(17, 27);
  console.set_color(7);
  // The blanks must cover the two texts, 19 and 27 characters long. Their size() would not do, as
  // it counts UTF-8 bytes.
  console.print_text(std::string(19, ' '));
  console.print_newline();
  console.locate(18, 23);
  console.print_text(std::string(27, ' '));
  console.print_newline();
}

void error_screen(con::Console& console) {
  console.clear_screen();
  console.set_screen_mode(0);
  console.print_text("Ошибка выполнения программы");
  console.print_newline();
  console.print_text("Проверте исходные данные");
  console.print_newline();
  // Holds the message until a key is pressed, since main_menu clears the screen right afterwards.
  console.read_keys(1);
}

}  // namespace linklab
